/*
 * Checks the UI framework from its screen keys down to its layers by opening screens through
 * GUIManager and reading back the view tree, the log and a journal of events. The mediators,
 * sub-views and data sources defined here write to the same journal, so the order of its entries
 * shows the order of the framework's calls. Screens whose package is already added and whose key
 * lists no images open within the call itself; the others need Step to advance frames until
 * loading ends. The loader and layer tests work below the screens, on single objects and on the
 * root.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/ui/fgui_loader.h"
#include "screen_fixture.h"
#include "ui_packages/Hall.h"

using namespace screen_test;
using engine::ui::GObject;
using engine::ui::GRoot;
using engine::ui::UIPackage;

namespace {

// --- the screen keys --------------------------------------------------------------

struct KeyCase {
  // Points at the UINames constant itself, not at a copy, so the order test can compare addresses
  // with UINames::All().
  const FGUIKey* key;
  const char* name;
  std::string layer;
  // True when the key lists one image, its package path plus "_atlas0.png"; false when its image
  // list must be empty.
  bool atlas;
  const char* mediator;
  // GoogleTest finds this friend through the argument's type and prints the case name on failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// Row order matters, because the order test expects UINames::All() to return the same sequence.
// The rows hold only the addresses of the keys, so building the table does not read the keys'
// contents; that happens when a test runs.
const std::vector<KeyCase>& Keys() {
  static const std::vector<KeyCase> k = {
      {&UINames::HALL_UI, "Hall", "0", true, "HallMediator"},
      {&UINames::TOPMENU_UI, "TopMenu", "3", true, "TopMenuMediator"},
      {&UINames::BOTTOMMENU_UI, "BottomMenu", "3", true, "BottomMenuMediator"},
      {&UINames::HEROINFO_UI, "HeroInfo", "0", true, "HeroInfoMediator"},
      {&UINames::READYBATTLE_UI, "ReadyBattle", "0", true, "ReadyBattleMediator"},
      {&UINames::BATTLE_UI, "Battle", "0", true, "BattleMediator"},
      {&UINames::BOSSWARN_UI, "BossWarnUI", "0", true, "BossWarnUIMediator"},
      {&UINames::GAMESUCCESS_UI, "GameSuccess", "0", true, "GameSuccessMediator"},
      {&UINames::GAMEFAIL_UI, "GameFail", "0", true, "GameFailMediator"},
      {&UINames::GAMELEVELUP_UI, "GameLevelUp", "0", true, "GameLevelUpMediator"},
      {&UINames::SIGN_UI, "Sign", "4", true, "SignMediator"},
      {&UINames::SETTING_UI, "Setting", "4", true, "SettingMediator"},
      {&UINames::MISSION_UI, "Mission", "0", true, "MissionMediator"},
      {&UINames::SHOP_UI, "Shop", "0", true, "ShopMediator"},
      {&UINames::GETREWARD_UI, "GetReward", "6", true, "GetRewardMediator"},
      {&UINames::WEAPON_UI, "Weapon", "0", true, "WeaponMediator"},
      {&UINames::EQUIPINFO_UI, "EquipInfo", "4", false, "EquipInfoMediator"},
      {&UINames::ITEMINFO_UI, "ItemInfo", "4", false, "ItemInfoMediator"},
      {&UINames::WEAPONINFO_UI, "WeaponInfo", "4", false, "WeaponInfoMediator"},
      {&UINames::UPGRADEINFO_UI, "UpgradeInfo", "6", false, "UpgradeInfoMediator"},
      {&UINames::POPINFO_UI, "PopInfo", "7", true, "PopInfoMediator"},
      {&UINames::BUYITEMPOP_UI, "BuyItemPop", "6", false, "BuyItemPopMediator"},
      {&UINames::GUIDE_UI, "GameGuide", "8", true, "GameGuideMediator"},
  };
  return k;
}

class ScreenKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScreenKeys, KeyNamesItsPackageAtlasLayerAndMediatorWithDefaultFlags) {
  const KeyCase& c = GetParam();
  const FGUIKey& k = *c.key;
  EXPECT_EQ(k.key, c.name);
  EXPECT_EQ(k.packageName, std::string("Assets/FGUI/Res/") + c.name);
  EXPECT_EQ(k.layerId, c.layer);
  std::vector<std::string> images;
  // For "Hall" with an atlas the expected list is the single entry
  // Assets/FGUI/Res/Hall_atlas0.png.
  if (c.atlas) images.push_back(std::string("Assets/FGUI/Res/") + c.name + "_atlas0.png");
  EXPECT_EQ(k.images, images);
  EXPECT_EQ(k.mediatorClass, c.mediator);
  // The keys in the table are not modal, which is why the backdrop tests build a key of their own
  // and set the flags on it.
  EXPECT_FALSE(k.modal);
  EXPECT_FALSE(k.modalClose);
  EXPECT_FALSE(k.needShowLoading);
  EXPECT_FLOAT_EQ(k.modalAlpha, 0.8f);
}

// The case name becomes part of the test's name, so it must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, ScreenKeys, ::testing::ValuesIn(Keys()),
                         [](const auto& i) { return std::string(i.param.name); });

// The comparison is between pointers: a copied key with equal fields fails it, just as a missing,
// extra or reordered entry does.
TEST(ScreenKeysOrder, AllListsTheTwentyThreeKeysInTableOrder) {
  std::vector<const FGUIKey*> want;
  for (const auto& c : Keys()) want.push_back(c.key);
  EXPECT_EQ(UINames::All(), want);
}

// --- modal backdrop and first opening of a loaded package ----------------------

TEST_F(ScreenTest, LoadedPackageOpensInTheSameCallAndAModalBackdropClosesOnClick) {
  // The image list is empty and the package is added below, so nothing is left to load and the
  // screen can open without a Step.
  FGUIKey key("Setting", LayerIDS::Pop, "Assets/FGUI/Res/Setting", {}, "SettingMediator");
  key.modal = true;
  key.modalClose = true;
  UIPackage::AddPackage("Assets/FGUI/Res/Setting");
  GUIManager::Call(key, true, Data(1));
  // The 1 at the end is the Data value given to Call; a screen opened without data logs -1 there.
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Setting", "show:Setting:1"}));
  auto* view = View(key);
  ASSERT_NE(view, nullptr);
  // The backdrop is child 0, which puts it behind the rest of the screen's children.
  auto* modal = dynamic_cast<engine::ui::GGraph*>(view->GetChildAt(0));
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->shape, engine::ui::GGraph::Shape::Rect);
  EXPECT_FLOAT_EQ(modal->lineSize, 0);
  EXPECT_EQ(modal->lineColor, (engine::ui::Color{0, 0, 0, 1}));
  // The fill's alpha matches the default modalAlpha of 0.8, as this key leaves that field alone.
  EXPECT_EQ(modal->fillColor, (engine::ui::Color{0, 0, 0, 0.8f}));
  // The root is resized while the screen is open, so the matching sizes show that the backdrop
  // follows the root and does not just copy its size when created.
  GRoot::inst()->SetContentSize(1600, 900);
  EXPECT_FLOAT_EQ(modal->width(), 1600);
  EXPECT_FLOAT_EQ(modal->height(), 900);
  modal->SimulateClick();
  EXPECT_FALSE(GUIManager::isOpen(key));
  EXPECT_EQ(J().back(), "hide:Setting");
}

TEST_F(ScreenTest, ModalBackdropWithoutModalCloseKeepsTheScreenOpen) {
  FGUIKey key("Setting", LayerIDS::Pop, "Assets/FGUI/Res/Setting", {}, "SettingMediator");
  // Only modal is set. modalClose keeps its default of false, so the click below must leave the
  // screen open.
  key.modal = true;
  UIPackage::AddPackage("Assets/FGUI/Res/Setting");
  GUIManager::Call(key, true);
  auto* modal = dynamic_cast<engine::ui::GGraph*>(View(key)->GetChildAt(0));
  ASSERT_NE(modal, nullptr);
  modal->SimulateClick();
  EXPECT_TRUE(GUIManager::isOpen(key));
}

TEST_F(ScreenTest, RegisteredPackageWithAnAtlasStillMissingLoadsOnlyTheAtlas) {
  // The fake has to be in place before Call, since it records the progress reported while the load
  // runs.
  auto loading = std::make_shared<FakeLoading>();
  LoadingView::SetImpl(loading);
  UIPackage::AddPackage("Assets/FGUI/Res/Hall");  // description only
  GUIManager::Call(UINames::HALL_UI, true);
  Step(5);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:-1"}));
  // With one thing to load, progress is reported once, as 1.0.
  EXPECT_EQ(loading->progress, (std::vector<double>{1.0}));
  EXPECT_TRUE(UIPackage::TextureCached("Assets/FGUI/Res/Hall_atlas0.png"));
}

TEST_F(ScreenTest, SameKeyInAnotherPackageIsAnotherScreen) {
  // This package also exports a component called "Hall", so the two screens share their component
  // name and differ in package and layer.
  data_.Write("ui/Other_fui.bytes",
              R"({"format": "sp-ui-package", "version": 1, "id": "othr0001", "name": "Other",
                  "items": [{"id": "a1", "name": "Hall", "type": "component", "exported": true}]})");
  FGUIKey other("Hall", LayerIDS::View1, "Assets/FGUI/Res/Other", {}, "HallMediator");
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(other, true);
  Step(5);
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(other));
  EXPECT_NE(View(other), View(UINames::HALL_UI));
  EXPECT_EQ(View(other)->parent(), Layer(LayerIDS::View1));
  // Closing one must not touch the other; looking up open screens by key name alone would break
  // this.
  GUIManager::Call(other, false);
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
}

// --- sub-views and data sources ---------------------------------------------------

struct PartView : SubLogicView {
  void OnInit(GUIMediator* m) override {
    // The base class receives the mediator before the entry is written; the tests later expect
    // mediator() to return that same object.
    SubLogicView::OnInit(m);
    Journal().push_back("part-init");
  }
  void OnShow() override { Journal().push_back("part-show"); }
  void OnHide() override { Journal().push_back("part-hide"); }
};
// No mediator here adds this type, so asking for it exercises the failing lookup.
struct OtherPart : SubLogicView {};

// Init only logs and does not report readiness. The test calls Ready itself, and so decides when
// each source finishes and in which order.
struct ManualSource : DataBase {
  void Init() override { Journal().push_back("source-init"); }
  void Ready() { DispatchEvent(DataEvent::EVENT_INIT, {}, {}); }
};
// A type of its own lets GetDataBase<SecondSource>() single out b.
struct SecondSource : ManualSource {};

// Adds one sub-view in each case but the two sources only when withSources is set, so the same
// class serves screens that show at once and screens that have to wait.
struct PartedMediator : RecordingMediator {
  std::shared_ptr<ManualSource> a = std::make_shared<ManualSource>();
  std::shared_ptr<SecondSource> b = std::make_shared<SecondSource>();
  bool withSources = false;
  void CreateDataBases() override {
    if (!withSources) return;
    AddDataBase(a);
    AddDataBase(b);
  }
  void CreateSubLogicViews() override { AddSubLogicView(object()->AddComponent<PartView>()); }
};
struct SourcedMediator : PartedMediator {
  // The constructor runs before the framework can call CreateDataBases on the object, so the flag
  // is already true when it is read there. A separate class is needed because a key can choose a
  // mediator only by class name.
  SourcedMediator() { withSources = true; }
};

class PartsTest : public ScreenTest {
 protected:
  PartsTest() {
    // Keys name their mediator by string, so both classes must be registered under these names
    // before a key using them is opened.
    engine::ComponentRegistry::Register<PartedMediator>("PartedMediator");
    engine::ComponentRegistry::Register<SourcedMediator>("SourcedMediator");
    UIPackage::AddPackage("Assets/FGUI/Res/Sign");
  }
  // Both keys use the same component and package and differ only in the mediator class. Their
  // empty image lists let the screens get past package loading without a Step.
  FGUIKey parted{"Sign", LayerIDS::Pop, "Assets/FGUI/Res/Sign", {}, "PartedMediator"};
  FGUIKey sourced{"Sign", LayerIDS::Pop, "Assets/FGUI/Res/Sign", {}, "SourcedMediator"};
};

TEST_F(PartsTest, SubViewsFollowTheMediatorAndHideOnceWithoutTransitions) {
  GUIManager::Call(parted, true);
  GUIManager::Call(parted, false);
  // In each phase the mediator comes first and its sub-view second, and closing produces one hide
  // entry for each.
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Sign", "part-init", "show:Sign:-1", "part-show", "hide:Sign",
                                           "part-hide"}));
  auto* m = GUIManager::impl().GetMediator(parted);
  EXPECT_EQ(m, nullptr);  // closed
  // The screen is opened again because the lookups below need a live mediator, and closing made
  // GetMediator return null.
  GUIManager::Call(parted, true);
  m = GUIManager::GetMediator(parted);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->GetSubLogicView<PartView>(), nullptr);
  EXPECT_EQ(m->GetSubLogicView<PartView>()->mediator(), m);
  try {
    m->GetSubLogicView<OtherPart>();
    FAIL();
  } catch (const std::exception& e) {
    // The message is compared word for word, so rewording it in the framework breaks this test.
    EXPECT_EQ(std::string(e.what()), "找不到指定类型的SubLogicView,请在GetSubLogicViewTypes中定义并返回SubLogicView");
  }
  // This mediator added no sources; the lookup throws instead of returning an empty pointer.
  EXPECT_THROW(m->GetDataBase<ManualSource>(), std::out_of_range);
  m->RemoveSubLogicView<PartView>();
  EXPECT_THROW(m->GetSubLogicView<PartView>(), std::out_of_range);
}

TEST_F(PartsTest, ScreenWaitsForEveryDataSourceBeforeItShows) {
  GUIManager::Call(sourced, true, Data(4));
  // The mediator is taken from the manager's proxy because the screen is still waiting for its
  // sources and has not been shown.
  auto* m = dynamic_cast<SourcedMediator*>(dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(sourced)->mediator.get());
  ASSERT_NE(m, nullptr);
  // Sub-views are initialised before the sources, and there is no show entry while the sources are
  // pending.
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Sign", "part-init", "source-init", "source-init"}));
  m->a->DispatchEvent(DataEvent::EVENT_CHANGED, {}, {});  // not the ready event
  m->a->Ready();
  // One of two sources is ready, so the view exists but is not on a layer yet.
  EXPECT_EQ(View(sourced)->parent(), nullptr);
  m->b->Ready();
  // The last source's event puts the view on its layer within that same call, without a Step.
  EXPECT_EQ(View(sourced)->parent(), Layer(LayerIDS::Pop));
  EXPECT_EQ(J().back(), "part-show");
  EXPECT_EQ(m->a->eventHandler.Count(), 0u);  // unsubscribed once ready
  EXPECT_EQ(m->GetDataBase<SecondSource>(), m->b);
}

TEST_F(PartsTest, ScreenClosedWhileItsDataSourcesLoadIsNotShownWhenTheyAreReady) {
  GUIManager::Call(sourced, true);
  auto* m = dynamic_cast<SourcedMediator*>(dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(sourced)->mediator.get());
  ASSERT_NE(m, nullptr);
  GUIManager::Call(sourced, false);
  // Both sources still report after the close. The second event is the one that would otherwise
  // show the screen, so the close has to be remembered until then.
  m->a->Ready();
  m->b->Ready();
  EXPECT_FALSE(GUIManager::isOpen(sourced));
  EXPECT_EQ(View(sourced), nullptr);
  // View() returns null for a closed screen, so the view the proxy still holds is read directly to
  // see that it was never attached.
  auto p = dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(sourced);
  EXPECT_EQ(p->_view->parent(), nullptr);
}

// --- the package loader class ---------------------------------------------------

class LoaderTest : public ScreenTest {
 protected:
  // Creating the loader through the factory also checks that "loader" yields an FGUILoader.
  // EXPECT_NE does not leave the function, so the null check is needed before the callback is set.
  FGUILoader* NewLoader() {
    auto* l = dynamic_cast<FGUILoader*>(engine::ui::UIObjectFactory::NewObject("loader"));
    EXPECT_NE(l, nullptr);
    if (l) l->loadComplete = [this](FGUILoader*) { ++completions; };
    return l;
  }
  // Copies a real PNG from the test data to the given path, so that an addressed load has an image
  // to decode.
  void WriteAddressedImage(const std::string& relative) {
    std::ifstream in(std::string(SP_TEST_DATA_DIR) + "/ui/Hall_atlas0.png", std::ios::binary);
    data_.Write(relative, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Shared by the loaders a test creates through NewLoader, so it is a total and not a count for
  // one loader.
  int completions = 0;
};

TEST_F(LoaderTest, AddressedImagesLoadInLaterFramesAndReportTheirEnd) {
  WriteAddressedImage("assets/AddressableRes/Icon/gold.png");
  FGUILoader* l = NewLoader();
  // This URL makes the loader mark itself as addressed. The load does not finish inside the call;
  // it needs the frames stepped below.
  l->SetUrl("AddressableRes/Icon/gold.png");
  EXPECT_TRUE(l->addressed);
  EXPECT_FALSE(l->loaded());
  Step(3);
  EXPECT_NE(l->texture(), nullptr);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(log_.Contains("AddressableRes/Icon/gold.png加载完成"));

  // This address is made to fail on purpose. loadComplete must still be called, or code waiting
  // for the end of a load would wait forever.
  engine::Assets::SetFailing("AddressableRes/Icon/none.png", true);
  l->SetUrl("AddressableRes/Icon/none.png");
  Step(3);
  EXPECT_TRUE(l->loadFailed());
  EXPECT_EQ(completions, 2);  // told also on failure
  EXPECT_TRUE(log_.Contains("AddressableRes/Icon/none.png加载失败"));
}

TEST_F(LoaderTest, PlainUrlsUseTheToolkitsOwnLoadingUnlessMarkedAddressed) {
  FGUILoader* plain = NewLoader();
  plain->SetUrl("Assets/FGUI/Res/Hall_atlas0.png");
  EXPECT_FALSE(plain->addressed);
  EXPECT_NE(plain->texture(), nullptr);  // at once
  FGUILoader* marked = NewLoader();
  // The mark has to be set before SetUrl, which chooses the way of loading. The same path that
  // loaded at once above now takes frames.
  marked->addressed = true;
  marked->SetUrl("Assets/FGUI/Res/Hall_atlas0.png");
  EXPECT_EQ(marked->texture(), nullptr);
  Step(3);
  EXPECT_NE(marked->texture(), nullptr);
  marked->SetUrl(" ");  // blank: nothing loads
  Step(3);
  EXPECT_FALSE(marked->loaded());
  // Only the addressed load of the atlas counts: the toolkit's own load and the blank URL do not
  // reach loadComplete.
  EXPECT_EQ(completions, 1);
}

}  // namespace

namespace {

// --- the layers ---------------------------------------------------------------------

TEST_F(ScreenTest, LayersFollowTheRootSizeAndManageTheirChildren) {
  // The layers exist before this resize, so the equal sizes show that they follow the root.
  GRoot::inst()->SetContentSize(1600, 900);
  for (const auto& id : LayerIDS::All()) {
    EXPECT_FLOAT_EQ(Layer(id)->width(), 1600) << id;
    EXPECT_FLOAT_EQ(Layer(id)->height(), 900) << id;
  }
  ILayer* pop = LayerManager::GetLayer(LayerIDS::Pop);
  auto* a = engine::ui::NewObject<engine::ui::GComponent>("a");
  auto* b = engine::ui::NewObject<engine::ui::GComponent>("b");
  a->SetId("idA");
  b->SetId("idB");
  pop->addChildToLayer(a);
  pop->addChildToLayer(b);
  EXPECT_EQ(Layer(LayerIDS::Pop)->GetChildAt(1), b);  // added last, drawn on top
  EXPECT_EQ(pop->getChildByKey("idA"), a);
  EXPECT_EQ(pop->getChildByKey("a"), nullptr);  // found by toolkit id, not by name
  pop->removeChildFromLayer(a);
  EXPECT_EQ(a->parent(), nullptr);
  pop->removeChildrenFromLayer();
  EXPECT_EQ(b->parent(), nullptr);
  pop->addChildToLayer(a);
  // Takes the layer off the root and detaches its children. The test still reads a afterwards, so
  // the child must be released, not destroyed.
  pop->destory();
  EXPECT_EQ(Layer(LayerIDS::Pop)->parent(), nullptr);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(ScreenTest, LoadingLayerCoversTheScreensOfEveryOtherLayer) {
  GUIManager::Call(UINames::POPINFO_UI, true);  // the highest screen layer
  Step(5);
  auto* cover = engine::ui::NewObject<engine::ui::GGraph>("cover");
  cover->SetSize(GRoot::inst()->width(), GRoot::inst()->height());
  cover->DrawRect(cover->width(), cover->height(), 0, {0, 0, 0, 1}, {0, 0, 0, 1});
  LayerManager::GetLayer(LayerIDS::Loading)->addChildToLayer(cover);
  // The point is the middle of the 1280 by 720 root. The topmost object there must be the cover
  // and not a part of the open screen.
  EXPECT_EQ(GRoot::inst()->ObjectUnderPoint({640, 360}), cover);
}

TEST_F(ScreenTest, SecondLayerInitForgetsTheOldLayersWithoutTakingThemOffTheRoot) {
  ILayer* old = LayerManager::GetLayer(LayerIDS::View);
  LayerManager::Init(GRoot::inst(), {"0"});
  EXPECT_NE(LayerManager::GetLayer(LayerIDS::View), old);
  EXPECT_EQ(LayerManager::GetLayer(LayerIDS::Menu), nullptr);
  // The old layers are still children of the root and the one new layer joins them, hence the old
  // count plus one. Only the lookup table starts afresh.
  EXPECT_EQ(GRoot::inst()->children().size(), LayerIDS::All().size() + 1);
}

}  // namespace
