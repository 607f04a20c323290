/*
 * Checks the loading screen, scene switches, prompts and drag and drop by stepping a simulated
 * world and inspecting views between steps. The scene tests keep two clocks apart: the start
 * object's switch waits on game time, which stands still at time scale 0, while the loading view's
 * own switch waits on real time. Prompts move from the tips layer into a shared pool when they end
 * and are taken from there again. Drags go through one shared manager, which needs the data type
 * registered before StartDrag and then follows the root's touch events.
 */
#include <gtest/gtest.h>

#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "framework/time/timer_util.h"
#include "screen_fixture.h"
#include "support/case_names.h"
#include "ui_packages/Common.h"
#include "ui_packages/FGUILoading.h"

using namespace screen_test;
using engine::ui::GObject;
using engine::ui::GRoot;
using engine::ui::UIPackage;

namespace {

class LoadingTest : public ScreenTest {
 protected:
  LoadingTest() {
    // The package is added before Init names it. The two scenes are written without objects, so
    // that a switch to either finds something to load.
    UIPackage::AddPackage("Assets/FGUI/Res/FGUILoading");
    LoadingView::Init({"FGUILoading", "FGUILoading", LayerIDS::Loading});
    WriteScene("Menu", R"({"objects": []})");
    WriteScene("PlayScene_1", R"({"objects": []})");
  }
  FGUILoadingView* view() { return LoadingView::fgui(); }
};

TEST_F(LoadingTest, ShowPutsTheViewOnTheTopLayerAndASecondShowKeepsVariantAndBar) {
  LoadingView::Show(1);
  ASSERT_TRUE(view()->onLayer());
  EXPECT_EQ(view()->view()->parent(), Layer(LayerIDS::Loading));
  EXPECT_EQ(view()->view()->GetController("c1")->selectedIndex(), 1);
  LoadingView::Update(0.25);
  LoadingView::Update(-1);  // leaves the bar
  // Update takes a fraction while the bar holds a percentage: 0.25 becomes 25.
  EXPECT_DOUBLE_EQ(view()->bar()->value(), 25);
  // While the view is shown, a second Show ignores the requested variant and keeps the bar's
  // value, but it does set the title back to "0%".
  LoadingView::Show(0);
  EXPECT_EQ(view()->view()->GetController("c1")->selectedIndex(), 1);
  EXPECT_DOUBLE_EQ(view()->bar()->value(), 25);
  EXPECT_EQ(view()->title()->text(), "0%");
  int called = 0;
  LoadingView::Hide([&] { ++called; });
  LoadingView::Hide([&] { ++called; });  // not shown: no callback
  EXPECT_EQ(called, 1);
}

// The package's item has its generated class (its controller and its bar);
// the start-up does not register it, so the view is a plain component that
// finds its bar, title and tips by name.
TEST_F(LoadingTest, TheGeneratedClassBindsTheControllerAndTheBarAndTheStartUpDoesNotUseIt) {
  EXPECT_EQ(dynamic_cast<FGUILoading::UI_FGUILoading*>(view()->view()), nullptr);
  EXPECT_NE(view()->bar(), nullptr);
  EXPECT_NE(view()->title(), nullptr);
  // Binding affects items created from here on. The loading view made earlier stays the plain
  // component it was built as.
  FGUILoading::FGUILoadingBinder::BindAll();
  FGUILoading::UI_FGUILoading* item = FGUILoading::UI_FGUILoading::CreateInstance();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(FGUILoading::UI_FGUILoading::URL, "ui://rh1p5baum3xa0");
  ASSERT_NE(item->m_c1, nullptr);
  EXPECT_EQ(item->m_c1, item->GetControllerAt(0));
  // The generated member, child index 2 and the name must all lead to the same bar, so reordering
  // the item's children in the package breaks this check.
  EXPECT_EQ(item->m_progressBarLoading.get(), item->GetChildAt(2));
  EXPECT_EQ(item->m_progressBarLoading.get(), item->GetChild("progressBarLoading"));
  EXPECT_NE(item->GetChild("Progresstxt"), nullptr);
  EXPECT_NE(item->GetChild("tips"), nullptr);
  // The item was never added to a parent, so the test has to dispose of it itself.
  item->Dispose();
}

// The start object, once its start-up chain has ended (and hidden the loading screen).
Main* StartObjectDone() {
  Main* m = engine::Object::Create("Main")->AddComponent<Main>();
  // Ends on success, on a reported failure or after 600 frames, which is 10 s at 60 frames a
  // second, so a stuck chain fails the check below instead of hanging. A reported failure is
  // accepted, because callers only need the chain to be over.
  for (int f = 0; f < 600 && !m->startupDone() && m->startupFailure().empty(); ++f)
    engine::World::Get().Step(1.0 / 60);
  EXPECT_TRUE(m->startupDone() || !m->startupFailure().empty());
  return m;
}

// The start object's own switch: the loading screen shows while the scene
// loads, the bar and `progress` follow the load, and the scene is active
// once at least 2 s of game time have passed; then the screen hides.
TEST_F(LoadingTest, TheStartObjectsSwitchLastsTwoSecondsOfGameTime) {
  Main* m = StartObjectDone();
  const std::string before = engine::SceneManager::ActiveSceneName();
  m->LoadScene("Menu");
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  EXPECT_TRUE(view()->onLayer());
  ASSERT_NE(m->async, nullptr);
  // 1.8 s is still short of the 2 s minimum, so the old scene must remain active. The further 0.5
  // s below brings the total to 2.3 s and lets the switch finish.
  world().StepFor(1.8, 1.0 / 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), before);
  EXPECT_GT(m->progress, 0.5f);
  // Progress is held at 0.9 or below until the scene may become active, and only then reaches 1.0.
  EXPECT_LE(m->progress, 0.9f);
  EXPECT_NEAR(view()->bar()->value(), m->progress * 100, 1e-3);
  world().StepFor(0.5, 1.0 / 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_FLOAT_EQ(m->progress, 1.0f);
  EXPECT_FALSE(view()->onLayer());
  EXPECT_EQ(Main::instance(), m);  // the start object stays across scenes
}

TEST_F(LoadingTest, TheStartObjectsSwitchWaitsWhileGameTimeStands) {
  Main* m = StartObjectDone();
  const std::string before = engine::SceneManager::ActiveSceneName();
  world().SetTimeScale(0);
  m->LoadScene("PlayScene_1");
  // Five seconds pass in the world, but at time scale 0 no game time does, so the switch must
  // still be waiting.
  world().StepFor(5, 1.0 / 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), before);
  EXPECT_TRUE(view()->onLayer());
  world().SetTimeScale(1);
  // Counting starts from zero game time here, so 2.5 s is enough to pass the 2 s minimum.
  world().StepFor(2.5, 1.0 / 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene_1");
}

struct SwitchCase {
  const char* scene;
  // Real seconds the switch must last at least, from StartLoadScene to its callback.
  double minimum;
};

// LoadingTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class SceneSwitch : public LoadingTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SceneSwitch, LastsTheMinimumRealTimeEvenWithGameTimeStopped) {
  // StartLoadScene takes no scene name; the target has to be stored here before it is called.
  GlobalData::Instance().m_nextScene = GetParam().scene;
  world().SetTimeScale(0);
  LoadingView::Show(0);
  // -1 means the callback has not run yet; the callback replaces it with the real time at which it
  // ran.
  double start = world().realtimeSinceStartup(), at = -1;
  bool hiddenAtCallback = true;
  view()->StartLoadScene([&] {
    at = world().realtimeSinceStartup();
    hiddenAtCallback = !view()->onLayer();
  });
  // Stops just short of the minimum, at 0.95 s for Menu and 2.95 s for PlayScene_1, when the
  // callback must not have run. The extra second below carries both past it.
  world().StepFor(GetParam().minimum - 0.05, 1.0 / 60);
  EXPECT_LT(at, 0);
  // The small margin lets the bar stand at exactly 90 while the switch waits.
  EXPECT_LT(view()->bar()->value(), 90.0 + 1e-6);
  world().StepFor(1.0, 1.0 / 60);
  ASSERT_GE(at, 0);
  EXPECT_GE(at - start, GetParam().minimum);
  EXPECT_FALSE(hiddenAtCallback);  // callback first, then the screen hides
  EXPECT_FALSE(view()->onLayer());
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSwitch,
                         ::testing::Values(SwitchCase{"Menu", 1.0}, SwitchCase{"PlayScene_1", 3.0}),
                         [](const auto& i) { return std::string(i.param.scene); });

TEST_F(LoadingTest, AMissingSceneEndsTheSwitchInsteadOfHanging) {
  GlobalData::Instance().m_nextScene = "NoSuchScene";
  LoadingView::Show(0);
  bool called = false;
  view()->StartLoadScene([&] { called = true; });
  world().StepFor(5);
  // A failed load hides the screen but skips the callback, so a caller cannot rely on the callback
  // alone to learn that the switch ended.
  EXPECT_FALSE(called);
  EXPECT_FALSE(view()->onLayer());
  EXPECT_TRUE(log_.Contains("NoSuchScene"));
}

TEST_F(LoadingTest, ASlowLoadIsActivatedOnlyOnceItReachedNinetyPercent) {
  world().scenes().SetLoadFrames(240);  // 4 s to reach 0.9
  GlobalData::Instance().m_nextScene = "Menu";
  LoadingView::Show(0);
  bool called = false;
  view()->StartLoadScene([&] { called = true; });
  // Two seconds exceed Menu's 1 s minimum, so here it is the load, only about halfway through its
  // 240 frames, that holds the switch back. The next 2.5 s bring the total to 4.5 s, past the 4 s
  // it needs.
  world().StepFor(2.0, 1.0 / 60);
  EXPECT_FALSE(called);
  EXPECT_NE(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_GT(view()->bar()->value(), 0);
  EXPECT_LT(view()->bar()->value(), 90);
  world().StepFor(2.5, 1.0 / 60);
  EXPECT_TRUE(called);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
}

TEST_F(LoadingTest, TheNewSceneDropsOldTimersButKeepsThoseItsScreensSet) {
  GlobalData::Instance().m_nextScene = "Menu";
  LoadingView::Show(0);
  int old = 0, fresh = 0;
  // Due at 2 s, well inside the 4 s stepped below, so only being dropped by the switch, which can
  // end after about 1 s, keeps it from firing.
  TimerUtil::In(2.0, [&] { ++old; });
  // This timer is set inside the callback and must fire, so the old timers have to be cleared
  // before the callback runs; clearing them afterwards would remove this one too.
  view()->StartLoadScene([&] { TimerUtil::In(0.5, [&] { ++fresh; }); });
  world().StepFor(4.0, 1.0 / 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh, 1);
}

TEST_F(ScreenTest, PromptsReuseTheirViewsAfterTheTransitionEnded) {
  NoticeManager::ShowPrompt("Gold not enough!");
  // The first prompt is still showing and not in the pool, so this one needs a view of its own.
  NoticeManager::ShowPrompt("Diamond not enough!");
  auto* tips = Layer(LayerIDS::tips);
  ASSERT_EQ(tips->numChildren(), 2);
  GObject* a = tips->GetChildAt(0);
  GObject* b = tips->GetChildAt(1);
  auto* t = dynamic_cast<Common::UI_Tips*>(a->asCom()->GetChildAt(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_title->text(), "Gold not enough!");
  EXPECT_EQ(t->m_title->fontSize, 30);
  EXPECT_FLOAT_EQ(t->m_title->color.g, 0.92156863f);
  EXPECT_FLOAT_EQ(t->x(), GRoot::inst()->width() * 0.5f);
  EXPECT_FLOAT_EQ(t->y(), 400);
  // 70 frames are about 1.17 s, enough for both transitions to end and both views to return to the
  // pool.
  Step(70);  // t0 lasts 1 s
  EXPECT_EQ(tips->numChildren(), 0);
  EXPECT_EQ(FGUINoticeManager::objPool().size(), 2u);
  NoticeManager::ShowPrompt("again");
  NoticeManager::ShowPrompt("and again");
  // The pooled views come back in their original order, and no new ones are made.
  EXPECT_EQ(tips->GetChildAt(0), a);
  EXPECT_EQ(tips->GetChildAt(1), b);
  // Both pooled views are in use again, so this makes a third. The -1 gives font size 18, where
  // the short form of the call uses 30.
  NoticeManager::ShowPrompt("x", {0, 0}, {1, 1, 1, 1}, {0, 0}, -1);
  EXPECT_EQ(dynamic_cast<Common::UI_Tips*>(tips->GetChildAt(2)->asCom()->GetChildAt(0))->m_title->fontSize, 18);
}

TEST_F(ScreenTest, TypedPromptsUseTheNineCellsOrTheTouch) {
  NoticeManager::ShowPrompt(0, {}, 1, {}, 0);
  NoticeManager::ShowPrompt(8, {}, 1, {}, 0);
  // Type 9 places the prompt by the touch, so a touch has to begin before it is shown.
  GRoot::inst()->TouchBegin(0, 100, 50);
  NoticeManager::ShowPrompt(9, {}, 1, {}, 0);
  auto* tips = Layer(LayerIDS::tips);
  // Type 0 is the top left cell: a column of the 1280 wide root is a third of it, so its centre
  // lies at a sixth, about 213.3.
  EXPECT_FLOAT_EQ(tips->GetChildAt(0)->x(), 1280.0f / 6);
  // Type 8 is the bottom right cell: its row starts at 480 and is 240 high, which puts the centre
  // at 600.
  EXPECT_FLOAT_EQ(tips->GetChildAt(1)->y(), 720.0f * 2 / 3 + 720.0f / 6);
  // The prompt is centred on the touch, so its left edge lies half its width to the left of x =
  // 100.
  EXPECT_FLOAT_EQ(tips->GetChildAt(2)->x(), 100 - tips->GetChildAt(2)->width() / 2);
}

struct Weapon {
  int id;
};
// Shows a dragged Weapon. any_cast throws unless the value holds exactly a Weapon, so the agent
// must be registered for that type; shown lets the tests see which data arrived.
struct WeaponAgent : engine::ui::GComponent, IFGUIDragDropView {
  int shown = 0;
  void UpdateData(const std::any& d) override { shown = std::any_cast<Weapon>(d).id; }
};

TEST_F(ScreenTest, DragCarriesDataFromOneScreenToADropTargetOfAnother) {
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, true);
  Step(5);
  auto* hall = View(UINames::HALL_UI);
  auto* top = View(UINames::TOPMENU_UI);
  auto& dd = FGUIDragDropManager::inst();
  // No agent is registered for Weapon yet, so the drag is refused with an exception. Registering
  // the same type twice is refused in the same way below.
  EXPECT_THROW(dd.StartDrag(hall, Weapon{1}, 0), std::invalid_argument);
  dd.RegisterClass<Weapon, WeaponAgent>();
  EXPECT_THROW((dd.RegisterClass<Weapon, WeaponAgent>()), std::invalid_argument);
  int dropped = -1;
  GObject* source = nullptr;
  top->On("onDrop").Add([&](engine::ui::EventContext& c) {
    // The data is wrapped twice: the event carries a DropData, and its own data field holds the
    // Weapon.
    auto d = std::any_cast<FGUIDragDropManager::DropData>(c.data);
    dropped = std::any_cast<Weapon>(d.data).id;
    source = d.source.get();
  });
  // The top bar's children cover the touch point; the drop bubbles up to the view.
  GRoot::inst()->TouchBegin(0, 10, 10);
  dd.StartDrag(hall, Weapon{1101}, 0);
  dd.StartDrag(hall, Weapon{9999}, 0);  // a drag in progress keeps its data
  ASSERT_TRUE(dd.dragging());
  EXPECT_EQ(dynamic_cast<WeaponAgent*>(dd.dragAgent())->shown, 1101);
  GRoot::inst()->TouchMove(0, 20, 20);
  GRoot::inst()->TouchEnd(0, 20, 20);
  EXPECT_FALSE(dd.dragging());
  EXPECT_EQ(dropped, 1101);
  EXPECT_EQ(source, hall);
}

TEST_F(ScreenTest, CancelledDragDropsNothing) {
  auto& dd = FGUIDragDropManager::inst();
  dd.RegisterClass<Weapon, WeaponAgent>();
  int drops = 0;
  // A drop bubbles up to the root, so a listener there would hear it; a count of zero means none
  // was sent.
  GRoot::inst()->On("onDrop").Add([&](engine::ui::EventContext&) { ++drops; });
  GRoot::inst()->TouchBegin(0, 10, 10);
  dd.StartDrag(GRoot::inst(), Weapon{1}, 0);
  dd.Cancel();
  GRoot::inst()->TouchEnd(0, 10, 10);
  EXPECT_FALSE(dd.dragging());
  EXPECT_EQ(drops, 0);
}

TEST_F(ScreenTest, DropWithNoListenerUpToTheRootIsDroppedSilently) {
  auto& dd = FGUIDragDropManager::inst();
  dd.RegisterClass<Weapon, WeaponAgent>();
  GRoot::inst()->TouchBegin(0, 10, 10);
  dd.StartDrag(GRoot::inst(), Weapon{1}, 0);
  GRoot::inst()->TouchEnd(0, 30, 30);
  EXPECT_FALSE(dd.dragging());
  // Without a listener the drop must still end the drag; otherwise this call would be ignored as a
  // second drag and the agent would keep showing 1.
  dd.StartDrag(GRoot::inst(), Weapon{2}, 0);  // a new drag after the drop
  EXPECT_TRUE(dd.dragging());
  EXPECT_EQ(dynamic_cast<WeaponAgent*>(dd.dragAgent())->shown, 2);
}

TEST_F(ScreenTest, DragEndAfterACancelIsHarmless) {
  FGUIDragDropManager::inst().RegisterClass<Weapon, WeaponAgent>();
  GRoot::inst()->TouchBegin(0, 10, 10);
  FGUIDragDropManager::inst().StartDrag(GRoot::inst(), Weapon{1}, 0);
  // Taken before Cancel so that the agent can be examined afterwards. Cancel takes it off its
  // parent but does not destroy it.
  engine::Handle<engine::ui::GComponent> agent(FGUIDragDropManager::inst().dragAgent());
  FGUIDragDropManager::inst().Cancel();
  ASSERT_NE(agent.get(), nullptr);
  EXPECT_EQ(agent->parent(), nullptr);  // the cancel ends the drag
  // These touch events arrive after the drag is over and must neither fail nor start it again.
  GRoot::inst()->TouchMove(0, 20, 20);
  GRoot::inst()->TouchEnd(0, 20, 20);
  EXPECT_FALSE(FGUIDragDropManager::inst().dragging());
}

// A prompt moved by PromptAnimation ends 300 above its start and returns to
// the pool, also when its per-frame step would jump over the end.
struct PromptFlight {
  const char* name;
  float time;
  int framesToEnd;  // 300 / (200 / time / 60), rounded up
};
class PromptAnimationFlight : public ScreenTest, public testing::WithParamInterface<PromptFlight> {};

TEST_P(PromptAnimationFlight, EndsThreeHundredAboveAndReturnsToThePool) {
  const PromptFlight c = GetParam();
  NoticeManager::ShowPrompt(4, {}, 1, {}, 0);  // centre cell, no transition
  auto* tips = Layer(LayerIDS::tips);
  ASSERT_EQ(tips->numChildren(), 1);
  auto* view = dynamic_cast<PromptView*>(tips->GetChildAt(0));
  ASSERT_NE(view, nullptr);
  const engine::ui::Vec2 start = view->xy();
  auto* anim = view->displayObject()->AddComponent<PromptAnimation>();
  // The owner has to be set before Start, because a time of 0 ends the animation inside Start and
  // returns the owner to the pool at once.
  anim->owner = engine::Handle<PromptView>(view);
  anim->Start(c.time);
  if (c.framesToEnd > 1) {
    // Stops one frame before the end. With a time of 1 s that is 89 steps of 3.33, about 296.7 in
    // all, so the prompt is still short of 300 and playing.
    Step(c.framesToEnd - 1);
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(view->parent(), tips);
    EXPECT_GT(view->y(), start.y - 300);
    EXPECT_FLOAT_EQ(view->x(), start.x);
  }
  // One frame finishes the flight and one is spare. The case without time has ended already, and a
  // single frame shows that it stays ended.
  Step(c.framesToEnd > 0 ? 2 : 1);
  EXPECT_FALSE(anim->playing);
  EXPECT_EQ(view->parent(), nullptr);
  // In the "Short" case 41 steps of 7.41 would add up to about 303.7, so staying within 1 of 300
  // requires the last step to stop at the end.
  EXPECT_NEAR(view->y(), start.y - 300, 1.0f);
  ASSERT_EQ(FGUINoticeManager::objPool().size(), 1u);
  EXPECT_EQ(FGUINoticeManager::objPool()[0].get(), view);
  Step(10);
  EXPECT_NEAR(view->y(), start.y - 300, 1.0f);  // stays put once ended
}

INSTANTIATE_TEST_SUITE_P(Times, PromptAnimationFlight,
                         testing::Values(PromptFlight{"OneSecond", 1.0f, 90},  // 3.33 per frame
                                         PromptFlight{"Short", 0.45f, 41},     // 7.41 per frame: no frame within 1
                                         PromptFlight{"NoTime", 0.0f, 0}),     // no time: at once
                         testing_support::CaseName{});

TEST_F(ScreenTest, APromptEndedTwiceIsPooledOnce) {
  NoticeManager::ShowPrompt("Gold not enough!");
  auto* view = dynamic_cast<PromptView*>(Layer(LayerIDS::tips)->GetChildAt(0));
  ASSERT_NE(view, nullptr);
  auto* anim = view->displayObject()->AddComponent<PromptAnimation>();
  anim->owner = engine::Handle<PromptView>(view);
  anim->Start(0);  // ends it now; its t0 still ends it again later
  // Lets the prompt's own 1 s transition end as well. That second ending must not put the view
  // into the pool again.
  Step(70);
  ASSERT_EQ(FGUINoticeManager::objPool().size(), 1u);
  NoticeManager::ShowPrompt("a");
  NoticeManager::ShowPrompt("b");
  // The first prompt takes the pooled view and the second needs a new one. Had the view been
  // pooled twice, both prompts would have been given the same object.
  EXPECT_NE(Layer(LayerIDS::tips)->GetChildAt(0), Layer(LayerIDS::tips)->GetChildAt(1));
}

}  // namespace
