/*
 * Checks two components: one filled from scene JSON, the other fetching a UI package's description
 * and atlas as a batch and registering the package when both are there. The fixture registers the
 * component types first, since scene data names them by type. The package tests put files in
 * place, add the component and step frames; the outcome is then read from the log and from the
 * package registry. The text "1" in the log marks a completed batch, before it is known whether
 * the package can be used.
 */
#include "framework/loading/asset_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/files.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/package.h"
#include "support/world_fixture.h"
#include "ui_packages/generated_data.h"

namespace {

class AssetCollectionTest : public testing_support::WorldTest {
 protected:
  AssetCollectionTest() { RegisterAssetCollectionComponents(); }

  // The "Loading" package under its own addresses, made of the loading
  // screen's generated description and shipped atlas.
  void WriteLoadingPackage() const {
    auto desc = engine::ReadFile(std::filesystem::path(ui_packages::GeneratedDataDir()) / "ui/FGUILoading_fui.bytes");
    auto atlas = engine::ReadFile(std::filesystem::path(SP_TEST_DATA_DIR) / "ui/FGUILoading_atlas0.png");
    // A failed assertion leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(desc && atlas);
    data_.Write("ui/Loading_fui.bytes", *desc);
    data_.Write("ui/Loading_atlas0.png", *atlas);
  }
  // Compares the whole text, since a mere search for "1" would also match longer messages.
  bool Logged(const std::string& text) const {
    const auto& e = log_.entries();
    return std::any_of(e.begin(), e.end(), [&](const engine::LogEntry& x) { return x.text == text; });
  }
};

TEST_F(AssetCollectionTest, SceneFieldsGiveTheTypeNameAndTheNamedEntriesOnly) {
  // Of the five entries, the numeric name, the bare string and the empty object are skipped,
  // leaving ak47 and m4 in their order.
  WriteScene("Pack", R"({"objects": [{"name": "Weapons", "components": [{"type": "AssetCollection", "fields": {
      "typeName": "weapons",
      "assets": [{"name": "ak47"}, {"name": 3}, "m4", {}, {"name": "m4"}]}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Pack"));
  engine::Object* o = engine::Object::FindByName("Weapons");
  ASSERT_NE(o, nullptr);
  auto* c = o->GetComponent<AssetCollection>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->typeName, "weapons");
  ASSERT_EQ(c->assets.size(), 2u);
  EXPECT_EQ(c->assets[0].name, "ak47");
  EXPECT_EQ(c->assets[1].name, "m4");
}

TEST_F(AssetCollectionTest, GUITestRegistersTheLoadingPackageOnceBothAssetsHaveArrived) {
  WriteLoadingPackage();
  engine::Object::Create("GUITest")->AddComponent<GUITest>();
  Step(1);  // first frame: the batch starts
  EXPECT_EQ(engine::ui::UIPackage::GetByName(GUITest::kPackagePath), nullptr);
  EXPECT_FALSE(Logged("1"));
  Step(5);
  EXPECT_TRUE(Logged("1"));
  engine::ui::UIPackage* pkg = engine::ui::UIPackage::GetByName(GUITest::kPackagePath);
  ASSERT_NE(pkg, nullptr);
  // The registry finds the package by its path, while the name comes from the description and
  // differs from the file name; CreateObject below uses that name.
  EXPECT_EQ(pkg->name(), "FGUILoading");
  EXPECT_TRUE(engine::ui::UIPackage::TextureCached("Assets/FGUI/Res/Loading_atlas0.png"));
  EXPECT_NE(engine::ui::UIPackage::CreateObject("FGUILoading", "FGUILoading"), nullptr);
}

TEST_F(AssetCollectionTest, GUITestWithoutTheLoadingAssetsRegistersNothingAndSaysWhy) {
  engine::Object::Create("GUITest")->AddComponent<GUITest>();
  Step(6);
  EXPECT_FALSE(Logged("1"));
  EXPECT_EQ(engine::ui::UIPackage::GetByName(GUITest::kPackagePath), nullptr);
  EXPECT_TRUE(log_.Contains("GUITest: no asset at address 'Assets/FGUI/Res/Loading_fui.bytes'"));
}

TEST_F(AssetCollectionTest, GUITestWithABrokenDescriptionLogsTheErrorInsteadOfThrowing) {
  WriteLoadingPackage();
  // Replaces only the description. The batch therefore still completes and logs "1", and the error
  // arises when the package is added.
  data_.Write("ui/Loading_fui.bytes", "{not a package");
  engine::Object::Create("GUITest")->AddComponent<GUITest>();
  Step(6);
  EXPECT_TRUE(Logged("1"));
  EXPECT_EQ(engine::ui::UIPackage::GetByName(GUITest::kPackagePath), nullptr);
  EXPECT_TRUE(log_.Contains("GUITest: "));
}

TEST_F(AssetCollectionTest, AGUITestDestroyedBeforeTheAssetsArriveStopsItsBatch) {
  WriteLoadingPackage();
  engine::Object* o = engine::Object::Create("GUITest");
  o->AddComponent<GUITest>();
  Step(1);
  engine::Object::Destroy(o);
  Step(6);
  EXPECT_FALSE(Logged("1"));
  EXPECT_EQ(engine::ui::UIPackage::GetByName(GUITest::kPackagePath), nullptr);
  // Shows that the batch itself was stopped, not merely that its result was ignored.
  EXPECT_EQ(engine::Assets::runningCount(), 0u);
}

}  // namespace
