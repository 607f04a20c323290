#pragma once
// The access point to everything the game keeps in stored preferences: the
// profile records, the level records of every mode, daily counters and the
// daily reset, online-time rewards, ranking, offers, counters and tutorial
// flags. Every write goes to the store at once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/game_define.h"
#include "profile/mode_data.h"

// The player's ranking record and the generated rivals.
struct RankData {
  std::int32_t m_id = 0;
  std::string m_nikeName;
  std::int32_t m_weekScore = 0;
  std::int32_t m_recodeScore = 0;
  std::int32_t m_rank = 0;
  // "{name},{week},{record},{rank}" with the name URL-escaped.
  std::string ToDataString() const;
  // Fills from the four parts of that text; false (record unchanged) when there
  // are fewer than four or a number does not convert.
  bool StringToData(const std::vector<std::string>& parts);
  bool operator==(const RankData&) const = default;
};
struct ST_POWERSTAGE {
  std::int32_t m_id = 0;
  std::int32_t m_point = 0;
  std::int32_t m_state = 0;
  std::int32_t m_rewardID = 0;
};
struct ST_RANKAWARD {
  std::int32_t m_rank = 0;
  std::int32_t m_state = 0;
  std::int32_t m_rewardID = 0;
};
struct SGood {
  std::int32_t m_id = 0;
  std::int32_t m_count = 0;
};

struct VipDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const VipDate&) const = default;
};

class SaveManager {
 public:
  // The current context's save manager, created on first use.
  static SaveManager& Instance();

  // The number of campaign levels counted in star totals.
  std::int32_t m_maxLevelCount = 40;
  static constexpr float kFirstGiftThreshold = 6.0f;

  // ---- profile records ----
  void SavePlayerData(const GameDefine::P_RoleData& role);
  GameDefine::P_RoleData LoadPlayerData();
  void SaveWeaponData(const std::array<GameDefine::P_WeaponData, 3>& weapons);
  std::array<GameDefine::P_WeaponData, 3> LoadWeapondata();
  void SaveItemData(const std::array<GameDefine::P_ItemData, 3>& items);
  std::array<GameDefine::P_ItemData, 3> LoadItemData();
  void SavePlayerInfo(const GameDefine::P_PlayerInfo& info);
  GameDefine::P_PlayerInfo LoadPlayerInfo();
  void SaveGameData(const GameDefine::P_GameData& data);
  GameDefine::P_GameData LoadGameData();
  void SaveFirstGame(std::int32_t value);
  std::int32_t LoadFirstGame();

  // ---- mode records (level numbers from 1; the level operations use mode 0) ----
  std::int32_t ModeCount = 0;
  std::vector<ModeData> ModeGroup;  // empty until first needed
  void InitModeData();
  void LoadModeData();
  void SaveModeData();
  void SetModeLevel(int mode, int level, std::int32_t state);
  void SetModeStar(int mode, int level, std::int32_t count);
  void saveLevelStatus(int level, std::int32_t state);
  // Mode 0's arrays themselves (later changes show through).
  const std::vector<std::int32_t>& loadLevelStatus();
  std::int32_t loadLevelStatusForLevel(int level);
  void saveLevelStar(int level, std::int32_t count);
  const std::vector<std::int32_t>& loadLevelStar();
  std::int32_t loadLevelStarForLevel(int level);
  std::int32_t GetAllStarCount();
  std::int32_t getGeneralMaxLevel();
  std::int32_t getDifficultMaxLevel();
  std::int32_t GetMaxLevel();

  // ---- daily data ----
  // The daily reset: on a new local day zeroes "dailyData"1..8 and clears the
  // daily mission flags. Answers whether it ran.
  bool checkTodayDayOfYear();
  std::int32_t loadDailyDataByType(int type);
  void addDailyDataByType(int type, std::int32_t count);
  std::int32_t LoadTodayFaileNum();
  void SaveTodayFaileNum(std::int32_t count);
  void ResetTodayFialeNum();
  std::int32_t LoadGiftPopCount(int id);
  void SaveGiftPopCount(int id, std::int32_t add);
  void ResetGiftPopCount(int id);
  void saveMissionAwardDataById(int id, bool flag);
  bool getMissionAwardDataById(int id);
  void saveMissionIsStartById(int id, bool flag);
  bool getMissionIsStartById(int id);
  void saveLastGetVipAwardDate(const VipDate& date);
  VipDate getLastGetVipAwardDate();
  // The energy system's new-day step: today's failures, gift pop-up 43, online data.
  void OnNewOnlineDay();

  // ---- online-time rewards ----
  std::vector<std::int32_t> OnlineStates;
  float OnlineTime = 0;
  std::vector<float> m_onlineCondition;
  void LoadOnlineData();
  void SaveOnlineData();
  void SetOnlineStates(int index, std::int32_t state);
  void CheckState();
  void ResetOnlineData();

  // ---- ranking ----
  RankData LoadRankData();
  void SaveRankData(const RankData& data);
  // At most `count` records; stored texts past count are dropped with a warning.
  std::vector<RankData> LoadArrayRank(int count);
  void SaveArrayRank(const std::vector<RankData>& ranks);
  std::vector<ST_POWERSTAGE> LoadPowerStage();
  void SavePowerStage(const std::vector<ST_POWERSTAGE>& stages);
  std::vector<ST_RANKAWARD> LoadRankAward();
  void SaveRankAward(const std::vector<ST_RANKAWARD>& awards);

  // ---- shop and offers ----
  float CostMoney = 0;
  std::int32_t GiftState = 0;
  void LoadFirstGift();
  void SetCostMoney(float money);
  void SaveFirstGift();
  bool CheckFirstBuyDiamond() const { return false; }
  void FirstBoughtDiamond();
  SGood LoadSGoodById(int kind);
  void RecodeBuyCount(SGood& good, std::int32_t add);
  void SaveSGood(const SGood& good);
  void saveNewBiePresent();
  bool loadNewBiePresent();
  void saveVIPPresent();
  bool loadVIPPresent();
  bool IsHaveCdKeyInDB(std::string_view code);
  void SaveCdKeyInDB(std::string_view code);
  bool GetCanPopNewbie();
  void SetCanPopNewbie();

  // ---- counters ----
  void saveFailNum();
  std::int32_t loadFailNum();
  void saveSuccessNum();
  std::int32_t loadSuccessNum();
  void saveCommboNum(std::int32_t best);
  std::int32_t loadCommboNum();
  void addWeaponUpNum(std::int32_t n);
  std::int32_t loadWeaponUpNum();
  void addEquipUpNum(std::int32_t n);
  std::int32_t loadEquipUpNum();
  void SaveMaxInfinite(std::int32_t wave);
  std::int32_t GetMaxInfinite();

  // ---- tutorial and flags ----
  std::vector<std::int32_t> m_guide;
  void saveGuide(int type, std::int32_t step);
  std::int32_t loadGuide(int type);
  void SetGuideId(std::int32_t step);
  std::int32_t GetGuideId();
  void SetGuideThrowGrend(std::int32_t value);
  std::int32_t GetGuideThrowGrend();
  void SetGuidSpecial(std::string_view id);
  bool IsGuidSpecial(std::string_view id);
  void SaveAssistAim(bool flag);
  bool GetAssistAim();
  void SetCharacterId(std::int32_t id);
  std::int32_t GetCharacterId();
  void SetChapterDimandFlag(int chapter, std::int32_t flag);
  std::int32_t GetChapterDimandFlag(int chapter);
  void saveLuckBag();
  void loadLuckBag();

  // ---- weapons (through the weapon data manager) ----
  void loadWeaponData();
  void saveWeaponLevel();
  void saveWeaponLock();

  // Deletes every stored key.
  void ClearAllData();

 private:
  void EnsureModes();
  ModeData* Mode0();
  std::int32_t ReadCountText(std::string_view key);
};
