/*
 * Turns profile, loadout and save data into the strings of the hero panel and switches between its
 * two tabs. Awake looks up the tab objects and text widgets once, storing the widgets in the order
 * of the path table. UpdateUI then builds the strings in the labels struct and copies each one to
 * the widget with the same index. The struct is filled even where a widget was not found, so Awake
 * has to run first only for the text to reach the screen.
 */
#include "profile/player_detail.h"

#include <cmath>
#include <cstdio>

#include "config/config_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using Labels = PlayerDetail::Labels;
// The position of an entry here is also its index in m_labels, so both loops depend on one order.
// The size must match m_labels: a row left out would leave a null member pointer at the end, which
// UpdateUI could not follow.
constexpr std::array<PlayerDetail::LabelPath, 15> kLabelPaths{{
    {&Labels::m_fightInfoText, PlayerDetail::kFightInfo},
    {&Labels::m_hpGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextHp/hpInfoPanel/greenInfo"},
    {&Labels::m_defenseGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextDef/defenseInfoPanel/greenInfo"},
    {&Labels::m_speedGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextSpeed/moveInfoPanel/greenInfo"},
    {&Labels::m_criGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextCri/criInfoPanel/greenInfo"},
    {&Labels::m_weapenGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextWapenHurt/weapenhurtPanel/greenInfo"},
    {&Labels::m_itemPowerGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextItemPower/itemPowerPanel/greenInfo"},
    {&Labels::m_itemCdGreenInfo, "roleInfoBoard/PanelPropertyInfo/TextItemCd/itemCdPanel/greenInfo"},
    {&Labels::m_killGreenInfo, "roleInfoBoard/PanelStatisInfo/TextKill/killInfoPanel/greenInfo"},
    {&Labels::m_headShootGreenInfo, "roleInfoBoard/PanelStatisInfo/TextHeadShoot/headShootInfoPanel/greenInfo"},
    {&Labels::m_levelStarGreenInfo, "roleInfoBoard/PanelStatisInfo/TextLevelStar/levelStarInfoPanel/greenInfo"},
    {&Labels::m_passLevelGreenInfo, "roleInfoBoard/PanelStatisInfo/TextPassLevel/passLeveltPanel/greenInfo"},
    {&Labels::m_maxLevelGreenInfo, "roleInfoBoard/PanelStatisInfo/TextMaxLevel/maxLevelPanel/greenInfo"},
    {&Labels::m_levelFailGreenInfo, "roleInfoBoard/PanelStatisInfo/TextLevelFail/levelFailPanel/greenInfo"},
    {&Labels::m_maxKillGreenInfo, "roleInfoBoard/PanelStatisInfo/TextMaxKill/maxKillPanel/greenInfo"},
}};
}  // namespace

const std::array<PlayerDetail::LabelPath, 15>& PlayerDetail::LabelPaths() { return kLabelPaths; }

void PlayerDetail::Awake() {
  m_properPanel = object()->Find(kProperPanel);
  m_statisPanel = object()->Find(kStatisPanel);
  for (size_t i = 0; i < m_labels.size(); ++i) {
    engine::Object* label = object()->Find(LabelPaths()[i].path);
    m_labels[i] = label ? label->GetComponent<engine::canvas::Text>() : nullptr;
  }
}

std::string PlayerDetail::FloatText(float v) {
  // Seven significant digits, the precision a float carries: a percent built
  // in float (0.15f * 100 is 15.0000006) reads "15", not "15.000001".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// The row is looked up by the decimal text of the level, and a missing row or name gives an empty
// string. A name "Dock 3" comes back as "Dock"; one that starts with a blank comes back empty.
std::string PlayerDetail::LevelName(std::int32_t level) {
  std::string name = config::tables::level::Instance().getById(std::to_string(level), "name").value_or("");
  auto blank = name.find(' ');
  return blank == std::string::npos ? name : name.substr(0, blank);
}

void PlayerDetail::UpdateUI() {
  auto& p = PlayerDataManager::GetInstance();
  auto& save = SaveManager::Instance();
  float combat = 0;
  // Empty slots and slots with an id of 0 or less add nothing. Two weapons of 120.5 and 80 with a
  // hero bonus of 30 read "230.5".
  for (auto& w : p.m_weaponData)
    if (w && w->LoadoutWeaponId() > 0) combat += w->LoadoutCombat();
  const HeroData* h = p.m_playerData.get();
  if (h && h->hero_ID != 0) combat += h->hero_Equip_combat_add;
  labels.m_fightInfoText = FloatText(combat);
  // Without hero data the seven property strings keep what an earlier call gave them.
  if (h) {
    labels.m_hpGreenInfo = std::to_string(h->hero_total_HP);
    labels.m_defenseGreenInfo = FloatText(h->hero_total_def);
    labels.m_speedGreenInfo = FloatText(h->hero_total_speed);
    // The total is a fraction, so 0.15 is shown as "15%".
    labels.m_criGreenInfo = FloatText(h->hero_total_crit * 100) + "%";
    labels.m_weapenGreenInfo = FloatText(h->hero_total_wpn * 100) + "%";
    labels.m_itemPowerGreenInfo = FloatText(h->hero_total_item_power * 100) + "%";
    // The sign is dropped: a cooldown total of -2.5 reads "2.5".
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
  // Scans down from the fortieth level at most, so gaps below the highest nonzero state do not
  // matter: states 1, 1, 0, 1 give 4. An empty list starts at -1, skips the loop and leaves 0.
  for (int i = std::min<int>(39, static_cast<int>(states.size()) - 1); i >= 0; --i) {
    if (states[static_cast<size_t>(i)] != 0) {
      highest = i + 1;
      break;
    }
  }
  labels.m_maxLevelGreenInfo = LevelName(highest);
  for (size_t i = 0; i < m_labels.size(); ++i)
    if (engine::canvas::Text* text = m_labels[i].get()) text->text = labels.*(LabelPaths()[i].text);
  ShowCurInfo(0);
}

void PlayerDetail::ShowCurInfo(std::int32_t id) {
  // The id is stored before it is checked, so an unknown id is remembered while both tabs stay as
  // they were.
  curInfoId = id;
  if (id == 1) {
    m_statisPanelActive = true;
    m_properPanelActive = false;
  } else if (id == 0) {
    m_properPanelActive = true;
    m_statisPanelActive = false;
  } else {
    return;
  }
  // The flags above are set even when a panel object is missing; only the call on the object is
  // skipped.
  if (engine::Object* panel = m_properPanel.get()) panel->SetActive(m_properPanelActive);
  if (engine::Object* panel = m_statisPanel.get()) panel->SetActive(m_statisPanelActive);
}
