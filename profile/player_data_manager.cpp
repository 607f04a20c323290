/*
 * Builds, changes and stores the player's profile. StartUp fills the P_ records from storage or
 * from the starting table, then Init turns them into live objects: the hero first, because the
 * weapon records are handed that hero, and the event handlers after them. The live gold and
 * diamonds are m_GoldMoney and m_Diamonds; P_playerinfo holds copies that SavePlayerData refreshes
 * before it stores them. Accepted currency changes and experience gains update memory, then store,
 * then announce, so listeners read finished values.
 */
#include "profile/player_data_manager.h"

#include <limits>

#include <string>

#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/device.h"
#include "engine/prefs_batch.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "profile/save_manager.h"

namespace {

// The profile's announcements go out through this one function.
template <class E>
void Announce(const E& event) {
  GlobalEventRegistry::Send(event);
}

// Loadout record used while no weapon data manager is installed: keeps the id only.
class StandInWeapon final : public profile::LoadoutWeapon {
 public:
  // Keeps the id without its last three digits: "1101001" becomes 1101. Text with a non-digit,
  // such as "-1", and empty text both give -1.
  void LoadDataById(std::string_view weaponLevelId) override {
    std::int32_t v = 0;
    for (char c : weaponLevelId) {
      if (c < '0' || c > '9') { v = -1; break; }
      v = v * 10 + (c - '0');
      // Leaving here keeps the next multiplication within 32 bits: v is at most 100000000 when
      // another digit is added, so it never passes 1000000009.
      if (v > 100000000) break;
    }
    m_id = v > 0 ? v / 1000 : -1;
  }
  void PlayerAdd(const HeroData*) override {}
  std::int32_t LoadoutWeaponId() const override { return m_id; }
  float LoadoutCombat() override { return 0; }

 private:
  std::int32_t m_id = 0;
};

// The kind of record is settled when it is made. One created before a WeaponStore is installed
// stays a StandInWeapon, because the callers here replace only null records.
std::unique_ptr<profile::LoadoutWeapon> NewWeaponRecord() {
  if (auto* w = engine::Service<profile::WeaponStore>()) {
    if (auto r = w->NewLoadoutWeapon()) return r;
  }
  return std::make_unique<StandInWeapon>();
}

}  // namespace

PlayerDataManager& PlayerDataManager::GetInstance() { return engine::Slot<PlayerDataManager>(); }

// Gives a usable role record from row 0 of the tables before anything is loaded. The hero object
// itself is not built until initPlayerData.
PlayerDataManager::PlayerDataManager() {
  P_playerData.m_UniqueID = 1;
  P_playerData.m_roleID = config::tables::hero::Instance().getInt(0, "hero_ID");
  P_playerData.m_level = config::tables::hero_up::Instance().getInt(0, "hero_LV");
  for (auto& w : m_weaponData) w = NewWeaponRecord();
}

PlayerDataManager::~PlayerDataManager() = default;

void PlayerDataManager::Init() {
  initPlayerData();
  initWeapenData(P_weaponData);
  initItemData();
  // Init can run again without doubling the handlers. After Destory the list is empty, so the next
  // Init subscribes anew.
  if (m_subscriptions.empty()) {
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GAMEOVER, EventOwner(this), "BattleOver",
                                                      [this] { BattleOver(); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::MUSIC, EventOwner(this), "SwitchMusic",
                                                      [this](bool off) { SwitchMusic(off); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::EFFECT, EventOwner(this), "SwitchEffect",
                                                      [this](bool off) { SwitchEffect(off); });
  }
  // The daily reset belongs to the start of every run.
  SaveManager::Instance().checkTodayDayOfYear();
}

void PlayerDataManager::Destory() { m_subscriptions.Clear(); }

void PlayerDataManager::StartUp() {
  // One stored group: the profile's saves are made key by key.
  engine::PrefsBatch batch;
  auto& save = SaveManager::Instance();
  save.loadWeaponData();
  bool first = save.LoadFirstGame() == 0;
  if (first) {
    initDefaultData();
  } else {
    LoadPlayerData();
  }
  // Must follow the branch above, since Init builds the hero and the weapons from the P_ records
  // filled there.
  Init();
  SavePlayerData();
  // Marked only once the whole new profile is stored, so that an end of the
  // process in between starts a new player again rather than loading zeros.
  if (first) save.SaveFirstGame(1);
}

void PlayerDataManager::LoadPlayerData() {
  auto& save = SaveManager::Instance();
  // Aim assist is not forced on for a hero above level 1 here: the stored
  // switch already holds it (AddExp turns it on when level 1 is left), and
  // forcing it would undo the player's own choice at every start.
  P_playerData = save.LoadPlayerData();
  P_weaponData = save.LoadWeapondata();
  P_itemData = save.LoadItemData();
  P_playerinfo = save.LoadPlayerInfo();
  // Also stores P_playerinfo, so it has to come after that record has been loaded; earlier it
  // would write the defaults over the saved values.
  SetIsPopBuyUI(P_playerinfo.m_IsPopBuyUI);
  m_GoldMoney = P_playerinfo.m_GoldMoney;
  m_Diamonds = P_playerinfo.m_Diamonds;
  P_gameData = save.LoadGameData();
  save.loadLuckBag();
}

void PlayerDataManager::initDefaultData() {
  auto& info = config::tables::initial_info::Instance();
  auto& heroUp = config::tables::hero_up::Instance();
  // hero_all_ID is a row key of hero_up, and that one row supplies both the hero and the starting
  // level.
  std::string heroRow = std::to_string(info.getInt(0, "hero_all_ID"));
  P_playerData.m_roleID = heroUp.getIntById(heroRow, "hero_ID");
  P_playerData.m_level = heroUp.getIntById(heroRow, "hero_LV");
  P_playerData.m_curExp = info.getInt(0, "hero_EXP");

  P_playerinfo.m_Diamonds = info.getInt(0, "diamond_nub");
  P_playerinfo.m_GoldMoney = info.getInt(0, "gold_nub");
  // Screens up to 1000 wide start at 60; from 1001 on the table's value is used.
  P_playerinfo.m_TouchSen = engine::Device::screenWidth() < 1001 ? 60 : info.getInt(0, "sensitivity");
  m_Diamonds = P_playerinfo.m_Diamonds;
  m_GoldMoney = P_playerinfo.m_GoldMoney;
  // The table says whether sound is on, the profile whether it is closed, so 0 in the table
  // becomes true here.
  P_playerinfo.m_IsMusicClose = info.getInt(0, "music") == 0;
  P_playerinfo.m_IsEffectclose = info.getInt(0, "sound_effect") == 0;
  m_IsPopBuyUI = true;
  P_playerinfo.m_IsPopBuyUI = true;

  for (int i = 0; i < 5; ++i)
    P_playerData.m_equipID[static_cast<size_t>(i)] = info.getInt(0, "equip_all_ID" + std::to_string(i + 1));
  for (int i = 0; i < 3; ++i) {
    P_weaponData[static_cast<size_t>(i)].m_weaponID = info.getInt(0, "wpn_all_ID" + std::to_string(i + 1));
    P_itemData[static_cast<size_t>(i)].m_itemID = info.getInt(0, "item_ID" + std::to_string(i + 1));
    P_itemData[static_cast<size_t>(i)].m_itemNum = info.getInt(0, "item_nub" + std::to_string(i + 1));
  }
  P_gameData.m_level_no_s = info.getInt(0, "level_no");

  auto* weapons = engine::Service<profile::WeaponStore>();
  for (int slot = 0; slot < 3; ++slot) {
    std::int32_t id = P_weaponData[static_cast<size_t>(slot)].m_weaponID;
    // The first slot holding -1 ends the loop, so slots after it get no part levels even if they
    // hold a weapon.
    if (id == -1) break;
    std::int32_t lv = info.getInt(0, "wpn_lv" + std::to_string(slot + 1));
    if (lv < 1) {
      LogSystem::Logger::LogError("initial_info wpn_lv" + std::to_string(slot + 1) + " is " + std::to_string(lv) +
                                  "; the parts start at level 1");
      lv = 1;
    }
    if (weapons)
      // Set, not added: a first start that ended before its flag was stored
      // may have stored these levels already.
      for (int p = 0; p < 7; ++p) weapons->SetPartLevel(id / 1000, p, lv);
  }
  // Stored at once, which matters because initPlayerData later reads the switch back from the save
  // manager.
  SetIsAssistAim(info.getInt(0, "aim_assist") == 1);
  SaveManager::Instance().saveWeaponLevel();
  SaveManager::Instance().saveWeaponLock();
}

void PlayerDataManager::SavePlayerData() {
  auto& save = SaveManager::Instance();
  save.SavePlayerData(P_playerData);
  save.SaveWeaponData(P_weaponData);
  save.SaveItemData(P_itemData);
  // The live amounts are copied in first; without this the stored record would keep the amounts
  // from an earlier save.
  P_playerinfo.m_GoldMoney = m_GoldMoney;
  P_playerinfo.m_Diamonds = m_Diamonds;
  save.SavePlayerInfo(P_playerinfo);
  save.SaveGameData(P_gameData);
}

// Works in 64 bits so the sum can be tested before it is narrowed. With 9,999,990 held, +20 sets
// 9,999,999 and answers false; with 5 held, -8 gives -3 and changes nothing. A false answer
// therefore does not always mean the amount is unchanged.
bool PlayerDataManager::ChangeAmount(std::int32_t& amount, std::int32_t delta) {
  std::int64_t next = static_cast<std::int64_t>(amount) + delta;
  // The sum is a 32-bit one: past its range it would wrap below zero, so the
  // change is refused and the amount stays as it was.
  if (next > std::numeric_limits<std::int32_t>::max()) return false;
  if (next > kCurrencyMax) {
    amount = kCurrencyMax;
    return false;
  }
  if (next < 0) return false;
  amount = static_cast<std::int32_t>(next);
  return true;
}

bool PlayerDataManager::MoneyChange(std::int32_t delta) {
  if (!ChangeAmount(m_GoldMoney, delta)) return false;
  SavePlayerData();
  Announce(EventName::PLAYERDATACHANGE);
  Announce(EventName::WEAPONUIREFRESH);
  return true;
}

// Stores only the player information record, where MoneyChange stores the whole profile.
bool PlayerDataManager::DiamondsChange(std::int32_t delta) {
  if (!ChangeAmount(m_Diamonds, delta)) return false;
  P_playerinfo.m_Diamonds = m_Diamonds;
  SaveManager::Instance().SavePlayerInfo(P_playerinfo);
  Announce(EventName::PLAYERDATACHANGE);
  // Activities count the diamonds spent.
  if (delta < 0)
    if (auto* act = engine::Service<profile::ActivityStatistics>()) act->StatisticsData(10, -delta);
  return true;
}

bool PlayerDataManager::MoneyEnough(std::int32_t amount) const {
  return static_cast<std::int64_t>(m_GoldMoney) - amount >= 0;
}

// Mirrors the accepting case of ChangeAmount: a result of exactly 9,999,999 passes, while one that
// would be capped does not.
bool PlayerDataManager::CanChange(Currency c, std::int64_t delta) const {
  std::int64_t next = static_cast<std::int64_t>(Amount(c)) + delta;
  return next >= 0 && next <= kCurrencyMax;
}

bool PlayerDataManager::AddExp(float value) {
  if (!m_playerData || value < 0 || m_playerData->hero_MaxEXP < 0) return false;
  // Read before HeroAddExp changes it, as the level 1 test below compares the old level with the
  // new one.
  std::int32_t before = m_playerData->hero_cur_level;
  bool result = m_playerData->HeroAddExp(value);
  P_playerData.m_curExp = m_playerData->hero_cur_EXP;
  P_playerData.m_level = m_playerData->hero_cur_level;
  // Aim assist comes on when the hero first leaves level 1.
  if (before <= 1 && P_playerData.m_level > 1) SetIsAssistAim(true);
  SaveManager::Instance().SavePlayerData(P_playerData);
  // Announced once the new experience and level are in place, so listeners
  // redraw the values after the gain.
  Announce(EventName::PLAYERDATACHANGE);
  return result;
}

float PlayerDataManager::GetPlayerLevel() const {
  return m_playerData ? static_cast<float>(m_playerData->hero_cur_level) : 0.f;
}

HeroData& PlayerDataManager::GetHeroDataByLevel(std::int32_t level) {
  std::int32_t role = P_playerData.m_roleID != 0 ? P_playerData.m_roleID : HeroData::DefaultHeroId();
  if (!Lv_herodata) {
    Lv_herodata = std::make_unique<HeroData>(role, level);
  } else {
    // The same object is reloaded, so a reference from an earlier call now shows the new level.
    Lv_herodata->hero_ID = role;
    Lv_herodata->LoadHeroData(role, level);
  }
  return *Lv_herodata;
}

bool PlayerDataManager::IsEquipedWeapon(std::int32_t id) const {
  return id == GetFirstWeaponIDs() || id == GetSecondWeaponIDs() || id == GetThirdWeaponIDs();
}

void PlayerDataManager::ChangeWeaponInPackage(std::int32_t slot, std::int32_t id) {
  if (slot < 0 || slot >= 3) {
    LogSystem::Logger::LogError("loadout slot " + std::to_string(slot) + " does not exist");
    return;
  }
  P_weaponData[static_cast<size_t>(slot)].m_weaponID = id;
  auto& record = m_weaponData[static_cast<size_t>(slot)];
  if (!record) record = NewWeaponRecord();
  record->LoadDataById(std::to_string(id));
  // The hero pointer is null until initPlayerData has run.
  record->PlayerAdd(m_playerData.get());
  SavePlayerData();
}

void PlayerDataManager::initPlayerData() { initPlayerData(P_playerData); }

void PlayerDataManager::initPlayerData(const GameDefine::P_RoleData& role) {
  P_playerData = role;
  std::int32_t roleId = role.m_roleID;
  std::int32_t level = role.m_level;
  // Only the local values fall back to the default hero; P_playerData keeps role 0, which is why
  // GetHeroDataByLevel repeats the fallback.
  if (roleId == 0) {
    roleId = HeroData::DefaultHeroId();
    level = 1;
  }
  // The first loadout slot arms the hero, so P_weaponData must be filled before this call.
  std::int32_t weapon = P_weaponData[0].m_weaponID;
  if (!m_playerData) {
    m_playerData = std::make_unique<HeroData>(roleId, level, weapon, role.m_equipID);
  } else {
    m_playerData->initAllData(roleId, level, weapon, role.m_equipID);
  }
  // Set after the rebuild, so the stored experience is what the hero ends up with.
  m_playerData->hero_cur_EXP = role.m_curExp;
  m_isAssistAnim = SaveManager::Instance().GetAssistAim();
}

void PlayerDataManager::initWeapenData(const std::array<GameDefine::P_WeaponData, 3>& weapons) {
  // Needs the hero built by initPlayerData; without it the weapon records stay as they were.
  if (!m_playerData) {
    LogSystem::Logger::LogError("playerData is null !!!");
    return;
  }
  for (size_t i = 0; i < 3; ++i) {
    if (!m_weaponData[i]) m_weaponData[i] = NewWeaponRecord();
    m_weaponData[i]->LoadDataById(std::to_string(weapons[i].m_weaponID));
    m_weaponData[i]->PlayerAdd(m_playerData.get());
  }
}

void PlayerDataManager::initItemData() {
  P_itemData[0] = {GameDefine::IntGRENADE_ID, 0};
  P_itemData[1] = {GameDefine::IntRPG_ID, 0};
  P_itemData[2] = {GameDefine::IntCURE_ID, 0};
}

void PlayerDataManager::SetPlayerData(const GameDefine::P_RoleData& role) {
  initPlayerData(role);
  if (m_playerData) m_playerData->hero_cur_EXP = role.m_curExp;
}

void PlayerDataManager::GameBegin() {
  m_IsGameOver = false;
  m_gameState = GameDefine::E_GameState::E_GamePlay;
  m_IsPlayerShoot = false;
}

// Runs on the GAMEOVER event and clears the battle buff, so it does not carry over into the next
// battle.
void PlayerDataManager::BattleOver() {
  m_IsPlayerShoot = false;
  m_battlebuffID = 0;
  m_battlebuffValue = 0;
  m_IsGameOver = true;
  m_gameState = GameDefine::E_GameState::E_GameOver;
}

void PlayerDataManager::SetIsPopBuyUI(bool value) {
  m_IsPopBuyUI = value;
  P_playerinfo.m_IsPopBuyUI = value;
  SaveManager::Instance().SavePlayerInfo(P_playerinfo);
}

bool PlayerDataManager::SetIsAssistAim(bool flag) {
  m_isAssistAnim = flag;
  SaveManager::Instance().SaveAssistAim(flag);
  return flag;
}

void PlayerDataManager::SwitchMusic(bool off) {
  P_playerinfo.m_IsMusicClose = off;
  AudioMusicManager::Instance().IsMusicClose = off;
  SaveManager::Instance().SavePlayerInfo(P_playerinfo);
}

// The switch is kept twice, in the profile for storage and in the audio manager for playback, and
// both must change together.
void PlayerDataManager::SwitchEffect(bool off) {
  P_playerinfo.m_IsEffectclose = off;
  AudioMusicManager::Instance().IsEffectClose = off;
  if (off)
    AudioMusicManager::PauseAllEffect();
  else
    AudioMusicManager::RecoverAllEffect();
  SaveManager::Instance().SavePlayerInfo(P_playerinfo);
}
