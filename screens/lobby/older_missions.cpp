/*
 * Fills the daily and main-line mission rows from MissionManager and carries a collect click
 * through to the award pop-up. A row sends its stored mission to the screen holding it; the screen
 * copies it to m_pending and either grants it at once or waits for the network time answer. Both
 * paths lead to Grant, which redraws the lists and then, on success, shows the rewards. The event
 * subscriptions last from OnEnable to OnDisable.
 */
#include "screens/lobby/older_missions.h"

#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/clock.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/mission_mediator.h"
#include "meta/net_time.h"
#include "meta/pop_ui_manager.h"
#include "meta/reward_icons.h"
#include "meta/services.h"
#include "profile/save_manager.h"

namespace {
using engine::canvas::SetSprite;
using engine::canvas::SetText;

using State = MissionDataManager::EN_missionState;
using C = MissionDataManager::EN_missionConditionId;
using R = GlobalEventRegistry;

void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
void Click() { AudioMusicManager::PlayEffectByID("UI_button"); }

// One reward cell ("Icon", "Num", "board"); hidden for a missing reward.
void ShowReward(engine::Object* cell, const GameDefine::ObjectInfo* reward) {
  if (!cell) return;
  // A null reward or an amount of -1 counts as missing, while an amount of 0 still shows as "x0".
  const bool has = reward && reward->objectNum != -1;
  cell->SetActive(has);
  if (!has) return;
  SetSprite(cell->FindChild("Icon"), IconManager::Instance().GetItemNameByItemId(reward->objectId));
  SetText(cell->FindChild("Num"), "x" + std::to_string(reward->objectNum));
  SetSprite(cell->FindChild("board"),
            IconManager::GetBoardNameByTypeAndId(static_cast<std::int32_t>(reward->objectType), reward->objectId));
}

// Fills three numbered cells and hides those beyond the list. With two rewards and the prefix
// "Award", Award1 and Award2 are drawn and Award3 is hidden; a fourth reward would have no cell.
void ShowRewards(engine::Object* parent, const std::string& prefix,
                 const std::vector<GameDefine::ObjectInfo>& rewards) {
  if (!parent) return;
  for (size_t n = 1; n <= 3; ++n)
    ShowReward(parent->Find(prefix + std::to_string(n)), n <= rewards.size() ? &rewards[n - 1] : nullptr);
}

}  // namespace

// ---------------------------------------------------------------- MissionModel

void MissionModel::Awake() {
  if (engine::Object* get = object()->Find("StatePanel/State1/GetButton"))
    if (auto* b = get->GetComponent<engine::canvas::Button>()) b->AddListener(this, &MissionModel::Collect);
}

void MissionModel::RefreshSingleMission(const STR_MissionContent& mission) {
  // The row keeps the whole record because Collect later sends this copy, with the state it had
  // when the row was drawn.
  m_mission = mission;
  engine::Object* o = object();
  SetText(o->FindChild("Describe"), mission.describe);
  ShowRewards(o->FindChild("AwardPanel"), "Award", mission.objList);
  const int state = static_cast<int>(mission.state);
  // The numeric state picks the panel: 2 shows State2 and hides State1 and State3, and a value
  // outside 1 to 3 hides all three.
  for (int n = 1; n <= 3; ++n) Show(o->Find("StatePanel/State" + std::to_string(n)), n == state);
  if (mission.state != State::e_unComplete) return;
  // Progress that can be added up is shown as current/max, such as "3/10"; other conditions show
  // the State_2 mark in its place.
  const bool counted = mission.condition.conditionType == MissionDataManager::EN_conditionType::e_canAdd;
  engine::Object* count = o->Find("StatePanel/State2/State_1");
  Show(count, counted);
  Show(o->Find("StatePanel/State2/State_2"), !counted);
  if (counted)
    SetText(count, std::to_string(mission.condition.conditionCurrentNum) + "/" +
                       std::to_string(mission.condition.conditionMaxNum));
}

void MissionModel::Collect() {
  Click();
  if (auto* screen = object()->GetComponentInParent<MissionUIManager>())
    R::SendTarget(screen->object(), EventName::MISSIONRECEIVEAWARD, m_mission);
}

// ---------------------------------------------------------------- MissionUIManager

void MissionUIManager::Reflect(engine::Fields& f) {
  f.Field("rowTemplate", rowTemplate);
  f.Field("tabScaleFrom", tabScaleFrom);
  f.Field("tabScaleTime", tabScaleTime);
}

engine::Object* MissionUIManager::Content(int list) const {
  return object()->Find("MissionScoll" + std::to_string(list + 1) + "/Scoll/Content");
}

engine::Object* MissionUIManager::AwardPop() const { return object()->FindChild("AwardPop"); }

void MissionUIManager::Awake() {
  for (int i = 0; i < kLists; ++i)
    if (engine::Object* tab = object()->Find("BottomBoard/Mission/Tab" + std::to_string(i + 1)))
      if (auto* b = tab->GetComponent<engine::canvas::Button>()) {
        engine::Handle<MissionUIManager> self(this);
        b->AddListener([self, i] {
          if (MissionUIManager* m = self.get()) m->ClickButton(i);
        });
      }
  if (engine::Object* pop = AwardPop()) {
    if (engine::Object* close = pop->FindChild("CloseButton"))
      if (auto* b = close->GetComponent<engine::canvas::Button>()) b->AddListener(this, &MissionUIManager::CloseAwardPop);
    pop->SetActive(false);
  }
}

void MissionUIManager::OnEnable() {
  // The empty check keeps a repeated enable from subscribing twice, which would run ReceiveAward
  // twice for one click.
  if (m_subscriptions.empty()) {
    m_subscriptions += R::Subscribe(EventName::GETNETTIMERESULT, this, &MissionUIManager::AcceptNetTimeMsg);
    m_subscriptions +=
        R::SubscribeTarget(object(), EventName::MISSIONRECEIVEAWARD, this, &MissionUIManager::ReceiveAward);
  }
  // An answer still due from an earlier opening is dropped unless a new request is made, since
  // AcceptNetTimeMsg acts only while this flag is set.
  m_waitingNetTime = false;
  RefreshAll();
  // Every opening starts on the daily list.
  ShowList(0, false);
}

void MissionUIManager::OnDisable() {
  m_subscriptions.Clear();
}

void MissionUIManager::ClickButton(int index) {
  Click();
  if (index < 0 || index >= kLists || index == m_current) return;
  ShowList(index, true);
}

void MissionUIManager::ShowList(int index, bool grow) {
  m_current = index;
  for (int i = 0; i < kLists; ++i) {
    const std::string n = std::to_string(i + 1);
    Show(object()->Find("BottomBoard/Mission/Tab" + n + "/SelectImg"), i == index);
    Show(object()->FindChild("MissionScoll" + n), i == index);
  }
  engine::Object* shown = object()->FindChild("MissionScoll" + std::to_string(index + 1));
  if (!shown) return;
  // A tween left from an earlier click is ended before the scale is set, so two tweens do not
  // drive the same list.
  engine::tween::Tweens::Kill(shown, true);
  if (!grow) return;
  shown->transform().SetLocalScale(glm::vec3(tabScaleFrom));
  engine::tween::Scale(shown->transform(), 1.0f, tabScaleTime)->SetUpdate(true);
}

// Reuses the rows already there and adds or removes some until the counts match. A failed
// Instantiate ends the fill, as the child count would not grow and the loop would run on.
void MissionUIManager::FillList(int list, const std::vector<STR_MissionContent>& missions) {
  engine::Object* content = Content(list);
  if (!content) return;
  // One row per mission, in the list's order.
  while (content->children().size() < missions.size())
    if (!engine::Resources::Instantiate(rowTemplate, content)) return;
  while (content->children().size() > missions.size()) {
    engine::Object* extra = content->children().back();
    // Detaching first makes the child count fall at once, which the loop needs in order to end,
    // whenever Destroy does its work.
    extra->SetParent(nullptr, false);
    engine::Object::Destroy(extra);
  }
  for (size_t i = 0; i < missions.size(); ++i) {
    engine::Object* row = content->children()[i];
    auto* model = row->GetComponent<MissionModel>();
    if (!model) model = row->AddComponent<MissionModel>();
    row->SetName("mission_" + std::to_string(i));
    model->RefreshSingleMission(missions[i]);
  }
}

void MissionUIManager::RefreshAll() {
  auto& missions = MissionManager::Instance();
  missions.RefreshCurrentDailyMission();
  missions.RefreshCurrentMainMission();
  FillList(0, missions.m_dailyMissionList);
  FillList(1, missions.m_mainMissionList);
  Show(object()->Find("BottomBoard/Mission/Tab1/NewMess"),
       missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_daily));
  Show(object()->Find("BottomBoard/Mission/Tab2/NewMess"),
       missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_mainLine));
}

void MissionUIManager::ReceiveAward(const STR_MissionContent& mission) {
  if (mission.state != State::e_completeUnGet) return;
  // The copy outlives this call, which the network path needs, and it is separate from the row's
  // record, which RefreshAll overwrites before the rewards are shown.
  m_pending = mission;
  if (mission_collect::NeedsNetTime(mission.condition.conditionId)) {
    // Set before the request goes out, so an answer delivered during Send is still accepted.
    m_waitingNetTime = true;
    R::Send(EventName::GETNETTIME, true);
    return;
  }
  Grant();
}

bool MissionUIManager::Grant() {
  const bool granted = MissionManager::Instance().ReceiveAward(m_pending);
  // The redraw comes before the result is tested, so a refusal also brings the rows up to date
  // with the manager.
  RefreshAll();
  if (!granted) return false;
  R::Send(EventText::RefreshRedPoint);
  ShowAwards(m_pending.objList);
  return true;
}

void MissionUIManager::ShowAwards(const std::vector<GameDefine::ObjectInfo>& rewards) {
  engine::Object* pop = AwardPop();
  if (!pop) return;
  pop->SetActive(true);
  ShowRewards(pop, "Award", rewards);
}

void MissionUIManager::CloseAwardPop() {
  Click();
  Show(AwardPop(), false);
}

void MissionUIManager::AcceptNetTimeMsg(bool ok) {
  // The answer is not addressed to this screen, so one requested elsewhere can arrive here and is
  // ignored. Clearing the flag lets one request lead to at most one grant.
  if (!m_waitingNetTime) return;
  m_waitingNetTime = false;
  if (!ok) {
    PopUiManager::GetInstance().ShowPopUI(meta::PresentBoards::EN_PopType::e_NetError, true);
    return;
  }
  const engine::DateTime net = NetTimeManager::Instance().m_netTime;
  const C id = m_pending.condition.conditionId;
  if (id == C::e_buyVip) {
    SaveManager& save = SaveManager::Instance();
    // If the last collection was on 5 March, a network date of 5 March compares equal and stops
    // here, 6 March passes, and 4 March is refused too.
    const VipDate last = save.getLastGetVipAwardDate();
    // Once a network day: only a date later than the last collection's.
    if (mission_collect::DateNumber(net.year, net.month, net.day) <=
        mission_collect::DateNumber(last.year, last.month, last.day))
      return;
    engine::PrefsBatch batch;
    // The date is stored only after a successful grant, so a refusal leaves the day's award open.
    // The batch lives until the return and spans both steps.
    if (Grant()) save.saveLastGetVipAwardDate({net.year, net.month, net.day});
    return;
  }
  if (!mission_collect::IsEnergyWindow(id)) return;
  const int window = mission_collect::EnergyWindow(id, net, engine::Clock::Now());
  // A negative result means no window can be taken for these two times; the dialog is shown and no
  // window is marked as taken.
  if (window < 0) {
    if (auto* boards = engine::Service<meta::PresentBoards>())
      boards->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, mission_collect::kSyncDialog);
    return;
  }
  engine::PrefsBatch batch;
  mission_collect::TakeEnergyWindow(window);
  Grant();
}

void RegisterOlderMissionComponents() {
  engine::ComponentRegistry::Register<MissionModel>("MissionModel");
  engine::ComponentRegistry::Register<MissionUIManager>("MissionUIManager");
}
