/*
 * Checks how the player's hit points, laser sight and held weapon react to damage, healing, buffs,
 * a first frame and weapon changes. The fixture puts the game into its playing state and records
 * two outputs, a count of hurt events and a list of low-health signals, so a test can drive the
 * component and then read both its data and what it sent. Tests that call initAll again rebuild
 * the character from records changed beforehand, since buffs and weapon slots take effect there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/shooting/shooting.h"
#include "config/table_rows.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "framework/audio/audio_music_manager.h"
#include "profile/player_data_manager.h"

namespace {

using testing_support::ActionTest;
using GS = GameDefine::E_GameState;

class PlayerDataTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // The heartbeat is found by name, so its audio row, the bank object and the player's own
    // source are in place before a test lowers the health.
    testing_support::SetTable("allAudio", "ID", std::vector<testing_support::TableRow>{{{"ID", "1"},
                                                                              {"name", "fight_heart"},
                                                                              {"path", "audio/sound/fight_heart"},
                                                                              {"volume", "1"}}});
    auto* bank = engine::Object::Create("AudioMgr");
    bank->AddComponent<engine::AudioSource>();
    bank->AddComponent<AudioMusicManager>();
    player_->AddComponent<engine::AudioSource>();
    Count(EventName::PLAYER_HURT, "hurt");
    GlobalEventRegistry::Register(EventName::UIHPEFEECT, EventOwner(this), MethodTag("hp"),
                                  [this](bool on) { effects_.push_back(on); });
    // Damage is dropped in the reviving and dead states, so the tests need the playing state
    // before they change hit points.
    profile().m_gameState = GS::E_GamePlay;
  }
  void TearDown() override {
    ActionTest::TearDown();
  }
  int Max() const { return data_->HeroData1()->hero_total_HP; }
  std::vector<bool> effects_;
};

TEST_F(PlayerDataTest, DamageWhileRevivingOrDeadStoresNothing) {
  for (GS state : {GS::E_God, GS::E_Dead}) {
    profile().m_gameState = state;
    data_->ChangeHp(-100);
    EXPECT_EQ(data_->Hero_CurHP(), Max());
  }
  EXPECT_EQ(Seen("hurt"), 0);
  profile().m_gameState = GS::E_GamePlay;
  // The same call in the playing state costs one point and sends one event, so the zero count
  // above came from the state and not from a missing listener.
  data_->ChangeHp(-1);
  EXPECT_EQ(data_->Hero_CurHP(), Max() - 1);
  EXPECT_EQ(Seen("hurt"), 1);
}

TEST_F(PlayerDataTest, HealingEndsAtTheMaximum) {
  data_->ChangeHp(-50);
  data_->ChangeHp(1000000);
  EXPECT_EQ(data_->Hero_CurHP(), Max());
}

TEST_F(PlayerDataTest, HeartbeatStartsOnceAtThirtyPercentAndStopsAbove) {
  // Above 10 the truncated threshold is at least 3, so one more point can be lost without killing
  // the player.
  ASSERT_GT(Max(), 10);
  const int low = static_cast<int>(0.3 * Max());
  // Lands exactly on the threshold: with a maximum of 1000, low is 300 and the change is -700.
  // Equality already counts as low.
  data_->ChangeHp(low - Max());
  EXPECT_TRUE(AudioMusicManager::CheckIsPlayingEffect("fight_heart"));
  auto* source = player_->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_heart"), 1u);
  data_->ChangeHp(-1);
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_heart"), 1u) << "restarted while playing";
  data_->ChangeHp(Max());
  EXPECT_FALSE(AudioMusicManager::CheckIsPlayingEffect("fight_heart"));
  // One signal per health change: two while low, although the sound was started once, and a false
  // after the heal.
  EXPECT_EQ(effects_, (std::vector<bool>{true, true, false}));
}

TEST_F(PlayerDataTest, TheLaserSightIsMadeOnTheFirstFrameAndAMissingSlotOrWeaponIsLogged) {
  struct Case {
    const char* name;
    bool slot, loaded;
    long slotNull, weaponNull;  // how often each warning is logged
  };
  const Case cases[] = {{"slot and weapon", true, true, 0, 0},
                        {"no slot", false, true, 1, 0},
                        {"no weapon", true, false, 0, 1}};
  Step();  // the fixture's own character (no slot) has its first frame
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    // Installed after the fixture's character had its frame, so that character's missing slot is
    // not counted. The sink refers to a local list and must be replaced before the list goes out
    // of scope.
    auto previous = engine::Log::SetSink([&warnings](engine::LogType type, std::string_view text) {
      if (type == engine::LogType::Warning) warnings.emplace_back(text);
    });
    engine::Object* hero = engine::Object::Create(c.name);
    if (c.slot) engine::Object::Create("laser", hero)->AddComponent<LaserOwer>();
    auto* data = hero->AddComponent<PlayerData>();
    if (c.loaded) data->initAll(profile().P_playerData, profile().P_weaponData);
    EXPECT_TRUE(warnings.empty()) << c.name << ": nothing before the first frame";
    Step();
    engine::Log::SetSink(previous);
    const auto seen = [&](std::string_view text) {
      return std::count_if(warnings.begin(), warnings.end(),
                           [text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(seen("slot is null"), c.slotNull) << c.name;
    EXPECT_EQ(seen("WeaponData is null when create laser!"), c.weaponNull) << c.name;
    engine::Object::Destroy(hero);
  }
}

struct BuffCase {
  const char* name;
  std::int32_t id;
  float value;
  int expectHp;  // -1: 1.5 times the plain maximum
};
class Buffs : public PlayerDataTest, public ::testing::WithParamInterface<BuffCase> {};

TEST_P(Buffs, PreBattleBuffOnHitPoints) {
  const int plain = Max();
  // The buff must be in the profile before initAll, which works out the new maximum and fills the
  // current hit points up to it.
  profile().m_battlebuffID = GetParam().id;
  profile().m_battlebuffValue = GetParam().value;
  data_->initAll(profile().P_playerData, profile().P_weaponData);
  // Buff 601 adds its value as a share, cut to a whole number: a maximum of 101 gives 151. Buff
  // 606 sets a fixed 9999 and its 0.2 plays no part.
  const int want = GetParam().expectHp < 0 ? static_cast<int>(1.5f * static_cast<float>(plain)) : GetParam().expectHp;
  EXPECT_EQ(Max(), want);
  EXPECT_EQ(data_->Hero_CurHP(), want);
  EXPECT_EQ(data_->ItemData4().Item_ID(), std::to_string(GetParam().id));
}

INSTANTIATE_TEST_SUITE_P(Ids, Buffs,
                         ::testing::Values(BuffCase{"HalfMore", 601, 0.5f, -1}, BuffCase{"Fixed", 606, 0.2f, 9999}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last three digits are the level. Levels 0 and 1 drop them, so 1101001 becomes 1101; higher
// ones such as 2 and 40 keep the full id.
TEST(WeaponRowKey, LevelsZeroAndOneNameTheWeaponRow) {
  EXPECT_EQ(PlayerData::WeaponRowKey(1101000), "1101");
  EXPECT_EQ(PlayerData::WeaponRowKey(1101001), "1101");
  EXPECT_EQ(PlayerData::WeaponRowKey(1101002), "1101002");
  EXPECT_EQ(PlayerData::WeaponRowKey(1203040), "1203040");
}

TEST_F(PlayerDataTest, SlotsAreWeaponClassesAndAnEmptySlotIsNeverHeld) {
  auto weapons = profile().P_weaponData;
  const int sniper = 1201001;
  weapons[1].m_weaponID = sniper;
  // With slot 0 emptied, initAll has to pass over it and hold the weapon in slot 1.
  weapons[0] = {};
  data_->initAll(profile().P_playerData, weapons);
  EXPECT_EQ(data_->HeroData1()->hero_cur_weaponID, sniper);
  EXPECT_GT(data_->WeaponData()->Weapon_fire_rate(), 0);
  EXPECT_EQ(data_->HeldSlot(), 1);
  data_->ChangeWeapon(0);  // no gun there
  EXPECT_EQ(data_->HeldSlot(), 1);
  data_->ChangeWeapon(7);
  EXPECT_EQ(data_->HeldSlot(), 1);
  // A single weapon record: a change keeps the held weapon, even a gift that
  // is not the record's gun.
  weapons = {};
  weapons[0].m_weaponID = 1101001;
  data_->initAll(profile().P_playerData, weapons);
  data_->ChangeWeaponByID(1102001);
  for (int slot : {0, 1, 2}) {
    data_->ChangeWeapon(slot);
    EXPECT_EQ(data_->HeroData1()->hero_cur_weaponID, 1102001) << "slot " << slot;
  }
  // No gun at all: the default weapon, still with a fire rate.
  data_->initAll(profile().P_playerData, std::array<GameDefine::P_WeaponData, 3>{});
  EXPECT_GT(data_->WeaponData()->Weapon_fire_rate(), 0);
  // An unknown weapon id is refused.
  data_->initAll(profile().P_playerData, profile().P_weaponData);
  const int held = data_->HeroData1()->hero_cur_weaponID;
  // A refused id must also leave the old weapon row loaded, or the fire rate checked below would
  // be lost.
  data_->ChangeWeaponByID(9999001);
  EXPECT_EQ(data_->HeroData1()->hero_cur_weaponID, held);
  EXPECT_GT(data_->WeaponData()->Weapon_fire_rate(), 0);
}

}  // namespace
