/*
 * Draws the weekly ranking and the power stages from RankManager and pays their rewards. Awake
 * builds one row per rival, one for the player and one item per stage; later refreshes reuse them,
 * so UpdateUI just spreads the sorted data over the existing rows. Rows and stage items hold a
 * handle back to the screen and open its pop-ups, which keep the rewards on show until they are
 * claimed. A claim checks the state in RankManager again, grants the rewards, marks the award as
 * taken, then redraws and sends PLAYERDATACHANGE.
 */
#include "screens/lobby/rank_ui.h"

#include <algorithm>
#include <numeric>

#include "config/config_manager.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/title/loading_onces.h"
#include "meta/add_object_manager.h"
#include "meta/pop_buy_boards.h"
#include "meta/rank_manager.h"
#include "profile/services.h"

namespace {
using engine::canvas::ButtonAt;
using engine::canvas::SetText;
constexpr const char* kRow = "common/RankItem";
constexpr const char* kStage = "common/PowerStageItem";
constexpr const char* kCell = "common/awardItem";
constexpr std::int32_t kJoinEndless = 2;
// The player's row is first drawn at place kRivals + 1, and RankItem::UpdateUI treats a player
// rank above kRivals as lying outside the places listed here.
constexpr std::int32_t kRivals = 5;

using State = RankManager::EN_AWARDSTATE;

void Click() { AudioMusicManager::PlayEffectByID("UI_button"); }

void SetShown(engine::Object* root, std::string_view path, bool shown) {
  if (engine::Object* o = root->Find(path)) o->SetActive(shown);
}
// Gives null without a parent or when the template can't be instantiated, so callers test the
// result. The scale is reset to 1 so that the copy is sized by its parent alone.
engine::Object* Copy(const char* path, engine::Object* parent) {
  engine::Object* o = parent ? engine::Resources::Instantiate(path, parent) : nullptr;
  if (o) o->transform().SetLocalScale({1, 1, 1});
  return o;
}
// Reward cells under `parent`: exactly one shown cell per reward.
void FillCells(std::vector<engine::Handle<engine::Object>>& cells, engine::Object* parent,
               const std::vector<GameDefine::ObjectInfo>& rewards) {
  while (cells.size() < rewards.size()) cells.emplace_back(Copy(kCell, parent));
  // A failed Copy above still adds an empty handle, so the growing loop ends and cell i stays
  // paired with reward i. Going from four rewards to two destroys the last two cells here.
  while (cells.size() > rewards.size()) {
    if (engine::Object* o = cells.back().get()) engine::Object::Destroy(o);
    cells.pop_back();
  }
  for (size_t i = 0; i < rewards.size(); ++i)
    if (engine::Object* o = cells[i].get()) {
      // Weapon cells are hidden because the rank pop-up shows a weapon in its own box.
      // ShowPowerAward has no such box and turns its cells on again afterwards.
      o->SetActive(rewards[i].objectType != GameDefine::EN_ObjectType::ObjectWeapen);
      if (auto* cell = o->GetComponent<AwardItem>()) cell->UpdateUI(rewards[i]);
    }
}
// Award places count from 1: index 1 gives awards[0], while 0, -1 or a place past the table gives
// null, which callers treat as no award.
const ST_RANKAWARD* AwardAt(std::int32_t index) {
  const auto& awards = RankManager::Instance().RankAwards;
  if (index < 1 || static_cast<size_t>(index) > awards.size()) return nullptr;
  return &awards[static_cast<size_t>(index - 1)];
}
// Pays without any check of its own, so a caller has to confirm that the award is claimable first.
void Grant(const std::vector<GameDefine::ObjectInfo>& rewards) {
  for (const auto& r : rewards) AddObjectManager::Instance().AddObjectByObjectInfo(r);
}
}  // namespace

// ---------------------------------------------------------------- RankUI

engine::Object* RankUI::Child(std::string_view path) const { return engine::canvas::Child(*this, path); }
void RankUI::Show(std::string_view path, bool shown) const { SetShown(object(), path, shown); }

void RankUI::Awake() {
  float w = static_cast<float>(engine::Device::screenWidth()), h = static_cast<float>(engine::Device::screenHeight());
  // The size recorded by LoadingOnces wins when it is present and positive; the device size is the
  // fallback.
  if (LoadingOnces* once = LoadingOnces::Instance(); once && once->screenWidth > 0 && once->screenHeight > 0) {
    w = once->screenWidth;
    h = once->screenHeight;
  }
  if (engine::Object* grid = Child("root/notice/grid"); grid && w > 0 && h > 0) {
    // Scales the grid against a 16:9 screen: 1920 by 1080 gives 1, 1024 by 768 gives about 1.33,
    // and a 2:1 screen gives about 0.89. The test above keeps a zero size out of the division.
    const float s = (16.0f / 9.0f) / (w / h);
    grid->transform().SetLocalScale({s, s, s});
  }
  for (const char* path : {"root/popAward", "root/popAward/Weapon", "root/powerStage", "root/getPowerAward"})
    Show(path, false);
  // Rivals come first and the player last, giving one row for each entry UpdateUI will sort. From
  // then on a row stands for a place in the list and not for a person.
  RankManager& rank = RankManager::Instance();
  for (size_t i = 0; i < rank.EnemyRankDatas.size(); ++i)
    if (RankItem* row = CreateRankItem()) row->UpdateUI(rank.EnemyRankDatas[i], static_cast<std::int32_t>(i) + 1);
  if (RankItem* row = CreateRankItem()) row->UpdateUI(rank.PlayerRankData, kRivals + 1);
  // The index handed to each item is its position in PowerStages; the item uses it later to find
  // its state and points, so the order of that list must hold.
  for (size_t i = 0; i < rank.PowerStages.size(); ++i)
    if (PowerStageItem* item = CreatePowerStageItem())
      item->UpdateUI(RankManager::GetReward(rank.PowerStages[i].m_rewardID), static_cast<std::int32_t>(i));
}

namespace {
// A copy of a template whose root holds a T that knows the screen.
template <class T>
T* CreateItem(const char* path, engine::Object* parent, RankUI* ui, std::vector<engine::Handle<T>>& list) {
  engine::Object* o = Copy(path, parent);
  T* item = o ? o->GetComponent<T>() : nullptr;
  if (!item) return nullptr;
  // The handle is set before the item is returned, because the buttons that the caller's UpdateUI
  // wires up reach the pop-ups through it. A template without a T gives null and adds nothing to
  // the list.
  item->m_parentUI = engine::Handle<RankUI>(ui);
  list.emplace_back(item);
  return item;
}
}  // namespace

RankItem* RankUI::CreateRankItem() { return CreateItem(kRow, Child("root/notice/grid"), this, m_rankList); }

PowerStageItem* RankUI::CreatePowerStageItem() {
  return CreateItem(kStage, Child("root/powerStage/scrollrect/grid"), this, powerStageList);
}

// Adds a listener and does not replace one, so every path bound here must also be cleared in
// OnDisable. A missing button is skipped.
void RankUI::Bind(std::string_view path, void (RankUI::*method)()) {
  if (auto* b = ButtonAt(object(), path)) b->AddListener(this, method);
}

void RankUI::OnEnable() {
  // With no endless record yet, the first-battle button stands alone; otherwise it gives way to
  // the continue and battle buttons.
  const bool first = SaveManager::Instance().GetMaxInfinite() == 0;
  Show("root/notice/firstBattleButton", first);
  Show("root/notice/continueButton", !first);
  Show("root/notice/battleButton", !first);
  UpdateUI();
  Bind("root/name/randomButton", &RankUI::RandomName);
  Bind("root/popAward/closeButton", &RankUI::ClosePopAward);
  Bind("root/popAward/getButton", &RankUI::GetPopAward);
  Bind("root/powerStageButton", &RankUI::ShowPowerStage);
  Bind("root/powerStage/closeButton", &RankUI::ClosePowerStage);
  Bind("root/notice/battleButton", &RankUI::GotoBattle);
  Bind("root/notice/firstBattleButton", &RankUI::GotoBattle);
  Bind("root/notice/continueButton", &RankUI::ContinuBattle);
  Bind("root/getPowerAward/closeButton", &RankUI::GetPowerAward);
  m_subscriptions += GlobalEventRegistry::SubscribeTarget(object(), EventName::MAINMENUBACK, this, &RankUI::OnBackMain);
}

// Clears the same nine buttons that OnEnable binds. A path left out here would gain another
// listener each time the screen is enabled, and one tap would then run its method several times.
void RankUI::OnDisable() {
  for (const char* path : {"root/name/randomButton", "root/popAward/closeButton", "root/popAward/getButton",
                           "root/powerStageButton", "root/powerStage/closeButton", "root/notice/battleButton",
                           "root/notice/firstBattleButton", "root/notice/continueButton",
                           "root/getPowerAward/closeButton"})
    if (auto* b = ButtonAt(object(), path)) b->onClick.Clear();
  m_subscriptions.Clear();
}

void RankUI::UpdateUI() {
  RankManager& rank = RankManager::Instance();
  SetText(object(), "root/highestScore/scoreText", std::to_string(rank.PlayerRankData.m_recodeScore));
  SetText(object(), "root/name/nameText", rank.PlayerRankData.m_nikeName);
  // The rivals, then the player, as the ranking holds them now.
  m_rankDataList = rank.EnemyRankDatas;
  m_rankDataList.push_back(rank.PlayerRankData);
  // The player is the last entry before sorting; this index finds the entry again afterwards
  // without comparing names or scores.
  const size_t player = m_rankDataList.size() - 1;
  std::vector<size_t> order(m_rankDataList.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices by falling week score and keeps ties in their old order, so a rival stays ahead
  // of a player with the same score. With rivals at 50, 40, 30, 20, 10 and the player at 30, the
  // order is 0, 1, 2, 5, 3, 4 and the player takes place 4.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return m_rankDataList[a].m_weekScore > m_rankDataList[b].m_weekScore;
  });
  std::vector<RankData> sorted;
  for (size_t k : order) sorted.push_back(m_rankDataList[k]);
  const auto n = static_cast<std::int32_t>(sorted.size());
  for (std::int32_t i = 0; i < n; ++i) {
    if (order[static_cast<size_t>(i)] == player) {
      const RankData& me = rank.PlayerRankData;
      // With five rivals n is 6, so a stored rank above 5 takes its award place from the week
      // score through GetCsvID; otherwise the place in this list counts. It runs before the
      // player's own row is redrawn, since that row reads its award state from RankManager.
      rank.RefreshRankAward(me.m_rank > n - 1 ? rank.GetCsvID(me.m_weekScore) : i + 1);
    }
    if (static_cast<size_t>(i) < m_rankList.size())
      if (RankItem* row = m_rankList[static_cast<size_t>(i)].get()) row->UpdateUI(sorted[static_cast<size_t>(i)], i + 1);
  }
  m_rankDataList = std::move(sorted);
}

void RankUI::ShowPopAward(std::int32_t rewardID, std::int32_t state, const RankData& /*data*/, std::int32_t uiRank,
                          const std::string& rankText) {
  Show("root/popAward", true);
  // The place and the reward list are kept together: GetPopAward checks the award at this place
  // and pays exactly this list.
  m_uiRank = uiRank;
  m_curPopAwards = RankManager::GetReward(rewardID);
  SetText(object(), "root/popAward/Title", "Rank " + rankText + " Reward");
  FillCells(m_popCells, Child("root/popAward/AwardPanel"), m_curPopAwards);
  // The weapon box shows the first weapon of the list, whatever follows it.
  const auto weapon = std::find_if(m_curPopAwards.begin(), m_curPopAwards.end(), [](const auto& r) {
    return r.objectType == GameDefine::EN_ObjectType::ObjectWeapen;
  });
  // The box is switched both ways, because the pop-up is reused and may still show the weapon of
  // an earlier award.
  Show("root/popAward/Weapon", weapon != m_curPopAwards.end());
  if (weapon != m_curPopAwards.end()) {
    auto& table = config::ConfigManager::GetCsvData("wpnConfig");
    const std::string id = std::to_string(weapon->objectId);
    if (engine::Object* icon = Child("root/popAward/Weapon/Icon"))
      if (auto* image = icon->GetComponent<engine::canvas::Image>())
        image->sprite = table.getById(id, "wpn_config").value_or("-1");
    SetText(object(), "root/popAward/Weapon/Name", table.getById(id, "wpn_name").value_or("-1"));
  }
  // An unfinished award can just be closed and a complete one can be claimed. In any other state
  // neither button is shown.
  Show("root/popAward/closeButton", state == State::e_UnComplete);
  Show("root/popAward/getButton", state == State::e_Complete);
}

void RankUI::GetPopAward() {
  Click();
  const ST_RANKAWARD* award = AwardAt(m_uiRank);
  // The state is read from RankManager again instead of trusting the one the pop-up was opened
  // with, so an award that has since been claimed is not paid twice.
  if (!award || award->m_state != State::e_Complete) {
    LogSystem::Logger::LogWarning("rank award " + std::to_string(m_uiRank) + " is not claimable");
    Show("root/popAward", false);
    return;
  }
  Grant(m_curPopAwards);
  // Marking follows the grant and comes before UpdateUI, so that the redrawn row reads the new
  // state.
  RankManager::Instance().GetRankAward(m_uiRank);
  UpdateUI();
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  Show("root/popAward", false);
}

void RankUI::ClosePopAward() {
  Click();
  Show("root/popAward", false);
}

// Updates the states alone and leaves the reward cells as they are. Items whose handle is empty or
// whose index lies outside the stage list are skipped.
void RankUI::RefreshStages() {
  const auto& stages = RankManager::Instance().PowerStages;
  for (const auto& h : powerStageList)
    if (PowerStageItem* item = h.get())
      if (item->m_index >= 0 && static_cast<size_t>(item->m_index) < stages.size())
        item->UpdateState(stages[static_cast<size_t>(item->m_index)].m_state);
}

void RankUI::ShowPowerStage() {
  Click();
  Show("root/powerStage", true);
  // Puts the list back at a fixed starting position on each opening, wherever it was scrolled to
  // before.
  if (engine::Object* list = Child("root/powerStage/scrollrect/grid"))
    if (auto* rect = list->GetComponent<engine::canvas::RectTransform>()) rect->anchoredPosition = {0, -700};
  RefreshStages();
}

void RankUI::ClosePowerStage() {
  Click();
  Show("root/powerStage", false);
}

void RankUI::ShowPowerAward(const std::vector<GameDefine::ObjectInfo>& infos, std::int32_t points) {
  Show("root/getPowerAward", true);
  // The cells are not remembered between openings; the old ones are found as children of the
  // panel. Since this vector starts empty, FillCells makes one new cell per reward.
  std::vector<engine::Handle<engine::Object>> cells;
  // Walks a copy of the child list, because destroying a child may change the panel's own list
  // during the loop.
  if (engine::Object* panel = Child("root/getPowerAward/AwardPanel"))
    for (engine::Object* old : std::vector<engine::Object*>(panel->children().begin(), panel->children().end()))
      engine::Object::Destroy(old);
  FillCells(cells, Child("root/getPowerAward/AwardPanel"), infos);
  for (const auto& c : cells)
    if (engine::Object* o = c.get()) o->SetActive(true);
  // Nothing is paid yet: the rewards and the points wait here for GetPowerAward, which finds the
  // stage by these points.
  m_curPowerAwards = infos;
  m_curPowerPoints = points;
}

// The pop-up's close button is bound to this, so closing it is the claim.
void RankUI::GetPowerAward() {
  Click();
  Show("root/getPowerAward", false);
  // Paid and marked together, so that neither happens without the other.
  RankManager& rank = RankManager::Instance();
  // The stage is found by its points, so two stages with the same points would count as one here.
  // It must still be complete at this moment, whatever it was when the pop-up opened.
  const bool claimable = std::any_of(rank.PowerStages.begin(), rank.PowerStages.end(), [&](const ST_POWERSTAGE& s) {
    return s.m_point == m_curPowerPoints && s.m_state == State::e_Complete;
  });
  if (claimable) {
    Grant(m_curPowerAwards);
    rank.GetPowerStage(m_curPowerPoints);
  }
  // Emptied whether or not anything was paid, so a repeated tap has no rewards left to grant.
  m_curPowerAwards.clear();
  m_curPowerPoints = -1;
  RefreshStages();
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
}

// UpdateUI is needed after the new name because the name appears both in the header and in the
// player's row.
void RankUI::RandomName() {
  Click();
  RankManager::Instance().RandomPlayerName();
  UpdateUI();
}

void RankUI::GotoBattle() {
  GlobalData::Instance().InfiniteLevelCount = 0;
  DoBattle();
}

void RankUI::ContinuBattle() {
  // Whole-number division rounds the record down to a multiple of ten: 37 continues from 30, and 9
  // starts from 0.
  GlobalData::Instance().InfiniteLevelCount = std::max(0, SaveManager::Instance().GetMaxInfinite() / 10 * 10);
  DoBattle();
}

// Both start methods set InfiniteLevelCount before coming here, because the scene load comes last.
// The statistics entry is skipped when the service is absent.
void RankUI::DoBattle() {
  Click();
  GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  if (auto* activities = engine::Service<profile::ActivityStatistics>()) activities->StatisticsData(kJoinEndless, 1);
  engine::SceneManager::LoadScene("loading");
}

void RankUI::OnBackMain() { object()->SetActive(false); }

// ---------------------------------------------------------------- RankItem

void RankItem::UpdateUI(const RankData& data, std::int32_t uiRank) {
  RankManager& rank = RankManager::Instance();
  engine::Object* root = object();
  m_data = data;
  m_uiRank = uiRank;
  // The player is recognised by comparing the whole record with PlayerRankData, so the data passed
  // in has to be current.
  const bool player = data == rank.PlayerRankData;
  SetShown(root, "PlayerBg", player);
  SetText(root, "rankText", std::to_string(player ? data.m_rank : uiRank));
  if (player) {
    // A player beyond the rivals keeps the real rank in the text while m_uiRank becomes an award
    // place: at rank 120 the label says 120, but the award comes from GetCsvID. Within the first
    // five, the text shows the place in this list.
    if (data.m_rank > kRivals)
      m_uiRank = rank.GetCsvID(data.m_weekScore);
    else
      SetText(root, "rankText", std::to_string(uiRank));
  }
  const std::int32_t u = m_uiRank;
  // Places 1 to 3 show a picture and later places show the number. The lower bound in the test
  // below keeps a place of 0 or less from indexing the pictures.
  SetShown(root, "rankText", u > 3);
  SetShown(root, "rankIcon", u < 4);
  if (u >= 1 && u < 4 && static_cast<size_t>(u) <= m_rankIcons.size())
    if (engine::Object* icon = root->Find("rankIcon"))
      if (auto* image = icon->GetComponent<engine::canvas::Image>()) image->sprite = m_rankIcons[static_cast<size_t>(u - 1)];
  SetText(root, "nameText", data.m_nikeName);
  SetText(root, "scoreText", std::to_string(data.m_weekScore));
  const ST_RANKAWARD* award = AwardAt(u);
  // A place without an award becomes e_Null with id -1; that hides both buttons, and ShowPopAward
  // refuses to open on it.
  m_state = award ? award->m_state : State::e_Null;
  m_awardID = award ? award->m_rewardID : -1;
  const bool none = m_state == State::e_Null;
  SetShown(root, "noImage", none);
  SetShown(root, "queryButton", !none && m_state == State::e_UnComplete);
  SetShown(root, "completeButton", !none && m_state == State::e_Complete);
  SetShown(root, "gettedText", !none && m_state == State::e_GetAward);
  for (const char* path : {"queryButton", "completeButton"})
    if (auto* b = ButtonAt(root, path)) {
      // Cleared first because UpdateUI runs again on the same row at each refresh; otherwise the
      // listeners would pile up and one tap would open the pop-up repeatedly.
      b->onClick.Clear();
      b->AddListener(this, &RankItem::ShowPopAward);
    }
}

void RankItem::ShowPopAward() {
  Click();
  RankUI* ui = m_parentUI.get();
  if (!ui || m_state == State::e_Null) return;
  // The title takes the text on the label and not m_uiRank, since the two differ for a player
  // ranked beyond the rivals.
  std::string rankText;
  if (engine::Object* o = object()->Find("rankText"))
    if (auto* t = o->GetComponent<engine::canvas::Text>()) rankText = t->text;
  ui->ShowPopAward(m_awardID, m_state, m_data, m_uiRank, rankText);
}

// ---------------------------------------------------------------- PowerStageItem

void PowerStageItem::UpdateUI(const std::vector<GameDefine::ObjectInfo>& awards, std::int32_t index) {
  m_awards = awards;
  m_index = index;
  const auto& stages = RankManager::Instance().PowerStages;
  const ST_POWERSTAGE* stage =
      index >= 0 && static_cast<size_t>(index) < stages.size() ? &stages[static_cast<size_t>(index)] : nullptr;
  SetText(object(), "Describe", "Challenge score to " + std::to_string(stage ? stage->m_point : 0));
  // Each call adds cells to the grid without removing earlier ones. Awake calls this once per
  // item; later changes of state go through UpdateState.
  engine::Object* grid = object()->Find("grid");
  for (const auto& a : m_awards)
    if (engine::Object* o = Copy(kCell, grid)) {
      o->SetActive(true);
      if (auto* cell = o->GetComponent<AwardItem>()) cell->UpdateUI(a);
    }
  if (auto* b = ButtonAt(object(), "getAwardButton")) {
    b->onClick.Clear();
    b->AddListener(this, &PowerStageItem::OnGetAward);
  }
  // An index without a stage gives e_Null, for which UpdateState hides the button and both texts.
  UpdateState(stage ? stage->m_state : State::e_Null);
}

void PowerStageItem::UpdateState(std::int32_t state) {
  SetShown(object(), "getAwardButton", state == State::e_Complete);
  SetShown(object(), "uncompleteText", state == State::e_UnComplete);
  SetShown(object(), "completeText", state == State::e_GetAward);
}

// Pays nothing itself: it opens the reward pop-up with the stage's points, by which GetPowerAward
// finds the stage again.
void PowerStageItem::OnGetAward() {
  Click();
  const auto& stages = RankManager::Instance().PowerStages;
  if (m_index < 0 || static_cast<size_t>(m_index) >= stages.size()) return;
  if (RankUI* ui = m_parentUI.get()) ui->ShowPowerAward(m_awards, stages[static_cast<size_t>(m_index)].m_point);
}

void RegisterRankComponents() {
  engine::ComponentRegistry::Register<RankUI>("RankUI");
  engine::ComponentRegistry::Register<RankItem>("RankItem");
  engine::ComponentRegistry::Register<PowerStageItem>("PowerStageItem");
}
