#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "ui_packages/BossWarnUI.h"
#include "ui_packages/BottomMenu.h"
#include "ui_packages/Common.h"
#include "ui_packages/Hall.h"

using namespace screen_test;
using engine::ui::GObject;
using engine::ui::GRoot;
using engine::ui::UIPackage;

namespace {

TEST_F(ScreenTest, FirstOpeningLoadsThePackageThenInitsAndShowsOnItsLayer) {
  auto loading = std::make_shared<FakeLoading>();
  LoadingView::SetImpl(loading);
  GUIManager::Call(UINames::HALL_UI, true, Data(7));
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI), nullptr);  // still loading
  EXPECT_TRUE(J().empty());
  Step(5);
  ASSERT_NE(GUIManager::GetMediator(UINames::HALL_UI), nullptr);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:7"}));
  EXPECT_EQ(View(UINames::HALL_UI)->parent(), Layer(LayerIDS::View));
  EXPECT_EQ(loading->progress, (std::vector<double>{0.5, 1.0}));  // description and atlas
  EXPECT_TRUE(loading->shows.empty());                              // no key asks for it
  EXPECT_NE(dynamic_cast<Hall::UI_Hall*>(View(UINames::HALL_UI)), nullptr);
}

TEST_F(ScreenTest, OpeningAnOpenScreenKeepsTheFirstDataAndReopeningShowsAgain) {
  GUIManager::Call(UINames::HALL_UI, true, Data(1));
  Step(5);
  GUIManager::Call(UINames::HALL_UI, true, Data(2));
  GUIManager::Call(UINames::HALL_UI, false);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI), nullptr);
  GUIManager::Call(UINames::HALL_UI, true, Data(3));  // cached: shown in the same call
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:1", "hide:Hall", "show:Hall:3"}));
  GUIManager::Call(UINames::SETTING_UI, false);  // never opened: nothing
}

TEST_F(ScreenTest, OpenThenCloseBeforeThePackageArrivedInitsButNeverShows) {
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, false);
  Step(5);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:TopMenu"}));
  auto p = dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(UINames::TOPMENU_UI);
  ASSERT_TRUE(p && p->_view.get());
  EXPECT_EQ(p->_view->parent(), nullptr);
}

TEST_F(ScreenTest, HideTransitionsKeepTheViewOnItsLayerUntilTheyEnd) {
  GUIManager::Call(UINames::BOSSWARN_UI, true);
  Step(5);
  auto* view = View(UINames::BOSSWARN_UI);
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BOSSWARN_UI));
  Step(60);  // t0 lasts 2 s
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
  EXPECT_EQ(J().back(), "show:BossWarnUI:-1");
  Step(65);
  EXPECT_EQ(view->parent(), nullptr);
  EXPECT_EQ(J().back(), "hide:BossWarnUI");
}

TEST_F(ScreenTest, ReopeningDuringHideTransitionsKeepsTheScreenShown) {
  GUIManager::Call(UINames::BOSSWARN_UI, true);
  Step(5);
  auto* view = View(UINames::BOSSWARN_UI);
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  Step(10);
  GUIManager::Call(UINames::BOSSWARN_UI, true);
  Step(200);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOSSWARN_UI));
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
}

TEST_F(ScreenTest, LayersAreDrawnInIdOrderAndGuideSharesTheTipsLayer) {
  std::vector<std::string> names;
  for (auto* c : GRoot::inst()->children()) names.push_back(c->name());
  EXPECT_EQ(names, LayerIDS::All());
  EXPECT_EQ(LayerManager::GetLayer(LayerIDS::Guide), LayerManager::GetLayer(LayerIDS::tips));
  EXPECT_EQ(LayerManager::GetLayer("11"), nullptr);
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::GUIDE_UI, true);
  Step(5);
  // A touch in the middle hits the guide overlay above the hall.
  GObject* hit = GRoot::inst()->ObjectUnderPoint({640, 360});
  ASSERT_NE(hit, nullptr);
  bool inGuide = false;
  for (auto* o = hit; o; o = o->parent()) inGuide |= o == View(UINames::GUIDE_UI);
  EXPECT_TRUE(inGuide);
  EXPECT_THROW(LayerManager::Init(GRoot::inst(), {"a", "a"}), std::invalid_argument);
}

TEST_F(ScreenTest, FailedPackageIsReportedWithItsAddressAndCanBeOpenedLater) {
  engine::Assets::SetFailing("Assets/FGUI/Res/Hall_fui.bytes", true);
  GUIManager::Call(UINames::HALL_UI, true);
  Step(5);
  EXPECT_TRUE(log_.Contains("加载Assets/FGUI/Res/Hall出错"));
  EXPECT_TRUE(log_.Contains("Assets/FGUI/Res/Hall_fui.bytes"));
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  engine::Assets::SetFailing("Assets/FGUI/Res/Hall_fui.bytes", false);
  GUIManager::Call(UINames::HALL_UI, true);
  Step(5);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:-1"}));
}

TEST_F(ScreenTest, CorruptPackageAndUnknownMediatorFailTheOpening) {
  data_.Write("ui/Shop_fui.bytes", "{\"format\": \"sp-ui-package\"");
  GUIManager::Call(UINames::SHOP_UI, true);
  Step(5);
  EXPECT_TRUE(log_.Contains("Assets/FGUI/Res/Shop_fui.bytes"));
  EXPECT_FALSE(GUIManager::isOpen(UINames::SHOP_UI));
  FGUIKey odd("Hall", LayerIDS::View, "Assets/FGUI/Res/Hall", {}, "NoSuchMediator");
  UIPackage::AddPackage("Assets/FGUI/Res/Hall");
  EXPECT_THROW(GUIManager::Call(odd, true), std::runtime_error);
  EXPECT_FALSE(GUIManager::isOpen(odd));
}

TEST_F(ScreenTest, MissingLayerRaises) {
  FGUIKey key("Hall", "42", "Assets/FGUI/Res/Hall", {}, "HallMediator");
  UIPackage::AddPackage("Assets/FGUI/Res/Hall");
  try {
    GUIManager::Call(key, true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "不存在：42层");
  }
}

TEST_F(ScreenTest, CloseAllSparesTheExcludedKeyObjects) {
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::BOTTOMMENU_UI, true);
  Step(5);
  GUIManager::CloseAll({&UINames::TOPMENU_UI});
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
}

TEST_F(ScreenTest, BindingsBuildTypedClassesAlsoAcrossPackages) {
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::BOTTOMMENU_UI, true);
  Step(5);
  auto* hall = dynamic_cast<Hall::UI_Hall*>(View(UINames::HALL_UI));
  ASSERT_NE(hall, nullptr);
  Common::UI_Btn_vip* vip = hall->m_vipBtn.get();
  ASSERT_NE(vip, nullptr);
  EXPECT_EQ(vip->m_effect.get(), vip->GetChildAt(1));
  auto* online = hall->m_onlineBtn.get();
  EXPECT_EQ(online->m_c1, online->GetControllerAt(1));  // a button's own controller is 0
  auto* bottom = dynamic_cast<BottomMenu::UI_BottomMenu*>(View(UINames::BOTTOMMENU_UI));
  auto* tab = bottom->m_bottomTab.get();
  EXPECT_EQ(tab->m_c1, tab->GetControllerAt(0));
  tab->m_shopTabBtn->FireClick(true, true);
  EXPECT_EQ(tab->m_c1->selectedIndex(), 4);
  EXPECT_EQ(Common::UI_Tips::CreateInstance()->m_title->name(), "title");
}

struct TickingMediator : RecordingMediator {
  static inline int frames = 0;
  void Update() override { ++frames; }
};

// Disabled until Object::SetParent runs the activity change of a subtree
// moved between an inactive and an active parent (a view leaves the hidden
// holder for its layer and goes back when closed): today the mediator never
// becomes live on the layer.
TEST_F(ScreenTest, MediatorFrameWorkRunsOnlyWhileItsScreenIsShown) {
  engine::ComponentRegistry::Register<TickingMediator>("SignMediator");
  TickingMediator::frames = 0;
  GUIManager::Call(UINames::SIGN_UI, true);
  Step(5);
  ASSERT_NE(GUIManager::GetMediator(UINames::SIGN_UI), nullptr);
  const int shown = TickingMediator::frames;
  EXPECT_GT(shown, 0);
  GUIManager::Call(UINames::SIGN_UI, false);
  Step(5);
  EXPECT_EQ(TickingMediator::frames, shown);
  GUIManager::Call(UINames::SIGN_UI, true);
  Step(3);
  EXPECT_EQ(TickingMediator::frames, shown + 3);
}

}  // namespace
