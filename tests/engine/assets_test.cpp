#include <gtest/gtest.h>

#include "engine/assets.h"
#include "support/world_fixture.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0", 29);

class AssetsTest : public testing_support::WorldTest {
 protected:
  AssetsTest() {
    data_.Write("ui/A_fui.bytes", "a");
    data_.Write("ui/B_atlas0.png", kPng);
    data_.Write("assets/Config/Dict/C.bytes", "c");
  }
};

TEST_F(AssetsTest, AddressesMapToFilesBelowTheDataFolder) {
  EXPECT_EQ(engine::Assets::RelativePath("Assets/FGUI/Res/Hall_fui.bytes"), "ui/Hall_fui.bytes");
  EXPECT_EQ(engine::Assets::RelativePath("Assets/Config/Dict/GuideStepInfo.bytes"),
            "assets/Config/Dict/GuideStepInfo.bytes");
  EXPECT_FALSE(engine::Assets::Exists("Assets/../../etc/passwd"));
}

TEST_F(AssetsTest, BatchDeliversOneAssetPerLaterFrameThenCompletesOnce) {
  std::vector<std::string> arrived;
  int completions = 0;
  auto h = engine::Assets::LoadBatch(
      {"Assets/FGUI/Res/A_fui.bytes", "Assets/FGUI/Res/B_atlas0.png", "Assets/Config/Dict/C.bytes"},
      [&](const engine::AssetPtr& a) { arrived.push_back(a->name); }, [&](engine::AssetBatch&) { ++completions; });
  EXPECT_TRUE(arrived.empty());  // never inside the call
  Step(1);
  EXPECT_EQ(arrived.size(), 1u);
  Step(5);
  EXPECT_EQ(arrived, (std::vector<std::string>{"A_fui", "B_atlas0", "C"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
  EXPECT_EQ(h->result()[1]->kind, engine::AssetKind::Texture);
  EXPECT_EQ(h->result()[1]->width, 2);
  EXPECT_EQ(engine::Assets::runningCount(), 0u);
}

TEST_F(AssetsTest, LabelsJoinUnderTheUnionRuleAndCountEachAssetOnce) {
  engine::Assets::AddLabel("pack", "Assets/FGUI/Res/A_fui.bytes");
  engine::Assets::AddLabel("pack", "Assets/Config/Dict/C.bytes");
  int n = 0;
  auto h = engine::Assets::LoadBatch({"pack", "Assets/FGUI/Res/A_fui.bytes"}, [&](const engine::AssetPtr&) { ++n; });
  Step(10);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
}

struct FailCase {
  const char* name;
  std::string file;     // written to ui/X.png when not empty
  bool forced;
  const char* expect;   // part of the error text
};

class AssetFailures : public AssetsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(AssetFailures, FailedBatchCompletesAsFailedNamingTheAddress) {
  const auto& c = GetParam();
  if (!c.file.empty()) data_.Write("ui/X.png", c.file);
  if (c.forced) engine::Assets::SetFailing("Assets/FGUI/Res/A_fui.bytes", true);
  const std::string bad = c.forced ? "Assets/FGUI/Res/A_fui.bytes" : "Assets/FGUI/Res/X.png";
  bool done = false;
  auto h = engine::Assets::LoadBatch({bad}, {}, [&](engine::AssetBatch&) { done = true; });
  Step(5);
  ASSERT_TRUE(done);
  EXPECT_EQ(h->status(), engine::LoadStatus::Failed);
  EXPECT_NE(h->error().find(bad), std::string::npos) << h->error();
  EXPECT_NE(h->error().find(c.expect), std::string::npos) << h->error();
}

INSTANTIATE_TEST_SUITE_P(Cases, AssetFailures,
                         ::testing::Values(FailCase{"missing", "", false, "no asset"},
                                           FailCase{"corruptPng", "not a png at all", false, "not a valid PNG"},
                                           FailCase{"truncatedPng", kPng.substr(0, 12), false, "not a valid PNG"},
                                           FailCase{"forced", "", true, "forced"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsTest, HeldAddressWaitsUntilReleasedAndDelayAddsFrames) {
  engine::Assets::SetDelayFrames(3);
  engine::Assets::Hold("Assets/FGUI/Res/A_fui.bytes");
  auto h = engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes"});
  Step(20);
  EXPECT_FALSE(h->isDone());
  engine::Assets::Unhold("Assets/FGUI/Res/A_fui.bytes");
  Step(1);
  EXPECT_EQ(h->status(), engine::LoadStatus::Succeeded);
}

TEST_F(AssetsTest, ReleasedBatchStopsCallingBack) {
  int n = 0;
  auto h = engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes", "Assets/Config/Dict/C.bytes"},
                                     [&](const engine::AssetPtr&) { ++n; }, [&](engine::AssetBatch&) { ++n; });
  Step(1);
  engine::Assets::Release(h);
  Step(5);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(h->result().empty());
}

TEST_F(AssetsTest, ExceptionInACallbackIsLoggedAndOtherBatchesGoOn) {
  bool other = false;
  engine::Assets::LoadBatch({"Assets/FGUI/Res/A_fui.bytes"}, {},
                            [](engine::AssetBatch&) { throw std::runtime_error("boom"); });
  engine::Assets::LoadBatch({"Assets/Config/Dict/C.bytes"}, {}, [&](engine::AssetBatch&) { other = true; });
  Step(3);
  EXPECT_TRUE(other);
  EXPECT_TRUE(log_.Contains("boom"));
}

}  // namespace
