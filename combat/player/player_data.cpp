/*
 * Builds and changes the player's battle state. initAll copies the role and weapon records, builds
 * the hero record, loads the held weapon and sets full hit points; it has to come before Start for
 * the laser to be created. Weapon changes set hero_cur_weaponID and go through LoadWeapenData,
 * which accepts the id or puts another in its place. Damage and healing go through ChangeHp and
 * the Hero_CurHP setter, which drive the heartbeat sound and the events.
 */
#include "combat/player/player_data.h"

#include <algorithm>
#include <limits>

#include "combat/physics/collider_cache.h"
#include "combat/shooting/shooting.h"
#include "engine/audio.h"
#include "engine/physics/physics.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

using LogSystem::Logger;

namespace {
constexpr const char* kHeartbeat = "fight_heart";
}  // namespace

PlayerData::PlayerData() = default;
PlayerData::~PlayerData() = default;

void PlayerData::Awake() {
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::CurAngle, this, &PlayerData::SetCurAngles);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::IsFirst, this, &PlayerData::SetIsFirst);
  // initAll must run after Awake, or the role id it stored is reset here.
  m_PlayerRoleID = 0;
}

void PlayerData::Start() {
  auto& cache = ColliderCache::Instance();
  for (engine::Collider* c : object()->GetComponentsInChildren<engine::Collider>(true)) cache.Add(c->object(), object());
  // The held gun's laser sight hangs under the character's laser slot.
  LaserOwer* slot = object()->GetComponentInChildren<LaserOwer>(true);
  if (!slot) Logger::LogWarning("slot is null");
  else if (!m_weaponData) Logger::LogWarning("WeaponData is null when create laser!");
  else m_weaponData->CreateLaser(object(), slot->object());
}

void PlayerData::initAll(const GameDefine::P_RoleData& role, std::span<const GameDefine::P_WeaponData> weapons,
                         std::span<const GameDefine::P_ItemData> /*items*/) {
  P_weapondata = {};
  std::copy_n(weapons.begin(), std::min<std::size_t>(weapons.size(), kSlots), P_weapondata.begin());
  P_playerdata = role;
  hero_CurLevel = role.m_level;
  hero_CurEXP = role.m_curExp;
  m_PlayerRoleID = role.m_roleID;
  // The order matters: LoadPlayerData reads the guns and equipment copied above, and
  // LoadWeapenData reads the weapon id that LoadPlayerData chose.
  LoadPlayerData();
  LoadWeapenData();
  m_itemData1.LoadDataById("401");
  m_itemData2.LoadDataById("402");
  m_itemData3.LoadDataById("403");
  for (ItemUseData* item : {&m_itemData1, &m_itemData2, &m_itemData3})
    item->AddFactor(item->AddFactor() + m_heroData->hero_total_item_power);
  // Taken after the buff, so a raised maximum counts. The direct write skips the setter's events
  // and its game state check.
  hero_CurHP = m_heroData->hero_total_HP;
  hero_Damage = 0;
  m_IsFirst = false;
}

void PlayerData::LoadPlayerData(std::int32_t /*heroId*/) { LoadPlayerData(); }

void PlayerData::LoadPlayerData() {
  auto& profile = PlayerDataManager::GetInstance();
  // On the first build m_heroData is still null here, so the trial loads hand PlayerAdd a null
  // hero. Their records only show whether a gun loads.
  const std::int32_t weapon = FirstUsableWeapon();
  m_heroData = std::make_unique<HeroData>(profile.P_playerData.m_roleID, profile.P_playerData.m_level, weapon,
                                          std::span<const std::int32_t>(P_playerdata.m_equipID));
  m_heroData->hero_cur_weaponID = weapon;
  AddBattlebuff(profile.m_battlebuffID, profile.m_battlebuffValue);
}

std::string PlayerData::WeaponRowKey(std::int32_t weaponId) {
  // For example, 3001 leaves a remainder of 1 and gives "3", while 3002 keeps its full id and
  // gives "3002".
  return weaponId % 1000 < 2 ? std::to_string(weaponId / 1000) : std::to_string(weaponId);
}

std::unique_ptr<HeroWeaponData> PlayerData::LoadWeapon(std::int32_t id) const {
  if (id <= 0) return nullptr;
  auto record = std::make_unique<HeroWeaponData>();
  record->LoadDataById(WeaponRowKey(id));
  record->PlayerAdd(m_heroData.get());
  // The rate is tested after the hero's bonuses are added. Written as a negated comparison, the
  // test would refuse NaN too.
  if (!(record->Weapon_fire_rate() > 0)) return nullptr;
  return record;
}

std::int32_t PlayerData::FirstUsableWeapon() const {
  // Each trial record is dropped at once; the caller loads the chosen gun again. The default id is
  // returned without such a test.
  for (const auto& w : P_weapondata)
    if (w.m_weaponID > 0 && LoadWeapon(w.m_weaponID)) return w.m_weaponID;
  return HeroData::DefaultWeaponId();
}

void PlayerData::LoadWeapenData() {
  if (!m_heroData) LoadPlayerData();
  const std::int32_t id = m_heroData->hero_cur_weaponID;
  // The held record is replaced only once the new one has loaded. The move frees the old record,
  // so a pointer taken earlier from WeaponData() must be fetched again.
  if (auto record = LoadWeapon(id)) {
    m_weaponData = std::move(record);
    m_heldWeaponId = id;
    return;
  }
  Logger::LogError("weapon " + std::to_string(id) + " has no fire rate; the held weapon stays");
  if (m_weaponData) {
    // ChangeWeapon and ChangeWeaponByID have already stored the refused id, so it is set back to
    // the one m_weaponData was loaded from.
    m_heroData->hero_cur_weaponID = m_heldWeaponId;
    return;
  }
  // Nothing held yet: the first gun that loads.
  const std::int32_t fallback = FirstUsableWeapon();
  m_heroData->hero_cur_weaponID = fallback;
  m_weaponData = LoadWeapon(fallback);
  m_heldWeaponId = fallback;
  if (!m_weaponData) {
    Logger::LogError("no weapon of the loadout loads");
    // An empty record keeps WeaponData() from returning null after this call.
    m_weaponData = std::make_unique<HeroWeaponData>();
  }
}

void PlayerData::AddBattlebuff(std::int32_t id, float value) {
  m_itemData4.LoadDataById(std::to_string(id));
  // The hero record must exist by now. Its totals are changed in place, so a second call would
  // stack; LoadPlayerData calls this once on each fresh record.
  HeroData& h = *m_heroData;
  switch (id) {
    // The result is truncated: a value of 0.5 on 1001 points gives 1501.5, stored as 1501.
    case 601: h.hero_total_HP = static_cast<std::int32_t>((value + 1.0f) * static_cast<float>(h.hero_total_HP)); break;
    case 602: h.hero_total_def += value; break;
    case 603: h.hero_total_wpn += value; break;
    case 604: h.hero_total_crit += value; break;
    case 605: h.hero_total_ExpAdd += value; break;
    case 606: h.hero_total_HP = 9999; break;
    default: break;
  }
}

std::int32_t PlayerData::HeldSlot() const {
  if (!m_heroData) return -1;
  for (std::int32_t i = 0; i < kSlots; ++i)
    if (P_weapondata[static_cast<std::size_t>(i)].m_weaponID == m_heroData->hero_cur_weaponID) return i;
  return -1;
}

void PlayerData::ChangeWeapon(std::int32_t slot) {
  if (!m_heroData) return;
  const auto records = std::count_if(P_weapondata.begin(), P_weapondata.end(),
                                     [](const GameDefine::P_WeaponData& w) { return w.m_weaponID > 0; });
  if (records < 2) {
    // Nothing to change to: the held weapon stays and is reloaded.
  } else if (slot >= 0 && slot < kSlots && P_weapondata[static_cast<std::size_t>(slot)].m_weaponID > 0)
    m_heroData->hero_cur_weaponID = P_weapondata[static_cast<std::size_t>(slot)].m_weaponID;
  else
    Logger::LogWarning("weapon slot " + std::to_string(slot) + " holds no gun; the held weapon stays");
  // A refused slot comes through here as well, so the held weapon then gets a fresh record.
  LoadWeapenData();
}

void PlayerData::ChangeWeaponByID(std::int32_t id) {
  if (!m_heroData) return;
  m_heroData->hero_cur_weaponID = id;
  LoadWeapenData();
}

void PlayerData::Hero_CurHP(std::int32_t value) {
  auto& profile = PlayerDataManager::GetInstance();
  if (profile.m_gameState == GameDefine::E_GameState::E_God || profile.m_gameState == GameDefine::E_GameState::E_Dead)
    return;
  // Compared before the assignment below, which would otherwise hide the fall.
  if (value < hero_CurHP) GlobalEventRegistry::Send(EventName::PLAYER_HURT);
  hero_CurHP = value;
  const double total = m_heroData ? static_cast<double>(m_heroData->hero_total_HP) : 0.0;
  // With a maximum of 1000, 300 counts as low and 301 does not. Without a hero record the maximum
  // is 0, so only values of 0 or less are low.
  if (static_cast<double>(value) <= kLowHealth * total) {
    // Further hits at low health do not restart a heartbeat that is already playing, while the
    // event below is sent each time.
    if (!AudioMusicManager::CheckIsPlayingEffect(kHeartbeat) && !profile.m_IsGameOver) {
      auto* source = GetComponent<engine::AudioSource>();
      if (source) source->SetLoop(true);
      AudioMusicManager::PlayEffectByID(kHeartbeat, source, 0, true);
    }
    GlobalEventRegistry::Send(EventName::UIHPEFEECT, true);
  } else {
    AudioMusicManager::StopEffectByID(kHeartbeat);
    GlobalEventRegistry::Send(EventName::UIHPEFEECT, false);
  }
}

void PlayerData::ChangeHp(std::int32_t delta) {
  // The sum is made in 64 bits because a large delta could overflow 32-bit arithmetic; it is then
  // clamped to the 32-bit range.
  const std::int64_t sum = static_cast<std::int64_t>(hero_CurHP) + delta;
  Hero_CurHP(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::int32_t>::max())));
  // The cap is written straight to the field, so the setter's events are not sent twice. At 900 of
  // 1000, a delta of 300 passes through the setter as 1200, ends as 1000 and is reported as 1000.
  // There is no floor at 0.
  if (m_heroData && hero_CurHP > m_heroData->hero_total_HP) hero_CurHP = m_heroData->hero_total_HP;
  GlobalEventRegistry::Send(EventName::UPDATEPROGRESS, static_cast<float>(hero_CurHP));
}

void PlayerData::ResurgenceInit() {
  m_IsFirst = false;
  const std::int32_t total = m_heroData ? m_heroData->hero_total_HP : 0;
  // Written directly because the setter would ignore the value while the game state is still
  // E_Dead.
  hero_CurHP = total;
  if (total < 0) Logger::LogWarning("HP == 0");
  GlobalEventRegistry::Send(EventName::UPDATEPROGRESS, static_cast<float>(total));
}

void PlayerData::DataGameOver() {
  if (m_heroData) m_heroData->InitTotalData();
}
