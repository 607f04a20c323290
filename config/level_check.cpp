#include "config/level_check.h"

#include <array>
#include <string_view>

#include "config/table_check.h"

namespace config {

namespace {

// A reward or drop the profile's counters hold many times over.
constexpr double kRewardMax = 1000000;
// Enemies of one row and waves of one level: far beyond any level's, far below
// what would keep a battle spawning for ever.
constexpr double kEnemiesMax = 1000;
constexpr double kWavesMax = 1000;

constexpr ColumnRule kLevel[] = {{"time", 0, 86400},          {"energy", 0, kRewardMax},
                                 {"reward_coin", 0, kRewardMax}, {"reward_exp", 0, kRewardMax},
                                 {"level_mode", 0, 100},       {"hasBoss", 0, 1}};
constexpr ColumnRule kSheet[] = {{"wave", 1, kWavesMax},
                                 {"enemy_number", 0, kEnemiesMax},
                                 {"spawn_delay", 0, 86400, true}};
// drop_weightN: -1 ends the list. A count below 0 drops nothing.
constexpr ColumnRule kDrop[] = {
    {"drop_nub1", -kRewardMax, kRewardMax}, {"drop_nub2", -kRewardMax, kRewardMax},
    {"drop_nub3", -kRewardMax, kRewardMax}, {"drop_nub4", -kRewardMax, kRewardMax},
    {"drop_nub5", -kRewardMax, kRewardMax}, {"drop_nub6", -kRewardMax, kRewardMax},
    {"drop_nub7", -kRewardMax, kRewardMax}, {"drop_nub8", -kRewardMax, kRewardMax},
    {"drop_nub9", -kRewardMax, kRewardMax}, {"drop_nub10", -kRewardMax, kRewardMax},
    {"drop_weight1", -1, kRewardMax}, {"drop_weight2", -1, kRewardMax},
    {"drop_weight3", -1, kRewardMax}, {"drop_weight4", -1, kRewardMax}, {"drop_weight5", -1, kRewardMax},
    {"drop_weight6", -1, kRewardMax}, {"drop_weight7", -1, kRewardMax}, {"drop_weight8", -1, kRewardMax},
    {"drop_weight9", -1, kRewardMax}, {"drop_weight10", -1, kRewardMax}};
constexpr ColumnRule kEnemy[] = {{"enemy_HP", 0, 1e9, true}, {"enemy_points", 0, kRewardMax}};

}  // namespace

std::string CheckLevelTables(int level) {
  const std::string sheet = "level_" + std::to_string(level);
  const TableRules tables[] = {{"level", kLevel}, {sheet, kSheet}, {"enemy", kEnemy}, {"drop", kDrop}};
  return CheckTables(tables);
}

}  // namespace config
