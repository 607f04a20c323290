/*
 * Builds a panel with one row per configured online-time step and keeps the rows in line with
 * SaveManager. OnlineUI creates the rows in Awake, then on enabling and about once a second passes
 * each row the stored state at the same index. ActivityItem draws that state and, on a claim,
 * grants its rewards and writes state 3 back. The stored state decides a claim, not the one drawn,
 * and row order must therefore match step order.
 */
#include "meta/online_ui.h"

#include <cmath>
#include <cstdio>

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/add_object_manager.h"
#include "meta/pop_buy_boards.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"
#include "profile/save_manager.h"

namespace {
constexpr const char* kRow = "common/ActivityItem";
constexpr const char* kCell = "common/awardItem";

// Puts a fresh instance at its parent's origin with no rotation and unit scale; glm takes w first,
// so (1, 0, 0, 0) is the identity.
void Reset(engine::Object* o) {
  o->transform().SetLocalPosition({0, 0, 0});
  o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  o->transform().SetLocalScale({1, 1, 1});
}

engine::canvas::Text* TextAt(engine::Object* root, std::string_view path) {
  engine::Object* o = root->Find(path);
  return o ? o->GetComponent<engine::canvas::Text>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- OnlineUI

void OnlineUI::Awake() {
  SaveManager& save = SaveManager::Instance();
  // Saved first, since loading straight away would bring back whatever was stored earlier.
  save.SaveOnlineData();
  save.LoadOnlineData();
  if (engine::Object* close = object()->Find("CloseBtn"))
    if (auto* b = close->GetComponent<engine::canvas::Button>()) b->AddListener(this, &OnlineUI::CloseUI);
  const auto& table = config::tables::online_time_reward::Instance();
  // Table ids start at 1 and are looked up as text, so row 0 reads id "1". A failed row ends the
  // loop instead of being skipped: a gap would shift later rows against the indices of
  // OnlineStates.
  for (int i = 0; i < table.num(); ++i) {
    m_rewardsArray.push_back(table.getIntById(std::to_string(i + 1), "reward_ID"));
    ActivityItem* row = CreateItem();
    if (!row) break;
    row->CreateAward(m_rewardsArray.back());
  }
}

ActivityItem* OnlineUI::CreateItem() {
  engine::Object* grid = object()->Find("scrollrect/grid");
  engine::Object* o = grid ? engine::Resources::Instantiate(kRow, grid) : nullptr;
  auto* row = o ? o->GetComponent<ActivityItem>() : nullptr;
  if (!row) return nullptr;
  Reset(o);
  m_itemArray.emplace_back(row);
  return row;
}

void OnlineUI::OnEnable() {
  // Restarts the interval and draws at once, so the panel does not show old states until the next
  // tick.
  m_beginTime = 0;
  ShowStates();
}

void OnlineUI::ShowStates() {
  SaveManager& save = SaveManager::Instance();
  // A step with no stored state counts as 0, and a row whose object is gone is skipped.
  for (size_t i = 0; i < m_itemArray.size(); ++i)
    if (ActivityItem* row = m_itemArray[i].get())
      row->UpdateUI(i < save.OnlineStates.size() ? save.OnlineStates[i] : 0, static_cast<std::int32_t>(i));
}

void OnlineUI::Update() {
  m_beginTime += static_cast<float>(engine::World::Get().deltaTime());
  // At a steady 60 frames a second, 59 frames add up to about 0.983 and the 60th passes 0.99, so
  // the rows refresh once a second. The excess is dropped, not carried over.
  if (m_beginTime <= m_intervalTime) return;
  m_beginTime = 0;
  SaveManager& save = SaveManager::Instance();
  // The time left is the step's required time minus the time online: 300 - 125 = 175 shows as
  // 02:55.
  for (size_t i = 0; i < m_itemArray.size(); ++i)
    if (ActivityItem* row = m_itemArray[i].get())
      if (i < save.m_onlineCondition.size()) row->UpdateTime(save.m_onlineCondition[i] - save.OnlineTime);
  ShowStates();
}

// Only deactivates the panel; the rows stay for the next OnEnable.
void OnlineUI::CloseUI() {
  AudioMusicManager::PlayEffectByID("UI_button");
  object()->SetActive(false);
}

// ---------------------------------------------------------------- ActivityItem

void ActivityItem::Show(std::string_view path, bool shown) {
  if (engine::Object* o = object()->Find(path)) o->SetActive(shown);
}

void ActivityItem::Awake() {
  // Draws state 0 by hand. m_state already starts at 0, so a first UpdateUI with 0 returns early
  // and would leave the prefab's own look in place.
  for (const char* b : {"UnGetButton", "WaitButton", "GetButton", "Grid/awardItem"}) Show(b, false);
  if (auto* t = TextAt(object(), "TimeText")) t->text = kNotStarted;
  if (engine::Object* claim = object()->Find("UnGetButton"))
    if (auto* b = claim->GetComponent<engine::canvas::Button>()) b->AddListener(this, &ActivityItem::GetAward);
}

void ActivityItem::CreateAward(std::int32_t award_id) {
  m_awardID = award_id;
  // Kept for GetAward and filled before the grid is looked up, so a missing grid or cell affects
  // the display and not what a claim pays.
  m_awards = RankManager::GetReward(award_id);
  engine::Object* grid = object()->Find("Grid");
  if (!grid) return;
  for (const GameDefine::ObjectInfo& info : m_awards) {
    engine::Object* cell = engine::Resources::Instantiate(kCell, grid);
    if (!cell) return;
    Reset(cell);
    if (auto* award = cell->GetComponent<AwardItem>()) award->UpdateUI(info);
  }
}

void ActivityItem::UpdateUI(std::int32_t state, std::int32_t id) {
  // ShowStates calls this on every refresh; stopping here also keeps the event of state 2 to one
  // per change rather than one per tick.
  if (state == m_state) return;
  for (const char* b : {"UnGetButton", "WaitButton", "GetButton", "TimeText"}) Show(b, false);
  m_id = id;
  m_state = state;
  switch (state) {
    case 0:
      Show("TimeText", true);
      if (auto* t = TextAt(object(), "TimeText")) t->text = kNotStarted;
      break;
    case 1:
      Show("WaitButton", true);
      Show("TimeText", true);
      break;
    case 2:
      Show("UnGetButton", true);
      GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
      break;
    case 3: Show("GetButton", true); break;
    // An unknown state is still remembered and leaves all four parts hidden.
    default: break;
  }
}

std::string ActivityItem::TimeText(float secondsLeft) {
  // Rounds to the nearest second and turns negative times into 0: 59.6 gives 01:00. Minutes do not
  // roll over into hours, so 3725 gives 62:05.
  const long total = secondsLeft > 0 ? std::lround(secondsLeft) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", total / 60, total % 60);
  return text;
}

void ActivityItem::UpdateTime(float time) {
  if (m_state != 1) return;
  if (auto* t = TextAt(object(), "TimeText")) t->text = "Remaining Time: <color=#00ff00>" + TimeText(time) + "</color>";
}

void ActivityItem::GetAward() {
  SaveManager& save = SaveManager::Instance();
  const auto index = static_cast<size_t>(m_id);
  // A claimed or unreached step pays nothing, whatever the row shows.
  if (m_id < 0 || index >= save.OnlineStates.size() || save.OnlineStates[index] != 2) return;
  for (const GameDefine::ObjectInfo& info : m_awards) AddObjectManager::Instance().AddObjectByObjectInfo(info);
  // Stored before the row is redrawn: a second press then fails the check above, and the next
  // ShowStates does not bring the claim button back.
  save.SetOnlineStates(m_id, 3);
  UpdateUI(3, m_id);
  AudioMusicManager::PlayEffectByID("UI_button");
  PopUiManager::GetInstance().ShowPresentPopUI(PopUiManager::EN_PopType::e_CustomDialog, "Successfully Received");
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
}

void RegisterOnlinePanel() {
  engine::ComponentRegistry::Register<OnlineUI>("OnlineUI");
  engine::ComponentRegistry::Register<ActivityItem>("ActivityItem");
}
