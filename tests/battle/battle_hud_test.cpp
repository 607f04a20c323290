// The battle HUD on the shipped package, driven by touches and by the events
// of a fake player controller that records what the HUD tells it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_mediator.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "combat/economy_fixture.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_model.h"
#include "engine/assets.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Battle.h"

namespace {

using R = GlobalEventRegistry;
using T = EN_WeaponTakeType;

void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// The HUD is opened for real and the fixture plays the player controller: it answers the HUD's
// questions about weapon data and running, and records its orders. Tests call the HUD's touch
// methods directly or send the events a player would send, then compare the log, the shot times
// and the widgets.
class BattleHud : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    engine::Random::InitState(5);
    // The tests need the real mediator behind the HUD, so no recording implementation is put in
    // GUIManager here.
    GUIManager::SetImpl(nullptr);
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
    // The mediator is registered under the class name stored in the HUD's UI entry, so that
    // opening the screen by that entry can create it.
    engine::ComponentRegistry::Register<BattleMediator>(UINames::BATTLE_UI.mediatorClass);
    LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
    // The HUD's clock starts from the time column: level 2 has 75 s, shown as 1 : 15, and level 3
    // has 0 s for the time-out at the start.
    Replace("level", "campaign levels\nID,time,level_mode\n1,60,1\n2,75,1\n3,0,1\n");
    GlobalData::levelNum(2);
    SaveManager::Instance().SetGuideId(888);
    // The order matters: the weapon ids must be in the profile before initAll reads it, and Gun
    // changes the weapon data that exists only after initAll.
    Loadout(1101001, 1201001);
    player_ = engine::Object::Create("Police");
    data_ = player_->AddComponent<PlayerData>();
    data_->initAll(profile().P_playerData, profile().P_weaponData);
    Gun(10, 0.5f);
    R::RegisterAnswer<engine::Handle<PlayerData>>(EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
                                                  [this] { return engine::Handle<PlayerData>(data_); });
    // The flag is read when the HUD asks, so a test can change running_ in the middle of a battle.
    R::Register(EventName::RUNSTATE, EventOwner(this), MethodTag("run"), [this] { return running_; });
    R::Register(EventName::FIRE, EventOwner(this), MethodTag("fire"), [this] { shots_.push_back(Now()); });
    R::Register(EventName::FIREUP, EventOwner(this), MethodTag("fireup"), [this] { Log("FireUp"); });
    R::Register(EventName::CROUCH, EventOwner(this), MethodTag("crouch"),
                [this](bool in) { Log(in ? "Crouch(true)" : "Crouch(false)"); });
    R::Register(EventName::RELOADCLIP, EventOwner(this), MethodTag("reload"), [this](int) { Log("ReloadClip"); });
    R::Register(EventName::SWAPWEAPON, EventOwner(this), MethodTag("swap"),
                [this](int slot) { Log("SwapWeapon(" + std::to_string(slot) + ")"); });
    R::Register(EventName::SHOWPLAYER, EventOwner(this), MethodTag("show"), [this](bool) { Log("ShowPlayer"); });
    R::Register(EventName::OPENSNIPEGLASS, EventOwner(this), MethodTag("glass"),
                [this](bool open) { Log(open ? "Glass(true)" : "Glass(false)"); });
    R::Register(EventName::GAMEFAIL_NODEAD, EventOwner(this), MethodTag("nodead"), [this] { ++timeOuts_; });
    R::Register(EventName::GAMEFAIL_ROLEDEAD, EventOwner(this), MethodTag("dead"), [this] { ++deaths_; });
    R::Register(EventName::LEFTMOVE, EventOwner(this), MethodTag("left"), [this] { Log("LeftMove"); });
    R::Register(EventName::RIGHTMOVE, EventOwner(this), MethodTag("right"), [this] { Log("RightMove"); });
  }

  // Weapon ids (id x 1000 + level) of slot 0 and slot 1; each with a magazine of 30 (sniper 3).
  void Loadout(int main, int sub) {
    auto& pdm = PlayerDataManager::GetInstance();
    pdm.P_weaponData[0].m_weaponID = main;
    pdm.P_weaponData[1].m_weaponID = sub;
    for (int slot = 0; slot < 2; ++slot) {
      auto w = std::make_unique<HeroWeaponData>();
      // The third digit from the end of the weapon id tells the sniper: 1201001 / 1000 = 1201, %
      // 1000 = 201, / 100 = 2, so the magazine is 3. For 1101001 the result is 1 and slot 0 gets
      // 30. Slot 1 gets 3 whatever its id, which the swap test uses to recognise it.
      w->Weapon_magazine_size(slot == 0 && main / 1000 % 1000 / 100 == 2 ? 3 : (slot == 1 ? 3 : 30));
      pdm.m_weaponData[static_cast<size_t>(slot)] = std::move(w);
    }
  }
  // Changes the weapon in use. The rate is in shots per second, so 10 means one shot every 0.1 s.
  // The last three values set the crosshair's limit and its steps outwards and back; the crosshair
  // test works them out.
  void Gun(float rate, float accuracy) {
    HeroWeaponData* w = data_->WeaponData();
    ASSERT_NE(w, nullptr);
    w->Weapon_fire_rate(rate);
    w->Weapon_accuracy(accuracy);
    w->Weapon_reload_speed(1);
    w->para_2 = 2;
    w->increase_spped = 20;
    w->decrease_speed = 10;
  }
  // The three frames let the screen finish opening before anything is read from it. The method
  // returns a value, so it cannot use an ASSERT macro; it returns null when the HUD is not there,
  // and each caller checks that.
  BattleMediator* Open(int mainIndex = 1, int backType = 0) {
    auto d = std::make_shared<ProxyData>();
    d->mainIndex = mainIndex;
    d->backType = backType;
    GUIManager::Call(UINames::BATTLE_UI, true, d);
    Step(3);
    auto* m = dynamic_cast<BattleMediator*>(GUIManager::GetMediator(UINames::BATTLE_UI));
    EXPECT_NE(m, nullptr);
    press_ = Now();
    return m;
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double s) { engine::World::Get().StepFor(s, 1.0 / 60.0); }
  double Now() const { return engine::Time::time(); }
  void Log(std::string s) { log_.push_back(std::move(s)); }
  bool Logged(const std::string& s) const { return std::find(log_.begin(), log_.end(), s) != log_.end(); }
  Battle::UI_Battle* View(BattleMediator* m) { return m->view(); }

  engine::Object* player_ = nullptr;
  PlayerData* data_ = nullptr;
  bool running_ = false;
  std::vector<double> shots_;
  std::vector<std::string> log_;
  int timeOuts_ = 0, deaths_ = 0;
  double press_ = 0;
};

TEST_F(BattleHud, CountdownRunsFrom115Through059ToTheTimeOut) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* text = View(m)->m_battleTopCom->m_timeCountDown.get();
  EXPECT_EQ(text->text(), "1 : 15");
  // Counts changes of the seconds field instead of time, so it does not matter where in a frame a
  // tick falls. From 15 down to 0 are 15 changes, and the wrap to 59 is the sixteenth.
  for (int ticks = 0; ticks < 16;) {
    const int before = m->second;
    Step();
    ticks += m->second != before;
  }
  EXPECT_EQ(text->text(), "0 : 59");
  EXPECT_EQ(GameStatistics::GetCostTime(), 16);
  EXPECT_EQ(timeOuts_, 0);
  // The remaining 59 s and one more. The clock stays at zero for that last second and the time-out
  // is not sent again, while the cost time stops at the full 75 s.
  StepFor(60);
  EXPECT_EQ(text->text(), "0 : 00");
  EXPECT_EQ(timeOuts_, 1);
  EXPECT_EQ(GameStatistics::GetCostTime(), 75);
}

// After 1.5 s the clock shows 14. The 10 s frame takes off one second only, and each short frame
// after it takes one more until the clock agrees with game time: about 11.5 s have passed, 11
// whole seconds, and 15 - 11 = 4.
TEST_F(BattleHud, CountdownCatchesUpOneSecondPerFrameAfterALongFrame) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  StepFor(1.5);
  ASSERT_EQ(m->second, 14);
  engine::World::Get().StepFrames(1, 10.0);  // one long frame
  EXPECT_EQ(m->second, 13);
  for (int expect = 12; expect >= 4; --expect) {
    Step();
    EXPECT_EQ(m->second, expect);
  }
  Step(3);
  EXPECT_EQ(m->second, 4);  // caught up with game time again
}

// The level is changed before Open because the HUD takes its time when it opens. The time-out is
// sent during the opening, and the 3 s after it show that a clock at zero does not send it again.
TEST_F(BattleHud, LevelTimeZeroTimesOutAtOnceAndTheClockStaysAtZero) {
  GlobalData::levelNum(3);
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(View(m)->m_battleTopCom->m_timeCountDown->text(), "0 : 00");
  EXPECT_EQ(timeOuts_, 1);
  StepFor(3);
  EXPECT_EQ(View(m)->m_battleTopCom->m_timeCountDown->text(), "0 : 00");
  EXPECT_EQ(timeOuts_, 1);
}

TEST_F(BattleHud, HitPointsFeedTheStatisticsAndReportDeath) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* bar = View(m)->m_battleTopCom->m_hpProg.get();
  EXPECT_DOUBLE_EQ(bar->value(), 100);
  EXPECT_EQ(GameStatistics::GetHpPercent(), 100);
  // The event carries hit points and not a share, so the value is taken from m_maxHP; the
  // statistics receive the percentage, 25.
  R::Send(EventName::UPDATEPROGRESS, m->m_maxHP * 0.25f);
  EXPECT_EQ(GameStatistics::GetHpPercent(), 25);
  Step(2);
  EXPECT_TRUE(View(m)->m_playerHurtEffect->visible());  // low health keeps the overlay on
  R::Send(EventName::UPDATEPROGRESS, 0.0f);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(deaths_, 1);
  // A false value is written into the statistics on purpose. SETPLAYERHP has to replace it with
  // the HUD's own current value, which is 0 after the death.
  GameStatistics::setHpPercent(77);
  R::Send(EventName::SETPLAYERHP);
  EXPECT_EQ(GameStatistics::GetHpPercent(), 0);
}

// At 10 shots per second the shots are 0.1 s apart, and the first one waits 0.2 s for the player
// to stand up. That puts them at 0.2, 0.3 and 0.4 s, all within the 0.45 s stepped here.
TEST_F(BattleHud, RifleShotsLeaveAtTheWeaponRateAndReleaseCrouches) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->WeaponTakeType(), T::e_Carbine);
  const double t0 = Now();
  m->FirePress();
  EXPECT_TRUE(Logged("Crouch(false)"));  // the first step only stands up
  EXPECT_TRUE(shots_.empty());
  StepFor(0.45);
  ASSERT_GE(shots_.size(), 3u);
  // Frames of 1/60 s: each shot leaves in the frame that reaches its time.
  const double frame = 1.0 / 60.0 + 1e-6;
  // The allowance grows by one frame per shot, because each delay ends at the next frame and the
  // lost parts of a frame add up. The 1e-6 covers rounding.
  EXPECT_NEAR(shots_[0] - t0, 0.2, frame);
  EXPECT_NEAR(shots_[1] - t0, 0.3, 2 * frame);
  EXPECT_NEAR(shots_[2] - t0, 0.4, 3 * frame);
  EXPECT_EQ(m->m_currentBullet, 30 - static_cast<int>(shots_.size()));
  EXPECT_EQ(View(m)->m_mainGunCom->m_bullets->text(), std::to_string(m->m_currentBullet) + "/30");
  // The log is emptied so that the release can be compared as a whole, including the order of its
  // two events.
  log_.clear();
  m->FireRelease();
  EXPECT_EQ(log_, (std::vector<std::string>{"FireUp", "Crouch(true)"}));
  const size_t n = shots_.size();
  // Half a second is five times the interval between shots, so a burst that went on after the
  // release would show.
  StepFor(0.5);
  EXPECT_EQ(shots_.size(), n);
}

TEST_F(BattleHud, GiveUpFireEndsTheBurstOnceAndRunningRefusesShots) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // Marks the player as already standing, which skips the step that delays the first shot.
  m->m_isCrouch = false;
  m->FirePress();
  EXPECT_EQ(shots_.size(), 1u);  // standing already: the first shot at the touch
  R::Send(EventName::GIVEUPFIRE);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "FireUp"), 1);
  StepFor(0.5);
  EXPECT_EQ(shots_.size(), 1u);
  // GIVEUPFIRE has already ended the burst, so lifting the finger afterwards must not send a
  // second FireUp.
  m->FireRelease();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "FireUp"), 1);
  running_ = true;
  m->m_isCrouch = false;
  m->FirePress();
  // The touch is held for several shot intervals while RUNSTATE answers true, so a refusal that
  // covered just the first shot would be noticed.
  StepFor(0.5);
  EXPECT_EQ(shots_.size(), 1u);
  m->FireRelease();
}

// The scope needs 0.5 s, then one shot follows each second at the rate of 1. Three shots empty the
// magazine of 3, after which the HUD brings the player back, closes the glass and asks for a
// reload.
TEST_F(BattleHud, SniperScopeRoutineShootsAtHalfOneAndAHalfAndTwoAndAHalfSeconds) {
  Loadout(1201001, 1101001);
  Gun(1, 0.5f);
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->WeaponTakeType(), T::e_Snipe);
  ASSERT_EQ(m->m_currentBullet, 3);
  const double t0 = engine::Time::realtimeSinceStartup();
  std::vector<double> real;
  // Shots are timed on the real clock here, with a handler beside the fixture's own. It writes
  // into a local vector, so it has to be unregistered before the test ends.
  R::Register(EventName::FIRE, EventOwner(&real), MethodTag("real"),
              [&real] { real.push_back(engine::Time::realtimeSinceStartup()); });
  m->FirePress();
  EXPECT_TRUE(Logged("Crouch(false)"));
  StepFor(2.6);
  ASSERT_EQ(real.size(), 3u);
  const double tick = 1.0 / 60.0 + 1e-6;
  EXPECT_NEAR(real[0] - t0, 0.5, tick);
  EXPECT_NEAR(real[1] - t0, 1.5, 2 * tick);
  EXPECT_NEAR(real[2] - t0, 2.5, 3 * tick);
  // The 2.6 s stop shortly after the third shot, when the player must still be hidden; the 0.8 s
  // that follow cover the return.
  EXPECT_FALSE(Logged("ShowPlayer"));
  StepFor(0.8);
  EXPECT_TRUE(Logged("ShowPlayer"));
  EXPECT_TRUE(Logged("Glass(false)"));
  EXPECT_TRUE(Logged("ReloadClip"));
  EXPECT_EQ(real.size(), 3u);
  R::Unregister(EventName::FIRE, EventOwner(&real), MethodTag("real"));
}

// The release at 0.3 s comes before the scope is ready at 0.5 s. The following second goes well
// past that moment, so a shot left waiting would have been fired. The player still goes back into
// cover.
TEST_F(BattleHud, SniperReleasedBeforeTheScopeIsReadyFiresNothing) {
  Loadout(1201001, 1101001);
  Gun(1, 0.5f);
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  m->FirePress();
  StepFor(0.3);
  m->FireRelease();
  StepFor(1);
  EXPECT_TRUE(shots_.empty());
  EXPECT_TRUE(Logged("Crouch(true)"));
}

TEST_F(BattleHud, SwapsAreRefusedAtTheWrongMoments) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  m->MainGunClick();  // already selected
  EXPECT_FALSE(Logged("SwapWeapon(0)"));
  // The click only asks for the swap. The fixture does not carry it out, so the test sends the
  // player's two replies itself, first for the start and then for the finish.
  m->SubGunClick();
  EXPECT_TRUE(Logged("SwapWeapon(1)"));
  R::Send(EventName::UICHANGEWEAPON);
  m->MainGunClick();  // within 0.2 s of the swap start
  EXPECT_FALSE(Logged("SwapWeapon(0)"));
  R::Send(EventName::CHANGEWEAPONFINISH);
  EXPECT_EQ(View(m)->m_subGunCom->m_c1->selectedIndex(), 1);
  EXPECT_EQ(m->m_currentBullet, 3);
  // Outlasts the 0.2 s after the swap start, so the next refusal can be due to nothing but the
  // reload.
  StepFor(0.25);
  R::Send(EventName::UIADDBULLET, 0);
  m->MainGunClick();  // reload running
  EXPECT_FALSE(Logged("SwapWeapon(0)"));
  StepFor(1.1);
  m->MainGunClick();
  EXPECT_TRUE(Logged("SwapWeapon(0)"));
}

// A weapon id of 0 means that the slot is empty. The click handler has to refuse by itself,
// because it is called directly here.
TEST_F(BattleHud, EmptySubSlotShowsItsEmptyPageAndNeverSwaps) {
  Loadout(1101001, 0);
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(View(m)->m_subGunCom->m_c2->selectedIndex(), 1);
  m->SubGunClick();
  EXPECT_FALSE(Logged("SwapWeapon(1)"));
}

TEST_F(BattleHud, ArrowsFollowTheCoverSide) {
  BattleMediator* m = Open(1);
  ASSERT_NE(m, nullptr);
  auto* left = View(m)->m_leftArrowBtn.get();
  auto* right = View(m)->m_rightArrowBtn.get();
  EXPECT_FALSE(left->enabled());
  EXPECT_FALSE(right->enabled());
  // The handler is called without going through the button, so this checks its own guard and not
  // just the disabled widget.
  m->LeftArrowClick();
  EXPECT_FALSE(Logged("LeftMove"));
  struct Case {
    int side;
    bool left, right;
  };
  // Side 3 allows both directions, side 1 only the right and side 2 only the left. A disabled
  // arrow is also dimmed to an alpha of 0.3.
  for (Case c : {Case{3, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    SCOPED_TRACE(c.side);
    R::Send(EventName::RUNSIDE, c.side);
    EXPECT_EQ(left->enabled(), c.left);
    EXPECT_EQ(right->enabled(), c.right);
    EXPECT_FLOAT_EQ(left->GetChild("n3")->alpha(), c.left ? 1.0f : 0.3f);
  }
  R::Send(EventName::RUNSIDE, 3);
  m->LeftArrowClick();
  EXPECT_TRUE(Logged("LeftMove"));
  R::Send(EventName::UILEFTMOVE);
  // As soon as the move starts, both arrows are off, so no second move can be asked for until
  // RUNSIDE reports the new side.
  EXPECT_FALSE(left->enabled());
  EXPECT_FALSE(right->enabled());
}

TEST_F(BattleHud, CrosshairSpreadsToItsLimitAndRecovers) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* right = View(m)->m_fireCrosshairCom->m_fireRight.get();
  const float rest = right->x();
  EXPECT_FLOAT_EQ(m->GetCrossHairDistance(), 0);
  EXPECT_FLOAT_EQ(R::Ask(EventName::GETCROSSHAIRDISTANCE), 0);
  m->m_isCrouch = false;
  m->FirePress();
  // Limit M = (1 - 0.5) * 2 * 0.5 * 50 = 25; one physics step spreads 20 * 50 * 0.02 = 20.
  float widest = 0, bloom = 0;
  // Spreading goes in whole steps of 20 and stops once the limit of 25 is reached, so 20 is
  // followed by 40. This is why the widest value may pass the limit, but by less than one step.
  for (int i = 0; i < 60; ++i) {
    Step();
    widest = std::max(widest, right->x() - rest);
    bloom = std::max(bloom, R::Ask(EventName::GETCROSSHAIRDISTANCE));
  }
  EXPECT_GE(widest, 25.0f);
  EXPECT_LT(widest, 25.0f + 20.0f);
  // The distance given to the player is the arm's offset divided by 50, so an offset of 40 reads
  // as 0.8.
  EXPECT_FLOAT_EQ(bloom, widest / 50);
  m->FireRelease();
  StepFor(1);
  // One recovery step is 10 * 50 * 0.02 = 10, half a spreading step, so the arm may come to rest
  // up to that far from its start.
  EXPECT_LE(std::abs(right->x() - rest), 10.0f);  // back within one recovery step
  EXPECT_FALSE(View(m)->m_fireCrosshairCom->m_crossFireHit->visible());
}

TEST_F(BattleHud, FullAccuracyNeverMovesTheArms) {
  // With an accuracy of 1 the factor (1 - accuracy) makes the spread limit 0, whatever the other
  // values are.
  Gun(10, 1.0f);
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* left = View(m)->m_fireCrosshairCom->m_fireLeft.get();
  auto* hit = View(m)->m_fireCrosshairCom->m_crossFireHit.get();
  const float x = left->x(), w = hit->width();
  m->m_isCrouch = false;
  m->FirePress();
  StepFor(1);
  EXPECT_FLOAT_EQ(left->x(), x);
  EXPECT_FLOAT_EQ(hit->width(), w);
  m->FireRelease();
}

TEST_F(BattleHud, CombosFeedTheStatisticsAndHeadShotsShowTheirPage) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* page = View(m)->m_headshotCom->m_c1;
  const int heads = GameStatistics::GetHitHeadCount();
  struct Kill {
    int head, count, headRun, page;
  };
  // Read as head-shot flag, combo, head shots in a row, page. A plain kill starts the combo
  // without a head-shot run, and the two head shots after it raise both numbers and show page 0.
  for (Kill k : {Kill{0, 1, 0, 1}, Kill{1, 2, 1, 0}, Kill{1, 3, 2, 0}}) {
    R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(), k.head);
    EXPECT_EQ(m->m_commboCount, k.count);
    EXPECT_EQ(m->m_headCount, k.headRun);
    EXPECT_EQ(page->selectedIndex(), k.page);
  }
  // Head shots are counted with the kill itself, not by the HUD.
  EXPECT_EQ(GameStatistics::GetHitHeadCount(), heads);
  EXPECT_EQ(GameStatistics::GettMaxCommboCount(), 3);
  // Nine more plain kills bring the combo from 3 to 12.
  for (int i = 4; i <= 12; ++i) R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(), 0);
  EXPECT_EQ(page->selectedIndex(), 7);
  EXPECT_EQ(View(m)->m_commboKillCom->m_c1->selectedIndex(), 1);
  EXPECT_EQ(View(m)->m_commboKillCom->m_killCount->text(), "12");
  // The combo window (the package's 5 s) runs from the last kill.
  StepFor(4.5);
  EXPECT_EQ(m->m_commboCount, 12);
  R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(), 0);
  StepFor(4.5);
  EXPECT_EQ(m->m_commboCount, 13);
  // 5.5 s after the thirteenth kill the window of 5 s is over. The running combo falls to 0 but
  // the best one in the statistics stays.
  StepFor(1);  // now it ends
  EXPECT_EQ(m->m_commboCount, 0);
  EXPECT_FALSE(View(m)->m_commboKillCom->visible());
  EXPECT_EQ(GameStatistics::GettMaxCommboCount(), 13);
}

// Ids 8888, 5001 and 5002 each have their own counter on the HUD, and amounts of one kind add up,
// 5 + 3 = 8. Another id such as 1234 is kept in the drop data without changing the item text, and
// an amount of 0 changes nothing.
TEST_F(BattleHud, DropCountersByKind) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* top = View(m)->m_battleTopCom.get();
  auto& drops = DropItemDataManger::Instance();
  R::Send(EventName::DROPITEM, DropItem(8888, 5));
  EXPECT_EQ(top->m_diamonDropTxt->text(), "5");
  R::Send(EventName::DROPITEM, DropItem(8888, 3));
  EXPECT_EQ(top->m_diamonDropTxt->text(), "8");
  EXPECT_TRUE(top->m_diamonDrop->visible());
  R::Send(EventName::DROPITEM, DropItem(5001, 2));
  EXPECT_EQ(top->m_killDropTxt->text(), "2");
  R::Send(EventName::DROPITEM, DropItem(5002, 1));
  EXPECT_EQ(top->m_headshotDropTxt->text(), "1");
  R::Send(EventName::DROPITEM, DropItem(1234, 1));
  EXPECT_EQ(drops.GetDropItemNumByType(1234), 1);
  R::Send(EventName::DROPITEM, DropItem(5001, 0));  // ignored
  EXPECT_EQ(drops.GetDropItemNumByType(5001), 2);
  EXPECT_EQ(top->m_itemDropTxt->text(), "0");
}

TEST_F(BattleHud, BossBarTweensToTheShareOfItsMaximum) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* bar = View(m)->m_bossHPProg.get();
  EXPECT_FALSE(bar->visible());
  // Without a maximum the share would be a division by zero, so the bar has to keep a finite
  // value.
  R::Send("SetBossHPBar", 50.0f);  // no maximum yet: no meaningless value
  EXPECT_TRUE(std::isfinite(bar->value()));
  R::Send("ShowBossHPBar", true);
  R::Send("InitBossHP", 200.0f);
  EXPECT_TRUE(bar->visible());
  EXPECT_DOUBLE_EQ(bar->value(), 100);
  R::Send("SetBossHPBar", 50.0f);
  // The bar moves to its new value by a tween, so it is read after 0.3 s: 50 of 200 is 25 percent.
  StepFor(0.3);
  EXPECT_NEAR(bar->value(), 25, 1e-6);
}

// The trigger is still held when the HUD closes, so its repeating fire has to end with the screen
// and not with a release.
TEST_F(BattleHud, ClosedHudHearsNothingAndFiresNothing) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  m->m_isCrouch = false;
  m->FirePress();  // held while a camera sequence closes the HUD
  GUIManager::Call(UINames::BATTLE_UI, false);
  const size_t shots = shots_.size();
  StepFor(1);
  EXPECT_EQ(shots_.size(), shots);
  Step(3);
  R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(), 1);
  // The mediator can still be read after closing; the revive test goes on using the same one. Its
  // combo stays at 0 because its handlers are gone.
  EXPECT_EQ(m->m_commboCount, 0);
  EXPECT_EQ(static_cast<int>(R::Ask(EventName::UIWeaponType)), 0);
}

TEST_F(BattleHud, ReviveAfterATimeOutReopensTheHudWithItsBattle) {
  // The manager must exist before the loss, because it is the one that closes the HUD on
  // GAMEFAIL_NODEAD and opens it again on RESURGENCE.
  auto& mode = GameModeManager::Instance();
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  R::Send(EventName::DROPITEM, DropItem(8888, 4));
  R::Send(EventName::GAMEFAIL_NODEAD);
  Step(3);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  EXPECT_TRUE(PlayerDataManager::GetInstance().m_IsGameOver);
  R::Send(EventName::RESURGENCE);
  Step(3);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BATTLE_UI));
  EXPECT_FALSE(PlayerDataManager::GetInstance().m_IsGameOver);
  // The reopened HUD starts with a full magazine, but the drops collected before the loss are
  // still there.
  EXPECT_EQ(m->m_currentBullet, 30);
  EXPECT_EQ(DropItemDataManger::Instance().GetDropItemNumByType(8888), 4);
  // The HUD hears the battle again.
  R::Send(EventName::ENEMYDEAD_SHOW, engine::Handle<EnemyModel>(), 0);
  EXPECT_EQ(m->m_commboCount, 1);
  (void)mode;
}

}  // namespace

namespace {

TEST_F(BattleHud, ReviveAfterTheClockRanOutKeepsItAtZeroWithoutASecondLoss) {
  GameModeManager::Instance();
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  // The clock is set by hand to 2 s, which saves stepping through the whole 75 s of the level.
  m->minute = 0;
  m->second = 2;
  StepFor(2.5);
  ASSERT_EQ(timeOuts_, 1);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  R::Send(EventName::RESURGENCE);
  Step(3);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BATTLE_UI));
  // The reopened HUD finds its clock at zero. It must not treat that as a new time-out, or the
  // revived battle would be lost again at once.
  StepFor(3);
  EXPECT_EQ(View(m)->m_battleTopCom->m_timeCountDown->text(), "0 : 00");
  EXPECT_EQ(timeOuts_, 1);
  // A second revive without a new loss reopens nothing more.
  GUIManager::Call(UINames::BATTLE_UI, false);
  // The loss was used up by the first revive, so this one finds nothing to bring back although the
  // HUD is closed.
  R::Send(EventName::RESURGENCE);
  Step(3);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
}

TEST_F(BattleHud, FadeClickAfterItsTransitionSavesTheIntroLevelAndReturnsToMenu) {
  BattleMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* fade = View(m)->m_battleFade.get();
  R::Send(std::string_view("ShowFade"));
  Step();
  ASSERT_TRUE(fade->visible());
  // FadeClick resets the cost time to 0, so a 42 that is still there proves that a click was
  // ignored.
  GameStatistics::setCostTime(42);
  // A click during the transition is ignored.
  if (fade->m_t0 && fade->m_t0->playing()) {
    m->FadeClick();
    EXPECT_EQ(GameStatistics::GetCostTime(), 42);
    EXPECT_NE(GlobalData::Instance().m_nextScene, "Menu");
  }
  StepFor(5);
  ASSERT_FALSE(fade->m_t0 && fade->m_t0->playing());
  m->FadeClick();
  EXPECT_EQ(GameStatistics::GetCostTime(), 0);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  // The records are stored, not only held: a fresh read sees them.
  SaveManager& save = SaveManager::Instance();
  // Emptying the groups held in memory forces the following reads to come from the stored data.
  // The click has to leave level 1 with status 2 and three stars, and level 2 with status 1.
  save.ModeGroup.clear();
  EXPECT_EQ(save.loadLevelStatusForLevel(1), 2);
  EXPECT_EQ(save.loadLevelStarForLevel(1), 3);
  EXPECT_EQ(save.loadLevelStatusForLevel(2), 1);
  // The HUD stays for 0.5 s of real time, then the scene switches.
  StepFor(0.4);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BATTLE_UI));
  // 0.4 s and 0.2 s together make 0.6 s, just past the 0.5 s after which the HUD closes. The 3 s
  // after that leave time for the scene change.
  StepFor(0.2);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  StepFor(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
}

}  // namespace
