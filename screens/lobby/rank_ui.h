#pragma once
// The older canvas ranking screen ("common/RankUI"): the player and the five
// rivals sorted by week score with each row's rank award, the award pop-up
// that claims it, the power stages of the endless mode with their claims, a
// new name and the endless-mode start buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"
#include "profile/save_manager.h"

class RankItem;
class PowerStageItem;

class RankUI : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void UpdateUI();
  RankItem* CreateRankItem();
  PowerStageItem* CreatePowerStageItem();
  void ShowPopAward(std::int32_t rewardID, std::int32_t state, const RankData& data, std::int32_t uiRank,
                    const std::string& rankText);
  // Pays the award on show once: only while it is claimable.
  void GetPopAward();
  void ClosePopAward();
  void ShowPowerStage();
  void ClosePowerStage();
  // Shows the rewards of a claimable stage; they are paid, and the stage
  // marked claimed, together by GetPowerAward.
  void ShowPowerAward(const std::vector<GameDefine::ObjectInfo>& infos, std::int32_t points);
  void GetPowerAward();
  void RandomName();
  void GotoBattle();
  void ContinuBattle();
  void DoBattle();
  void OnBackMain();

  std::vector<engine::Handle<RankItem>> m_rankList;
  std::vector<RankData> m_rankDataList;
  std::vector<GameDefine::ObjectInfo> m_curPopAwards;
  std::vector<GameDefine::ObjectInfo> m_curPowerAwards;
  std::int32_t m_curPowerPoints = -1;
  std::vector<engine::Handle<PowerStageItem>> powerStageList;
  std::int32_t m_uiRank = 0;
  std::vector<engine::Handle<engine::Object>> m_popCells;

 private:
  engine::Object* Child(std::string_view path) const;
  void Show(std::string_view path, bool shown) const;
  void Bind(std::string_view path, void (RankUI::*method)());
  void RefreshStages();
  engine::Subscriptions m_subscriptions;
};

class RankItem : public engine::Component {
 public:
  void UpdateUI(const RankData& data, std::int32_t uiRank);
  void ShowPopAward();

  std::int32_t m_uiRank = 0;
  std::int32_t m_awardID = 0;
  RankData m_data;
  engine::Handle<RankUI> m_parentUI;
  std::int32_t m_state = 0;
  // Pictures of ranks 1 to 3.
  std::vector<std::string> m_rankIcons{"rank_icon_1", "rank_icon_2", "rank_icon_3"};
};

class PowerStageItem : public engine::Component {
 public:
  void UpdateUI(const std::vector<GameDefine::ObjectInfo>& awards, std::int32_t index);
  void UpdateState(std::int32_t state);
  void OnGetAward();

  std::int32_t m_index = 0;
  std::vector<GameDefine::ObjectInfo> m_awards;
  engine::Handle<RankUI> m_parentUI;
};

void RegisterRankComponents();
