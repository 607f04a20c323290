// The loaders of the data folder's trees and animator controllers: each file
// is read and checked once per run, its asset or its refusal kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/bt/bt.h"
#include "support/world_fixture.h"

namespace {

struct Loader {
  const char* name;
  const char* folder;
  // Loads a file of the folder: its asset's address (null when refused) and why.
  std::function<const void*(const std::string&, std::string*)> load;
  std::function<std::vector<std::string>()> loadAll;
  const char* sound;
  const char* refused;
  const char* reason;
  const char* logged;
};

class DataLoaderTest : public testing_support::WorldTest, public ::testing::WithParamInterface<Loader> {
 protected:
  void Write(const std::string& name, const std::string& json) const {
    data_.Write(std::string(GetParam().folder) + "/" + name + ".json", json);
  }
};

TEST_P(DataLoaderTest, EachFileIsCheckedOnceAndItsAssetOrRefusalKept) {
  const Loader& l = GetParam();
  Write("good", l.sound);
  Write("kinds/bad", l.refused);
  const std::vector<std::string> refused = l.loadAll();
  ASSERT_EQ(refused.size(), 1u) << ::testing::PrintToString(refused);
  EXPECT_EQ(refused[0].rfind(std::string(l.folder) + "/kinds/bad.json: ", 0), 0u) << refused[0];
  EXPECT_NE(refused[0].find(l.reason), std::string::npos) << refused[0];
  std::string why;
  const void* good = l.load("good", &why);
  ASSERT_NE(good, nullptr) << why;
  // The files changed on disk: the run keeps what it read and checked.
  Write("good", "{");
  Write("kinds/bad", l.sound);
  EXPECT_EQ(l.load("good", &why), good);
  EXPECT_EQ(l.load("kinds/bad", &why), nullptr);
  EXPECT_EQ(why, refused[0]);
  EXPECT_EQ(l.loadAll(), refused);
  // Refused once, logged once.
  EXPECT_EQ(log_.Count(engine::LogType::Error, l.logged), 1u);
}

const Loader kLoaders[] = {
    {"trees", "trees",
     [](const std::string& path, std::string* why) -> const void* {
       return engine::bt::TreeAsset::Load(path, why).get();
     },
     [] { return engine::bt::TreeAsset::LoadAll(); }, R"({"root": {"type": "Wait"}})",
     R"({"root": {"type": "FlyToMoon"}})", "unknown task type 'FlyToMoon'", "behaviour tree refused"},
    {"controllers", "anim",
     [](const std::string& path, std::string* why) -> const void* {
       return engine::AnimatorController::Load(path, why).get();
     },
     [] { return engine::AnimatorController::LoadAll(); }, R"({"layers": [{"name": "B", "states": [{"name": "s"}]}]})",
     R"({"layers": []})", "'layers' must be a non-empty list", "animator controller refused"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DataLoaderTest, ::testing::ValuesIn(kLoaders),
                         [](const ::testing::TestParamInfo<Loader>& info) { return std::string(info.param.name); });

}  // namespace
