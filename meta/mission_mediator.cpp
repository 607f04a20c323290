/*
 * Shows one of two mission lists behind two tabs and pays out finished missions. A row's button
 * calls Collect, which either goes straight to ReceiveAward or asks for the network time with
 * GETNETTIME and goes on in AcceptNetTimeMsg when GETNETTIMERESULT arrives. m_currentContent
 * carries a copy of the pressed mission across that wait, and m_waitingNetTime tells the answer to
 * a press from answers others asked for. After a payout or a refusal RefreshList reads
 * MissionManager again, so rows and red points follow its data.
 */
#include "meta/mission_mediator.h"

#include "config/config_manager.h"
#include "engine/clock.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/energy_mgr.h"
#include "meta/net_time.h"
#include "meta/reward_icons.h"
#include "meta/services.h"
#include "profile/save_manager.h"
#include "ui_packages/Mission.h"

namespace {

using Type = MissionDataManager::EN_MissionType;
using State = MissionDataManager::EN_missionState;
using C = MissionDataManager::EN_missionConditionId;

}  // namespace

namespace mission_collect {

bool IsEnergyWindow(C id) {
  return id == C::e_dailyAddEnergy1 || id == C::e_dailyAddEnergy2 || id == C::e_dailyAddEnergy3;
}

// An id accepted here also needs a branch in AcceptNetTimeMsg; without one its press would end
// there with no reward.
bool NeedsNetTime(C id) { return id == C::e_buyVip || IsEnergyWindow(id); }

// 5 March 2024 gives 20240305. Month and day stay below 100, so comparing two such numbers
// compares the dates.
int DateNumber(int year, int month, int day) { return year * 10000 + month * 100 + day; }

// The index is the distance from e_dailyAddEnergy1, so the three ids must stay consecutive and in
// the order of kWindows. At 13:30:00 on matching dates e_dailyAddEnergy1 gives 0 (48600 lies in
// 43200..50400), while e_dailyAddEnergy2 gives -1.
int EnergyWindow(C id, const engine::DateTime& net, const engine::DateTime& local) {
  if (!IsEnergyWindow(id) || net.year != local.year || net.month != local.month || net.day != local.day) return -1;
  static constexpr int kWindows[3][2] = {{12, 14}, {18, 20}, {21, 23}};
  // Only the mission's own window counts, so that no other window is lost.
  const int own = static_cast<int>(id) - static_cast<int>(C::e_dailyAddEnergy1);
  // Compared in seconds rather than hours, so that 14:00:00 still counts for the first window and
  // 14:00:01 does not.
  const int second = net.hour * 3600 + net.minute * 60 + net.second;
  return second >= kWindows[own][0] * 3600 && second <= kWindows[own][1] * 3600 ? own : -1;
}

// Expects an index from EnergyWindow; the caller has to sort out -1 first.
void TakeEnergyWindow(int window) {
  EnergyMgr& energy = EnergyMgr::Instance();
  energy.SetTimeOver(static_cast<EN_TASKENERGY>(window), 2);
  energy.SaveEnergyTask();
}

}  // namespace mission_collect

using mission_collect::NeedsNetTime;

// The cast is cached once it succeeds; while it gives null, each call tries again, so callers
// check the result.
Mission::UI_Mission* MissionMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Mission::UI_Mission*>(GUIMediator::view());
  return m_view;
}

void MissionMediator::OnInit() { ReSize(); }

void MissionMediator::ReSize() {
  auto* v = view();
  auto* root = engine::ui::GRoot::inst();
  if (!v || !root || root->height() <= 0) return;
  // The root's width, rescaled as if its height were 1280, relative to 720. A 1080 x 2400 root
  // gives 1080 / 1.875 = 576, so f = 0.8; below 1 the screen is narrower than the 720 x 1280
  // layout.
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  auto* tab = v->m_missionTab.get();
  auto* list = v->m_missionList.get();
  if (!tab || !list) return;
  if (f < 1) {
    tab->SetScale(f, f);
    list->SetScale(f, f);
    const float h = list->height();
    // Makes up for the shrinking: after scaling by f the list covers h + (1 - f) * 164. With f =
    // 0.8 and h = 1000 the height becomes 1291, drawn as 1032.8. It starts from the current
    // height, so a repeated call would stretch the list further.
    list->SetHeight(((1 - f) * 164 + (1 - f) * h) / f + h);
  } else {
    tab->SetScale(1, 1);
    list->SetScale(1, 1);
  }
}

void MissionMediator::OnShow() {
  AddListener();
  // Set before the buttons are touched and the list is filled: CurrentList reads it, and a change
  // event for the daily tab then finds nothing to switch.
  m_currentType = Type::e_daily;
  // Drops a press left waiting when the screen was last hidden, so that a late answer does not
  // collect it.
  m_waitingNetTime = false;
  if (auto* v = view(); v && v->m_missionTab) {
    if (auto* daily = v->m_missionTab->m_dailyBtn.get()) daily->SetSelected(true);
    if (auto* main = v->m_missionTab->m_mainBtn.get()) main->SetSelected(false);
    if (v->m_missionTab->m_c1) v->m_missionTab->m_c1->SetSelectedIndex(0);
  }
  InitList();
}

void MissionMediator::OnHide() { RemoveListener(); }

void MissionMediator::AddListener() {
  auto* v = view();
  if (v && v->m_missionTab) {
    if (auto* daily = v->m_missionTab->m_dailyBtn.get())
      daily->onChanged.Add(this, "OnDailyTabChanged", [this](engine::ui::EventContext&) { OnDailyTabChanged(); });
    if (auto* main = v->m_missionTab->m_mainBtn.get())
      main->onChanged.Add(this, "OnMainTabChanged", [this](engine::ui::EventContext&) { OnMainTabChanged(); });
  }
  // Keeps a single subscription if the screen is shown again without having been hidden.
  if (!m_netTime.active())
    m_netTime = GlobalEventRegistry::Subscribe(EventName::GETNETTIMERESULT, this, &MissionMediator::AcceptNetTimeMsg);
}

void MissionMediator::RemoveListener() { m_netTime.reset(); }

// Refers to the manager's own vector, so the result should not be held across a refresh of the
// missions.
const std::vector<STR_MissionContent>& MissionMediator::CurrentList() const {
  auto& missions = MissionManager::Instance();
  return m_currentType == Type::e_daily ? missions.m_dailyMissionList : missions.m_mainMissionList;
}

void MissionMediator::InitList() {
  auto* v = view();
  if (!v || !v->m_missionList) return;
  v->m_missionList->RemoveChildrenToPool();
  // Has to be in place before RefreshList sets the item count, since that is what makes the list
  // render its rows.
  v->m_missionList->itemRenderer = [this](int index, engine::ui::GObject* item) { RenderListItem(index, item); };
  RefreshList();
}

void MissionMediator::RefreshList() {
  auto& missions = MissionManager::Instance();
  missions.RefreshCurrentDailyMission();
  missions.RefreshCurrentMainMission();
  if (auto* v = view(); v && v->m_missionList) {
    v->m_missionList->SetNumItems(static_cast<int>(CurrentList().size()));
    v->m_missionList->EnsureBoundsCorrect();
  }
  RefreshRedPoint();
}

void MissionMediator::RefreshRedPoint() {
  auto* v = view();
  if (!v || !v->m_missionTab) return;
  auto& missions = MissionManager::Instance();
  if (auto* daily = v->m_missionTab->m_dailyBtn.get(); daily && daily->m_redPoint)
    daily->m_redPoint->SetVisible(missions.IsAnyMissionCompleteNotGetByType(Type::e_daily));
  if (auto* main = v->m_missionTab->m_mainBtn.get(); main && main->m_redPoint)
    main->m_redPoint->SetVisible(missions.IsAnyMissionCompleteNotGetByType(Type::e_mainLine));
}

void MissionMediator::OnDailyTabChanged() {
  auto* v = view();
  // The change event also comes when the button is deselected; that case and a tab already shown
  // are left alone.
  if (!v || !v->m_missionTab->m_dailyBtn->selected() || m_currentType == Type::e_daily) return;
  m_currentType = Type::e_daily;
  RefreshList();
}

void MissionMediator::OnMainTabChanged() {
  auto* v = view();
  if (!v || !v->m_missionTab->m_mainBtn->selected() || m_currentType == Type::e_mainLine) return;
  m_currentType = Type::e_mainLine;
  RefreshList();
}

void MissionMediator::RenderListItem(int index, engine::ui::GObject* item) {
  auto* cell = dynamic_cast<Mission::UI_Com_mission*>(item);
  const auto& list = CurrentList();
  if (!cell || index < 0 || static_cast<size_t>(index) >= list.size()) return;
  // A copy, because the button's handler below keeps the mission after this call, when the
  // manager's list may have changed.
  const STR_MissionContent mission = list[static_cast<size_t>(index)];
  cell->SetName("Com_mission" + std::to_string(index));
  if (cell->m_name) cell->m_name->SetText(mission.describe);
  for (int n = 1; n <= 3; ++n) {
    auto* reward = dynamic_cast<::Common::UI_Com_rewardSmall*>(cell->GetChild("reward" + std::to_string(n)));
    if (!reward) continue;
    // A slot is shown when its entry exists and its count is not -1: with two entries, the second
    // at -1, only reward1 stays visible. Empty slots are hidden explicitly because cells are
    // reused from the pool.
    const bool has = static_cast<size_t>(n) <= mission.objList.size() && mission.objList[static_cast<size_t>(n) - 1].objectNum != -1;
    reward->SetVisible(has);
    if (!has) continue;
    meta::ShowRewardCell({reward, reward->m_icon.get(), reward->m_count.get(), reward->m_c1},
                         mission.objList[static_cast<size_t>(n) - 1]);
  }
  // The state's number is used as the page index, so the enum order and the cell's pages must
  // agree.
  if (cell->m_c1) cell->m_c1->SetSelectedIndex(static_cast<int>(mission.state));
  if (mission.state == State::e_unComplete && cell->m_process) {
    cell->m_process->SetTitle(mission.condition.conditionType == MissionDataManager::EN_conditionType::e_canAdd
                                  ? std::to_string(mission.condition.conditionCurrentNum) + "/" +
                                        std::to_string(mission.condition.conditionMaxNum)
                                  : std::string("undone"));
  }
  // Set replaces the previous handler, where Add would leave a reused cell collecting the mission
  // of an earlier row as well.
  if (cell->m_receiveBtn)
    cell->m_receiveBtn->onClick.Set([this, mission](engine::ui::EventContext&) { Collect(mission); });
}

void MissionMediator::Collect(const STR_MissionContent& content) {
  if (content.state != State::e_completeUnGet) return;
  m_currentContent = content;
  if (NeedsNetTime(content.condition.conditionId)) {
    // Raised before the ask, so that the answer is accepted however soon it arrives.
    m_waitingNetTime = true;
    GlobalEventRegistry::Send(EventName::GETNETTIME, true);
    return;
  }
  ReceiveAward();
}

// A refusal only redraws the list. The result matters to the VIP branch, which stores its date
// after a payout alone.
bool MissionMediator::ReceiveAward() {
  if (!MissionManager::Instance().ReceiveAward(m_currentContent)) {
    RefreshList();
    return false;
  }
  RefreshList();
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  auto data = std::make_shared<ProxyData>();
  data->objectInfos = m_currentContent.objList;
  GUIManager::Call(UINames::GETREWARD_UI, true, data);
  return true;
}

void MissionMediator::ShowDialog() {
  if (auto* boards = engine::Service<meta::PresentBoards>())
    boards->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, mission_collect::kSyncDialog);
}

void MissionMediator::AcceptNetTimeMsg(bool ok) {
  if (!m_waitingNetTime) return;
  // Cleared before anything else, so one press takes one answer; on a failed answer the press is
  // dropped and the player has to press again.
  m_waitingNetTime = false;
  if (!ok) return;
  const engine::DateTime net = NetTimeManager::Instance().m_netTime;
  const C id = m_currentContent.condition.conditionId;
  if (id == C::e_buyVip) {
    auto& save = SaveManager::Instance();
    const VipDate last = save.getLastGetVipAwardDate();
    if (mission_collect::DateNumber(net.year, net.month, net.day) >=
        mission_collect::DateNumber(last.year, last.month, last.day)) {
      engine::PrefsBatch batch;
      if (ReceiveAward()) save.saveLastGetVipAwardDate({net.year, net.month, net.day});
    }
    return;
  }
  // Also ends the case where a plain mission was pressed during the wait and replaced
  // m_currentContent.
  if (!mission_collect::IsEnergyWindow(id)) return;
  const int window = mission_collect::EnergyWindow(id, net, engine::Clock::Now());
  // A time outside the window and a device date that differs from the network date lead to the
  // same dialog.
  if (window < 0) {
    ShowDialog();
    return;
  }
  engine::PrefsBatch batch;
  mission_collect::TakeEnergyWindow(window);
  ReceiveAward();
}
