// A new profile made again after a first start that ended before its flag was
// stored is the profile one uninterrupted start makes: the starting part
// levels are set, not added to what the first attempt stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy_fixture.h"
#include "profile/pref_keys.h"

namespace {

namespace fs = std::filesystem;

class NewProfile : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    fs::copy(SP_TEST_DATA_DIR, data_.path(), fs::copy_options::recursive);
    // The starting weapon's parts begin at level 3.
    const fs::path table = data_.path() / "tables" / "initial_info.csv";
    std::stringstream text;
    text << std::ifstream(table).rdbuf();
    std::string csv = text.str();
    const size_t at = csv.rfind(",1,1,1");
    ASSERT_NE(at, std::string::npos);
    csv.replace(at, 6, ",3,1,1");
    std::ofstream(table, std::ios::trunc) << csv;
    EconomyTest::SetUp();
  }
  void InstallServices() override {
    engine::DataFiles::SetRoot(data_.path());
    EconomyTest::InstallServices();
  }

  testing_support::TempDir data_;
};

TEST_F(NewProfile, AFirstStartStoredWithoutItsFlagIsMadeAgainTheSame) {
  ASSERT_EQ(engine::Prefs::GetInt(prefkeys::kFirstgame), 1);
  for (int part = 0; part < 7; ++part) EXPECT_EQ(weapons().GetPartID(1101, part) % 100, 3) << part;
  const engine::PrefMap whole = stored_;

  stored_.erase(std::string(prefkeys::kFirstgame));
  Restart();
  EXPECT_EQ(stored_, whole);
  for (int part = 0; part < 7; ++part) EXPECT_EQ(weapons().GetPartID(1101, part) % 100, 3) << part;
}

}  // namespace
