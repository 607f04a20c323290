// The enemy model by kind: what each kind's death ends or frees, its alert,
// its gun placement and drone effect, the delayed tutorial events, the boss
// hooks the spawner attaches, and the drop counter's tweens.
#include "enemies/battle_fixture.h"

#include "config/config_manager.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/canvas_ui.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "support/installed_fake.h"

namespace {

using testing_support::BattleTest;

class FixedMode final : public EnemyGameMode {
 public:
  explicit FixedMode(int mode) : mode_(mode) {}
  void Init() override {}
  std::int32_t GameMode() override { return mode_; }

 private:
  int mode_;
};

// Stands in for an enemy's behaviour tree and keeps what the model writes to it. Asking for an
// object that was not set gives null, because the map adds an empty entry for a new name.
class Tree final : public EnemyBehaviorTree {
 public:
  void SetEnabled(bool) override {}
  void SetVariable(const char* name, int value) override { vars[name] = value; }
  engine::Object* GetObjectVariable(const char* name) override { return objects[name]; }
  std::map<std::string, int> vars;
  std::map<std::string, engine::Object*> objects;
};

// Counts the calls that close all countdowns, the one marker call these tests look at.
class Markers final : public EnemyMarkers {
 public:
  void NameCreate(EnemyModel&) override {}
  void HideName(EnemyModel&) override {}
  void CloseAllCountDowns() override { ++closed; }
  int closed = 0;
};

// Says that no guide is running and counts the skips, so a test can tell that a death moved the
// tutorial on.
class Guide final : public EnemyGuide {
 public:
  bool isGuide() override { return false; }
  void skipNext() override { ++skipped; }
  int skipped = 0;
};

// A row of table enemy like 1001 but of another kind and with other cells; its id.
std::string AddKind(int kind, const std::map<std::string, std::string>& cells = {}) {
  config::CSVReader& enemy = config::ConfigManager::GetCsvData("enemy");
  // The id comes from the kind and the number of changed cells: kind 12 with none gives 1912, kind
  // 1 with two gives 2101. Two rows of one kind with equally many cells share an id, whatever the
  // cells hold.
  const std::string id = std::to_string(1900 + kind + 100 * static_cast<int>(cells.size()));
  std::string header, row;
  for (const std::string& key : enemy.Keys()) {
    header += (header.empty() ? "" : ",") + key;
    const auto set = cells.find(key);
    // The id and the kind win over anything in cells, then come the given cells, then the value of
    // row 1001, and "-1" where that row has none. Values are joined without quotes, so a cell must
    // not contain a comma.
    const std::string v = key == "enemy_ID"       ? id
                          : key == "enemy_type"   ? std::to_string(kind)
                          : set != cells.end()    ? set->second
                                                  : enemy.getById("1001", key).value_or("-1");
    row += (row.empty() ? "" : ",") + v;
  }
  // The text has one line ahead of the header. RefreshDataDic follows before the id is handed out,
  // since callers look the row up at once.
  enemy.ReadText("added\n" + header + "\n" + row + "\n");
  enemy.RefreshDataDic();
  return id;
}

// Starts with the three enemies of the first wave alive and with counting fakes for the markers
// and the guide. The tests turn one of these bodies into the kind they need and count the events
// its death sends.
class EnemyKindTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    testing_support::InstallFake<EnemyMarkers>(markers_);
    testing_support::InstallFake<EnemyGuide>(guide_);
    GlobalEventRegistry::Register(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("fail"),
                                  [this](engine::Handle<EnemyModel>) { ++failed_; });
    // Adds one for each request to hide the boss bar; requests to show it add nothing.
    GlobalEventRegistry::Register(EventText::ShowBossHPBar, EventOwner(this), MethodTag("bar"),
                                  [this](bool show) { barsOff_ += !show; });
    Arrive();
    StepFor(1.2);
    ASSERT_EQ(Live().size(), 3u);
  }
  void TearDown() override {
    // The fakes are members of this fixture, so they are taken out of the context while they still
    // exist and before the base class tears down the rest.
    engine::Context::Current().Uninstall<EnemyMarkers>();
    engine::Context::Current().Uninstall<EnemyGuide>();
    BattleTest::TearDown();
  }
  // A fighter of the given kind, prepared from its own row.
  EnemyModel* Fighter(int kind) {
    // Reuses the first live body, so the number of enemies stays at three. m_loaded is set by hand
    // after SetData; a test that prepares the body again must set it again.
    EnemyModel* m = Live()[0];
    m->SetData(AddKind(kind));
    m->m_loaded = true;
    return m;
  }
  const DamageInfo fire_{nullptr, DamageType::EnemyFireGround, nullptr, 0};
  Markers markers_;
  Guide guide_;
  int failed_ = 0, barsOff_ = 0;
};

// One death and all it may cause. The numbers are how often each event is expected, so a zero is a
// check as well: that kind must not send it.
struct KindCase {
  const char* name;
  int kind;
  int mode;
  bool endless;
  int failed, won, barsOff, countdowns;
  const char* ownVariable;  // set on the enemy's own tree, with ownValue
  int ownValue;
  int hostageState;  // m_aiState of the freed hostage's tree (-1: untouched)
  bool leavesTheList;
};

class KindOutcome : public EnemyKindTest, public testing::WithParamInterface<KindCase> {};

// Every case gets the same scene, with a hostage linked to the dying enemy's tree. A kind that
// should leave the hostage alone is therefore tested with one in reach.
TEST_P(KindOutcome, TheDeathOfEachKindEndsOrFreesWhatItShould) {
  const KindCase& c = GetParam();
  FixedMode mode(c.mode);
  testing_support::InstallFake<EnemyGameMode>(mode);
  if (c.endless) GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  EnemyModel* m = Fighter(c.kind);
  Tree own, freed;
  EnemyModel* hostage = Live()[1];
  // The hostage gets a tree of its own, and the dying enemy's tree points to it as SurrenderGo.
  // This is the path by which a kidnapper's death finds whom to free.
  hostage->m_behaviorTree = &freed;
  own.objects["SurrenderGo"] = hostage->object();
  m->m_behaviorTree = &own;
  // The base fixture may have counted wins before this death, so only the difference is compared.
  const int wonBefore = won_;
  m->Dead(0, fire_);
  EXPECT_EQ(failed_, c.failed);
  EXPECT_EQ(won_ - wonBefore, c.won);
  EXPECT_EQ(barsOff_, c.barsOff);
  EXPECT_EQ(markers_.closed, c.countdowns);
  if (c.ownVariable) {
    // Comparing the whole map also shows that no other variable was written.
    EXPECT_EQ(own.vars, (std::map<std::string, int>{{c.ownVariable, c.ownValue}}));
  } else {
    EXPECT_TRUE(own.vars.empty());
  }
  EXPECT_EQ(freed.vars.count("m_aiState") ? freed.vars["m_aiState"] : -1, c.hostageState);
  // Three enemies were alive. Two are left when the dead one leaves the list at once, three when
  // its own tree must finish the death first.
  EXPECT_EQ(spawner_->m_enemys.size(), c.leavesTheList ? 2u : 3u);
}

// Kinds 13, 14 and 15 win, hide the bar and reset m_TimeCount only in mode 6 outside the endless
// mode. Kind 20 stays listed with state 4, and kind 12 puts the hostage's tree in state 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindOutcome,
    testing::Values(
        KindCase{"Soldier", 1, 1, false, 0, 0, 0, 0, nullptr, 0, -1, true},
        KindCase{"Hostage", 8, 3, false, 1, 0, 0, 0, nullptr, 0, -1, true},
        KindCase{"EscapingTarget", 9, 4, false, 0, 1, 0, 0, nullptr, 0, -1, true},
        KindCase{"FleeingHostage", 10, 3, false, 1, 0, 0, 0, nullptr, 0, -1, true},
        KindCase{"SurrenderingHostageClosesTheCountdowns", 11, 3, false, 1, 0, 0, 1, nullptr, 0, -1, true},
        KindCase{"KidnapperFreesItsHostage", 12, 3, false, 0, 0, 0, 0, nullptr, 0, 3, true},
        KindCase{"ShieldKingWinsTheBossLevel", 13, 6, false, 0, 1, 1, 0, "m_TimeCount", 0, -1, true},
        KindCase{"CowboyWinsTheBossLevel", 14, 6, false, 0, 1, 1, 0, "m_TimeCount", 0, -1, true},
        KindCase{"BossShooterWinsTheBossLevel", 15, 6, false, 0, 1, 1, 0, "m_TimeCount", 0, -1, true},
        KindCase{"ShieldKingInEndlessWinsNothing", 13, 6, true, 0, 0, 0, 0, nullptr, 0, -1, true},
        KindCase{"ShieldKingOutsideBossModeWinsNothing", 13, 1, false, 0, 0, 0, 0, nullptr, 0, -1, true},
        KindCase{"BombZombieGoesToItsTree", 20, 1, false, 0, 0, 0, 0, "m_aiState", 4, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A kidnapper may have a tree without a hostage or no tree at all. Both deaths must go through as
// usual and take the body off the list.
TEST_F(EnemyKindTest, AKidnapperWithoutAHostageFreesNobody) {
  EnemyModel* m = Fighter(EnemyModel::KIDNAP);
  Tree own;  // no SurrenderGo
  m->m_behaviorTree = &own;
  m->Dead(0, fire_);
  EXPECT_EQ(spawner_->m_enemys.size(), 2u);
  m = Live()[0];
  // The same kind without changed cells gives the same id as before, so this body uses an equal
  // row.
  m->SetData(AddKind(EnemyModel::KIDNAP));
  m->m_behaviorTree = nullptr;  // no tree at all
  m->Dead(0, fire_);
  EXPECT_EQ(spawner_->m_enemys.size(), 3u);  // one of wave 1 left: rows 4 and 5 come
}

// Two paths could report the win here: the boss's own death and the spawner finding its list
// empty. The count must rise by one, not two.
TEST_F(EnemyKindTest, TheLastBossSendsTheWinOnceNotAgainFromTheSpawner) {
  FixedMode mode(EnemyServices::BOSS);
  testing_support::InstallFake<EnemyGameMode>(mode);
  // Killing the three of the first wave brings the second, which has two. One of them dies as it
  // is and the other is turned into the boss, so the boss's death empties the list.
  for (EnemyModel* m : Live()) m->Dead(3, fire_);  // the second wave comes
  StepFor(2.5);
  auto live = Live();
  ASSERT_EQ(live.size(), 2u);
  live[0]->Dead(3, fire_);
  // Read after the other enemy has died, so that only the boss's death is counted.
  const int before = won_;
  EnemyModel* boss = Live()[0];
  boss->SetData(AddKind(EnemyModel::KINGSHIELD));
  boss->Dead(0, fire_);
  EXPECT_TRUE(spawner_->m_enemys.empty());
  EXPECT_EQ(won_ - before, 1);
}

// The explosion effect waits, hidden, under the hit point. On death it is shown and detached,
// because an effect still under the enemy could vanish along with it.
TEST_F(EnemyKindTest, TheDroneHidesItsBodyAndLeavesItsEffectBehind) {
  EnemyModel* m = Fighter(EnemyModel::UAV);
  engine::Object* fx = m->m_ef_expolsion.get();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(fx->parent(), m->m_hitPoint.get());
  // Preparing the same body again must keep the first effect, or each reuse would add another
  // under the hit point.
  m->SetData(m->enemy_ID);
  EXPECT_EQ(m->m_ef_expolsion.get(), fx);  // made once
  m->m_loaded = true;
  m->Dead(0, fire_);
  EXPECT_FALSE(m->m_body->activeSelf());
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(fx->parent(), nullptr);
}

// The holder is the parent of the laser owner's object. A cowboy gets its own offset and a turn of
// 47.2 degrees about x, while the neighbour's holder stays at height -0.679.
TEST_F(EnemyKindTest, TheCowboysGunHolderIsTurnedAndOthersKeepTheirs) {
  EnemyModel* m = Fighter(EnemyModel::COWBOY);
  ASSERT_TRUE(m->m_laserOwner.get());
  engine::Object* holder = m->m_laserOwner->object()->parent();
  EXPECT_EQ(holder->transform().localPosition(), glm::vec3(0, -1.11f, 0.81f));
  EXPECT_NEAR(holder->transform().localEulerAngles().x, 47.2f, 1e-3f);
  EnemyModel* other = Live()[1];
  EXPECT_NEAR(other->m_laserOwner->object()->parent()->transform().localPosition().y, -0.679f, 1e-5f);
}

struct AlertCase {
  const char* name;
  int kind;
  bool effect;  // an alert effect is made and shown
  int rpgAlerts;
};

class Alert : public EnemyKindTest, public testing::WithParamInterface<AlertCase> {};

// CreateAlert makes the effect, hidden under the first body part, and PlayAlert shows and plays
// it. The RPG alert is a separate matter, and each one comes with a UIWaitEvent for point 36.
TEST_P(Alert, TheAlertOfEachKind) {
  const AlertCase& c = GetParam();
  int alerts = 0, waits = 0;
  GlobalEventRegistry::Register(EventName::RPGALERT, EventOwner(this), MethodTag("rpg"), [&] { ++alerts; });
  GlobalEventRegistry::Register(EventText::UIWaitEvent, EventOwner(this), MethodTag("wait"),
                                [&](int point) { waits += point == 36; });
  EnemyModel* m = Fighter(c.kind);
  m->CreateAlert();
  EXPECT_EQ(m->m_firealert.get() != nullptr, c.effect);
  if (engine::Object* fx = m->m_firealert.get()) {
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fx->parent(), m->m_bodys.front().get());
  }
  m->PlayAlert();
  EXPECT_EQ(alerts, c.rpgAlerts);
  EXPECT_EQ(waits, c.rpgAlerts);
  if (engine::Object* fx = m->m_firealert.get()) {
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(fx->GetComponent<engine::ParticleSystem>()->isPlaying());
  }
}

// Effect and event do not depend on each other: the sniper has the effect alone, the cowboy the
// event alone, the rocketeer and the drone both, the soldier neither.
INSTANTIATE_TEST_SUITE_P(Kinds, Alert,
                         testing::Values(AlertCase{"Soldier", 1, false, 0}, AlertCase{"Sniper", 3, true, 0},
                                         AlertCase{"Rocketeer", 6, true, 1}, AlertCase{"Cowboy", 14, false, 1},
                                         AlertCase{"BossShooter", 15, true, 0}, AlertCase{"Drone", 16, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyKindTest, ABodysMeleeStrikeHurtsThePlayerWithinReachAndTheBodyKeepsOneStriker) {
  EnemyModel* m = Live()[0];
  // A second HandAttack on the body would answer the same event and strike twice, so the count
  // must stay at one.
  m->CreateEnemy(m->enemy_ID);  // a reused body is prepared again
  EXPECT_EQ(m->object()->GetComponents<HandAttack>().size(), 1u);
  const glm::vec3 player = police_->transform().position();
  const std::int32_t full = data_->Hero_CurHP();
  m->object()->transform().SetPosition(player + glm::vec3(0, 0, 2));
  // The body was moved by hand, so the physics scene has to take over the new transforms before
  // the strike looks for the player.
  engine::Physics::SyncTransforms();
  GlobalEventRegistry::SendTarget(m->object(), EventName::HAND_ATTACK, std::any(engine::Handle<EnemyModel>(m)));
  const std::int32_t struck = data_->Hero_CurHP();
  EXPECT_LT(struck, full);
  m->object()->transform().SetPosition(player + glm::vec3(0, 0, 30));
  engine::Physics::SyncTransforms();
  // The same event from 30 units away, where 2 units were within reach, must leave the hit points
  // at the value after the first strike.
  GlobalEventRegistry::SendTarget(m->object(), EventName::HAND_ATTACK, std::any(engine::Handle<EnemyModel>(m)));
  EXPECT_EQ(data_->Hero_CurHP(), struck);
}

// A second call must find the holder already there and keep it. It hangs hidden under the right
// hand with no offset.
TEST_F(EnemyKindTest, TheShrapnelGunHolderIsMadeOnceUnderTheHand) {
  EnemyModel* m = Live()[0];
  m->initShrapnelGun();
  engine::Object* holder = m->m_shrapnelGun.get();
  ASSERT_NE(holder, nullptr);
  m->initShrapnelGun();
  EXPECT_EQ(m->m_shrapnelGun.get(), holder);
  EXPECT_EQ(holder->parent(), m->m_rhand.get());
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(holder->transform().localPosition(), glm::vec3(0));
}

// With item_power 2, item 401 has a damage range of 400 to 600. An enemy without an item reads -1,
// and a skill id that is not in the table reads 0 instead of failing.
TEST_F(EnemyKindTest, TheItemsDamageGrowsWithTheItemPowerAndSkillsReadZeroForNone) {
  EnemyModel* m = Live()[0];
  m->SetData(AddKind(1, {{"item_ID", "401"}, {"item_power", "2"}}));
  EXPECT_EQ(m->GetItemValue(), 401);
  EXPECT_FLOAT_EQ(m->GetItemData().Item_damage_lower(), 400);
  EXPECT_FLOAT_EQ(m->GetItemData().Item_damage_upper(), 600);
  m->SetData("1001");  // no item
  EXPECT_EQ(m->GetItemValue(), -1);
  EXPECT_FLOAT_EQ(EnemyModel::GetSkillFloatValue("1301", "param_6"), 150);
  EXPECT_FLOAT_EQ(EnemyModel::GetSkillFloatValue("9999", "param_1"), 0);
}

// The second call for the same enemy must not send the fail event again.
TEST_F(EnemyKindTest, AnEscapeFailsTheLevelOnce) {
  EnemyModel* m = Live()[0];
  m->EscapeSucess();
  m->EscapeSucess();
  EXPECT_EQ(failed_, 1);
}

// A death tells the tutorial in two delayed steps. The finish event comes between 0.08 and 0.12 s
// after it; the start event with the number from m_killed, and the skip, have come by 0.17 s.
TEST_F(EnemyKindTest, TheTutorialHearsOfADeathAfterItsDelays) {
  int finished = 0, started = -1;
  // Only step 7 is counted, so a finish event for another step would leave the count at 0 and fail
  // the test.
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("finish"),
                                [&](int step) { finished += step == 7; });
  GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("start"),
                                [&](int step) { started = step; });
  auto live = Live();
  live[0]->m_killed = "12";
  live[0]->m_guideKilled = 2;
  live[0]->Dead(0, fire_);
  StepFor(0.08);
  EXPECT_EQ(finished, 0);
  StepFor(0.04);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(started, -1);
  StepFor(0.05);
  EXPECT_EQ(started, 12);
  EXPECT_EQ(guide_.skipped, 1);
  // A body prepared again within the delays says nothing of its old life.
  live[1]->m_killed = "13";
  live[1]->Dead(0, fire_);
  // Preparing the body again drops the pending events of its earlier life, so 13 must not reach
  // the start handler.
  live[1]->SetData(live[1]->enemy_ID);
  StepFor(0.3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(started, 12);
  // A hint that is no number is logged and skipped.
  live[2]->m_killed = "GUIDE_KILLED";
  live[2]->Dead(0, fire_);
  StepFor(0.3);
  EXPECT_EQ(started, 12);
  EXPECT_EQ(guide_.skipped, 1);
}

// ---- which kill the kill camera takes ------------------------------------------------

class Camera final : public LastBulletCamera {
 public:
  // The camera agrees to every kill, so whether a death waits depends on the mode, the kind and
  // who else is alive.
  bool WillPlay() override { return true; }
};

struct LastKillCase {
  const char* name;
  int mode;
  int kind;
  bool anotherOfTheKind;
  bool waits;  // the death waits for the kill camera
};

class LastKill : public EnemyKindTest, public testing::WithParamInterface<LastKillCase> {};

// A shot goes in through the DAMAGE event, so the choice is tested on the normal path of a hit. If
// the camera takes the kill, BULLETTARGET is sent once and the body stays in the list with zero
// hit points; otherwise it leaves at once.
TEST_P(LastKill, TheCameraTakesTheLastTargetOrTheBossOfTheMode) {
  const LastKillCase& c = GetParam();
  FixedMode mode(c.mode);
  Camera camera;
  testing_support::InstallFake<EnemyGameMode>(mode);
  testing_support::InstallFake<LastBulletCamera>(camera);
  EnemyModel* m = Fighter(c.kind);
  // Changing enemy_type alone is enough to make the neighbour count as another target; its data
  // row stays as it was.
  if (c.anotherOfTheKind) Live()[1]->enemy_type = c.kind;
  int targets = 0;
  GlobalEventRegistry::Register(EventName::BULLETTARGET, EventOwner(this), MethodTag("target"),
                                [&](const std::any&) { ++targets; });
  // So much power that the one shot surely takes the last hit point, whatever the row gives.
  data_->WeaponData()->Weapon_fire_power(100000);
  engine::Object* head = m->m_hitPoint.get();
  const DamageInfo shot(data_, DamageType::PlayerBullet, nullptr, 0);
  shot.SetHit(Hit{engine::Handle<engine::Collider>(head->GetComponent<engine::Collider>()), head->transform().position(), {}});
  GlobalEventRegistry::SendTarget(m->object(), EventName::DAMAGE, shot);
  EXPECT_EQ(m->Enemy_CurrentHp(), 0);
  EXPECT_EQ(targets, c.waits ? 1 : 0);
  EXPECT_EQ(spawner_->m_enemys.size(), c.waits ? 3u : 2u);
}

// The cases come in pairs. Kind 13 waits in mode 6 but not in mode 1, and kind 9 waits in mode 4
// only while no other of its kind is alive.
INSTANTIATE_TEST_SUITE_P(
    Modes, LastKill,
    testing::Values(LastKillCase{"BossOfABossLevel", 6, 13, false, true},
                    LastKillCase{"SoldierOfABossLevel", 6, 1, false, false},
                    LastKillCase{"BossOutsideABossLevel", 1, 13, false, false},
                    LastKillCase{"LastDarkKillTarget", 4, 9, false, true},
                    LastKillCase{"DarkKillTargetWithAnotherLeft", 4, 9, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the boss hooks the spawner attaches --------------------------------------------

class Hooks final : public BossHooks {
 public:
  // Keeps the id and both values of each attachment in order. Detaching is only counted, because
  // it happens to every campaign body.
  void Attach(EnemyModel& m, float blood1, std::int32_t guide) override { attached.push_back({m.ID, blood1, guide}); }
  void Detach(EnemyModel&) override { ++detached; }
  struct Entry {
    std::string id;
    float blood1;
    std::int32_t guide;
    // Lets the test compare the whole list of attachments in one expectation.
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> attached;
  int detached = 0;
};

class BossHookBattle : public BattleTest {
 protected:
  // Installed before the scene comes up because the spawner prepares its bodies during set-up; a
  // fake put in later would miss those calls.
  void BeforeScene() override { testing_support::InstallFake<BossHooks>(hooks_); }
  void TearDown() override {
    engine::Context::Current().Uninstall<BossHooks>();
    BattleTest::TearDown();
  }
  Hooks hooks_;
};

// All five bodies are detached first, so a reused one cannot keep the hook of an earlier life. One
// of them is a tutorial enemy and gets a new hook, with the values 0.5 and 3.
TEST_F(BossHookBattle, EveryCampaignBodyLosesItsOldHookAndATutorialOneGetsANewOne) {
  EXPECT_EQ(hooks_.detached, 5);
  EXPECT_EQ(hooks_.attached, (std::vector<Hooks::Entry>{{"enemy1", 0.5f, 3}}));
  EXPECT_EQ(spawner_->GetEnemy("1")->object()->name(), "FirstSoldier");
  // The endless mode attaches none.
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Infinite;
  spawner_->Init();
  // Loads every row of the level again in the endless mode. Both counts must stay where the
  // campaign left them.
  for (int i = 0; i < spawner_->m_levelData->num(); ++i) spawner_->LoadOneEnemy(i);
  EXPECT_EQ(hooks_.detached, 5);
  EXPECT_EQ(hooks_.attached.size(), 1u);
}

// ---- the drop counter ----------------------------------------------------------------

class DropCounter : public BattleTest {
 protected:
  // Builds the children under the names by which the widget finds them. The type is set before the
  // first step, and all parts exist by then, so the widget starts with its tree complete.
  DropItemHandle* Widget(int kind, bool withItem) {
    engine::Object* root = engine::Object::Create("counter");
    engine::Object* icon = engine::Object::Create("dropDiamondIcon");
    icon->SetParent(root, false);
    engine::Object* num = engine::Object::Create("dropDiamondNum");
    num->SetParent(root, false);
    num->AddComponent<engine::canvas::Text>();
    if (withItem) {
      engine::Object* item = engine::Object::Create("item_icon");
      item->SetParent(root, false);
      // The place away from the centre is where the flight starts. The icon begins transparent, so
      // a test can see when the widget shows it.
      item->transform().SetLocalPosition({40, 30, 0});
      item->AddComponent<engine::canvas::Image>()->color.w = 0;
    }
    auto* w = root->AddComponent<DropItemHandle>();
    w->type = kind;
    Step();
    return w;
  }
  // The largest scale of `o` over the next half second.
  float PeakScale(engine::Object* o) {
    // Looks at every frame, because the top of a pulse is brief and a single reading after the
    // wait would miss it.
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
      Step();
      peak = std::max(peak, o->transform().localScale().x);
    }
    return peak;
  }
};

// Follows one drop in time: the text changes at once, the icon is visible at 0.1 s, has shrunk to
// 0.8 but not arrived at 0.6 s, is at the centre by 0.8 s and gone by 0.9 s. Then the counter
// swells to 1.5 and settles at 1.
TEST_F(DropCounter, AKillFliesItsIconToTheCounterWhichPulses) {
  DropItemHandle* w = Widget(5001, true);
  engine::Object* item = w->m_item_icon.get();
  engine::Object* counter = w->DropDiamondIcon.get();
  EXPECT_EQ(w->diamondText->text, "0");
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(5001, 1));
  EXPECT_EQ(w->diamondText->text, "1");
  StepFor(0.1);
  EXPECT_EQ(w->m_IconImage->color.w, 1.0f);
  StepFor(0.5);
  EXPECT_NEAR(item->transform().localScale().x, 0.8f, 1e-3f);
  EXPECT_NE(item->transform().localPosition(), glm::vec3(0));
  StepFor(0.2);
  EXPECT_NEAR(glm::length(item->transform().localPosition()), 0.0f, 1e-3f);
  StepFor(0.1);
  EXPECT_EQ(w->m_IconImage->color.w, 0.0f);
  const float peak = PeakScale(counter);
  EXPECT_NEAR(peak, 1.5f, 0.05f);
  EXPECT_NEAR(counter->transform().localScale().x, 1.0f, 1e-3f);
  // The next drop starts from the icon's place again.
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(5001, 2));
  // Amounts add up, so 1 and then 2 read "3". The icon is back at its starting place as soon as
  // the event is sent, without a step.
  EXPECT_EQ(w->diamondText->text, "3");
  EXPECT_EQ(item->transform().localPosition(), glm::vec3(40, 30, 0));
}

// This counter has no flying icon, so the pulse follows the event directly. It starts from a scale
// of 0.6, peaks at 1.0 and must come back to 0.6, not to 1.
TEST_F(DropCounter, TheLuckyBagCounterPulsesAndOtherKindsLeaveItAlone) {
  DropItemHandle* w = Widget(1234, false);
  engine::Object* counter = w->DropDiamondIcon.get();
  counter->transform().SetLocalScale(glm::vec3(0.6f));
  // A drop of kind 5002 does not match the widget's type 1234, so the scale must not move.
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(5002, 1));
  StepFor(0.3);
  EXPECT_NEAR(counter->transform().localScale().x, 0.6f, 1e-4f);
  GlobalEventRegistry::Send(EventName::DROPITEM, DropItem(1234, 1));
  EXPECT_EQ(w->diamondText->text, "1");
  const float peak = PeakScale(counter);
  EXPECT_NEAR(peak, 1.0f, 0.02f);
  EXPECT_NEAR(counter->transform().localScale().x, 0.6f, 1e-3f);
}

}  // namespace
