/*
 * Turns a won level into a result record and later pays that record out. Judging gathers stars,
 * currency, experience and drops; granting updates level progress, then hands out the goods and
 * lastly the experience. The experience road splits a gain into bar steps, one per level-up, and
 * the grant sums the same steps, so a bar driven by it and the profile follow one calculation.
 */
#include "battle/won_level.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/game_statistics.h"
#include "config/config_manager.h"
#include "engine/prefs_batch.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "meta/add_object_manager.h"
#include "meta/vip_manage.h"
#include "profile/luck_bag_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace battle {

namespace {

constexpr std::int32_t kLuckBag = static_cast<std::int32_t>(EN_DropItemType::e_luck);
constexpr std::int32_t kDiamondDrop = static_cast<std::int32_t>(EN_DropItemType::e_diamond);

const config::CSVReader& LevelTable() { return config::ConfigManager::GetCsvData("level"); }

// Drops the fraction toward zero: 10.9 becomes 10 and -1.5 becomes -1.
std::int32_t Truncate(float v) { return static_cast<std::int32_t>(std::trunc(v)); }

// The level need of the profile's hero at a level; negative at the top level
// and for a level without a row.
float NeedAt(std::int32_t level) { return PlayerDataManager::GetInstance().GetHeroDataByLevel(level).hero_MaxEXP; }

}  // namespace

WonLevel JudgeWonLevel() {
  WonLevel r;
  r.level = GlobalData::levelNum();
  r.mode = static_cast<std::int32_t>(GlobalData::CurModeType());
  const config::CSVReader& level = LevelTable();
  const std::string row = std::to_string(r.level);
  for (int n = 1; n <= 3; ++n) {
    const std::string obj = "obj_" + std::to_string(n);
    const bool met = MissionInfo::isFinishMission(level.getIntById(row, obj + "_type"),
                                                  level.getFloatById(row, obj + "_param"));
    // Objectives count from 1 in the table and from 0 in the record; each one met is worth one
    // star.
    r.objectives[static_cast<size_t>(n - 1)] = met;
    r.stars += met ? 1 : 0;
  }
  const VipManage& vip = VipManage::GetInstance();
  r.vip = vip.GetIsBuyVip();
  // A missing cell reads -1: a result never takes anything away.
  const float coin = level.getFloatById(row, "reward_coin");
  const float exp = level.getFloatById(row, "reward_exp");
  const std::int32_t diamonds = DropItemDataManger::Instance().GetDropItemNumByType(kDiamondDrop);
  // The VIP share is added before truncation and the drop count is applied after it; the shown
  // amount beside it leaves the VIP share out.
  r.gold = std::max(0, GlobalData::GetDropCount(Truncate(coin * (1 + vip.GetGoldAdd()))));
  r.shownGold = std::max(0, GlobalData::GetDropCount(Truncate(coin)));
  r.diamonds = std::max(0, GlobalData::GetDropCount(Truncate((1 + vip.GetDiamondAdd()) * static_cast<float>(diamonds))));
  r.shownDiamonds = std::max(0, GlobalData::GetDropCount(diamonds));
  r.experience = std::max(0.f, GlobalData::GetExpCount(exp * (1 + vip.GetExpAdd())));
  for (const auto& [id, drop] : DropItemDataManger::Instance().GetItems()) r.drops.push_back(drop);
  return r;
}

// Drops are recorded with raw counts and adjusted here. Luck bags keep their raw count.
std::int32_t DropGrantCount(const DropItem& drop) {
  return drop.itemId == kLuckBag ? drop.itemCount : GlobalData::GetDropCount(drop.itemCount);
}

// ---- experience ---------------------------------------------------------------------

ExperienceRoad::ExperienceRoad(std::int32_t level, float curExp, float gain)
    : m_level(level), m_cur(curExp), m_max(NeedAt(level)), m_left(std::max(0.f, gain)) {}

ExperienceRoad ExperienceRoad::FromProfile(float gain) {
  const auto& hero = PlayerDataManager::GetInstance().m_playerData;
  ExperienceRoad road(hero ? hero->hero_cur_level : 0, hero ? static_cast<float>(hero->hero_cur_EXP) : 0, gain);
  // The profile's own stored need replaces the table value for the first level; later levels use
  // the table.
  if (hero) road.m_max = hero->hero_MaxEXP;
  return road;
}

// A level need of 0 or less (the top level, a missing row) ends the road, so
// the bar can never loop through level-ups without end.
bool ExperienceRoad::done() const { return m_left <= 0 || m_max <= 0; }

// Takes one bar movement off the road. With 80 of 100 and a gain of 50, the first call adds 20,
// sets the bar to 100 and levels up with 30 left; if the next level needs 200, the second call
// ends at 15 percent. A gain that exactly meets the need counts as a level-up.
ExperienceRoad::Step ExperienceRoad::Next() {
  Step s;
  if (done()) {
    s.level = m_level;
    return s;
  }
  const float need = std::max(0.f, m_max - m_cur);
  if (m_left < need) {
    s.added = m_left;
    m_cur += m_left;
    m_left = 0;
    s.barTarget = m_cur / m_max * 100;
    s.level = m_level;
    return s;
  }
  s.levelUp = true;
  s.added = need;
  s.barTarget = 100;
  m_left -= need;
  m_level += 1;
  m_cur = 0;
  m_max = NeedAt(m_level);
  // The top level takes no more experience: the rest is dropped.
  if (m_max <= 0) m_left = 0;
  s.level = m_level;
  return s;
}

float ExperienceRoad::Total() const {
  // Walks a copy, so this road stays where it is. The sum can be below the gain, because
  // experience left over at the top level is never added.
  ExperienceRoad road = *this;
  float total = 0;
  while (!road.done()) total += road.Next().added;
  return total;
}

// ---- the grant --------------------------------------------------------------------

namespace {

// The level passed (from open), its best stars and the levels it opens.
void LockLevel(const WonLevel& r) {
  SaveManager& save = SaveManager::Instance();
  if (save.ModeGroup.empty()) save.LoadModeData();
  if (r.mode < 0 || r.mode >= static_cast<std::int32_t>(save.ModeGroup.size())) return;
  ModeData& mode = save.ModeGroup[static_cast<size_t>(r.mode)];
  // A level must fit both lists, since states and stars are indexed together.
  const auto inRange = [&mode](std::int32_t level) {
    return level >= 1 && level <= static_cast<std::int32_t>(mode.LevelStates.size()) &&
           level <= static_cast<std::int32_t>(mode.LevelStars.size());
  };
  if (!inRange(r.level)) return;
  const size_t at = static_cast<size_t>(r.level - 1);
  // Only state 1 moves to 2; replaying a level in state 2 changes nothing here.
  if (mode.LevelStates[at] == 1) mode.LevelStates[at] = 2;
  if (r.stars >= mode.LevelStars[at]) mode.LevelStars[at] = r.stars;
  const config::CSVReader& level = LevelTable();
  const std::string row = std::to_string(r.level);
  for (int i = 1; i <= 3; ++i) {
    const std::string unlock = "unlock_" + std::to_string(i);
    if (level.getIntById(row, unlock + "_type") != 1) continue;
    const std::int32_t target = level.getIntById(row, unlock + "_param");
    // Only state 0 is raised to 1, so a target already open or passed is not set back.
    if (inRange(target) && mode.LevelStates[static_cast<size_t>(target - 1)] == 0)
      mode.LevelStates[static_cast<size_t>(target - 1)] = 1;
  }
  save.SaveModeData();
}

void Grant(GameDefine::EN_ObjectType type, std::int32_t id, std::int32_t count) {
  if (count > 0) AddObjectManager::Instance().AddObjectByObjectInfo({type, id, count});
}

}  // namespace

// Gold and diamonds already went through the drop count while judging and are paid as they are;
// the other drops get theirs here. Nothing records that a result was paid, so a second call pays
// again.
void GrantWonLevel(const WonLevel& r) {
  using Type = GameDefine::EN_ObjectType;
  // The road is taken before anything changes the hero.
  const float experience = ExperienceRoad::FromProfile(r.experience).Total();
  engine::PrefsBatch batch;
  SaveManager::Instance().saveSuccessNum();
  LockLevel(r);
  Grant(Type::ObjectGold, 0, r.gold);
  Grant(Type::ObjectDiamond, 0, r.diamonds);
  for (const DropItem& drop : r.drops) {
    if (drop.itemId == kLuckBag) {
      if (drop.itemCount <= 0) continue;
      LuckBagManager::AddNumber(drop.itemCount);
      SaveManager::Instance().saveLuckBag();
    } else {
      Grant(Type::ObjectItem, drop.itemId, DropGrantCount(drop));
    }
  }
  if (experience > 0) PlayerDataManager::GetInstance().AddExp(experience);
}

}  // namespace battle
