/*
 * Fills the pop-up with the received objects and plays its effect once per showing. OnInit asks
 * for the effect object, which may arrive after the panel is already up, so OnShow only raises
 * playEffect and Update plays the effect in the first frame that has the object. OnHide clears
 * m_shown, which keeps Update idle while hidden.
 */
#include "battle/get_reward_mediator.h"

#include "battle/result_common.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/reward_icons.h"
#include "ui_packages/Common.h"
#include "ui_packages/GetReward.h"

namespace {
// Null when any link down to the panel is missing; OnInit and OnShow then stop early.
GetReward::UI_Com_getReward* Panel(GetReward::UI_GetReward* v) {
  auto* scale = v ? v->m_getRewardScaleCom.get() : nullptr;
  return scale ? scale->m_getRewardCom.get() : nullptr;
}
}  // namespace

GetReward::UI_GetReward* GetRewardMediator::view() const {
  if (!m_view) m_view = dynamic_cast<GetReward::UI_GetReward*>(GUIMediator::view());
  return m_view;
}

void GetRewardMediator::OnInit() {
  FGUIMediator::OnInit();
  auto* panel = Panel(view());
  if (!panel) return;
  engine::Handle<GetRewardMediator> self(this);
  HostAddressedObject(panel->m_effect.get(), battle::kRewardEffect, [self](engine::Object* o) {
    if (auto* m = self.get()) m->effect = engine::Handle<engine::Object>(o);
  });
  // The factor is taken once, at the first opening.
  ReSize();
}

void GetRewardMediator::ReSize() { battle::ScaleToDesign(Panel(view())); }

void GetRewardMediator::OnShow() {
  FGUIMediator::OnShow();
  auto* panel = Panel(view());
  if (!panel) return;
  m_shown = true;
  AddListener();
  playEffect = true;
  auto* list = panel->m_rewardList.get();
  // Emptied before the check for a record, so a showing without one has no cells left from the
  // last.
  if (list) list->RemoveChildrenToPool();
  if (!data()) return;
  dataList = data()->objectInfos;
  const int page = data()->mainIndex;
  if (page == 0) AudioMusicManager::PlayEffectDefaultEmitter("meteor");
  // A page number the controller does not have leaves its current page alone.
  if (panel->m_c1 && page >= 0 && page < panel->m_c1->pageCount()) panel->m_c1->SetSelectedIndex(page);
  if (!list) return;
  for (const GameDefine::ObjectInfo& info : dataList) {
    auto* cell = dynamic_cast<Common::UI_Com_rewardSmall*>(list->AddItemFromPool());
    if (cell) meta::ShowRewardCell({cell, cell->m_icon.get(), cell->m_count.get(), cell->m_c1}, info);
  }
}

void GetRewardMediator::OnHide() {
  m_shown = false;
  FGUIMediator::OnHide();
}

void GetRewardMediator::Update() {
  // While the object is still missing playEffect stays raised, so the effect is put off, not
  // dropped.
  if (!m_shown || !playEffect || !effect.get() || !data() || data()->mainIndex != 0) return;
  playEffect = false;
  battle::PlayEffect(effect.get());
  ++effectPlays;
}

void GetRewardMediator::AddListener() {
  view()->m_closeBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickClose(); });
}

void GetRewardMediator::OnClickClose() { HideSelf(); }
