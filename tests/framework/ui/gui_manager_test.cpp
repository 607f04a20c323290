/*
 * Drives the screen manager through its public calls and checks the order of the mediator hooks,
 * the layer each view sits on and the state reported meanwhile. Opening a screen loads its
 * package, which takes frames, then builds view and mediator, runs the init hooks and shows the
 * view on the layer named by its key. Closing takes the view off the layer, after the hide
 * transitions if there are any, but keeps it for the next opening. Mediators write each hook into
 * a shared journal, which J() returns. Replacement mediators must be registered before the first
 * opening, since that is when they are created.
 */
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
  // A screen counts as open from the moment it is requested, so isOpen alone does not promise that
  // a mediator exists.
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI), nullptr);  // still loading
  EXPECT_TRUE(J().empty());
  Step(5);
  ASSERT_NE(GUIManager::GetMediator(UINames::HALL_UI), nullptr);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:7"}));
  EXPECT_EQ(View(UINames::HALL_UI)->parent(), Layer(LayerIDS::View));
  EXPECT_EQ(loading->progress, (std::vector<double>{0.5, 1.0}));  // description and atlas
  EXPECT_TRUE(loading->shows.empty());                              // no key asks for it
  // The view is an instance of the generated class for this component, not a plain one.
  EXPECT_NE(dynamic_cast<Hall::UI_Hall*>(View(UINames::HALL_UI)), nullptr);
}

TEST_F(ScreenTest, OpeningAnOpenScreenKeepsTheFirstDataAndReopeningShowsAgain) {
  GUIManager::Call(UINames::HALL_UI, true, Data(1));
  Step(5);
  // Ignored because the screen is already open: the journal has no show with 2, and the first data
  // stays in use.
  GUIManager::Call(UINames::HALL_UI, true, Data(2));
  GUIManager::Call(UINames::HALL_UI, false);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  // A closed screen reports no mediator, although the instance is kept and shown again below
  // without a second init.
  EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI), nullptr);
  GUIManager::Call(UINames::HALL_UI, true, Data(3));  // cached: shown in the same call
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:1", "hide:Hall", "show:Hall:3"}));
  GUIManager::Call(UINames::SETTING_UI, false);  // never opened: nothing
}

TEST_F(ScreenTest, AHeldScreenClosesStaysClosedAndOpensAgainOnceReleased) {
  GUIManager::Call(UINames::HALL_UI, true, Data(1));
  Step(5);
  GUIManager::Hold(UINames::HALL_UI, true);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI)) << "held while open: closed at once";
  // An opening during the hold is dropped, not queued: after the release the journal goes straight
  // from the hide to the show with 3.
  GUIManager::Call(UINames::HALL_UI, true, Data(2));
  Step(5);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::IsHeld(UINames::HALL_UI));
  EXPECT_FALSE(GUIManager::IsHeld(UINames::TOPMENU_UI)) << "only that screen";
  GUIManager::Hold(UINames::HALL_UI, false);
  GUIManager::Call(UINames::HALL_UI, true, Data(3));
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:1", "hide:Hall", "show:Hall:3"}));
}

TEST_F(ScreenTest, OpenThenCloseBeforeThePackageArrivedInitsButNeverShows) {
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, false);
  Step(5);
  // The finished load still builds and initialises the screen, so a later opening can use it; only
  // the show is left out.
  EXPECT_EQ(J(), (std::vector<std::string>{"init:TopMenu"}));
  // GetMediator gives null for a closed screen, so the test reaches the kept view through the
  // manager's own record.
  auto p = dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(UINames::TOPMENU_UI);
  ASSERT_TRUE(p && p->_view.get());
  EXPECT_EQ(p->_view->parent(), nullptr);
}

TEST_F(ScreenTest, HideTransitionsKeepTheViewOnItsLayerUntilTheyEnd) {
  GUIManager::Call(UINames::BOSSWARN_UI, true);
  Step(5);
  auto* view = View(UINames::BOSSWARN_UI);
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  // The state changes at once, while the view stays on its layer and the hide hook waits for the
  // transition.
  EXPECT_FALSE(GUIManager::isOpen(UINames::BOSSWARN_UI));
  Step(60);  // t0 lasts 2 s
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
  EXPECT_EQ(J().back(), "show:BossWarnUI:-1");
  // Now 125 frames after the closing, past the 120 of the transition.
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
  // Runs far beyond the 120 frames of the interrupted hide transition, whose late end would
  // otherwise take the reopened view off its layer.
  Step(200);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOSSWARN_UI));
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
}

TEST_F(ScreenTest, LayersAreDrawnInIdOrderAndGuideSharesTheTipsLayer) {
  std::vector<std::string> names;
  for (auto* c : GRoot::inst()->children()) names.push_back(c->name());
  EXPECT_EQ(names, LayerIDS::All());
  EXPECT_EQ(LayerManager::GetLayer(LayerIDS::Guide), LayerManager::GetLayer(LayerIDS::tips));
  // An id without a layer gives null here; opening a screen on such a layer raises instead.
  EXPECT_EQ(LayerManager::GetLayer("11"), nullptr);
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::GUIDE_UI, true);
  Step(5);
  // A touch in the middle hits the guide overlay above the hall.
  GObject* hit = GRoot::inst()->ObjectUnderPoint({640, 360});
  ASSERT_NE(hit, nullptr);
  bool inGuide = false;
  // The hit is usually a part deep inside a view, so the walk goes up through the parents until it
  // meets the guide's view.
  for (auto* o = hit; o; o = o->parent()) inGuide |= o == View(UINames::GUIDE_UI);
  EXPECT_TRUE(inGuide);
  // Layer ids have to be unique, and a repeated one is refused when the layers are made.
  EXPECT_THROW(LayerManager::Init(GRoot::inst(), {"a", "a"}), std::invalid_argument);
}

TEST_F(ScreenTest, FailedPackageIsReportedWithItsAddressAndCanBeOpenedLater) {
  // Only the description file of the package fails, and the log must name the package as well as
  // that file.
  engine::Assets::SetFailing("Assets/FGUI/Res/Hall_fui.bytes", true);
  GUIManager::Call(UINames::HALL_UI, true);
  Step(5);
  EXPECT_TRUE(log_.Contains("加载Assets/FGUI/Res/Hall出错"));
  EXPECT_TRUE(log_.Contains("Assets/FGUI/Res/Hall_fui.bytes"));
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  engine::Assets::SetFailing("Assets/FGUI/Res/Hall_fui.bytes", false);
  // The failed attempt left nothing that blocks a new load. The journal has a single init, from
  // this second opening, and -1 stands for an opening without data.
  GUIManager::Call(UINames::HALL_UI, true);
  Step(5);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:-1"}));
}

TEST_F(ScreenTest, CorruptPackageAndUnknownMediatorFailTheOpening) {
  // The text breaks off before its closing brace, so the file arrives but cannot be parsed. This
  // is reported in the log like a failed load.
  data_.Write("ui/Shop_fui.bytes", "{\"format\": \"sp-ui-package\"");
  GUIManager::Call(UINames::SHOP_UI, true);
  Step(5);
  EXPECT_TRUE(log_.Contains("Assets/FGUI/Res/Shop_fui.bytes"));
  EXPECT_FALSE(GUIManager::isOpen(UINames::SHOP_UI));
  FGUIKey odd("Hall", LayerIDS::View, "Assets/FGUI/Res/Hall", {}, "NoSuchMediator");
  // With the package already present, Call builds the view immediately, so the exception reaches
  // the caller instead of arising in a later frame.
  UIPackage::AddPackage("Assets/FGUI/Res/Hall");
  EXPECT_THROW(GUIManager::Call(odd, true), std::runtime_error);
  EXPECT_FALSE(GUIManager::isOpen(odd));
}

TEST_F(ScreenTest, MissingLayerRaises) {
  FGUIKey key("Hall", "42", "Assets/FGUI/Res/Hall", {}, "HallMediator");
  // Loaded beforehand so that the missing layer is met inside Call, where the catch below can
  // compare the message, which names the layer id.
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
  // Exclusion goes by the address of the key object, hence the pointer.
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
  // This button's class belongs to the Common package although the view comes from Hall, so the
  // typed member is only set if bindings work across packages.
  Common::UI_Btn_vip* vip = hall->m_vipBtn.get();
  ASSERT_NE(vip, nullptr);
  EXPECT_EQ(vip->m_effect.get(), vip->GetChildAt(1));
  auto* online = hall->m_onlineBtn.get();
  EXPECT_EQ(online->m_c1, online->GetControllerAt(1));  // a button's own controller is 0
  auto* bottom = dynamic_cast<BottomMenu::UI_BottomMenu*>(View(UINames::BOTTOMMENU_UI));
  auto* tab = bottom->m_bottomTab.get();
  EXPECT_EQ(tab->m_c1, tab->GetControllerAt(0));
  // A click on the shop tab must move the tab controller to page 4, so the named button and the
  // controller belong together.
  tab->m_shopTabBtn->FireClick(true, true);
  EXPECT_EQ(tab->m_c1->selectedIndex(), 4);
  EXPECT_EQ(Common::UI_Tips::CreateInstance()->m_title->name(), "title");
}

// The counter is static because the manager creates the mediator by its registered name and the
// test never builds one itself.
struct TickingMediator : RecordingMediator {
  static inline int frames = 0;
  void Update() override { ++frames; }
};

// Disabled until Object::SetParent runs the activity change of a subtree
// moved between an inactive and an active parent (a view leaves the hidden
// holder for its layer and goes back when closed): today the mediator never
// becomes live on the layer.
TEST_F(ScreenTest, MediatorFrameWorkRunsOnlyWhileItsScreenIsShown) {
  engine::ComponentRegistry::Replace<TickingMediator>("SignMediator");
  // A static counter keeps its value between tests, so it starts from 0 here.
  TickingMediator::frames = 0;
  GUIManager::Call(UINames::SIGN_UI, true);
  Step(5);
  ASSERT_NE(GUIManager::GetMediator(UINames::SIGN_UI), nullptr);
  // Taken while the screen is open. The test expects the same number after five frames closed, and
  // exactly three more after three frames reopened.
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

// --- the order of the mediator's hooks --------------------------------------------

// Records what a mediator can rely on when each hook runs.
struct WatchingMediator : FGUIMediator {
  static const char* Ready(const GUIMediator* m) { return m->view() && m->info ? "ready" : "missing"; }
  std::string Where() const {
    auto* layer = dynamic_cast<engine::ui::GComponent*>(LayerManager::GetLayer(info->layerId));
    // Compares the view's parent with the layer named in the key, so "off" covers any other parent
    // as well as none.
    return view()->parent() == layer ? "on" : "off";
  }
  void CreateDataBases() override { Journal().push_back(std::string("db:") + Ready(this)); }
  void CreateSubLogicViews() override { Journal().push_back(std::string("sub:") + Ready(this)); }
  void OnInit() override { Journal().push_back(std::string("init:") + Ready(this)); }
  void OnShow() override { Journal().push_back("show:" + Where() + ":" + std::to_string(data() ? data()->mainIndex : -1)); }
  void OnHide() override { Journal().push_back("hide:" + Where()); }
};
struct WatchingFadingMediator : WatchingMediator {
  // Transition 0 of the boss warning is the one that takes 2 s, so each closing of this variant
  // takes that long.
  std::vector<engine::ui::TransitionRef> GetHideAnimations() override { return {view()->GetTransitionAt(0)}; }
};

struct HookCase {
  const char* name;
  bool hideTransitions;
  // Without this GoogleTest would print the raw bytes of the parameter in its messages.
  friend void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }
};

class HookOrder : public ScreenTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookOrder, ViewAndKeyAreSetBeforeInitShowSeesTheLayerAndCurrentDataHideSeesItGone) {
  // The class is replaced under the name that the key uses, before the first opening creates the
  // mediator.
  if (GetParam().hideTransitions)
    engine::ComponentRegistry::Replace<WatchingFadingMediator>("BossWarnUIMediator");
  else
    engine::ComponentRegistry::Replace<WatchingMediator>("BossWarnUIMediator");
  auto& mgr = dynamic_cast<FGUIManager&>(GUIManager::impl());
  GUIManager::Call(UINames::BOSSWARN_UI, true, Data(1));
  Step(5);
  auto p = mgr.proxy(UINames::BOSSWARN_UI);
  ASSERT_TRUE(p);
  // The opening number doubles as the data, so the journal shows whether each show hook saw the
  // current data or an older one.
  for (int opening = 2; opening <= 3; ++opening) {
    GUIManager::Call(UINames::BOSSWARN_UI, false);
    // Read before stepping, so it can be compared with the recorded close time: equal for the
    // plain variant, later for the one with transitions.
    const float closedAt = float(engine::Time::time());
    Step(GetParam().hideTransitions ? 130 : 1);  // t0 lasts 2 s, 120 frames
    if (GetParam().hideTransitions)
      EXPECT_GT(p->_closeTime, closedAt);  // when the last transition ended
    else
      EXPECT_FLOAT_EQ(p->_closeTime, closedAt);
    GUIManager::Call(UINames::BOSSWARN_UI, true, Data(opening));
  }
  // The three preparing hooks run once for three openings. Each hide reports "off", so the view
  // has left its layer by the time that hook runs.
  EXPECT_EQ(J(), (std::vector<std::string>{"db:ready", "sub:ready", "init:ready", "show:on:1", "hide:off", "show:on:2",
                                           "hide:off", "show:on:3"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, HookOrder,
                         ::testing::Values(HookCase{"Plain", false}, HookCase{"HideTransitions", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- CloseAll -----------------------------------------------------------------------

struct CloseAllCase {
  const char* name;
  std::vector<const UIKey*> excludes;
  bool loaded;  // the packages arrived before CloseAll
  std::vector<bool> openAfter;  // hall, top bar, bottom bar
  friend void PrintTo(const CloseAllCase& c, std::ostream* os) { *os << c.name; }
};

const FGUIKey* TopMenuCopy() {
  // Static, so the address kept in the test parameter stays valid. The copy has the same content
  // as the original key but another address.
  static const FGUIKey copy = UINames::TOPMENU_UI;
  return &copy;
}

class CloseAllTest : public ScreenTest, public ::testing::WithParamInterface<CloseAllCase> {};

TEST_P(CloseAllTest, ClosesEveryShownScreenButTheExcludedKeyObjects) {
  const CloseAllCase& c = GetParam();
  const std::vector<const FGUIKey*> keys = {&UINames::HALL_UI, &UINames::TOPMENU_UI, &UINames::BOTTOMMENU_UI};
  for (auto* k : keys) GUIManager::Call(*k, true);
  // Without these frames CloseAll meets screens that are requested but have no view yet.
  if (c.loaded) Step(5);
  GUIManager::CloseAll(c.excludes);
  // Lets outstanding packages arrive, so that in both variants a view exists and a screen that
  // wrongly appears late would be noticed.
  Step(5);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(GUIManager::isOpen(*keys[i]), c.openAfter[i]) << keys[i]->key;
    auto p = dynamic_cast<FGUIManager&>(GUIManager::impl()).proxy(*keys[i]);
    ASSERT_TRUE(p && p->_view.get());
    // The flag and the view have to agree: a view has a parent exactly when its screen is open.
    EXPECT_EQ(p->_view->parent() != nullptr, c.openAfter[i]) << keys[i]->key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CloseAllTest,
    ::testing::Values(CloseAllCase{"NoExcludes", {}, true, {false, false, false}},
                      CloseAllCase{"OneExcluded", {&UINames::TOPMENU_UI}, true, {false, true, false}},
                      CloseAllCase{"TwoExcluded", {&UINames::TOPMENU_UI, &UINames::HALL_UI}, true, {true, true, false}},
                      // An equal key that is another object does not spare the screen.
                      CloseAllCase{"EqualCopyIsNotTheKey", {TopMenuCopy()}, true, {false, false, false}},
                      CloseAllCase{"ExcludedButNotOpen", {&UINames::SETTING_UI}, true, {false, false, false}},
                      // Screens still waiting for their packages are closed too and stay hidden.
                      CloseAllCase{"WhileLoading", {&UINames::HALL_UI}, false, {true, false, false}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- failures -----------------------------------------------------------------------

struct NotAMediator : engine::Component {};

// A combination of component and mediator names in which one part is unusable: an unknown
// component, an unknown class, or a class that is no mediator.
struct FailCase {
  const char* name;
  std::string component;
  std::string mediator;
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
};

class CreateFailure : public ScreenTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CreateFailure, ViewThatCannotBeMadeRaisesWithThePackageAndIsTriedAgain) {
  engine::ComponentRegistry::Register<NotAMediator>("NotAMediator");
  // The package is there from the start, so the failure comes from building the view and is raised
  // straight out of Call.
  UIPackage::AddPackage("Assets/FGUI/Res/Hall");
  FGUIKey key(GetParam().component, LayerIDS::View, "Assets/FGUI/Res/Hall", {}, GetParam().mediator);
  // The second attempt must fail in the same way; a half-built screen kept from the first one
  // would answer differently.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      GUIManager::Call(key, true);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      // All three causes give the same message, which names the package address and not the faulty
      // part.
      EXPECT_EQ(std::string(e.what()), "创建UI失败：Assets/FGUI/Res/Hall");
    }
    EXPECT_FALSE(GUIManager::isOpen(key));
    EXPECT_EQ(GUIManager::GetMediator(key), nullptr);
  }
  // No view was left on the layer and no hook ran in either attempt.
  EXPECT_TRUE(Layer(LayerIDS::View)->children().empty());
  EXPECT_TRUE(J().empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, CreateFailure,
                         ::testing::Values(FailCase{"MissingComponent", "NoSuchComponent", "HallMediator"},
                                           FailCase{"UnknownMediatorClass", "Hall", "NoSuchMediator"},
                                           FailCase{"ComponentThatIsNoMediator", "Hall", "NotAMediator"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScreenTest, KeyThatIsNotAToolkitKeyCannotBeUsed) {
  // A plain UIKey lacks the package and mediator that a toolkit key carries. All four entry points
  // refuse it, and the check on instanceMap shows that no record was created.
  UIKey plain("Hall", LayerIDS::View);
  EXPECT_THROW(GUIManager::Call(plain, true), std::invalid_argument);
  EXPECT_THROW(GUIManager::Call(plain, false), std::invalid_argument);
  EXPECT_THROW(GUIManager::isOpen(plain), std::invalid_argument);
  EXPECT_THROW(GUIManager::GetMediator(plain), std::invalid_argument);
  EXPECT_TRUE(dynamic_cast<FGUIManager&>(GUIManager::impl()).instanceMap.empty());
}

// --- loading ------------------------------------------------------------------------

TEST_F(ScreenTest, KeyAskingForTheLoadingScreenShowsVariantZeroWhileItsPackageLoads) {
  auto loading = std::make_shared<FakeLoading>();
  LoadingView::SetImpl(loading);
  // Changes a copy, so the shared key keeps its own setting for other tests.
  FGUIKey key = UINames::SHOP_UI;
  key.needShowLoading = true;
  GUIManager::Call(key, true);
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));
  Step(5);
  EXPECT_EQ(loading->progress, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));  // nothing hides or shows it again
  GUIManager::Call(key, false);
  // The package is present by now, so the screen returns without a load, and the loading screen
  // has no reason to appear.
  GUIManager::Call(key, true);  // loaded: no second show
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));
}

TEST_F(ScreenTest, OpeningsAndClosingsDuringTheLoadSettleOnTheLastOneWithItsData) {
  GUIManager::Call(UINames::HALL_UI, true, Data(1));
  GUIManager::Call(UINames::HALL_UI, false);
  // A closing came in between, so this counts as a new opening and its data replaces the first.
  // Without the closing, the first data would have been kept.
  GUIManager::Call(UINames::HALL_UI, true, Data(2));
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  // Three requests share one load and end in a single init and a single show.
  Step(5);
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Hall", "show:Hall:2"}));
  EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI)->data()->mainIndex, 2);
}

// --- the mediator's own screen -------------------------------------------------------

TEST_F(ScreenTest, MediatorClosesAndReopensItsOwnScreen) {
  GUIManager::Call(UINames::SETTING_UI, true, Data(1));
  Step(5);
  // The pointer is used after the screen closes; this works because closing keeps the mediator.
  FGUIMediator* m = GUIManager::GetMediator(UINames::SETTING_UI);
  ASSERT_NE(m, nullptr);
  m->HideSelf();
  EXPECT_FALSE(GUIManager::isOpen(UINames::SETTING_UI));
  m->HideSelf();  // already closed: nothing
  // ShowSelf opens without data, so the show hook reports -1 and not the 1 of the first opening.
  m->ShowSelf();
  EXPECT_TRUE(GUIManager::isOpen(UINames::SETTING_UI));
  EXPECT_EQ(J(), (std::vector<std::string>{"init:Setting", "show:Setting:1", "hide:Setting", "show:Setting:-1"}));
}

// --- show transitions ---------------------------------------------------------------

// Plays t0 when showing and when hiding.
struct ShowFadingMediator : FadingMediator {
  std::vector<engine::ui::TransitionRef> GetShowAnimation() override { return {view()->GetTransitionAt(0)}; }
};

TEST_F(ScreenTest, ClosingDuringShowTransitionsPlaysTheHideOnesAndReopeningStopsThose) {
  engine::ComponentRegistry::Replace<ShowFadingMediator>("BossWarnUIMediator");
  GUIManager::Call(UINames::BOSSWARN_UI, true);
  Step(5);
  auto* view = View(UINames::BOSSWARN_UI);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetTransitionAt(0)->playing());
  // Leaves 20 frames of the show run, so the 30 frames after the closing go past the point where
  // it would have ended.
  Step(100);                                       // t0 lasts 2 s, 120 frames
  GUIManager::Call(UINames::BOSSWARN_UI, false);  // the show run is stopped, the hide run starts anew
  Step(30);                                        // past the end of the show run
  // The hide run is only 30 frames in. A view gone by now would mean that the end of the show run
  // had been taken for the end of the hide run.
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
  GUIManager::Call(UINames::BOSSWARN_UI, true);    // the show run replaces the hide run
  Step(200);
  EXPECT_EQ(view->parent(), Layer(LayerIDS::View));
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOSSWARN_UI));
  // Two shows without a hide between them: the hide hook runs only when the hide transitions
  // finish, and these were cut off by the reopening.
  EXPECT_EQ(J(), (std::vector<std::string>{"init:BossWarnUI", "show:BossWarnUI:-1", "show:BossWarnUI:-1"}));
  GUIManager::Call(UINames::BOSSWARN_UI, false);
  // This time nothing interrupts the 120 frames, so the view leaves its layer and the hide hook
  // runs at last.
  Step(130);
  EXPECT_EQ(view->parent(), nullptr);
  EXPECT_EQ(J().back(), "hide:BossWarnUI");
}
