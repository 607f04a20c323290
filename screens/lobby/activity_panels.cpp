/*
 * Draws the task panel that belongs to an activity's mode and turns a tap on a claim button into
 * stored rewards. AddActModePanel picks the panel class and runs Create once to make rows and
 * button handlers; Refresh can then run repeatedly and only rewrites what is there. Panels and
 * rows remember the activity's id, not a pointer, and look the record up again in the manager's
 * open list when a claim is made or finished. Claims go through ClaimButton::Send, which waits for
 * the server's time before it checks and stores anything.
 */
#include "screens/lobby/activity_panels.h"

#include <algorithm>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/http_utility.h"
#include "meta/reward_icons.h"
#include "meta/services.h"
#include "meta/ud_act_mgr.h"

namespace {
using engine::canvas::Child;
using engine::canvas::SetSprite;

using Obj = GameDefine::EN_ObjectType;
constexpr const char* kTaskItem = "activity/TaskItem";
constexpr const char* kChapterItem = "activity/ChapterItem";

void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
template <class T>
void OnClick(engine::Object* button, T* owner, void (T::*method)()) {
  // A missing object, or one without a Button, is passed over, so a panel layout may leave a
  // button out.
  if (auto* b = button ? button->GetComponent<engine::canvas::Button>() : nullptr) b->AddListener(owner, method);
}

std::string BoardPicture(const GameDefine::ObjectInfo& info) {
  return IconManager::GetBoardNameByTypeAndId(static_cast<std::int32_t>(info.objectType), info.objectId);
}

void Dialog(std::string_view text) {
  if (auto* pop = engine::Service<meta::PresentBoards>())
    pop->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, text);
}

// The open activity of an id, as the manager keeps it; null when no longer open.
UDAct* OpenAct(std::int32_t id) {
  // The result points into the manager's list, so use it at once and look it up again by id after
  // any wait.
  for (auto& act : UDActMgr::Instance().m_openActList)
    if (act.m_id == id) return &act;
  return nullptr;
}

std::vector<GameDefine::ObjectInfo> RewardList(const UDAct& act, std::int32_t n) {
  // A number without rewards gives an empty list, so callers can loop over the result without a
  // test.
  auto found = act.m_rewards.find(n);
  return found == act.m_rewards.end() ? std::vector<GameDefine::ObjectInfo>{} : found->second;
}

// Fills cells 1 and 2 from entries 0 and 1 of the list, skipping weapons.
void ShowRewardCells(engine::Component* item, const std::vector<GameDefine::ObjectInfo>& list) {
  engine::Object* cells[2] = {Child(*item, "RewardItem_1"), Child(*item, "RewardItem_2")};
  for (auto* c : cells) Show(c, false);
  // Cells follow the entry's position: a weapon at entry 0 leaves cell 1 hidden, and entry 1 still
  // goes to cell 2.
  for (size_t i = 0; i < list.size() && i < 2; ++i)
    if (list[i].objectType != Obj::ObjectWeapen) ShowRewardCell(cells[i], list[i]);
}

}  // namespace

void ShowRewardCell(engine::Object* cell, const GameDefine::ObjectInfo& info) {
  if (!cell) return;
  SetSprite(cell->Find("Icon"), meta::RewardIconName(info));
  SetSprite(cell->Find("Background"), BoardPicture(info));
  engine::canvas::SetText(cell->Find("Text"), "X" + std::to_string(info.objectNum));
  cell->SetActive(true);
}

bool ClaimButton::Send(engine::Component* owner, ActClaim claim, std::function<void()> done) {
  AudioMusicManager::PlayEffectByID("UI_button");
  // One request at a time: a second tap while waiting returns false. True means only that a
  // request was started; done tells that the rewards were stored.
  if (m_waiting) return false;
  m_waiting = true;
  engine::Handle<engine::Component> alive(owner);
  HttpUtility::Instance().RequestTime([this, alive, claim, done](const engine::HttpResult& result) {
    // The handler also captures this, and the button is a member of its owner. The owner must
    // therefore be tested before m_waiting is touched, and callers must pass the component that
    // holds this button.
    if (!alive) return;
    // Cleared before the early returns below, so a failed attempt can be tapped again.
    m_waiting = false;
    if (!result.response) return;  // no answer: the button stays for another tap
    auto now = result.ok() ? HttpUtility::StrToDateTime(result.response->body) : std::nullopt;
    if (!now) {
      LogSystem::Logger::LogWarning("activity claim: server time '" + result.response->body + "' not read");
      return;
    }
    UDAct* act = OpenAct(claim.actId);
    // States are checked after the reply, not at the tap, so tasks claimed in the meantime aren't
    // granted twice. The size test comes first because State takes an index. An empty task list
    // would pass this test, so callers give at least one index.
    const bool waiting = act && std::all_of(claim.tasks.begin(), claim.tasks.end(), [&](size_t t) {
                           return t < act->m_mission.m_tasksStates.size() &&
                                  act->m_mission.State(t) == EN_TASKSTATE::WaitGet;
                         });
    if (waiting) {
      auto begin = activity::ParseDateTime(act->m_beginTime);
      auto end = activity::ParseDateTime(act->m_endTime);
      // Both ends count as inside: a claim in the very second of the end time is still accepted. A
      // date that can't be parsed is treated as expired.
      if (!begin || !end || now->unixSeconds < begin->unixSeconds || now->unixSeconds > end->unixSeconds) {
        Dialog("Activity Has Expired");
      } else {
        {
          // The rewards and the claimed marks are stored as one group.
          engine::PrefsBatch batch;
          for (const auto& info : RewardList(*act, claim.rewardList))
            AddObjectManager::Instance().AddObjectByObjectInfo(info);
          // The mark is set on the manager's own record, which is why done can redraw the row as
          // claimed just by looking the activity up.
          for (size_t t : claim.tasks) act->m_mission.SetState(t, EN_TASKSTATE::Got);
          UDActMgr::Instance().SaveDate();
        }
        Dialog("Successfully Received");
        // Runs after the batch block has closed and only when rewards were granted.
        if (done) done();
        UDActMgr::Instance().RefreshTaskState();
      }
    }
    // Also sent when the claim had expired or was no longer waiting, so listeners redraw from the
    // current state. The early returns above skip it.
    GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  });
  return true;
}

void UIActMode::SetTimeLine(const UDAct& act) {
  auto date = [](const std::string& text) {
    auto t = activity::ParseDateTime(text);
    // Unreadable dates are shown as they were received.
    return t ? activity::FormatDate(*t) : text;
  };
  SetText("TimeText", date(act.m_beginTime) + " - " + date(act.m_endTime));
}

void UIActMode::SetText(const char* path, const std::string& text) { engine::canvas::SetText(Child(*this, path), text); }

// ---- task lists ----

void UITaskItem::Refresh(const UDAct& act, std::int32_t index) {
  m_actId = act.m_id;
  m_index = index;
  const auto& m = act.m_mission;
  const auto i = static_cast<size_t>(index);
  // Rows are counted from the mode's config but filled from the activity, so the lengths can
  // differ; a row without a task keeps what it shows.
  if (i >= m.m_tasks.size() || i >= m.m_tasksStates.size()) return;
  engine::canvas::SetText(Child(*this, "TitleText"), m.m_tasks[i].m_Desciption);
  const auto state = m.State(i);
  // Each of these three states shows one button; any other state, such as NotStart, shows none.
  Show(Child(*this, "GetButton"), state == EN_TASKSTATE::WaitGet);
  Show(Child(*this, "GotButton"), state == EN_TASKSTATE::Got);
  Show(Child(*this, "UncompleteButton"), state == EN_TASKSTATE::Start);
  // Reward lists are numbered from 1 and tasks from 0, so row 0 shows list 1.
  m_awards = RewardList(act, index + 1);
  ShowRewardCells(this, m_awards);
}

// Row 2 claims reward list 3 for task 2.
void UITaskItem::GetAward() { Claim(m_index + 1, {static_cast<size_t>(m_index)}); }

void UIClaimItem::Claim(std::int32_t rewardList, std::vector<size_t> tasks) {
  // The answer comes later, when the row may be gone or the activity closed; in either case there
  // is nothing to redraw.
  engine::Handle<UIClaimItem> self(this);
  m_claim.Send(this, {m_actId, rewardList, std::move(tasks)}, [self] {
    if (UIClaimItem* me = self.get())
      if (UDAct* act = OpenAct(me->m_actId)) me->Refresh(*act, me->m_index);
  });
}

template <class Item>
void ActModeItems::MakeItems(const char* resource, size_t count) {
  engine::Object* grid = Child(*this, "ScrollRect/Grid");
  for (size_t i = 0; i < count && grid; ++i) {
    engine::Object* copy = engine::Resources::Instantiate(resource, grid);
    if (!copy) break;
    copy->SetActive(true);
    auto* item = copy->AddComponent<Item>();
    // The base class is named explicitly because the item's own type and the type of the method
    // pointer would give two different answers for T.
    OnClick<UIClaimItem>(copy->Find("GetButton"), item, &UIClaimItem::GetAward);
    m_items.emplace_back(item);
  }
}

void ActModeItems::RefreshItems(const UDAct& act) {
  // A row's position in m_items is its index into the tasks, so the order must not change after
  // Create.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (auto* item = m_items[i].get()) item->Refresh(act, static_cast<std::int32_t>(i));
}

void ActModeList::Create() { MakeItems<UITaskItem>(kTaskItem, UDActMgr::GetConfig(m_modeID).size()); }

void ActModeList::Refresh(const UDAct& act) {
  SetTimeLine(act);
  SetText("TitleText", act.m_title);
  SetText("TipsText", act.m_tips);
  RefreshItems(act);
}

// ---- day-chapters ----

void UIChapterItem::Refresh(const UDAct& act, std::int32_t index) {
  m_actId = act.m_id;
  m_index = index;
  const auto& m = act.m_mission;
  // Each row covers two neighbouring tasks: row 0 has tasks 0 and 1, row 2 has tasks 4 and 5.
  // Testing b against the sizes covers a as well.
  const size_t a = 2 * static_cast<size_t>(index), b = a + 1;
  if (b >= m.m_tasks.size() || b >= m.m_tasksStates.size()) return;
  const std::string chapter = std::to_string(m.m_tasks[a].m_chapter);
  engine::canvas::SetText(Child(*this, "TitleText"), "Chapter " + chapter);
  engine::canvas::SetText(Child(*this, "TaskItem_1/TitleText"), "Mission " + std::to_string(m.m_tasks[a].m_chapterCount));
  engine::canvas::SetText(Child(*this, "TaskItem_2/TitleText"), "Mission " + std::to_string(m.m_tasks[b].m_chapterCount));
  // The first task alone decides whether the chapter has started; until then both tasks show the
  // locked text.
  const bool started = m.State(a) != EN_TASKSTATE::NotStart;
  const std::string locked = "Please complete the previous chapters";
  engine::canvas::SetText(Child(*this, "TaskItem_1/ContentText"), started ? m.m_tasks[a].m_Desciption : locked);
  engine::canvas::SetText(Child(*this, "TaskItem_2/ContentText"), started ? m.m_tasks[b].m_Desciption : locked);
  // The pair is claimed as one, so the button stays hidden while just one of the two tasks is
  // ready.
  Show(Child(*this, "GetButton"), m.State(a) == EN_TASKSTATE::WaitGet && m.State(b) == EN_TASKSTATE::WaitGet);
  Show(Child(*this, "GotButton"), m.State(a) == EN_TASKSTATE::Got && m.State(b) == EN_TASKSTATE::Got);
  const auto today = engine::Clock::Now();
  const auto& since = m.m_chapterTime;
  // With m_chapterIndex 3 and an m_chapterTime of today, the row of chapter 3 says "Chapter 3 will
  // open at zero"; on another day the normal texts stay. Chapter 1 is exempt. This must follow the
  // texts set above, because it overwrites them.
  if (since.year == today.year && since.month == today.month && since.day == today.day &&
      m.m_chapterIndex == m.m_tasks[a].m_chapter && m.m_chapterIndex != 1) {
    const std::string opens = "Chapter " + chapter + " will open at zero";
    engine::canvas::SetText(Child(*this, "TitleText"), opens);
    engine::canvas::SetText(Child(*this, "TaskItem_1/ContentText"), opens);
    engine::canvas::SetText(Child(*this, "TaskItem_2/ContentText"), opens);
  }
  m_awards = RewardList(act, index + 1);
  Show(Child(*this, "RewardItem_1"), false);
  Show(Child(*this, "RewardItem_2"), false);
  Show(Child(*this, "Weapon"), false);
  // Goes through the whole list, since a weapon has its own cell and may stand at any position;
  // with several, the last is the one shown. Other rewards appear only from entries 0 and 1.
  for (size_t i = 0; i < m_awards.size(); ++i) {
    const auto& info = m_awards[i];
    if (info.objectType == Obj::ObjectWeapen) {
      const std::string id = std::to_string(info.objectId);
      const auto& weapons = config::ConfigManager::GetCsvData("wpnConfig");
      SetSprite(Child(*this, "Weapon/Icon"), weapons.getById(id, "wpn_config").value_or("-1"));
      engine::canvas::SetText(Child(*this, "Weapon/Name"), weapons.getById(id, "wpn_name").value_or("-1"));
      Show(Child(*this, "Weapon"), true);
    } else if (i < 2) {
      ShowRewardCell(Child(*this, i == 0 ? "RewardItem_1" : "RewardItem_2"), info);
    }
  }
}

void UIChapterItem::GetAward() {
  // Row 1 claims reward list 2 for tasks 2 and 3 together.
  const auto a = 2 * static_cast<size_t>(m_index);
  Claim(m_index + 1, {a, a + 1});
}

// Two tasks a chapter; an odd last task has no chapter.
void ActModeOne::Create() { MakeItems<UIChapterItem>(kChapterItem, UDActMgr::GetConfig(m_modeID).size() / 2); }

void ActModeOne::Refresh(const UDAct& act) {
  SetTimeLine(act);
  RefreshItems(act);
}

// ---- one task tied to a weapon ----

void ActModeWeapon::Create() {
  OnClick(Child(*this, "GotoButton"), this, &ActModeWeapon::GotoShop);
  OnClick(Child(*this, "GetButton"), this, &ActModeWeapon::GetAward);
}

void ActModeWeapon::Refresh(const UDAct& act) {
  m_actId = act.m_id;
  SetTimeLine(act);
  SetText("TipsText", act.m_tips);
  SetText("DescribeText", act.m_description);
  // An activity without a picture keeps the one already on the panel.
  if (!act.m_pic.empty()) SetSprite(Child(*this, "PicImage"), act.m_pic);
  // All three are hidden first, so the early returns below can't leave a button from an earlier
  // state.
  for (const char* b : {"GotoButton", "GetButton", "GotButton"}) Show(Child(*this, b), false);
  // While the player lacks the weapon, only the way to the shop is offered and the task state
  // isn't looked at.
  if (WeaponDataManager::Instance().IsNoHaveGunById(WeaponId())) {
    Show(Child(*this, "GotoButton"), true);
    return;
  }
  const auto& m = act.m_mission;
  if (m.m_tasksStates.empty()) return;
  Show(Child(*this, "GetButton"), m.State(0) == EN_TASKSTATE::WaitGet);
  Show(Child(*this, "GotButton"), m.State(0) == EN_TASKSTATE::Got);
}

void ActModeWeapon::GotoShop() {
  AudioMusicManager::PlayEffectByID("UI_button");
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = 3;  // the weapon goods
  GUIManager::Call(UINames::SHOP_UI, true, data);
}

void ActModeWeapon::GetAward() {
  // The reward number is read from the open record at the tap; if the activity is no longer open,
  // no request is sent.
  const UDAct* act = OpenAct(m_actId);
  if (!act) return;
  engine::Handle<ActModeWeapon> self(this);
  m_claim.Send(this, {m_actId, act->m_rewardNum, {0}}, [self] {
    if (ActModeWeapon* me = self.get())
      if (UDAct* a = OpenAct(me->m_actId)) me->Refresh(*a);
  });
}

// ---- texts ----

void ActModeFive::Refresh(const UDAct& act) {
  // This panel is text only and reads no task states.
  SetText("TipsText", act.m_tips);
  SetText("TitleText", act.m_title);
  SetTimeLine(act);
  SetText("DescribeText", act.m_description);
}

UIActMode* AddActModePanel(engine::Object* panel, std::int32_t mode) {
  UIActMode* made = nullptr;
  switch (mode) {
    case 1: made = panel->AddComponent<ActModeOne>(); break;
    case 2:
    case 3: made = panel->AddComponent<ActModeWeapon>(); break;
    case 5: made = panel->AddComponent<ActModeFive>(); break;
    case 4:
    case 6:
    case 7: made = panel->AddComponent<ActModeList>(); break;
    default: return nullptr;
  }
  // Must come before Create, because the list panels use the mode to count the rows they make.
  made->m_modeID = mode;
  made->Create();
  return made;
}
