#pragma once
// The player's battle data on the character: the hero record built for the
// battle, copies of the profile's role and weapon records, the held weapon's
// stats, the battle items, the hit points and the cover target the root walks
// to. Answered to other components by GETPLAYERDATA (through the controller).
//
// Weapon records are kept by class slot: 0 assault rifle, 1 sniper rifle,
// 2 machine gun. The held weapon is always one whose row gives a fire rate
// above 0: a slot without a gun (or with an unknown gun) is never taken, and
// a loadout without any gun holds the default weapon.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "combat/items/item_use_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"
#include "profile/hero_data.h"

class PlayerData : public engine::Component {
 public:
  static constexpr std::int32_t kSlots = 3;
  static constexpr double kLowHealth = 0.3;  // of the maximum: the heartbeat and the low-health effect

  PlayerData();
  ~PlayerData() override;

  void Awake() override;
  void Start() override;

  // Fills the data for a battle; `items` is not used.
  void initAll(const GameDefine::P_RoleData& role, std::span<const GameDefine::P_WeaponData> weapons,
               std::span<const GameDefine::P_ItemData> items = {});
  // Builds the hero record from the profile's role record and the held weapon,
  // then applies the profile's pre-battle buff.
  void LoadPlayerData();
  void LoadPlayerData(std::int32_t heroId);
  // Loads the stats of hero_cur_weaponID (see WeaponRowKey) plus the hero's
  // bonuses. An id whose row gives no fire rate is refused: the weapon held
  // before stays (logged as an error).
  void LoadWeapenData();
  void AddBattlebuff(std::int32_t id, float value);
  // Takes the gun of class slot 0..2; a slot without a gun keeps the held weapon.
  void ChangeWeapon(std::int32_t slot);
  void ChangeWeaponByID(std::int32_t id);
  void ChangeHp(std::int32_t delta);
  void ResurgenceInit();
  void DataGameOver();
  void SetCurAngles(glm::vec3 angles) { m_cureentOrAngles = angles; }
  void SetIsFirst(bool first) { m_IsFirst = first; }

  // The hit points. Setting them does nothing while the profile's game state
  // is E_God or E_Dead; a fall sends PLAYER_HURT; at or below 30 % of the
  // maximum the heartbeat loops and UIHPEFEECT(true) is sent, above it the
  // heartbeat stops and UIHPEFEECT(false) is sent.
  std::int32_t Hero_CurHP() const { return hero_CurHP; }
  void Hero_CurHP(std::int32_t value);

  HeroData* HeroData1() const { return m_heroData.get(); }
  HeroWeaponData* WeaponData() const { return m_weaponData.get(); }
  ItemUseData& ItemData1() { return m_itemData1; }
  ItemUseData& ItemData2() { return m_itemData2; }
  ItemUseData& ItemData3() { return m_itemData3; }
  ItemUseData& ItemData4() { return m_itemData4; }

  // The wpnConfig key of a weapon id: id / 1000 when id mod 1000 is below 2
  // (truncating), otherwise the id itself.
  static std::string WeaponRowKey(std::int32_t weaponId);
  // The class slot of the held weapon (-1 when it is not one of the records).
  std::int32_t HeldSlot() const;

  GameDefine::P_RoleData P_playerdata;
  std::array<GameDefine::P_WeaponData, kSlots> P_weapondata{};
  std::int32_t m_PlayerRoleID = 0;
  std::int32_t hero_CurLevel = 0;
  std::int32_t hero_CurEXP = 0;
  std::int32_t hero_Damage = 0;
  glm::vec3 m_cureentOrAngles{0.0f};
  bool m_IsFirst = false;
  glm::vec3 m_TargetPos{0.0f};
  glm::vec3 m_TarAngle{0.0f};
  bool m_ShouldStop = false;
  GameDefine::RoleActionType m_actionState = GameDefine::RoleActionType::E_Empty;

 private:
  // Loads `id` into a fresh record; null when its row gives no fire rate.
  std::unique_ptr<HeroWeaponData> LoadWeapon(std::int32_t id) const;
  // The first gun of the records that loads, else the default weapon.
  std::int32_t FirstUsableWeapon() const;

  std::unique_ptr<HeroData> m_heroData;
  std::unique_ptr<HeroWeaponData> m_weaponData;
  ItemUseData m_itemData1, m_itemData2, m_itemData3, m_itemData4;
  std::int32_t hero_CurHP = 0;
  std::int32_t m_heldWeaponId = 0;  // the id m_weaponData was loaded from
  engine::Subscriptions m_subscriptions;
};
