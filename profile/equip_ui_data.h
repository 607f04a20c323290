#pragma once
// The screen-side view of one piece of equipment (ids 201..205): its own
// values, the current, next and highest level rows of equip_up, the price of
// the next step and its materials (table cost).
#include <cstdint>
#include <string>
#include <vector>

struct ST_EQUIPREQUESTINFO {
  std::int32_t m_id = 0;
  std::int32_t m_count = 0;
};

struct ST_EQUIPINFO {
  std::int32_t m_id = 0;
  std::int32_t m_level = 0;
  std::int32_t m_power = 0;
  std::int32_t m_type = 0;
  std::string m_name;
  std::int32_t m_hp = 0;
  float m_defense = 0, m_crit = 0, m_reloadSpeed = 0, m_cool = 0, m_heroSpeed = 0, m_itemPower = 0, m_hero_wpn = 0;
  std::int32_t m_need_gold = 0;
  std::int32_t m_need_diamond = 0;  // -1: no diamond upgrade
  std::int32_t m_request_count = 0;
  std::vector<ST_EQUIPREQUESTINFO> m_request_maters;
  float m_success = 0;
  std::string m_costID;
};

class EquipUIData {
 public:
  explicit EquipUIData(std::int32_t pieceId);

  void SetMaxData();
  void SetEquipMaxState();
  // Current (and, below the highest level, next) level records. A level with no
  // row leaves the record empty (level 0, no price, no materials).
  void SetUpData();
  std::int32_t GetEquipIndexByLevel(std::int32_t level) const;
  // The level record of a row index; an empty record for an index outside the table.
  ST_EQUIPINFO GetEquipInfoById(std::int32_t rowIndex) const;

  bool CheckMater() const;
  void CostMater() const;
  void LevelUp();
  void OnceMaxLevel();
  bool CheckUpgradeCondition() const;
  bool CanSuccess() const;
  bool IsMoneyEnough() const;
  bool IsShowQuickUpgrade() const;
  std::int32_t GetEquipCanUpCout() const;
  float GetOtherInfo(std::int32_t record, std::int32_t stat) const;

  ST_EQUIPINFO m_mainData;
  ST_EQUIPINFO m_nowData;
  ST_EQUIPINFO m_nextData;
  ST_EQUIPINFO m_maxData;
  bool m_isMax = false;
};

// The five pieces of equipment, 201..205, in hero slots 0..4.
inline constexpr std::int32_t kEquipPieceCount = 5;
inline constexpr std::int32_t kFirstEquipPiece = 201;

// Piece 201 + slot at the level the saved hero record holds (the stored value
// modulo 100; a value without a level keeps level 1).
EquipUIData SavedEquipData(std::int32_t slot);
// The levels still to be bought over the five saved pieces.
std::int32_t GetAllEquipUpCount();
// Whether some saved piece can be upgraded now (below its last level, gold
// and materials at hand).
bool EquipCanUpgrade();
