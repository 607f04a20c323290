/*
 * Runs the table checks on text and on files: an empty answer means a sound table, any other
 * answer names a problem, with its line where there is one. Lists of cases call the text checks
 * directly, first for the shape of the rows and then for the values in ruled columns. Between the
 * two, a fixture points the shared data root at a temporary folder, so that tables are checked by
 * name.
 */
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
    // The root is shared by the whole process, so the old one is saved before it is replaced.
    previous_ = engine::DataFiles::Root();
    engine::DataFiles::SetRoot(data_.path());
    data_.Write("tables/good.csv", "caption\nID,a\n1,x\n");
    data_.Write("tables/bad.csv", "caption\nID,a\n1,\"x\n");
  }
  // The body runs before the members are destroyed, so the root leaves the folder while that still
  // exists.
  ~TableFiles() override { engine::DataFiles::SetRoot(previous_); }
  testing_support::TempDir data_;
  testing_support::TempDir outside_;
  std::filesystem::path previous_;
};

TEST_F(TableFiles, TheFirstMissingUnreadableOrMalformedTableIsNamed) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(config::CheckTables(Names{"good"}), "");
  // The list is checked in order and stops at the first problem: "good" passes, "bad" is named and
  // "gone" is not mentioned.
  EXPECT_EQ(config::CheckTables(Names{"good", "bad", "gone"}), "table bad line 3: unbalanced double quote");
  EXPECT_EQ(config::CheckTables(Names{"gone", "bad"}), "table gone: \"tables/gone.csv\" not found");
  // A folder under the table's file name exists but holds no text, which gives a different message
  // from a missing file.
  std::filesystem::create_directories(data_.path() / "tables/folder.csv");
  EXPECT_EQ(config::CheckTables(Names{"folder"}), "table folder: \"tables/folder.csv\" cannot be read");
  // A link out of the data folder is not followed.
  outside_.Write("linked.csv", "caption\nID,a\n1,x\n");
  // The target is a well-formed table, so the answer can come from the link alone and not from the
  // content.
  std::filesystem::create_symlink(outside_.path() / "linked.csv", data_.path() / "tables/linked.csv");
  EXPECT_EQ(config::CheckTables(Names{"linked"}), "table linked: \"tables/linked.csv\" not found");
}

}  // namespace

namespace {

TEST(TableValues, EachRowMustHoldANumberInRangeInEachRuledColumn) {
  // Both bounds belong to the range: 0, 100 and a delay of 5 pass. The fourth value, true, lets
  // delay hold a fraction such as 0.5, which gold refuses.
  static constexpr config::ColumnRule kRules[] = {{"gold", 0, 100}, {"delay", 0, 5, true}};
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  // 4294967296 is 2 to the power 32: cut to 32 bits it would become 0 and pass as in range, so it
  // must be refused at full width.
  const Case cases[] = {
      {"sound", "c\nID,gold,delay\n1,0,0.5\n2,100,5\n", ""},
      {"blanks and a plus sign", "c\nID,gold,delay\n1, +7 ,1\n", ""},
      {"below", "c\nID,gold,delay\n1,-1,0\n", "line 3: gold is '-1', not a whole number from 0 to 100"},
      {"above on a later row", "c\nID,gold,delay\n1,1,0\n2,101,0\n",
       "line 4: gold is '101', not a whole number from 0 to 100"},
      {"past 32 bits", "c\nID,gold,delay\n1,4294967296,0\n",
       "line 3: gold is '4294967296', not a whole number from 0 to 100"},
      {"text", "c\nID,gold,delay\n1,lots,0\n", "line 3: gold is 'lots', not a whole number from 0 to 100"},
      {"a fraction where a whole number goes", "c\nID,gold,delay\n1,1.5,0\n",
       "line 3: gold is '1.5', not a whole number from 0 to 100"},
      {"empty", "c\nID,gold,delay\n1,,0\n", "line 3: gold is '', not a whole number from 0 to 100"},
      {"decimal out of range", "c\nID,gold,delay\n1,1,5.5\n", "line 3: delay is '5.5', not a number from 0 to 5"},
      {"decimal not finite", "c\nID,gold,delay\n1,1,inf\n", "line 3: delay is 'inf', not a number from 0 to 5"},
      {"column missing", "c\nID,delay\n1,0\n", "no column gold"},
      {"lines without an id are no rows", "c\nID,gold,delay\n1,1,1\n,x,y\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(config::CheckTableValues(c.text, kRules), c.problem) << c.name;
}

}  // namespace
