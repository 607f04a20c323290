/*
 * Fills and runs the level-up pop-up. OnInit hosts the effect once and keeps it in m_eff; after
 * that each OnShow re-arms Continue, scales the panels, replays the animations, settles the two
 * levels and writes the texts that StatsAt builds for each. The level last announced lives in
 * PopUiManager, so one showing's new level becomes the next one's old level. OnClickContinue
 * closes the pop-up and then hands control to the caller's callback.
 */
#include "battle/game_level_up_mediator.h"

#include <cmath>
#include <functional>

#include "battle/game_statistics.h"
#include "battle/result_common.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/pop_ui_manager.h"
#include "profile/player_data_manager.h"
#include "ui_packages/GameLevelUp.h"

// The cast result is cached; a failed cast leaves null and is tried again on the next call. ReSize
// and AddListener use the result unchecked, so they may run only after a check such as the one in
// OnShow.
GameLevelUp::UI_GameLevelUp* GameLevelUpMediator::view() const {
  if (!m_view) m_view = dynamic_cast<GameLevelUp::UI_GameLevelUp*>(GUIMediator::view());
  return m_view;
}

// The weapon part of the damage comes from the two current loadout slots and does not depend on
// the level, so between two levels only the hero's own values differ. The result holds finished
// strings, which stay valid when the shared record is reloaded.
GameLevelUpMediator::Stats GameLevelUpMediator::StatsAt(std::int32_t level) {
  auto& profile = PlayerDataManager::GetInstance();
  float damage = 0;
  for (size_t slot = 0; slot < 2; ++slot)
    if (auto& weapon = profile.m_weaponData[slot]; weapon && weapon->LoadoutWeaponId() >= 1)
      damage += weapon->LoadoutCombat();
  // The level's record is shared and reloaded by the next call: read it at once.
  const HeroData& hero = profile.GetHeroDataByLevel(level);
  // Role 0 gets no hero bonus: weapons of 120 and 80 with a bonus of 15 show 200 for role 0 and
  // 215 for other roles.
  if (profile.P_playerData.m_roleID != 0) damage += hero.hero_Equip_combat_add;
  // The order must match the fields of Stats: damage, armour, hp, speed, cooling. Cooling is shown
  // without its sign, so -0.5 reads "0.5".
  return {MissionInfo::NumberText(damage), MissionInfo::NumberText(hero.hero_total_def),
          std::to_string(hero.hero_total_HP), MissionInfo::NumberText(hero.hero_total_speed),
          MissionInfo::NumberText(std::fabs(hero.hero_total_item_cool))};
}

void GameLevelUpMediator::OnInit() {
  FGUIMediator::OnInit();
  auto* top = view() ? view()->m_levelUpTopCom.get() : nullptr;
  if (!top) return;
  engine::Handle<GameLevelUpMediator> self(this);
  HostAddressedObject(top->m_effect.get(), battle::kLevelUpEffect, [self](engine::Object* o) {
    auto* m = self.get();
    if (!m) return;
    m->m_eff = engine::Handle<engine::Object>(o);
    // It arrives after the first showing began: that showing plays it too.
    battle::PlayEffect(o);
  });
}

void GameLevelUpMediator::OnShow() {
  FGUIMediator::OnShow();
  auto* v = view();
  if (!v) return;
  m_continued = false;
  ReSize();
  AddListener();
  battle::PlayEffect(m_eff.get());
  if (v->m_levelUpInfoCom->m_t0) v->m_levelUpInfoCom->m_t0->Play();
  if (v->m_levelUpTopCom->m_t0) v->m_levelUpTopCom->m_t0->Play();
  AudioMusicManager::PlayEffectDefaultEmitter("UI_levelup_hero");

  PopUiManager& boards = PopUiManager::GetInstance();
  m_new = data() && data()->mainIndex > 0 ? data()->mainIndex
                                            : static_cast<std::int32_t>(PlayerDataManager::GetInstance().GetPlayerLevel());
  // Read before SetExeLv overwrites it. With 4 stored and mainIndex 5 the labels read "LV.4" and
  // "LV.5", and 5 is stored for the next showing.
  m_old = boards.exeLv();
  boards.SetExeLv(m_new);
  v->m_levelUpTopCom->m_newLevel->SetText("LV." + std::to_string(m_new));
  v->m_levelUpTopCom->m_oldLevel->SetText("LV." + std::to_string(m_old));

  const Stats before = StatsAt(m_old);
  const Stats after = StatsAt(m_new);
  auto* info = v->m_levelUpInfoCom.get();
  info->m_damageOld->SetText(before.damage);
  info->m_damageNew->SetText(after.damage);
  info->m_aomorOld->SetText(before.armour);
  info->m_aomorNew->SetText(after.armour);
  info->m_hpOld->SetText(before.hp);
  info->m_hpNew->SetText(after.hp);
  info->m_speedOld->SetText(before.speed);
  info->m_speedNew->SetText(after.speed);
  info->m_coolingOld->SetText(before.cooling);
  info->m_coolingNew->SetText(after.cooling);
}

void GameLevelUpMediator::ReSize() {
  battle::ScaleToDesign(view()->m_levelUpInfoCom.get());
  battle::ScaleToDesign(view()->m_levelUpTopCom.get());
}

void GameLevelUpMediator::AddListener() {
  view()->m_continueBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickContinue(); });
}

void GameLevelUpMediator::OnClickContinue() {
  // One continue per showing: a second tap must not move the caller on twice.
  if (m_continued) return;
  // Set before the close and the callback, so a click that arrives while either runs is already
  // ignored.
  m_continued = true;
  // Copied before the pop-up closes, so the call below does not depend on the argument record
  // still being there.
  std::function<void()> callback = data() ? data()->callback : nullptr;
  GUIManager::Call(UINames::GAMELEVELUP_UI, false);
  if (callback) callback();
}
