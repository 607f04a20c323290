// The HUD widgets of the older canvas layer, each on a small canvas of its
// own: the hit-point bar, the countdown, the combo window, the warnings, the
// off-screen tips and the kill pictures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/battle_flow_components.h"
#include "battle/canvas_hud.h"
#include "battle/game_statistics.h"
#include "combat/combat_components.h"
#include "combat/economy_fixture.h"
#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/ui/hp_progress_update.h"
#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/installed_fake.h"

namespace {

using R = GlobalEventRegistry;
using engine::Object;
using engine::canvas::Image;
using engine::canvas::Text;

// The table is cleared before loading, so rows loaded earlier do not stay beside the test's own.
// The reader is a reference to the shared table, so a widget created afterwards reads the new
// rows.
void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// Each test builds the few named objects its widget needs, sends events as the battle would, and
// reads the result from the widget or from these counters. The listeners record what a widget
// sends on, so a test can also prove that nothing was sent.
class CanvasHud : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // A fixed seed makes the random draws the same on every run.
    engine::Random::InitState(3);
    RegisterCombatComponents();
    RegisterBattleFlowComponents();
    testing_support::InstallFake<combat::BattleStatistics>(statistics_);
    R::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("codes"), [this](int c) { codes_.push_back(c); });
    R::Register(EventName::GAMEFAIL_NODEAD, EventOwner(this), MethodTag("nodead"), [this] { ++timeOuts_; });
    R::Register(EventName::GAMEFAIL_ROLEDEAD, EventOwner(this), MethodTag("dead"), [this] { ++deaths_; });
    // The enemy handle is dropped and the two numbers are kept, so a test can compare the whole
    // sequence with plain pairs.
    R::Register(EventName::ENEMYDEAD_SHOW2, EventOwner(this), MethodTag("show2"),
                [this](engine::Handle<EnemyModel>, int head, int count) { show2_.emplace_back(head, count); });
  }
  // Both helpers advance the world in frames of 1/60 s; Step counts frames and StepFor counts
  // seconds, so StepFor(0.25) is about 15 frames.
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double s) { engine::World::Get().StepFor(s, 1.0 / 60.0); }
  static Object* Ui(const char* name, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<engine::canvas::RectTransform>();
    return o;
  }
  // A player whose battle record answers GETPLAYERDATA.
  float AnswerPlayer() {
    auto* data = Object::Create("Police")->AddComponent<PlayerData>();
    data->initAll(profile().P_playerData, profile().P_weaponData);
    // The widget asks for the player through this event, so the answer has to be registered before
    // the widget's first step.
    R::RegisterAnswer<engine::Handle<PlayerData>>(EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
                                                  [data] { return engine::Handle<PlayerData>(data); });
    // Returned as a float so that expressions such as 37 / max in the test are not integer
    // divisions.
    return static_cast<float>(data->HeroData1()->GetHeroMaxHP());
  }

  BattleStatisticsService statistics_;
  std::vector<int> codes_;
  std::vector<std::pair<int, int>> show2_;
  int timeOuts_ = 0, deaths_ = 0;
};

// The bar gets its maximum from the player's answer and afterwards follows the values sent with
// UPDATEPROGRESS. One bar is used throughout, so each block below starts from the hit points the
// previous one left.
TEST_F(CanvasHud, HitPointBarReportsTheTutorialCodesTheDeathAndTheObjectivePercent) {
  const float max = AnswerPlayer();
  ASSERT_GT(max, 0);
  Object* bar = Ui("hpProgress");
  bar->GetComponent<engine::canvas::RectTransform>()->sizeDelta = {300, 20};
  bar->AddComponent<Image>();
  Ui("hpProgressText")->AddComponent<Text>();
  Object* shine = Ui("ef_xuetiao_guang");
  auto* hp = bar->AddComponent<HPProgressUpdate>();
  Step();
  EXPECT_EQ(hp->m_maxHP, max);
  EXPECT_FALSE(shine->activeSelf()) << "a full bar has no shine";

  struct Case {
    float percent;
    std::vector<int> codes;
  };
  // The cases sit around a boundary: 84 percent sends 43 after 21, while exactly 85 sends 21
  // alone. The case of 50 must stay last, because the shine's position is checked against a
  // half-filled bar.
  for (const Case& c : {Case{84, {21, 43}}, Case{85, {21}}, Case{50, {21, 43}}}) {
    codes_.clear();
    R::Send(EventName::UPDATEPROGRESS, max * c.percent / 100);
    EXPECT_EQ(codes_, c.codes) << c.percent;
    EXPECT_NEAR(bar->GetComponent<Image>()->fillAmount, c.percent / 100, 1e-4);
    EXPECT_NEAR(hp->GetHpPercent(), c.percent, 1e-3);
  }
  EXPECT_TRUE(shine->activeSelf());
  // The position is measured from the bar's left end: a width of 300 filled to 0.5 puts the shine
  // at 150.
  EXPECT_NEAR(shine->transform().localPosition().x, 300 * 0.5f, 1e-3) << "at the filled end";
  R::Send(EventName::UPDATEPROGRESS, 37.0f);
  EXPECT_EQ(Object::FindByName("hpProgressText")->GetComponent<Text>()->text, "37/" + std::to_string(static_cast<int>(max)));
  R::Send(EventName::SETPLAYERHP);
  // The percentage is cut to a whole number, not rounded: with a maximum of 120, 37 points are
  // 30.8 percent and are stored as 30.
  EXPECT_EQ(GameStatistics::GetHpPercent(), static_cast<int>(37 / max * 100));

  EXPECT_EQ(deaths_, 0);
  // Zero hit points report the death once and also blank the maximum in the label, which is why
  // the text is "0/0" and not "0/" with the maximum.
  R::Send(EventName::UPDATEPROGRESS, 0.0f);
  EXPECT_EQ(deaths_, 1);
  EXPECT_EQ(Object::FindByName("hpProgressText")->GetComponent<Text>()->text, "0/0");
  EXPECT_EQ(bar->GetComponent<Image>()->fillAmount, 0);
}

// Nobody answers GETPLAYERDATA here, so the bar has no hit points to show. That state must not be
// taken for a player at zero, which would end the battle.
TEST_F(CanvasHud, HitPointBarWithoutAPlayerReportsNoDeath) {
  Ui("hpProgress")->AddComponent<HPProgressUpdate>();
  Step(2);
  EXPECT_EQ(deaths_, 0);
}

TEST_F(CanvasHud, CountdownRunsOutOnceAndHidesInTheEndlessMode) {
  Replace("level", "campaign levels\nID,name,time\n1,a,75\n2,b,2\n");
  GlobalData::Instance().m_levelNum = 1;
  Object* parent = Ui("timeCount");
  Object* label = Ui("timeText", parent);
  label->AddComponent<Text>();
  auto* count = label->AddComponent<PlayTimeCount>();
  Step();
  EXPECT_EQ(label->GetComponent<Text>()->text, "1 : 15");
  // 75 s less 16 s leaves 59; the extra 0.05 s keeps the check clear of the frame on which the
  // second changes.
  StepFor(16.05);
  EXPECT_EQ(label->GetComponent<Text>()->text, "0 : 59");
  // GAME_END stores the time spent, 75 - 59 = 16, but does not stop this countdown, which goes on
  // to zero below.
  R::Send(EventName::GAME_END);
  EXPECT_EQ(GameStatistics::GetCostTime(), 16);
  EXPECT_EQ(timeOuts_, 0);
  // By now 76.05 s have passed against a limit of 75, so the label rests at zero and does not go
  // negative.
  StepFor(60);
  EXPECT_EQ(label->GetComponent<Text>()->text, "0 : 00");
  StepFor(3);
  EXPECT_EQ(timeOuts_, 1);
  EXPECT_EQ(count->CountdownText(), "0 : 00");

  // The mode is set before the second widget is created. Its 80 s exceed the level's 75, so a
  // countdown still running in this mode would raise timeOuts_ to 2; the first widget, also still
  // alive, must not report again either.
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  Object* endlessParent = Ui("timeCount2");
  Object* endless = Ui("timeText2", endlessParent);
  endless->AddComponent<Text>();
  endless->AddComponent<PlayTimeCount>();
  StepFor(80);
  EXPECT_FALSE(endlessParent->activeSelf());
  EXPECT_EQ(timeOuts_, 1);
}

TEST_F(CanvasHud, ComboWindowIsFifteenSecondsAfterTheLastKill) {
  Object* combo = Ui("combo");
  combo->AddComponent<Image>();
  Ui("comboText", combo)->AddComponent<Text>();
  Object* bar = Ui("commboProgress", combo);
  bar->AddComponent<Image>();
  auto* status = combo->AddComponent<CommboStatus>();
  Step();
  auto* enemy = Object::Create("enemy")->AddComponent<EnemyModel>();
  // The widget hears ENEMYDEAD_SHOW, updates its combo and sends ENEMYDEAD_SHOW2, which the
  // fixture collects in show2_. A head of 1 marks a head shot.
  auto kill = [&](int head) { R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(enemy), head); };

  kill(0);
  StepFor(14);
  // 14 of the 15 seconds are gone, so a fifteenth of the bar is left.
  EXPECT_NEAR(bar->GetComponent<Image>()->fillAmount, 1.0f / 15, 0.01f);
  kill(1);
  EXPECT_EQ(status->m_commboCount, 2) << "a kill 14 s later continues the combo";
  // This is the third kill but the second head shot in a row: the combo becomes 3 while the number
  // sent on to the pictures is 2.
  kill(1);
  EXPECT_EQ(Object::FindByName("comboText")->GetComponent<Text>()->text, "3");
  EXPECT_EQ(GameStatistics::GettMaxCommboCount(), 3);
  // The pictures get the head-shot run when there is one, else the count.
  EXPECT_EQ(show2_, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {1, 2}}));
  StepFor(16);
  EXPECT_EQ(status->m_commboCount, 0);
  EXPECT_EQ(combo->GetComponent<Image>()->color.w, 0) << "the pictures fade out with the window";
  kill(0);
  EXPECT_EQ(status->m_commboCount, 1) << "a kill 16 s later starts again";
}

TEST_F(CanvasHud, WarningsShowTheirPictureAndFadeOverFiveSeconds) {
  Object* o = Ui("waring");
  auto* image = o->AddComponent<Image>();
  auto* warn = o->AddComponent<WaringEffect>();
  Step();
  R::Send(EventName::RPGALERT);
  EXPECT_EQ(image->sprite, warn->rpgWarningImage);
  EXPECT_EQ(image->color.w, 1);
  // The fade is linear: half of the five seconds leaves half of the alpha.
  StepFor(2.5);
  EXPECT_NEAR(image->color.w, 0.5f, 0.02f);
  EXPECT_TRUE(codes_.empty()) << "a rocket sends no tutorial code";

  // The second warning arrives while the first is half faded, and has to swap the picture and
  // start again from full alpha.
  R::Send(EventName::GRENDALERT);
  EXPECT_EQ(image->sprite, warn->grenadeWarningImage);
  EXPECT_EQ(image->color.w, 1);
  R::Send(EventName::GRENADERBOOM);  // no early hide
  StepFor(1.05);
  EXPECT_EQ(codes_, (std::vector<int>{12, 54}));
  // 1.05 s and 4.1 s make 5.15 s since the grenade warning, just past the end of its fade.
  StepFor(4.1);
  EXPECT_EQ(image->color.w, 0);
}

// The enemies are handed out by reference, so one pushed during the test is seen by the widget
// without installing the level again.
struct FakeLevel final : combat::BattleLevel {
  config::CSVReader& GetLevelData() override { return config::ConfigManager::GetCsvData("level"); }
  std::string GetLevelId() override { return "1"; }
  const std::vector<engine::Transform*>& GetActiveEnemys() override { return enemies; }
  std::vector<engine::Transform*> enemies;
};

TEST_F(CanvasHud, OffScreenEnemiesBlinkTheirSideAndABustEnemyChangesThePicture) {
  Object* camera = Object::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  FakeLevel level;
  testing_support::InstallFake<combat::BattleLevel>(level);
  auto enemy = [&](glm::vec3 at, int type) {
    Object* o = Object::Create("enemy");
    o->transform().SetPosition(at);
    o->AddComponent<EnemyModel>()->enemy_type = type;
    level.enemies.push_back(&o->transform());
  };
  Object* tips = Ui("enemyTips");
  Ui("enemyTipsLeft", tips)->AddComponent<Image>();
  Ui("enemyTipsRight", tips)->AddComponent<Image>();
  auto* widget = tips->AddComponent<EnemyLevelTips>();
  // The camera stays at its default pose, so an enemy straight ahead is in view, while one 100
  // units aside at a depth of 10 is far outside it.
  enemy({0, 0, 10}, 1);     // on screen
  enemy({-100, 0, 10}, 1);  // left of it
  Step(2);
  auto* left = Object::FindByName("enemyTipsLeft")->GetComponent<Image>();
  auto* right = Object::FindByName("enemyTipsRight")->GetComponent<Image>();
  EXPECT_EQ(right->color.w, 0);
  EXPECT_EQ(left->sprite, widget->tipSprites[0]);
  EXPECT_GT(left->color.w, 0.9f);
  StepFor(0.6);
  EXPECT_LT(left->color.w, 0.3f) << "the blink falls over 0.7 s of game time";
  // The plain enemy is still on the left as well, so the bust enemy's picture has to win over the
  // plain one on a shared side.
  enemy({-80, 0, 10}, EnemyLevelTips::kBust);
  StepFor(0.25);
  EXPECT_EQ(left->sprite, widget->tipSprites[1]);
  // The level is a local of this test and ends with it, so the context must let go of it first.
  engine::Context::Current().Uninstall<combat::BattleLevel>();

  struct Case {
    float t, alpha;
  };
  // One blink lasts a second: alpha falls from 1 to 0 over 0.7 s and climbs back over 0.3 s. At
  // 0.85 s half of the climb is done, 0.15 / 0.3 = 0.5.
  for (const Case& c : {Case{0, 1}, Case{0.35f, 0.5f}, Case{0.7f, 0}, Case{0.85f, 0.5f}, Case{1.0f, 1}})
    EXPECT_NEAR(EnemyLevelTips::BlinkAlpha(c.t), c.alpha, 1e-4) << c.t;
}

TEST_F(CanvasHud, KillPicturesCountHeadShotsAndPickTheKillPage) {
  Object* o = Ui("hitHead");
  Ui("hitHeadImg", o)->AddComponent<Image>();
  Ui("hitHeadBg", o)->AddComponent<Image>();
  auto* effect = o->AddComponent<HitHeadEffect>();
  ASSERT_EQ(effect->m_imgs.size(), 8u);
  // The test fills in the two pages it expects, so the sprites compared below are known values.
  effect->m_imgs["Dead_7"] = "battleUI/hitDead_7";
  effect->m_imgs["Head_1"] = "battleUI/hitHead_1";
  auto* enemy = Object::Create("enemy")->AddComponent<EnemyModel>();
  enemy->enemy_type = 3;
  const engine::Handle<EnemyModel> h(enemy);
  // No step comes before this event: the widget listens as soon as it is added.
  R::Send(EventName::ENEMYDEAD_SHOW2, h, 0, 12);
  auto* image = Object::FindByName("hitHeadImg")->GetComponent<Image>();
  EXPECT_EQ(image->sprite, "battleUI/hitDead_7") << "counts above 7 show page 7";
  EXPECT_NEAR(image->color.w, 0.8f, 1e-5);
  EXPECT_EQ(image->object()->transform().localScale(), glm::vec3(3.5f));
  EXPECT_EQ(GameStatistics::GetHitHeadCount(), 0);
  R::Send(EventName::ENEMYDEAD_SHOW2, h, 1, 1);
  EXPECT_EQ(image->sprite, "battleUI/hitHead_1");
  EXPECT_EQ(GameStatistics::GetHitHeadCount(), 0) << "counted with the kill, not by the HUD";
  // The picture starts at 3.5 times its size and has shrunk to normal after 0.3 s; by 1.8 s it has
  // faded out.
  StepFor(0.3);
  EXPECT_NEAR(image->object()->transform().localScale().x, 1, 1e-3);
  StepFor(1.5);
  EXPECT_NEAR(image->color.w, 0, 1e-3);
}

}  // namespace
