#pragma once
// The hero detail panel's logic: the texts of its labels and which of its two
// tabs (0 property, 1 statistics) is shown. The widgets themselves belong to
// the older canvas screens; they copy these texts into the labels found under
// the paths below.
#include <cstdint>
#include <string>
#include <string_view>

class PlayerDetail {
 public:
  // Label paths under the panel's own object.
  static constexpr std::string_view kProperPanel = "roleInfoBoard/PanelPropertyInfo";
  static constexpr std::string_view kStatisPanel = "roleInfoBoard/PanelStatisInfo";
  static constexpr std::string_view kFightInfo = "roleInfoBoard/fightInfoText";

  struct Labels {
    std::string m_fightInfoText;
    std::string m_hpGreenInfo, m_defenseGreenInfo, m_speedGreenInfo, m_criGreenInfo, m_weapenGreenInfo,
        m_itemPowerGreenInfo, m_itemCdGreenInfo;
    std::string m_killGreenInfo, m_headShootGreenInfo, m_levelStarGreenInfo, m_passLevelGreenInfo,
        m_maxLevelGreenInfo, m_levelFailGreenInfo, m_maxKillGreenInfo;
  };

  // Fills every label from the profile, the loadout and the save manager, then
  // shows the property tab.
  void UpdateUI();
  // 0 shows the property tab, 1 the statistics tab; other ids change no panel.
  void ShowCurInfo(std::int32_t id);

  // The float form of the labels: seven significant digits, no trailing zeros.
  static std::string FloatText(float v);
  // The name of level row `level` of table level up to its first blank.
  static std::string LevelName(std::int32_t level);

  std::int32_t curInfoId = 0;
  bool m_properPanelActive = true;
  bool m_statisPanelActive = false;
  Labels labels;
};
