#pragma once
// What a won level pays and how it is stored: the objectives met (one star
// each), gold, diamonds, experience and the items picked up, all from table
// `level` at the selected level, the VIP bonuses, the activity ratios and the
// battle's drops. GrantWonLevel stores the whole result as one unit: the level
// passed with its best stars, the levels it unlocks and every reward, so that
// an end of the process leaves either all of it or none.
#include <array>
#include <cstdint>
#include <vector>

#include "enemies/drop_items.h"

namespace battle {

struct WonLevel {
  std::int32_t level = 0;
  std::int32_t mode = 0;                 // the mode record the level belongs to
  std::array<bool, 3> objectives{};      // objective n met
  std::int32_t stars = 0;                // objectives met
  bool vip = false;
  std::int32_t gold = 0, diamonds = 0;   // granted (with the VIP share; never below 0)
  std::int32_t shownGold = 0, shownDiamonds = 0;  // the panel's amounts, without the VIP share
  float experience = 0;                  // the result's experience (with VIP and the ratio)
  std::vector<DropItem> drops;           // picked-up items by id, counts as collected
};

// The result of the current battle at the selected level.
WonLevel JudgeWonLevel();

// The items a drop list grants: each id but the lucky bag with the ratio-scaled count.
std::int32_t DropGrantCount(const DropItem& drop);

// The experience bar's road from the hero's level and experience: each step
// either fills the bar part of the way (the gain ends inside the level) or to
// the end (a level-up). At the top level (no level need) the road ends and
// the rest of the gain is dropped.
class ExperienceRoad {
 public:
  struct Step {
    bool levelUp = false;
    float barTarget = 0;  // the bar's value at the end of the step, 0..100
    float added = 0;      // experience this step gives the hero
    std::int32_t level = 0;  // the level after the step
  };
  ExperienceRoad(std::int32_t level, float curExp, float gain);
  // The hero's current level, experience and level need.
  static ExperienceRoad FromProfile(float gain);

  bool done() const;
  Step Next();
  // The experience the whole road gives.
  float Total() const;

  std::int32_t level() const { return m_level; }
  float curExp() const { return m_cur; }
  float need() const { return m_max; }
  float left() const { return m_left; }

 private:
  std::int32_t m_level;
  float m_cur, m_max, m_left;
};

// Counts the win and stores the level passed with its best stars and unlocks,
// then grants gold, diamonds, the drops (the lucky bag to its counter) and the
// experience, all in one stored unit.
void GrantWonLevel(const WonLevel& result);

}  // namespace battle
