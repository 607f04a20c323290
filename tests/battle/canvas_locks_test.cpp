// The tutorial's locks on the battle controls, the one-off air-strike
// prompt, a close-up step of the older tutorial and the canvas log lines.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_canvas.h"
#include "battle/battle_flow_components.h"
#include "battle/older_guide.h"
#include "combat/camera/camera_effects.h"
#include "combat/combat_components.h"
#include "enemies/enemy_model.h"
#include "combat/economy_fixture.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/application.h"
#include "engine/canvas_ui.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "meta/item_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "support/world_fixture.h"

namespace {

using R = GlobalEventRegistry;
using engine::Object;

// Clears the shared reader before loading, because rows loaded earlier would otherwise remain
// beside the test's own. The text holds a title line, a line of column names and then the rows.
void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// The tests start in level 1 with a two-row guide table, and the expected numbers come from those
// rows. Row 1 starts on code 1, finishes on code 23 and has the camera set; row 2 waits for code 4
// and finishes on code 9. A change to a row must be carried into the tests that send these codes.
class CanvasLocks : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    RegisterBattleFlowComponents();
    ItemManager::instance().initItems();
    GlobalData::Instance().m_levelNum = 1;
    SaveManager::Instance().saveLevelStatus(1, 1);
    // Both rows put 3 under unlock_UI, the number the lock test measures control ids against. The
    // 16 under start_UI in row 1 is what hands out the air bomb.
    Replace("guide",
            "older tutorial\nID,level,level_out,guide_order,guide_step,together,conditions_start,conditions_finish,"
            "skip,skipNext,musicId,god_state,start_UI,unlock_UI,wpn_ID,send_diamond,goods_ID,pause,masking,button,"
            "finger,finger_X,finger_Y,finger_ctrl,dialog,dialog_X,dialog_Y,guide_word,camera,camera_object\n"
            "1,1,-1,1,1,-1,1,23,0,-1,-1,0,16,3,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Look,1,1\n"
            "2,1,-1,2,1,-1,4,9,0,-1,-1,0,-1,3,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Next,-1,-1\n");
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // A canvas whose log holds nothing yet (its widgets log their missing pictures).
  static SceneUI* NewCanvas() {
    // The clearing comes after AddComponent because the widgets log while the canvas is being
    // built. Both containers are emptied since an error message lands in both of them.
    auto* ui = Object::Create("sceneUI")->AddComponent<SceneUI>();
    ui->mWriteTxt.clear();
    ui->mLines.clear();
    return ui;
  }
};

TEST_F(CanvasLocks, AControlIsLockedAboveTheRowsUnlockLevelWhileTheTutorialRuns) {
  const LevelLockManager& locks = LevelLockManager::Instance();
  // Asked before the tutorial switch goes on: control 8 is locked further down with the same
  // table, so only the switch makes the difference.
  EXPECT_FALSE(locks.GetInterfaceIsLock(8)) << "nothing is locked without the tutorial";
  config::FunctionSwitch::Instance().m_isGuide = true;
  struct Case {
    int id;
    bool locked;
  };
  // The comparison is strict. With an unlock level of 3, control 3 itself is open and control 4 is
  // the first locked one.
  for (Case c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{8, true}})
    EXPECT_EQ(locks.GetInterfaceIsLock(c.id), c.locked) << c.id;
}

// The close-up rig: the camera child, switched off until a close-up.
Object* MakeCloseUpRig() {
  Object* rig = Object::Create("CloseUpRoot");
  Object::Create("Camera", rig)->AddComponent<engine::Camera>()->SetEnabled(false);
  rig->AddComponent<CloseUpManager>();
  return rig;
}

// Follows row 1 from its start code to the finish code that the close-up itself sends. Starting
// the step must hand out the bomb, stop the fire, hide the battle canvas and slow the game; ending
// it must show the canvas again and restore the speed.
TEST_F(CanvasLocks, ACloseUpStepGivesAFreeAirBombAndStopsTheFireUntilItEnds) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  // The close-up needs this object in the scene; the test after this one shows the step being
  // refused without it.
  Object::Create("grenderGuid");
  Object* sceneUI = Object::Create("sceneUI");
  MakeCloseUpRig();
  // The counters are hooked up before GUIDE_START, as both events are sent while the step starts
  // and a later registration would miss them.
  int gaveUp = 0, skills = 0;
  R::Register(EventName::GIVEUPFIRE, EventOwner(this), MethodTag("giveUp"), [&gaveUp] { ++gaveUp; });
  R::Register(EventName::PLAYSKILLUPDATE, EventOwner(this), MethodTag("skill"), [&skills] { ++skills; });
  // Taken before the step so that the check is for one more bomb, whatever number the profile
  // begins with.
  const int bombs = ItemManager::instance().getItemNumById(901);
  battle::GuideManager& g = battle::GuideManager::Instance();
  R::Send(EventText::GUIDE_START, 1);
  ASSERT_TRUE(g.isGuide());
  EXPECT_EQ(ItemManager::instance().getItemNumById(901), bombs + 1) << "start_UI 16: one air bomb";
  EXPECT_EQ(skills, 1);
  EXPECT_EQ(gaveUp, 1);
  EXPECT_EQ(PlayerDataManager::GetInstance().m_gameState, GameDefine::E_GameState::E_God);
  EXPECT_FALSE(sceneUI->activeSelf());
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.8);
  // Code 9 finishes row 2, not the running row 1, so the step has to ignore it.
  R::Send(EventText::GUIDE_FINISH, 9);
  EXPECT_TRUE(g.isGuide()) << "another code does not end it";
  // The test sends no finish code of its own here. Four seconds are enough for the whole close-up,
  // whose own report of 23 matches row 1.
  engine::World::Get().StepFor(4, 1.0 / 60.0);  // in, hold, out: the close-up reports 23
  EXPECT_FALSE(g.isGuide());
  EXPECT_TRUE(sceneUI->activeSelf());
  EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0);
  // The guide has moved on to row 2 but is not running, because that row still waits for its start
  // code 4.
  EXPECT_EQ(g.GetCurrentID(), 2);
}

// A step that cannot show its close-up must leave nothing half done: the guide stays on row 1, the
// time scale stays at 1 and the battle canvas stays visible.
TEST_F(CanvasLocks, ACloseUpWithoutItsObjectOrItsRigIsNotShown) {
  config::FunctionSwitch::Instance().m_isGuide = true;
  struct Case {
    const char* name;
    bool object, rig;
  };
  for (Case c : {Case{"no object", false, true}, Case{"no rig", true, false}}) {
    // The canvas goes in first because the visibility check below reads made.front().
    std::vector<Object*> made{Object::Create("sceneUI")};
    if (c.object) made.push_back(Object::Create("grenderGuid"));
    if (c.rig) made.push_back(MakeCloseUpRig());
    battle::GuideManager& g = battle::GuideManager::Instance();
    R::Send(EventText::GUIDE_START, 1);
    EXPECT_FALSE(g.isGuide()) << c.name;
    EXPECT_EQ(g.GetCurrentID(), 1) << c.name;
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1.0) << c.name;
    EXPECT_TRUE(made.front()->activeSelf()) << c.name;
    // The first case leaves a rig behind and the second tests its absence, so the objects are
    // destroyed and a frame is run before the next round.
    for (Object* o : made) Object::Destroy(o);
    Step();
  }
}

// The prompt borrows the real button: it moves skillButton under its own canvas while the game is
// paused, then puts it back where it was.
TEST_F(CanvasLocks, TheAirStrikePromptHoldsTheGameUntilTheStrike) {
  Object* controls = Object::Create("joyStickControl");
  // Created before crouchButton, which gives it index 0. A button merely appended on its return
  // would end up at index 1, and the sibling check below would catch that.
  Object* skill = Object::Create("skillButton", controls);
  Object::Create("crouchButton", controls);
  auto* prompt = Object::Create("guide")->AddComponent<battle::Level3SkillGuid>();
  ASSERT_NE(prompt->m_canvas.get(), nullptr);
  EXPECT_FALSE(prompt->m_canvas.get()->activeSelf());
  // The event carries the name of the button to be borrowed.
  R::Send(EventName::GUIDSKILL, std::string("skillButton"));
  EXPECT_TRUE(prompt->m_canvas.get()->activeSelf());
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  EXPECT_TRUE(skill->IsChildOf(prompt->m_canvas.get()));
  EXPECT_EQ(prompt->m_canvas.get()->Find("guideSystem/normalSmallBoard_4/boardText")->GetComponent<engine::canvas::Text>()->text,
            battle::Level3SkillGuid::kText);
  // The button and the pause count must be back as soon as the event returns, without a frame in
  // between.
  R::Send(EventName::RELEASSKILL);
  EXPECT_EQ(skill->parent(), controls);
  EXPECT_EQ(skill->siblingIndex(), 0);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  // The canvas is looked for only after a frame, when its handle must have become null.
  Step();
  EXPECT_EQ(prompt->m_canvas.get(), nullptr);
}

TEST_F(CanvasLocks, TheCanvasKeepsTheLast21ErrorLinesAndDrawsThemInRed) {
  auto* ui = NewCanvas();
  // Info and warning messages go to the file queue but not to the screen lines, which is why the
  // queue count below includes them.
  ui->HandleLog("note", "", engine::LogType::Info);
  ui->HandleLog("careful", "", engine::LogType::Warning);
  EXPECT_TRUE(ui->mLines.empty()) << "only errors show";
  // An empty stack adds no line of its own, so this error takes one screen line.
  ui->HandleLog("no stack\n", "", engine::LogType::Error);
  EXPECT_EQ(ui->mLines, (std::deque<std::string>{"no stack"})) << "a text's own line end is not kept";
  // Each error adds two screen lines, message and stack. With "no stack" that makes 31 lines, and
  // 21 are kept. The ten dropped are "no stack", both lines of errors 0 to 3, and "error 4", which
  // leaves "stack 4" in front.
  for (int i = 0; i < 15; ++i)
    ui->HandleLog("error " + std::to_string(i), "stack " + std::to_string(i), engine::LogType::Error);
  ASSERT_EQ(ui->mLines.size(), SceneUI::kScreenLines);
  EXPECT_EQ(ui->mLines.front(), "stack 4") << "the oldest went first";
  EXPECT_EQ(ui->mLines.back(), "stack 14");
  // The file queue counts messages, not screen lines: three single ones and fifteen errors make
  // 18.
  EXPECT_EQ(ui->mWriteTxt.size(), 18u) << "every message waits for the file";
  EXPECT_EQ(ui->mWriteTxt.front(), "note");
  // The labels are brought up to date by a frame, so they are read only after one.
  Step();
  const Object* panel = ui->object()->FindChild("logLines");
  ASSERT_NE(panel, nullptr);
  std::deque<std::string> drawn;
  for (const Object* label : panel->children()) {
    const auto* text = label->GetComponent<engine::canvas::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, glm::vec4(1, 0, 0, 1));
    drawn.push_back(text->text);
  }
  EXPECT_EQ(drawn, ui->mLines) << "one label per line";
}

// The log file of the canvas in a persistent data folder of the test's own.
class CanvasLog : public CanvasLocks {
 protected:
  // The folder is set before a test makes its canvas, because the canvas already has its output
  // path once it is created.
  void SetUp() override {
    CanvasLocks::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path().string());
  }
  // A file that cannot be read gives an empty string, so a check for "" also holds when no file
  // exists yet.
  std::string File() const { return engine::ReadFile(dir_.path() / "outLog.txt").value_or(""); }
  testing_support::TempDir dir_;
};

TEST_F(CanvasLog, EveryLineGoesToTheFileOnceFromTheNextFrameOnWhileTheCanvasLives) {
  auto* ui = NewCanvas();
  Object* root = ui->object();
  EXPECT_EQ(ui->outpath, (dir_.path() / "outLog.txt").string());
  // These go through the global log instead of HandleLog, which shows that the canvas has hooked
  // itself up as a sink.
  engine::Log::Info("hello");
  engine::Log::Error("boom");
  EXPECT_EQ(ui->mLines, (std::deque<std::string>{"boom"}));
  EXPECT_EQ(File(), "") << "written by the frame";
  Step();
  EXPECT_NE(File().find("hello\nboom\n"), std::string::npos);
  EXPECT_TRUE(ui->mWriteTxt.empty());
  Step();
  // The inner search finds the first "hello" and the outer one starts a character later, so a hit
  // would mean a second copy.
  EXPECT_EQ(File().find("hello", File().find("hello") + 1), std::string::npos) << "written once";
  // No frame runs between this message and the destruction, so only the canvas's own teardown can
  // write it.
  engine::Log::Info("last words");
  Object::Destroy(root);
  EXPECT_NE(File().find("last words\n"), std::string::npos) << "the last lines are not lost";
  engine::Log::Error("after the battle");
  Step();
  EXPECT_EQ(File().find("after the battle"), std::string::npos) << "the sink went with the canvas";
}

TEST_F(CanvasLog, AFileThatCannotBeWrittenKeepsItsLinesAndTellsWhatAFullQueueLost) {
  std::filesystem::create_directories(dir_.path() / "outLog.txt");  // a folder in the way
  engine::LogCapture log;
  auto* ui = NewCanvas();
  engine::Log::Info("kept");
  // Three frames mean repeated failed writes, yet the warning may appear only once and "kept" must
  // stay at the head of the queue.
  Step(3);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "cannot append"), 1u) << "reported once, not every frame";
  ASSERT_GE(ui->mWriteTxt.size(), 1u);
  EXPECT_EQ(ui->mWriteTxt.front(), "kept");
  // The queue may hold more than "kept" here, so its size is measured and not assumed. These lines
  // are the oldest and are the first to go.
  const size_t before = ui->mWriteTxt.size();
  const size_t extra = 5;
  for (size_t i = 0; i < SceneUI::kWriteQueueLimit + extra; ++i) engine::Log::Info("line " + std::to_string(i));
  EXPECT_EQ(ui->mWriteTxt.size(), SceneUI::kWriteQueueLimit) << "the queue stays bounded";
  // With the folder gone the path can be written again, and one frame must empty the queue.
  std::filesystem::remove(dir_.path() / "outLog.txt");
  Step();
  EXPECT_TRUE(ui->mWriteTxt.empty());
  const std::string file = File();
  const std::string lost = "(" + std::to_string(before + extra) + " log lines lost";
  // Searching backwards from position 0 is a test for the beginning of the text: the note about
  // the loss comes ahead of the surviving lines.
  EXPECT_EQ(file.rfind(lost, 0), 0u) << file.substr(0, 80);
  EXPECT_EQ(file.find("kept"), std::string::npos) << "the oldest were dropped";
  EXPECT_EQ(file.find("line 4\n"), std::string::npos);
  EXPECT_NE(file.find("\nline 5\n"), std::string::npos);
  EXPECT_NE(file.find("\nline 1004\n"), std::string::npos);
}

TEST_F(CanvasLog, AFileGrownPastItsLimitKeepsItsNewestHalfFromALineStart) {
  std::string old;
  // Stops at the first line that takes the text past the limit. The running number makes each line
  // different, so the newest can be told from the oldest.
  for (int i = 0; old.size() <= SceneUI::kLogFileLimit; ++i) old += "earlier run line " + std::to_string(i) + "\n";
  const std::string small = "a short log\n";
  struct Case {
    std::string before;
    bool trimmed;
  };
  for (const Case& c : {Case{small, false}, Case{old, true}}) {
    // The file is in place before the canvas exists, and it is read back without a frame: the
    // trimming belongs to the creation of the canvas.
    ASSERT_TRUE(engine::WriteFileAtomic(dir_.path() / "outLog.txt", c.before));
    Object* root = NewCanvas()->object();
    const std::string after = File();
    if (!c.trimmed) {
      EXPECT_EQ(after.rfind(small, 0), 0u);
    } else {
      EXPECT_LE(after.size(), SceneUI::kLogFileLimit / 2);
      // Moving on from the cut to the next line start may cost part of one line, and 100 bytes
      // leave room for that.
      EXPECT_GT(after.size(), SceneUI::kLogFileLimit / 2 - 100);
      EXPECT_EQ(after.rfind("earlier run line ", 0), 0u) << "from a line start";
      EXPECT_NE(c.before.find("\n" + after.substr(0, after.find('\n') + 1)), std::string::npos) << "a whole line";
      EXPECT_EQ(after.substr(after.size() - 40), c.before.substr(c.before.size() - 40)) << "the newest lines stay";
    }
    Object::Destroy(root);
    Step();
  }
}

TEST_F(CanvasLocks, WithoutAPersistentFolderNothingIsWritten) {
  engine::Application::SetPersistentDataPath("");
  auto* ui = NewCanvas();
  EXPECT_EQ(ui->outpath, "");
  engine::Log::Info("nowhere");
  Step();
  // Only the newest entry is checked, so other messages queued before it do not matter.
  EXPECT_EQ(ui->mWriteTxt.back(), "nowhere") << "kept, bounded, for no file";
}

TEST_F(CanvasLocks, TheEndlessCanvasStartsFromItsLevelsScoreAndAddsEachScoredKill) {
  Replace("endless_point", "endless points\nID,endless_level,level_point\n1,1,100\n10,10,1000\n20,20,2000\n");
  struct Case {
    int level, score;
  };
  // Level 12 takes the row of level 10, 20 its own row and 35 the last one. Level 5 starts at 0,
  // not at the 100 in the row of level 1.
  for (Case c : {Case{12, 1000}, Case{5, 0}, Case{35, 2000}, Case{20, 2000}})
    EXPECT_EQ(SceneUI::StartScore(c.level), c.score) << c.level;
  // The boss flag outranks the kind: 1 alone would read as a headshot. The fraction is cut, not
  // rounded, so 300.7 shows as 300.
  EXPECT_EQ(SceneUI::ScoreText(true, 1, 300.7f), "Kill BOSS Score +300");
  EXPECT_EQ(SceneUI::ScoreText(false, 1, 210), "Headshot Score +210");
  EXPECT_EQ(SceneUI::ScoreText(false, 0, 80), "Continuous Kill Score +80");

  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  GlobalData::Instance().InfiniteLevelCount = 12;
  int sent = -1;
  // Mode, level count and this handler are set up before SceneUI is added, because the canvas
  // sends its starting score as it is added.
  R::Register(EventName::SETSCORE, EventOwner(this), MethodTag("score"), [&sent](int score) { sent = score; });
  Object* root = Object::Create("sceneUI");
  Object* canvas = Object::Create("Canvas", root);
  auto* ui = root->AddComponent<SceneUI>();
  EXPECT_EQ(sent, 1000);
  auto* total = canvas->Find("ScoreDes/scoreText")->GetComponent<engine::canvas::Text>();
  EXPECT_EQ(total->text, "1000");
  // 1000 + 210.5 is kept as 1210. The empty enemy handle must be accepted and is not taken for a
  // boss.
  R::Send(EventName::SCORE_SHOW, engine::Handle<EnemyModel>(), 1, 210.5f);
  EXPECT_EQ(ui->m_score, 1210);
  EXPECT_EQ(total->text, "1210");
  EXPECT_EQ(canvas->FindChild("scoreTip")->GetComponent<engine::canvas::Text>()->text, "Headshot Score +210");
  Object* banner = canvas->FindChild("nextLevelBegin");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->activeSelf());
  R::Send(EventName::NEWLEVEL);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(canvas->Find("waveDes/waveNum")->GetComponent<engine::canvas::Text>()->text, "12");
  engine::World::Get().StepFor(3.1, 1.0 / 60.0);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(canvas->FindChild("scoreTip"), nullptr) << "the floating text goes";
}

}  // namespace
