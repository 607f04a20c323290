#pragma once
// The hero detail panel of the older canvas menus: combat power and the
// hero's totals on the property tab, the battle statistics on the statistics
// tab. When created it finds its labels and tab panels by path under its own
// object; each time it becomes active it fills every label and shows the
// property tab.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/handle.h"

class PlayerDetail : public engine::Component {
 public:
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
  // Each label's text and its path under the panel's object.
  struct LabelPath {
    std::string Labels::*text;
    std::string_view path;
  };
  static const std::array<LabelPath, 15>& LabelPaths();

  void Awake() override;
  void OnEnable() override { UpdateUI(); }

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
  // Found when created; a path that is missing leaves its entry empty.
  engine::Handle<engine::Object> m_properPanel, m_statisPanel;
  std::array<engine::Handle<engine::canvas::Text>, 15> m_labels;
};
