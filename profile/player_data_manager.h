#pragma once
// The live player profile: the hero's role record and stats, the three loadout
// weapons, the battle item slots, gold and diamonds, settings, statistics and
// battle flags. Every change of gold or diamonds goes through it; an accepted
// change is stored at once and announced with PLAYERDATACHANGE.
//
// Currency rules (gold and diamonds alike): a change that would leave the
// amount below 0 is refused (false, nothing changes); one that would reach
// 10,000,000 or more sets the amount to 9,999,999 and answers false, without
// an announcement (the capped amount is stored by the next save). Purchases
// ask CanAdd / CanChange first so that they are refused before anything is
// granted or charged.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/listeners.h"
#include "framework/data/game_define.h"
#include "profile/hero_data.h"
#include "profile/services.h"

class PlayerDataManager {
 public:
  enum class Currency { Gold, Diamonds };
  static constexpr std::int32_t kCurrencyMax = GameDefine::MONEY_UP_LINE;  // 9,999,999

  // The current context's profile, created on first use.
  static PlayerDataManager& GetInstance();

  PlayerDataManager();
  ~PlayerDataManager();
  PlayerDataManager(const PlayerDataManager&) = delete;
  PlayerDataManager& operator=(const PlayerDataManager&) = delete;

  // Start-up: hero and weapon stat records, item slots, then the event
  // handlers GAMEOVER, MUSIC(bool), EFFECT(bool); also runs the daily reset
  // (SaveManager::checkTodayDayOfYear).
  void Init();
  // Removes the three handlers.
  void Destory();

  // The whole start of the profile as the start path runs it: a new player
  // ("Firstgame" 0) gets initDefaultData and "Firstgame" 1, a returning one
  // LoadPlayerData; then Init and SavePlayerData.
  void StartUp();

  // Returning player: reads every record back through the save manager.
  void LoadPlayerData();
  // New player: row 0 of table initial_info.
  void initDefaultData();
  // Role record, weapon slots, item slots, player information (with the live
  // currencies) and the statistics record.
  void SavePlayerData();

  std::int32_t GoldMoney() const { return m_GoldMoney; }
  std::int32_t Diamonds() const { return m_Diamonds; }
  std::int32_t Amount(Currency c) const { return c == Currency::Gold ? m_GoldMoney : m_Diamonds; }

  bool MoneyChange(std::int32_t delta);
  bool DiamondsChange(std::int32_t delta);
  bool Change(Currency c, std::int32_t delta) {
    return c == Currency::Gold ? MoneyChange(delta) : DiamondsChange(delta);
  }
  // gold - amount >= 0.
  bool MoneyEnough(std::int32_t amount) const;
  // True when a change by delta (signed, any size) would be accepted: the
  // result stays within 0 .. 9,999,999.
  bool CanChange(Currency c, std::int64_t delta) const;
  // CanChange for a gain (amount >= 0).
  bool CanAdd(Currency c, std::int64_t amount) const { return amount >= 0 && CanChange(c, amount); }

  // Experience for the hero; true when a level was gained.
  bool AddExp(float value);
  float GetPlayerLevel() const;
  // The shared preview record of the profile's hero at a level (reloaded in
  // place on every call: do not hold it across calls).
  HeroData& GetHeroDataByLevel(std::int32_t level);

  std::int32_t GetFirstWeaponIDs() const { return P_weaponData[0].m_weaponID; }
  std::int32_t GetSecondWeaponIDs() const { return P_weaponData[1].m_weaponID; }
  std::int32_t GetThirdWeaponIDs() const { return P_weaponData[2].m_weaponID; }
  bool IsEquipedWeapon(std::int32_t id) const;
  // Puts a weapon-level id into loadout slot 0..2 and saves. Other slots are ignored.
  void ChangeWeaponInPackage(std::int32_t slot, std::int32_t id);

  void initPlayerData();
  void initPlayerData(const GameDefine::P_RoleData& role);
  void initWeapenData(const std::array<GameDefine::P_WeaponData, 3>& weapons);
  void initItemData();
  // The role record handed over by GameDataHandle: rebuilds the hero record
  // from it and sets the hero's experience.
  void SetPlayerData(const GameDefine::P_RoleData& role);

  void GameBegin();
  void BattleOver();

  bool IsPopBuyUI() const { return m_IsPopBuyUI; }
  void SetIsPopBuyUI(bool value);
  bool IsAssistAim() const { return m_isAssistAnim; }
  bool SetIsAssistAim(bool flag);

  void SwitchMusic(bool off);
  void SwitchEffect(bool off);

  // ---- records (read and written by the battle and the screens) ----
  GameDefine::P_RoleData P_playerData;
  std::unique_ptr<HeroData> m_playerData;  // none until initPlayerData
  std::array<std::unique_ptr<profile::LoadoutWeapon>, 3> m_weaponData;
  std::array<GameDefine::P_WeaponData, 3> P_weaponData{};  // 0 assault rifle, 1 sniper rifle, 2 machine gun
  std::array<GameDefine::P_ItemData, 3> P_itemData{};
  bool m_IsGameOver = false;
  std::int32_t m_battlebuffID = 0;
  float m_battlebuffValue = 0;
  std::int32_t m_PlayerweaponID = 1101001;
  bool m_IsPlayerShoot = false;
  GameDefine::P_PlayerInfo P_playerinfo;
  GameDefine::P_GameData P_gameData;
  GameDefine::E_GameState m_gameState = GameDefine::E_GameState::E_UI;

 private:
  bool ChangeAmount(std::int32_t& amount, std::int32_t delta);

  std::unique_ptr<HeroData> Lv_herodata;
  std::int32_t m_GoldMoney = 0;
  std::int32_t m_Diamonds = 0;
  bool m_IsPopBuyUI = true;
  bool m_isAssistAnim = true;
  engine::Subscriptions m_subscriptions;
};
