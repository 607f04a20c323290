#include "profile/player_detail.h"

#include <cmath>
#include <cstdio>

#include "config/config_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

std::string PlayerDetail::FloatText(float v) {
  // Seven significant digits, the precision a float carries: a percent built
  // in float (0.15f * 100 is 15.0000006) reads "15", not "15.000001".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

std::string PlayerDetail::LevelName(std::int32_t level) {
  std::string name = config::tables::level::Instance().getById(std::to_string(level), "name").value_or("");
  auto blank = name.find(' ');
  return blank == std::string::npos ? name : name.substr(0, blank);
}

void PlayerDetail::UpdateUI() {
  auto& p = PlayerDataManager::GetInstance();
  auto& save = SaveManager::Instance();
  float combat = 0;
  for (auto& w : p.m_weaponData)
    if (w && w->LoadoutWeaponId() > 0) combat += w->LoadoutCombat();
  const HeroData* h = p.m_playerData.get();
  if (h && h->hero_ID != 0) combat += h->hero_Equip_combat_add;
  labels.m_fightInfoText = FloatText(combat);
  if (h) {
    labels.m_hpGreenInfo = std::to_string(h->hero_total_HP);
    labels.m_defenseGreenInfo = FloatText(h->hero_total_def);
    labels.m_speedGreenInfo = FloatText(h->hero_total_speed);
    labels.m_criGreenInfo = FloatText(h->hero_total_crit * 100) + "%";
    labels.m_weapenGreenInfo = FloatText(h->hero_total_wpn * 100) + "%";
    labels.m_itemPowerGreenInfo = FloatText(h->hero_total_item_power * 100) + "%";
    labels.m_itemCdGreenInfo = FloatText(std::fabs(h->hero_total_item_cool));
  }
  labels.m_killGreenInfo = std::to_string(p.P_gameData.m_KillNum);
  labels.m_headShootGreenInfo = std::to_string(p.P_gameData.m_HeadShootNum);
  labels.m_levelStarGreenInfo = std::to_string(save.GetAllStarCount());
  labels.m_passLevelGreenInfo = std::to_string(save.loadSuccessNum());
  labels.m_levelFailGreenInfo = std::to_string(save.loadFailNum());
  labels.m_maxKillGreenInfo = std::to_string(save.loadCommboNum());
  const auto& states = save.loadLevelStatus();
  std::int32_t highest = 0;
  for (int i = std::min<int>(39, static_cast<int>(states.size()) - 1); i >= 0; --i) {
    if (states[static_cast<size_t>(i)] != 0) {
      highest = i + 1;
      break;
    }
  }
  labels.m_maxLevelGreenInfo = LevelName(highest);
  ShowCurInfo(0);
}

void PlayerDetail::ShowCurInfo(std::int32_t id) {
  curInfoId = id;
  if (id == 1) {
    m_statisPanelActive = true;
    m_properPanelActive = false;
  } else if (id == 0) {
    m_properPanelActive = true;
    m_statisPanelActive = false;
  }
}
