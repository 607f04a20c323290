#include "config/table_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.h"
#include "support/world_fixture.h"

namespace {

TEST(TableCheck, ARowThatDoesNotLineUpWithTheKeysIsNamedByItsLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"sound", "caption\nID,a,b\n1,x,y\n2,,\n", ""},
      {"line ends of every kind", "caption\r\nID,a\n\r1,x\r2,y", ""},
      {"quoted commas", "caption\nID,a,b\n1,\"x,y\",z\n", ""},
      {"lines without an id are no rows", "caption\nID,a\n1,x\n\n,stray,cells,here\n", ""},
      {"unbalanced quote", "caption\nID,a,b\n1,x,y\n2,\"x,y\n", "line 4: unbalanced double quote"},
      {"unbalanced quote in the keys", "caption\nID,\"a,b\n1,x,y\n", "line 2: unbalanced double quote"},
      {"a cell too many", "caption\nID,a,b\n1,x,y,z\n", "line 3: 4 cells for 3 keys"},
      {"a cell too few", "caption\nID,a,b\n1,x\n", "line 3: 2 cells for 3 keys"},
      {"no key line", "caption only", "no key line"},
      {"empty", "", "no key line"},
      {"no rows", "caption\nID,a\n", "no rows"},
  };
  for (const Case& c : cases) EXPECT_EQ(config::CheckTableText(c.text), c.problem) << c.name;
}

class TableFiles : public ::testing::Test {
 protected:
  TableFiles() {
    previous_ = engine::DataFiles::Root();
    engine::DataFiles::SetRoot(data_.path());
    data_.Write("tables/good.csv", "caption\nID,a\n1,x\n");
    data_.Write("tables/bad.csv", "caption\nID,a\n1,\"x\n");
  }
  ~TableFiles() override { engine::DataFiles::SetRoot(previous_); }
  testing_support::TempDir data_;
  testing_support::TempDir outside_;
  std::filesystem::path previous_;
};

TEST_F(TableFiles, TheFirstMissingUnreadableOrMalformedTableIsNamed) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(config::CheckTables(Names{"good"}), "");
  EXPECT_EQ(config::CheckTables(Names{"good", "bad", "gone"}), "table bad line 3: unbalanced double quote");
  EXPECT_EQ(config::CheckTables(Names{"gone", "bad"}), "table gone: \"tables/gone.csv\" not found");
  std::filesystem::create_directories(data_.path() / "tables/folder.csv");
  EXPECT_EQ(config::CheckTables(Names{"folder"}), "table folder: \"tables/folder.csv\" cannot be read");
  // A link out of the data folder is not followed.
  outside_.Write("linked.csv", "caption\nID,a\n1,x\n");
  std::filesystem::create_symlink(outside_.path() / "linked.csv", data_.path() / "tables/linked.csv");
  EXPECT_EQ(config::CheckTables(Names{"linked"}), "table linked: \"tables/linked.csv\" not found");
}

}  // namespace
