// The older canvas layer's scan display and marker, its four-segment boss
// bar with the axe picture, and the typed text that ends the introductory
// level.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "battle/battle_flow_components.h"
#include "battle/canvas_scan.h"
#include "battle/game_mode_manager.h"
#include "combat/combat_components.h"
#include "combat/economy_fixture.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/save_manager.h"

namespace {

using R = GlobalEventRegistry;
using engine::Object;
using UiType = ScanEnemyUI::EnemyType;

// Tests call this before they build the display, so that their own rows are in place when it reads
// the tables.
void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// Builds by hand the small object trees that the components expect, and plays the rest of the
// battle through events: the player's data is answered on request, and aiming is an event sent to
// the enemy.
class CanvasScan : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    RegisterCombatComponents();
    RegisterBattleFlowComponents();
    GlobalData::Instance().m_levelNum = 1;
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double s) { engine::World::Get().StepFor(s, 1.0 / 60.0); }
  // The width matters for the progress bar, whose fill is measured in these units; the other
  // elements take the default.
  static Object* Ui(const std::string& name, Object* parent = nullptr, float width = 100) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {width, 20};
    return o;
  }
  // The children are built before ScanEnemyUI is added, and their names must match the ones used
  // here. The bar's 300 units are its full width.
  ScanEnemyUI* MakeScanUi() {
    Object* ui = Ui("scanUI");
    Ui("progressBar", Ui("Scaning", ui), 300);
    for (const char* n : {"NotTarget", "Target", "EscapeWarning"}) Ui(n, ui);
    Ui("TextKillNum", Ui("TargetKillNum", ui))->AddComponent<engine::canvas::Text>();
    return ui->AddComponent<ScanEnemyUI>();
  }
  // The player holding a gun of that wpn_type.
  void Hold(int wpnType) {
    // The player and its answer are set up once per test; a second call only changes the weapon
    // type.
    if (!player_) {
      player_ = Object::Create("Police")->AddComponent<PlayerData>();
      player_->initAll(profile().P_playerData, profile().P_weaponData);
      R::RegisterAnswer<engine::Handle<PlayerData>>(EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
                                                    [this] { return engine::Handle<PlayerData>(player_); });
    }
    // A fatal failure leaves only this helper, not the test that called it.
    ASSERT_NE(player_->WeaponData(), nullptr);
    // The type is changed on the weapon record the player already holds. In these tests 2 lets a
    // scan run and 1 does not.
    player_->WeaponData()->wpn_type = wpnType;
    player_->SetIsFirst(true);
  }
  // An enemy with its marker, told whom it marks.
  std::pair<EnemyModel*, ScanEnemy*> Marked(int enemyType) {
    auto* enemy = Object::Create("enemy")->AddComponent<EnemyModel>();
    enemy->enemy_type = enemyType;
    Object* marker = Object::Create("scanMarker");
    Object::Create("NotTarget", marker);
    Object::Create("ComfireTarget", marker);
    auto* scan = marker->AddComponent<ScanEnemy>();
    // Sent to this marker alone, once its component exists, and ties the marker to its enemy.
    // Other markers in the scene are not told.
    R::SendTarget(EventTarget(marker), EventName::ENEMY_SCAN_CREATE, engine::Handle<EnemyModel>(enemy));
    return {enemy, scan};
  }
  // The event goes to the enemy's object, not to the marker: 1 means the aim is on it, 0 that it
  // has left.
  static void Aim(EnemyModel* enemy, int aimed) {
    R::SendTarget(EventTarget(enemy->object()), EventName::SIGHTENEMY, aimed);
  }

  PlayerData* player_ = nullptr;
};

// Takes one enemy through a broken-off scan and a completed one, then checks that the result is
// remembered.
TEST_F(CanvasScan, TheAimMustStayTwoSecondsOnTheMarkedEnemy) {
  ScanEnemyUI* ui = MakeScanUi();
  Hold(2);
  Step();
  auto [enemy, scan] = Marked(3);
  Aim(enemy, 1);
  EXPECT_EQ(ui->m_enemyType, UiType::T_Scaning);
  EXPECT_TRUE(ui->object()->FindChild("Scaning")->activeSelf());
  StepFor(1.0);
  // Half of the two seconds fills half of the 300 units. A frame adds 2.5 units, so the tolerance
  // of 8 allows for about three frames.
  EXPECT_NEAR(ui->BarWidth(), 150, 8) << "the bar fills in the scan time";
  StepFor(0.9);
  Aim(enemy, 0);
  EXPECT_EQ(ui->m_enemyType, UiType::T_None);
  StepFor(1.0);
  EXPECT_FALSE(scan->m_IsScanDone) << "1.9 s and away leaves it unscanned";

  Aim(enemy, 1);
  // Three frames more than the two seconds, so that rounding in the frame steps cannot leave the
  // scan just short.
  StepFor(2.05);
  EXPECT_TRUE(scan->m_IsScanDone);
  EXPECT_EQ(scan->m_enemyType, UiType::T_NotTarget);
  EXPECT_TRUE(scan->object()->FindChild("NotTarget")->activeSelf());
  EXPECT_EQ(ui->m_enemyType, UiType::T_NotTarget);
  Aim(enemy, 0);
  EXPECT_EQ(ui->m_enemyType, UiType::T_None);
  // No frame is run after this aim: the stored result has to show at once, without a new scan.
  Aim(enemy, 1);
  EXPECT_EQ(ui->m_enemyType, UiType::T_NotTarget) << "a scanned enemy shows its result while aimed";
}

TEST_F(CanvasScan, ATargetIsConfirmedAndOneMarkerDoesNotCancelAnother) {
  ScanEnemyUI* ui = MakeScanUi();
  Hold(2);
  Step();
  // This enemy type is the one that counts as the target; type 3 below gives the other result when
  // scanned.
  auto [target, targetScan] = Marked(EnemyModel::ESCAPEENMEY);
  auto [other, otherScan] = Marked(3);
  Aim(target, 1);
  StepFor(1.0);
  // The leave arrives halfway through. The two stretches add up to 2.05 s, so the scan completes
  // only if this event neither stopped nor restarted it.
  Aim(other, 0);  // another marker's leave
  StepFor(1.05);
  EXPECT_TRUE(targetScan->m_IsScanDone);
  EXPECT_EQ(ui->m_enemyType, UiType::T_Target);
  EXPECT_TRUE(targetScan->object()->FindChild("ComfireTarget")->activeSelf());
  EXPECT_FALSE(otherScan->m_IsScanDone);
}

TEST_F(CanvasScan, WithoutASniperRifleTheDisplayStaysHidden) {
  ScanEnemyUI* ui = MakeScanUi();
  Hold(1);
  Step();
  // The enemy is of the target type and 2.5 s is longer than a scan needs, which leaves the weapon
  // as the only reason for nothing to happen.
  auto [enemy, scan] = Marked(EnemyModel::ESCAPEENMEY);
  Aim(enemy, 1);
  StepFor(2.5);
  EXPECT_EQ(ui->m_enemyType, UiType::T_None);
  EXPECT_FALSE(scan->m_IsScanDone);
  EXPECT_FALSE(ui->object()->FindChild("Scaning")->activeSelf());
}

TEST_F(CanvasScan, KillTextCountsTheTargetsOfTheLevel) {
  Replace("level", "campaign levels\nID,level_mode\n1,4\n");
  // Two waves bring enemy 91, which is of type 9, and one brings 31, of type 3. Only type 9 counts
  // as a target here, hence the total of 2.
  Replace("level_1", "waves\nID,enemy_ID\n1,91\n2,91\n3,31\n");
  Replace("enemy", "enemies\nID,enemy_type\n91,9\n31,3\n");
  GameModeManager::GameMode(static_cast<int>(GameModeManager::E_MODE::DARK_KILL));
  ScanEnemyUI* ui = MakeScanUi();
  int alive = 2;
  // The text is the total less those still alive: 2 - 2 gives "0/2", and 2 - 1 gives "1/2".
  R::Register(EventName::ENEMY_TYPE_COUNT, EventOwner(this), MethodTag("count"),
              [&alive](int kind) { return kind == 9 ? alive : 0; });
  Step();
  auto* text = ui->object()->Find("TargetKillNum/TextKillNum")->GetComponent<engine::canvas::Text>();
  EXPECT_EQ(text->text, "0/2");
  // Lowered before the death is sent, because the text is worked out again during that event.
  alive = 1;
  R::Send(EventName::ENEMYDEAD, engine::Handle<EnemyModel>());
  EXPECT_EQ(text->text, "1/2");
  ui->ShowWarning(true);
  EXPECT_TRUE(ui->object()->FindChild("EscapeWarning")->activeSelf());
}

TEST_F(CanvasScan, BossBarStacksFourSegments) {
  Object* blood = Ui("BossBlood");
  for (int i = 0; i < 4; ++i) Object::Create("slider_" + std::to_string(i), blood)->AddComponent<engine::canvas::Slider>();
  Ui("BossName", blood)->AddComponent<engine::canvas::Text>();
  Ui("SliderCount", blood)->AddComponent<engine::canvas::Text>();
  auto* bar = blood->AddComponent<BossKingBlood>();
  // The maximum stands for 100 points, shared by four segments of 25 each.
  bar->Init(1000, "KING");
  EXPECT_EQ(Object::FindByName("BossName")->GetComponent<engine::canvas::Text>()->text, "KING");
  EXPECT_EQ(bar->CountText(), "X3");
  struct Case {
    float hp;
    float s0, s1, s2, s3;
    const char* count;
  };
  // Each case starts from a full bar; hit points above the maximum show a full bar.
  for (const Case& c : {Case{600, 25, 25, 10, 0, "X2"}, Case{1000, 25, 25, 25, 25, "X3"}, Case{800, 25, 25, 25, 5, "X3"},
                        Case{300, 25, 5, 0, 0, "X1"}, Case{100, 10, 0, 0, 0, "X0"}, Case{0, 0, 0, 0, 0, "X0"},
                        Case{1200, 25, 25, 25, 25, "X3"}}) {
    bar->Init(1000, "KING");
    // 600 of 1000 is 60 points, which fill the segments from the first on as 25, 25, 10 and 0. The
    // count gives the segments left beneath the one now draining: X2 for 600, X1 for 300, and X3
    // for a full bar.
    bar->Cur(c.hp);
    EXPECT_FLOAT_EQ(bar->Segment(0)->value(), c.s0) << c.hp;
    EXPECT_FLOAT_EQ(bar->Segment(1)->value(), c.s1) << c.hp;
    EXPECT_FLOAT_EQ(bar->Segment(2)->value(), c.s2) << c.hp;
    EXPECT_FLOAT_EQ(bar->Segment(3)->value(), c.s3) << c.hp;
    EXPECT_EQ(bar->CountText(), c.count) << c.hp;
  }
}

TEST_F(CanvasScan, BossUiFollowsTheBossEventsAndShowsTheAxeTwoSeconds) {
  Object* boss = engine::Resources::Instantiate("battleui/BossUI");
  ASSERT_NE(boss, nullptr);
  auto* mgr = boss->GetComponent<BossUIMgr>();
  ASSERT_NE(mgr->KingBlood(), nullptr);
  R::Send(EventText::ShowBossHPBar, false);
  EXPECT_FALSE(boss->activeSelf());
  R::Send(EventText::ShowBossHPBar, true);
  R::Send(EventText::InitBossHP, 1000.0f);
  // The same 600 of 1000 as in the segment test, this time arriving through the events, so the
  // count must again be X2.
  R::Send(EventText::SetBossHPBar, 600.0f);
  EXPECT_EQ(mgr->KingBlood()->CountText(), "X2");
  EXPECT_EQ(Object::FindByName("SliderCount")->GetComponent<engine::canvas::Text>()->text, "X2");
  Object* axe = boss->FindChild("Axe");
  R::Send(EventText::ShowAxe);
  EXPECT_TRUE(axe->activeSelf());
  StepFor(1.0);
  // The second event falls within the first one's two seconds and must not extend them. At the
  // check 2.05 s have passed since the first but only 1.05 s since the second.
  R::Send(EventText::ShowAxe);
  StepFor(1.05);
  EXPECT_FALSE(axe->activeSelf()) << "hidden 2 s after the first";
}

TEST_F(CanvasScan, TypedTextCompletesOnTheFirstTapAndEndsTheIntroductoryLevel) {
  Object* pop = Ui("TextPop");
  Ui("Text", pop)->AddComponent<engine::canvas::Text>();
  auto* effect = pop->AddComponent<TextPopEffect>();
  // Marks the text as the one that ends the introductory level; the saved progress checked at the
  // end depends on it.
  effect->m_enterFirst = true;
  auto* text = Object::FindByName("Text")->GetComponent<engine::canvas::Text>();
  effect->ShowTextContent("abcdef");
  // One letter is out after 0.25 s and the second by 0.35 s, so the tap comes with four letters
  // still to be typed.
  StepFor(0.25);
  EXPECT_EQ(text->text, "a");
  StepFor(0.1);
  EXPECT_EQ(text->text, "ab");
  effect->OnPointerClick({});
  EXPECT_EQ(text->text, "abcdef");
  // Long enough for further letters: typing that was still running would replace the full text
  // with a shorter one.
  StepFor(0.3);
  EXPECT_EQ(text->text, "abcdef") << "no more typing after the tap";
  effect->OnPointerClick({});  // later taps do nothing
  // The level ends some time after the text is complete, not on the tap. By then level 1 is saved
  // with status 2 and three stars, level 2 has status 1 and the menu is the next scene.
  StepFor(3.1);
  SaveManager& save = SaveManager::Instance();
  EXPECT_EQ(save.loadLevelStatusForLevel(1), 2);
  EXPECT_EQ(save.loadLevelStarForLevel(1), 3);
  EXPECT_EQ(save.loadLevelStatusForLevel(2), 1);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "MenuScene");
}

}  // namespace
