// The tutorial overlay over the screen framework, with recording mediators for
// the other screens and a small step table of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "battle/game_guide_mediator.h"
#include "config/guide_step_info.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/value.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/screen_fixture.h"
#include "profile/save_manager.h"
#include "ui_packages/Battle.h"
#include "ui_packages/GameGuide.h"
#include "ui_packages/Hall.h"
#include "support/packed_fields.h"

using config::guidestep::GuideStepInfo;
using engine::ui::GObject;
using engine::ui::Vec2;

namespace {

constexpr auto Int = testing_support::PackInt;
constexpr auto Text = testing_support::PackText;
// The packed table of the rows, as the start-up hands it over.
engine::AssetPtr Pack(const std::vector<GuideStepInfo>& rows) {
  std::string out;
  // The blob starts with the number of rows. Each row then follows as its byte length and its
  // fields, so two rows give 2, length, fields, length, fields.
  Int(out, int32_t(rows.size()));
  for (const auto& g : rows) {
    // A row is built in a string of its own because its length goes in front of its fields and is
    // known only once they are all packed.
    std::string r;
    // The order of these calls is the layout of the table. TheShippedTableIsThePackingOfItsSource
    // compares the result byte for byte with the packed asset, so a moved, added or dropped field
    // fails there.
    Int(r, g.uniqueId);
    Int(r, g.id);
    Int(r, g.beDialog);
    Text(r, g.dialogContent);
    Int(r, g.savaId);
    Int(r, g.bePause);
    Text(r, g.viewId);
    Text(r, g.viewPath);
    Text(r, g.btnName);
    Int(r, g.needScale);
    Int(r, g.needWaitEvent);
    Text(r, g.sendEvent);
    Int(out, int32_t(r.size()));
    out += r;
  }
  auto a = std::make_shared<engine::Asset>();
  a->address = "Assets/Config/Dict/GuideStepInfo.bytes";
  a->name = "GuideStepInfo";
  a->bytes.assign(out.begin(), out.end());
  return a;
}

// A row shown as a dialog. The one number fills both uniqueId and id, and sava is what the save
// holds once the step has shown. Waiting, pausing and scaling stay at their defaults; a test that
// needs them sets the field on the returned row.
GuideStepInfo Dialog(int id, std::string text, int sava, std::string view = "hall") {
  GuideStepInfo g;
  g.uniqueId = g.id = id;
  g.beDialog = 1;
  g.dialogContent = std::move(text);
  g.savaId = sava;
  g.viewId = std::move(view);
  return g;
}
// A row that points at a button. An empty path means the button is a direct child of the screen;
// otherwise path names the component that holds it, as levelBoxCom holds awardBoxBtn. beDialog is
// left alone, which makes the step a spotlight.
GuideStepInfo Spot(int id, std::string view, std::string path, std::string btn, int sava) {
  GuideStepInfo g;
  g.uniqueId = g.id = id;
  g.savaId = sava;
  g.viewId = std::move(view);
  g.viewPath = std::move(path);
  g.btnName = std::move(btn);
  return g;
}

// Runs the real overlay mediator against a test's own rows. The usual order is to set the saved
// step, call Start, then Open the screen that the step waits for; frames pass only through Step.
// The saved step decides where Start begins, so a test that loops over several rounds has to close
// the screens and set the step again between them.
class GameGuideTest : public screen_test::ScreenTest {
 protected:
  GameGuideTest() {
    // Saved values live in memory and the store is replaced for each test, so the step reached in
    // one test cannot become the starting point of the next.
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    // This has to happen before Start, which opens the overlay by its key and then expects a
    // mediator of exactly this type behind it.
    engine::ComponentRegistry::Register<GameGuideMediator>(UINames::GUIDE_UI.mediatorClass);
    // The entry carries the step that was current at the moment of sending. That lets a test tell
    // whether the hand was asked for before or after the tutorial moved on.
    GlobalEventRegistry::Register(EventText::ShowGuideHand, EventOwner(this), MethodTag("hand"), [this] {
      sent_.push_back("ShowGuideHand@" + std::to_string(Guide()->excuteGuideId));
    });
    GlobalEventRegistry::Register(EventText::AutoPopValuePackage, EventOwner(this), MethodTag("pop"),
                                  [this] { sent_.push_back("AutoPopValuePackage"); });
  }

  // The rows, then the overlay opened as the start-up opens it.
  void Start(const std::vector<GuideStepInfo>& rows) {
    // The rows go in first because the overlay begins the saved step as it opens and needs its row
    // by then.
    Dict::DictManager::LoadConfigs({Pack(rows)});
    GUIManager::Call(UINames::GUIDE_UI, true);
    Step(3);
    // ASSERT_NE returns from the function it stands in, which is why Start has to return void.
    ASSERT_NE(Guide(), nullptr);
  }
  // Null while the overlay has no mediator or one of another type; the helpers below dereference
  // it without a check, so they are for use after Start.
  GameGuideMediator* Guide() { return dynamic_cast<GameGuideMediator*>(GUIManager::GetMediator(UINames::GUIDE_UI)); }
  GameGuide::UI_GameGuide* Overlay() { return Guide()->view(); }
  // Page 0 is the empty overlay, 1 the dialog and 2 the spotlight. Most tests read the state of a
  // step from this number.
  int Page() { return Overlay()->m_c1->selectedIndex(); }
  GObject* Window() { return Overlay()->m_guideRoot->m_window.get(); }
  void Open(const UIKey& key) {
    GUIManager::Call(key, true);
    Step(3);
  }
  Hall::UI_Hall* HallView() { return dynamic_cast<Hall::UI_Hall*>(View(UINames::HALL_UI)); }
  Battle::UI_Battle* BattleView() { return dynamic_cast<Battle::UI_Battle*>(View(UINames::BATTLE_UI)); }
  // The click is handled at once, so the text, the saved step and the time scale can be checked
  // without a Step in between.
  void Next() { Overlay()->m_dialogCom->m_nextBtn->SimulateClick(); }
  int Saved() { return SaveManager::Instance().GetGuideId(); }
  // Real time for the spotlight's moves.
  void Settle() { Step(30); }

  std::vector<std::string> sent_;
};

// ---- dialogs and spotlight ---------------------------------------------------------

TEST_F(GameGuideTest, ANewPlayerStartsAtStepOneOnceTheHallIsOpen) {
  // No step has been saved in the new store, yet the overlay begins at 1 and reports 1 as saved.
  Start({Dialog(1, "Welcome", 1), Spot(2, "hall", "", "playBtn", 1)});
  EXPECT_EQ(Saved(), 1);
  EXPECT_EQ(Guide()->excuteGuideId, 1);
  Step(10);
  EXPECT_EQ(Page(), 0);  // waiting for the hall
  EXPECT_EQ(Guide()->Pending(), nullptr);
  Open(UINames::HALL_UI);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "Welcome");
  EXPECT_TRUE(Overlay()->m_dialogCom->m_t0->playing());
  auto tap = Guide()->Pending();
  ASSERT_NE(tap, nullptr);
  EXPECT_TRUE(tap->dialog);
  EXPECT_EQ(tap->target, Overlay()->m_dialogCom->m_nextBtn.get());
}

TEST_F(GameGuideTest, BothDialogButtonsMoveOnByOneStep) {
  for (bool background : {false, true}) {
    Start({Dialog(1, "one", 1), Dialog(2, "two", 2), Dialog(3, "three", 3)});
    Open(UINames::HALL_UI);
    // The two buttons have different types, and both arms of the conditional need one common type,
    // hence the casts to GObject.
    auto* button = background ? static_cast<GObject*>(Overlay()->m_dialogBgBtn.get())
                              : static_cast<GObject*>(Overlay()->m_dialogCom->m_nextBtn.get());
    button->SimulateClick();
    EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "two") << background;
    EXPECT_EQ(Saved(), 2) << background;
    button->SimulateClick();
    EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "three") << background;
    EXPECT_EQ(Saved(), 3) << background;
    GUIManager::Call(UINames::HALL_UI, false);
    GUIManager::Call(UINames::GUIDE_UI, false);
    Step(3);
    // The first round leaves 3 in the save. Without this the second round would resume at step 3
    // and never show "two".
    SaveManager::Instance().SetGuideId(1);
  }
}

TEST_F(GameGuideTest, ATapOnTheSpotlightRunsTheButtonAndMovesOnExactlyOnce) {
  // The third row is there to catch a double move: a tap that advanced twice would end on "later"
  // with step 3 instead of on "after" with step 2.
  Start({Spot(1, "hall", "", "playBtn", 1), Dialog(2, "after", 2), Dialog(3, "later", 3)});
  Open(UINames::HALL_UI);
  auto* play = HallView()->m_playBtn.get();
  int own = 0;
  // A listener of the button's own, added beside the one the tutorial hooks in. The count shows
  // that the hook neither replaces it nor runs it twice.
  play->onClick.Add([&own](engine::ui::EventContext&) { ++own; });
  Step(1);
  EXPECT_EQ(Page(), 2);
  auto tap = Guide()->Pending();
  ASSERT_NE(tap, nullptr);
  EXPECT_FALSE(tap->dialog);
  EXPECT_EQ(tap->target, play);
  play->SimulateClick();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(Guide()->excuteGuideId, 2);
  EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "after");
  play->SimulateClick();  // the hook is gone: the button works, the tutorial stays
  EXPECT_EQ(own, 2);
  EXPECT_EQ(Guide()->excuteGuideId, 2);
  EXPECT_EQ(Saved(), 2);
}

// The window covers the target in stage coordinates; the glow sits on the
// target's centre and the hand on the middle of its top edge.
TEST_F(GameGuideTest, TheSpotlightCoversItsTargetInStageCoordinates) {
  struct Case {
    const char* name;
    Vec2 pivot;
    bool anchor;
  } cases[] = {{"top-left pivot", {0, 0}, false},
               {"centre pivot", {0.5f, 0.5f}, false},
               {"anchored centre pivot", {0.5f, 0.5f}, true},
               {"anchored corner pivot", {1, 1}, true}};
  Start({Spot(1, "hall", "levelBoxCom", "awardBoxBtn", 1)});
  Open(UINames::HALL_UI);
  auto* hall = HallView();
  hall->SetXY(0, 0);
  auto* box = hall->m_levelBoxCom.get();
  auto* target = box->m_awardBoxBtn.get();
  for (const auto& c : cases) {
    // The target sits inside a component that has its own offset, so a window placed by the
    // target's local position of 30, 20 would miss it.
    box->SetXY(100, 40);
    target->SetSize(80, 60);
    target->SetPivot(c.pivot.x, c.pivot.y, c.anchor);
    target->SetXY(30, 20);
    SaveManager::Instance().SetGuideId(1);
    // Running the same step again on the open overlay makes it read the geometry of this case;
    // nothing has to be closed in between.
    Guide()->StartExcute(1);
    Settle();
    ASSERT_EQ(Page(), 2) << c.name;
    GObject* w = Window();
    EXPECT_EQ(w->pivot(), c.pivot) << c.name;
    EXPECT_EQ(w->pivotAsAnchor(), c.anchor) << c.name;
    EXPECT_FLOAT_EQ(w->width(), 80) << c.name;
    EXPECT_FLOAT_EQ(w->height(), 60) << c.name;
    // The window's own corners land on the target's corners (same size, no scale).
    const Vec2 topLeft = target->LocalToGlobal({0, 0});
    const Vec2 wTopLeft = w->LocalToGlobal({0, 0});
    EXPECT_NEAR(wTopLeft.x, topLeft.x, 0.01) << c.name;
    EXPECT_NEAR(wTopLeft.y, topLeft.y, 0.01) << c.name;
    // The point 40, 30 is half of the 80 by 60 size. Taking 30 off the y again, as the hand's
    // check does, gives the top edge.
    const Vec2 centre = target->LocalToGlobal({40, 30});
    EXPECT_NEAR(Overlay()->m_effect->x(), centre.x, 0.01) << c.name;
    EXPECT_NEAR(Overlay()->m_effect->y(), centre.y, 0.01) << c.name;
    EXPECT_NEAR(Overlay()->m_handCom->x(), centre.x, 0.01) << c.name;
    EXPECT_NEAR(Overlay()->m_handCom->y(), centre.y - 30, 0.01) << c.name;
    auto* shape = w->asGraph();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, engine::ui::GGraph::Shape::RoundRect) << c.name;
    EXPECT_FLOAT_EQ(shape->corner[0], 4) << c.name;
    EXPECT_FLOAT_EQ(shape->lineSize, 0) << c.name;
  }
}

// The spotlight moves over 0.3 s of real time, also while game time stands still.
TEST_F(GameGuideTest, TheSpotlightMovesOnRealTimeWhileTheStepPauses) {
  auto row = Spot(1, "hall", "", "playBtn", 1);
  row.bePause = 1;
  // The hall is opened and the button placed before Start, so the step shows within Start's own
  // frames and the target does not move afterwards.
  Open(UINames::HALL_UI);
  auto* play = HallView()->m_playBtn.get();
  play->SetXY(500, 300);
  Start({row});
  EXPECT_EQ(engine::Time::timeScale(), 0);
  const Vec2 goal = play->LocalToGlobal({0, 0});
  // Start has already run three frames, so between 9 and 12 frames of the move have passed here,
  // at most 0.2 s of 0.3 s. The twelve that follow bring it to at least 0.35 s, past the end.
  Step(9);  // 0.15 s
  EXPECT_NE(Window()->xy(), goal);
  Step(12);
  EXPECT_NEAR(Window()->x(), goal.x, 0.01);
  EXPECT_NEAR(Window()->y(), goal.y, 0.01);
}

TEST_F(GameGuideTest, NeedScaleScalesTheWindowOnlyOnNarrowScreens) {
  struct Case {
    float rootW, rootH;
    int needScale;
    float expected;
  } cases[] = {{1280, 720, 1, 1}, {1280, 2560, 1, 640.0f / 720.0f}, {1280, 2560, 0, 1}};
  for (const auto& c : cases) {
    // The size must be set before Start, since the overlay takes its factor from the root when it
    // is created.
    engine::ui::GRoot::inst()->SetSize(c.rootW, c.rootH);
    auto row = Spot(1, "hall", "", "playBtn", 1);
    row.needScale = c.needScale;
    Start({row});
    Open(UINames::HALL_UI);
    Settle();
    EXPECT_FLOAT_EQ(Window()->scaleX(), c.expected) << c.rootH << " " << c.needScale;
    // The dialog does not look at needScale. In the third case the window stays at 1 while the
    // dialog still takes the overlay's factor, capped at 1 so that it is never enlarged.
    EXPECT_FLOAT_EQ(Overlay()->m_dialogCom->scaleX(), std::min(1.0f, Guide()->scale)) << c.rootH;
    GUIManager::Call(UINames::HALL_UI, false);
    GUIManager::Call(UINames::GUIDE_UI, false);
    Step(3);
    // The overlay computes its factor once, when first created: a new one per case.
    GUIManager::SetImpl(std::make_unique<FGUIManager>());
  }
}

// A finger on the stage: the empty page lets every touch through, the dialog
// page takes them all, and the spotlight's tap reaches its target.
TEST_F(GameGuideTest, TouchesReachTheScreensExceptUnderADialog) {
  Open(UINames::HALL_UI);
  auto* play = HallView()->m_playBtn.get();
  play->SetXY(400, 300);
  play->SetSize(120, 60);
  // A hidden target holds the step back, which keeps the overlay on its empty page through Start.
  play->SetVisible(false);
  Start({Spot(1, "hall", "", "playBtn", 1), Dialog(2, "two", 2)});
  auto* root = engine::ui::GRoot::inst();
  // The hit test may return something inside a button, so the search climbs the parents until it
  // meets the target or the dialog background. If it meets neither it ends at the topmost
  // ancestor, and a miss stays null.
  auto Under = [&](Vec2 p) {
    GObject* o = root->ObjectUnderPoint(p);
    while (o && o != play && o != Overlay()->m_dialogBgBtn.get() && o->parent()) o = o->parent();
    return o;
  };
  play->SetVisible(true);  // shown on the empty page first: the overlay lets it be
  EXPECT_EQ(Page(), 0);
  // The middle of the button: 400 plus half of 120, and 300 plus half of 60.
  EXPECT_EQ(Under({460, 330}), play);
  Step(1);
  Settle();
  ASSERT_EQ(Page(), 2);
  auto tap = Guide()->Pending();
  ASSERT_NE(tap, nullptr);
  EXPECT_NEAR(tap->point.x, 460, 0.01);
  EXPECT_NEAR(tap->point.y, 330, 0.01);
  EXPECT_EQ(Under(tap->point), play);
  root->TouchBegin(0, tap->point.x, tap->point.y);
  root->TouchEnd(0, tap->point.x, tap->point.y);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Under({460, 330}), Overlay()->m_dialogBgBtn.get());
  // A point far from the button and still a hit on the background, so step 2 is dismissed. The
  // current step becomes 3 although there is no row for it.
  root->TouchBegin(0, 900, 600);
  root->TouchEnd(0, 900, 600);
  EXPECT_EQ(Guide()->excuteGuideId, 3);
}

// ---- waits -------------------------------------------------------------------------

TEST_F(GameGuideTest, AStepWaitsForItsSignalAndIgnoresOthers) {
  auto row = Dialog(8, "info", 8);
  row.needWaitEvent = 1;
  // The step is saved before Start so that the overlay resumes at 8, the only row in this table.
  SaveManager::Instance().SetGuideId(8);
  Start({row});
  Open(UINames::HALL_UI);
  EXPECT_EQ(Page(), 0);
  // The signal carries the number of the step it is meant for. One for step 28 must not release
  // step 8, even though the screen is already open.
  GlobalEventRegistry::Send(EventText::UIWaitEvent, 28);
  Step(3);
  EXPECT_EQ(Page(), 0);
  GlobalEventRegistry::Send(EventText::UIWaitEvent, 8);
  Step(1);
  EXPECT_EQ(Page(), 1);
}

TEST_F(GameGuideTest, ASpotlightWaitsUntilItsTargetIsVisibleAndActive) {
  Open(UINames::HALL_UI);
  auto* play = HallView()->m_playBtn.get();
  // Three conditions are lifted one after the other: visible, display object active, enabled. The
  // page has to stay empty until the last of them holds, and one frame is then enough because the
  // waiting step looks again every frame.
  play->SetVisible(false);
  Start({Spot(1, "hall", "", "playBtn", 1), Dialog(2, "next", 2)});
  Step(5);
  EXPECT_EQ(Page(), 0);
  play->SetVisible(true);
  play->displayObject()->SetActive(false);
  Step(5);
  EXPECT_EQ(Page(), 0);
  play->displayObject()->SetActive(true);
  play->SetEnabled(false);  // a tap could not reach it
  Step(5);
  EXPECT_EQ(Page(), 0);
  play->SetEnabled(true);
  Step(1);
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Guide()->Pending()->target, play);
}

// A target that is disposed while its step waits is found again by name.
TEST_F(GameGuideTest, ATargetReplacedWhileWaitingIsLookedUpAgain) {
  Open(UINames::HALL_UI);
  auto* hall = HallView();
  auto* old = hall->m_playBtn.get();
  old->SetVisible(false);
  Start({Spot(1, "hall", "", "playBtn", 1), Dialog(2, "next", 2)});
  Step(2);
  EXPECT_EQ(Page(), 0);
  old->Dispose();
  // The name is what the lookup goes by. The new button is tapped through its own pointer, since
  // m_playBtn was bound to the disposed one.
  auto* fresh = engine::ui::NewObject<engine::ui::GButton>("playBtn");
  fresh->SetSize(50, 50);
  hall->AddChild(fresh);
  Step(2);
  EXPECT_EQ(Page(), 2);
  fresh->SimulateClick();
  EXPECT_EQ(Guide()->excuteGuideId, 2);
}

TEST_F(GameGuideTest, AViewIdOfNoScreenAndAMissingComponentKeepTheOverlayEmpty) {
  // The first row names a screen that no key exists for, the second a button that the hall does
  // not have. Both have to wait without a target and without touching the saved step.
  for (const auto& row : {Spot(1, "lobby", "", "playBtn", 1), Spot(1, "hall", "", "noSuchBtn", 1)}) {
    Start({row});
    Open(UINames::HALL_UI);
    Step(10);
    EXPECT_EQ(Page(), 0) << row.viewId << row.btnName;
    EXPECT_EQ(Guide()->Pending(), nullptr);
    EXPECT_EQ(Saved(), 1);
    // The skip button still ends it.
    Overlay()->m_skipBtn->SimulateClick();
    EXPECT_EQ(Saved(), 888);
    // 888 in the save marks the tutorial as ended, and an ended tutorial shows nothing, so the
    // next round needs its step back.
    SaveManager::Instance().SetGuideId(1);
    GUIManager::Call(UINames::HALL_UI, false);
    GUIManager::Call(UINames::GUIDE_UI, false);
    Step(3);
  }
}

TEST_F(GameGuideTest, TheChainEndsWhereItsRowsEnd) {
  Start({Dialog(1, "only", 1)});
  Open(UINames::HALL_UI);
  Next();
  Step(5);
  EXPECT_EQ(Page(), 0);
  // The number moves on to 2 even though no such row exists, while the save stays at 1, because a
  // step writes its savaId only when it shows.
  EXPECT_EQ(Guide()->excuteGuideId, 2);
  EXPECT_EQ(Guide()->Pending(), nullptr);
  EXPECT_EQ(Saved(), 1);
  EXPECT_GE(log_.Count(engine::LogType::Warning, "no step 2"), 1u);
}

// Only the step after the running one is accepted; a stale or repeated request is ignored.
TEST_F(GameGuideTest, GuideEventAcceptsOnlyTheNextStep) {
  Start({Dialog(1, "one", 1), Dialog(2, "two", 2), Dialog(3, "three", 3)});
  Open(UINames::HALL_UI);
  // With step 1 running, 1 is a repeat, 3 jumps over a step and 7 has no row at all.
  for (int id : {1, 3, 7}) Guide()->GuideEvent(id);
  EXPECT_EQ(Guide()->excuteGuideId, 1);
  EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "one");
  Guide()->GuideEvent(2);
  EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "two");
}

TEST_F(GameGuideTest, SendEventIsSentJustBeforeTheStepShows) {
  // The savaId of 4 differs from the step's number, so the saved value tells whether the step has
  // already shown.
  auto row = Dialog(1, "one", 4);
  row.sendEvent = "scrollView";
  Start({row});
  std::vector<int> pages;
  // Registering after Start is early enough, because the step is still waiting for the hall and
  // sends its event only when that opens.
  GlobalEventRegistry::Register(EventText::scrollView, EventOwner(this), MethodTag("scroll"), [&] {
    pages.push_back(Page());
    pages.push_back(Saved());
  });
  Open(UINames::HALL_UI);
  // Page 0 and save 1 mean that the handler ran while the overlay was still empty and before the 4
  // was written.
  EXPECT_EQ(pages, (std::vector<int>{0, 1}));
  EXPECT_EQ(Page(), 1);
}

// A row naming an event with arguments is a data fault: logged, and the step still shows.
TEST_F(GameGuideTest, ASendEventOfAnotherSignatureIsLoggedNotThrown) {
  auto row = Dialog(1, "one", 4);
  // UIWaitEvent carries a step number, while a row's sendEvent is sent without arguments, so the
  // two signatures do not match.
  row.sendEvent = "UIWaitEvent";
  Start({row});
  Open(UINames::HALL_UI);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Saved(), 4);
  EXPECT_GE(log_.Count(engine::LogType::Error, "tutorial step 1"), 1u);
}

// ---- time --------------------------------------------------------------------------

TEST_F(GameGuideTest, APausingDialogStopsTimeAndItsDismissalRestoresIt) {
  auto row = Dialog(1, "pause", 1);
  row.bePause = 1;
  Start({row, Dialog(2, "run", 2)});
  Open(UINames::HALL_UI);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Next();
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The nested pause of a pause screen is not undone by the tutorial.
TEST_F(GameGuideTest, DismissingADialogKeepsTheNestedPause) {
  auto row = Dialog(1, "pause", 1);
  row.bePause = 1;
  Start({row, Dialog(2, "run", 2)});
  Open(UINames::HALL_UI);
  PauseGameManager::Instance().PauseGame();
  Next();
  // Two pauses were open, the step's and the screen's. Next closed only the step's, so time stands
  // still until ResumeGame closes the other.
  EXPECT_EQ(engine::Time::timeScale(), 0);
  PauseGameManager::Instance().ResumeGame();
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// A tap on a pausing spotlight gives time back, so that a next step waiting for
// the battle is not waiting with time stopped; the next step sets its own scale.
TEST_F(GameGuideTest, ATapOnAPausingSpotlightGivesTimeBack) {
  auto spot = Spot(1, "hall", "", "playBtn", 1);
  spot.bePause = 1;
  auto waiting = Dialog(2, "grenade", 2, "battle");
  waiting.needWaitEvent = 1;
  waiting.bePause = 1;
  Start({spot, waiting});
  Open(UINames::HALL_UI);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  HallView()->m_playBtn->SimulateClick();
  // Step 2 is current but has not shown: it waits for the battle screen and for its signal. Its
  // own pause begins only once both have arrived.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Open(UINames::BATTLE_UI);
  GlobalEventRegistry::Send(EventText::UIWaitEvent, 2);
  Step(1);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

// ---- skip, restart and the grenade step ---------------------------------------------

TEST_F(GameGuideTest, SkipEndsTheTutorialAndOffersThePackOnlyInTheHall) {
  for (bool inHall : {true, false}) {
    sent_.clear();
    // The round before ended with 888 saved, which would keep this one from showing anything.
    SaveManager::Instance().SetGuideId(1);
    auto spot = Spot(1, inHall ? "hall" : "battle", "", inHall ? "playBtn" : "leftArrowBtn", 1);
    spot.bePause = 1;
    Start({spot, Dialog(2, "two", 2)});
    Open(inHall ? UINames::HALL_UI : UINames::BATTLE_UI);
    GObject* target = inHall ? static_cast<GObject*>(HallView()->m_playBtn.get())
                             : static_cast<GObject*>(BattleView()->m_leftArrowBtn.get());
    // The spotlight needs a visible target, whatever state the screen opened it in.
    target->SetVisible(true);
    Step(1);
    ASSERT_EQ(Page(), 2) << inHall;
    Overlay()->m_skipBtn->SimulateClick();
    EXPECT_EQ(Saved(), 888) << inHall;
    EXPECT_EQ(Page(), 0) << inHall;
    EXPECT_EQ(engine::Time::timeScale(), 1) << inHall;
    // Skipping must also take the hook off the button. If it stayed, this click would move the
    // tutorial on to step 2.
    target->SimulateClick();
    EXPECT_EQ(Guide()->excuteGuideId, 1) << inHall;
    EXPECT_EQ(sent_, inHall ? std::vector<std::string>{"AutoPopValuePackage"} : std::vector<std::string>{});
    // Every later request shows nothing.
    Guide()->StartExcute(1);
    Guide()->GuideEvent(2);
    Step(3);
    EXPECT_EQ(Page(), 0) << inHall;
    GUIManager::CloseAll();
    Step(3);
  }
}

TEST_F(GameGuideTest, ReStartGuideRestartsAtStepOneOnlyFromStepSix) {
  for (int step : {6, 5}) {
    SaveManager::Instance().SetGuideId(step);
    auto six = Dialog(6, "six", 6, "battle");
    // Steps 5 and 6 both wait for the battle while only the hall is open, so neither can show
    // before the restart is requested.
    Start({Dialog(1, "one", 1), Dialog(5, "five", 5, "battle"), six});
    Open(UINames::HALL_UI);
    EXPECT_EQ(Page(), 0) << step;  // waiting for the battle
    GlobalEventRegistry::Send(EventText::ReStartGuide);
    Step(1);
    if (step == 6) {
      EXPECT_EQ(Guide()->excuteGuideId, 1);
      EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "one");
      EXPECT_EQ(Saved(), 1);
      // The old step's routine is gone: the battle opening shows nothing of step 6.
      Open(UINames::BATTLE_UI);
      EXPECT_EQ(Overlay()->m_dialogCom->m_content->text(), "one");
    } else {
      EXPECT_EQ(Guide()->excuteGuideId, 5);
      EXPECT_EQ(Page(), 0);
      EXPECT_EQ(Saved(), 5);
    }
    GUIManager::CloseAll();
    Step(3);
  }
}

TEST_F(GameGuideTest, DismissingStepFiveShowsTheHandAfterStepSixWasRequested) {
  SaveManager::Instance().SetGuideId(5);
  Start({Dialog(5, "aim and fire", 5, "battle"), Dialog(6, "after battle", 6)});
  Open(UINames::BATTLE_UI);
  // Showing step 5 does not send the hand; only its dismissal does.
  EXPECT_TRUE(sent_.empty());
  Next();
  // The 6 proves the order. Had the hand been requested before the move to the next step, the
  // entry would read ShowGuideHand@5.
  EXPECT_EQ(sent_, std::vector<std::string>{"ShowGuideHand@6"});
}

// With the grenade flag already set, step 36 ends the tutorial without showing.
TEST_F(GameGuideTest, TheGrenadeStepEndsTheTutorialWhenTheFlagIsSet) {
  auto grenade = Spot(36, "battle", "", "leftArrowBtn", 888);
  grenade.needWaitEvent = 1;
  grenade.bePause = 1;
  const std::vector<GuideStepInfo> rows{Dialog(35, "watch out", 35, "battle"), grenade};
  // The flag can be noticed at three moments: when the saved step is 36 already, when dismissing
  // 35 requests 36, and while 36 is waiting for its signal.
  enum How { kByStart, kByRequest, kWhileWaiting };
  for (How how : {kByStart, kByRequest, kWhileWaiting}) {
    SaveManager::Instance().SetGuideThrowGrend(how == kWhileWaiting ? 0 : 1);
    SaveManager::Instance().SetGuideId(how == kByStart ? 36 : 35);
    Start(rows);
    Open(UINames::BATTLE_UI);
    BattleView()->m_leftArrowBtn->SetVisible(true);
    if (how != kByStart) Next();
    if (how == kWhileWaiting) {
      Step(3);
      // Still 35, so step 36 is waiting. Showing it and ending the tutorial both save 888, which
      // is why the checks after the loop's last branch also look at the page and the time scale.
      EXPECT_EQ(Saved(), 35);
      SaveManager::Instance().SetGuideThrowGrend(1);  // the player used an arrow
      Step(1);
    }
    EXPECT_EQ(Saved(), 888) << how;
    EXPECT_EQ(Page(), 0) << how;
    EXPECT_EQ(Guide()->Pending(), nullptr) << how;
    EXPECT_EQ(engine::Time::timeScale(), 1) << how;
    GUIManager::CloseAll();
    Step(3);
  }
}

TEST_F(GameGuideTest, TheGrenadeStepShowsWhenTheFlagIsNotSet) {
  auto grenade = Spot(36, "battle", "", "leftArrowBtn", 888);
  grenade.needWaitEvent = 1;
  grenade.bePause = 1;
  SaveManager::Instance().SetGuideId(36);
  Start({grenade});
  Open(UINames::BATTLE_UI);
  BattleView()->m_leftArrowBtn->SetVisible(true);
  Step(2);
  // A visible arrow is not enough; the step also waits for signal 36.
  EXPECT_EQ(Page(), 0);
  GlobalEventRegistry::Send(EventText::UIWaitEvent, 36);
  Step(1);
  EXPECT_EQ(Page(), 2);
  // The 888 comes from the row's savaId and is written as the step shows, before the tap.
  EXPECT_EQ(Saved(), 888);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  BattleView()->m_leftArrowBtn->SimulateClick();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Step(2);
  EXPECT_EQ(Page(), 0);
}

// ---- the shipped steps ------------------------------------------------------------

// The packed asset is the packing of its readable source.
TEST_F(GameGuideTest, TheShippedTableIsThePackingOfItsSource) {
  const std::filesystem::path dir = std::filesystem::path(SP_TEST_DATA_DIR) / "assets/Config/Dict";
  auto source = engine::ReadFile(dir / "GuideStepInfo.json");
  auto packed = engine::ReadFile(dir / "GuideStepInfo.bytes");
  ASSERT_TRUE(source && packed);
  auto json = engine::Value::ParseJson(*source);
  ASSERT_TRUE(json && json->isArray());
  std::vector<GuideStepInfo> rows;
  for (const auto& r : json->asArray()) {
    GuideStepInfo g;
    g.uniqueId = int32_t(r["uniqueId"].asInt());
    g.id = int32_t(r["id"].asInt());
    g.beDialog = int32_t(r["beDialog"].asInt());
    g.dialogContent = r["dialogContent"].asString();
    g.savaId = int32_t(r["savaId"].asInt());
    g.bePause = int32_t(r["bePause"].asInt());
    g.viewId = r["viewId"].asString();
    g.viewPath = r["viewPath"].asString();
    g.btnName = r["btnName"].asString();
    g.needScale = int32_t(r["needScale"].asInt());
    g.needWaitEvent = int32_t(r["needWaitEvent"].asInt());
    g.sendEvent = r["sendEvent"].asString();
    rows.push_back(g);
  }
  // An edit to the JSON that is not packed again fails here, and so does a change to the layout in
  // Pack.
  EXPECT_EQ(Pack(rows)->text(), *packed);
}

// Every step of the shipped chain can run: consecutive numbers, a screen of the
// view table, a target that exists in that screen's package, a resume point
// that is a step, waits only for the signals the game sends, and 888 last.
TEST_F(GameGuideTest, EveryShippedStepNamesAScreenAndATargetThatExist) {
  auto packed = engine::ReadFile(std::filesystem::path(SP_TEST_DATA_DIR) / "assets/Config/Dict/GuideStepInfo.bytes");
  ASSERT_TRUE(packed);
  auto asset = std::make_shared<engine::Asset>();
  asset->name = "GuideStepInfo";
  asset->bytes.assign(packed->begin(), packed->end());
  Dict::DictManager::LoadConfigs({asset});
  auto rows = Dict::DictManager::GetList<GuideStepInfo>()->All();
  ASSERT_FALSE(rows.empty());
  // The steps whose signal the game sends. The check below works in both directions: a step that
  // waits without being listed would wait for ever, and a listed step that does not wait would
  // show too early.
  const std::set<int> signals{8, 19, 28, 29, 36};
  for (size_t i = 0; i < rows.size(); ++i) {
    const GuideStepInfo& r = *rows[i];
    const bool last = i + 1 == rows.size();
    EXPECT_EQ(r.id, int(i) + 1);
    EXPECT_EQ(r.uniqueId, r.id);
    EXPECT_EQ(r.savaId == 888, last) << r.id;
    if (!last) {
      // The saved number is the step a player resumes at, so it has to lie within the table.
      EXPECT_TRUE(r.savaId >= 1 && r.savaId <= int(rows.size())) << r.id;
    }
    EXPECT_EQ(r.needWaitEvent == 1, signals.count(r.id) == 1) << r.id;
    const FGUIKey* key = GameGuideMediator::GetUIKey(r.viewId);
    ASSERT_NE(key, nullptr) << r.id << " " << r.viewId;
    if (r.beDialog != 0) {
      EXPECT_FALSE(r.dialogContent.empty()) << r.id;
      continue;
    }
    // The real screen is opened so that the path and the button are looked up in its actual
    // component tree. With both names empty the target is the screen itself.
    Open(*key);
    GObject* node = View(*key);
    ASSERT_NE(node, nullptr) << r.id;
    if (!r.viewPath.empty()) node = node->asCom()->GetChildByPath(r.viewPath);
    ASSERT_NE(node, nullptr) << r.id << " " << r.viewPath;
    if (!r.btnName.empty()) node = node->asCom()->GetChild(r.btnName);
    EXPECT_NE(node, nullptr) << r.id << " " << r.viewPath << "/" << r.btnName;
  }
  // Ids begin at 1 and follow the index, as checked above, so rows[4] is step 5 and rows[5] is
  // step 6.
  EXPECT_EQ(rows[4]->viewId, "battle");  // the dialog that shows the HUD's hand
  EXPECT_EQ(rows[5]->viewId, "bottom");  // step 6 waits for the lobby after the first battle
  EXPECT_EQ(rows.back()->id, GameGuideMediator::kGrenadeStep);
}

}  // namespace
