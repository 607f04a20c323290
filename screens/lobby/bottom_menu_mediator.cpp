#include "screens/lobby/bottom_menu_mediator.h"

#include <any>

#include "combat/weapons/weapon_data_manager.h"
#include "config/level_check.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/mission_manager.h"
#include "screens/lobby/lobby_common.h"
#include "ui_packages/BottomMenu.h"

BottomMenu::UI_BottomMenu* BottomMenuMediator::view() const {
  if (!m_view) m_view = dynamic_cast<BottomMenu::UI_BottomMenu*>(GUIMediator::view());
  return m_view;
}

const FGUIKey& BottomMenuMediator::TabScreen(int index) {
  switch (index) {
    case 0: return UINames::HEROINFO_UI;
    case 1: return UINames::WEAPON_UI;
    case 3: return UINames::MISSION_UI;
    case 4: return UINames::SHOP_UI;
    default: return UINames::HALL_UI;
  }
}

engine::ui::GButton* BottomMenuMediator::TabButton(int index) const {
  BottomMenu::UI_BottomMenu* root = view();
  if (root == nullptr) return nullptr;
  auto* tab = root->m_bottomTab.get();
  switch (index) {
    case 0: return tab->m_heroTabBtn.get();
    case 1: return tab->m_weaponTabBtn.get();
    case 2: return tab->m_mapTabBtn.get();
    case 3: return tab->m_missionTabBtn.get();
    case 4: return tab->m_shopTabBtn.get();
    default: return nullptr;
  }
}

void BottomMenuMediator::OnInit() {
  if (BottomMenu::UI_BottomMenu* root = view()) root->m_bottomTab->m_c1->SetSelectedIndex(selectTab);
}

void BottomMenuMediator::OnShow() {
  BottomMenu::UI_BottomMenu* root = view();
  if (root == nullptr) return;
  auto* tab = root->m_bottomTab.get();
  lobby::FitToDesign(tab);
  for (int i = 0; i < kTabs; ++i) {
    engine::ui::GButton* button = TabButton(i);
    button->data = i;
    button->onChanged.Set([this, button](engine::ui::EventContext&) {
      if (button->selected()) OnTabChange(std::any_cast<int>(button->data));
    });
  }
  tab->m_fightBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickFight(); });
  if (m_subscriptions.empty()) {
    m_subscriptions += GlobalEventRegistry::Subscribe(EventText::RefreshRedPoint, EventOwner(this), "RefreshRedPoint",
                                                      [this] { RefreshRedPoint(); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "RefreshRedPoint",
                                                      [this] { RefreshRedPoint(); });
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventText::GoShop, EventOwner(this), "GoShop", [this] { GoShop(); });
  }
  tab->m_c2->SetSelectedIndex(0);
  if (data()) {
    if (data()->mainIndex == 1) tab->m_c2->SetSelectedIndex(1);
    if (data()->backType == 1) {
      selectTab = 1;
      tab->m_c1->SetSelectedIndex(1);
    }
  }
  RefreshRedPoint();
}

void BottomMenuMediator::OnHide() {
  _data.reset();
  m_subscriptions.Clear();
}

void BottomMenuMediator::OnTabChange(int index) {
  if (index == selectTab) return;
  GUIManager::Call(TabScreen(selectTab), false);
  selectTab = index;
  GUIManager::Call(TabScreen(index), true);
}

void BottomMenuMediator::GoShop() {
  if (engine::ui::GButton* shop = TabButton(4)) shop->FireClick(false, true);
}

void BottomMenuMediator::RefreshRedPoint() {
  BottomMenu::UI_BottomMenu* root = view();
  if (root == nullptr) return;
  auto* tab = root->m_bottomTab.get();
  tab->m_mapTabBtn->m_redPoint->SetVisible(false);
  tab->m_shopTabBtn->m_redPoint->SetVisible(false);
  tab->m_heroTabBtn->m_redPoint->SetVisible(false);
  auto& missions = MissionManager::Instance();
  const bool mission = missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_daily) ||
                       missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_mainLine);
  tab->m_missionTabBtn->m_redPoint->SetVisible(mission);
  tab->m_weaponTabBtn->m_redPoint->SetVisible(CheckWeaponRedPoint());
}

bool BottomMenuMediator::CheckWeaponRedPoint() {
  const WeaponDataManager& weapons = WeaponDataManager::Instance();
  for (const auto* group : {&weapons.m_dicWeaponTuji, &weapons.m_dicWeaponSniper, &weapons.m_dicWeaponMachine})
    for (const auto& [id, info] : *group)
      if (!info.m_isLock && weapons.IsWeaponUp(id)) return true;
  return false;
}

// Neither energy nor currency is looked at here: the battle scene takes over.
// A battle scene that cannot be loaded leaves the player in the hall.
void BottomMenuMediator::OnClickFight() {
  // A level whose tables are refused is not started: the player stays in the
  // hall with the reason, and nothing of the battle is stored.
  const int level = GlobalData::levelNum();
  if (const std::string problem = config::CheckLevelTables(level); !problem.empty()) {
    const std::string message = "Level " + std::to_string(level) + " cannot start: " + problem;
    LogSystem::Logger::LogError(message);
    GUIManager::Call(UINames::READYBATTLE_UI, false);
    NoticeManager::ShowPrompt(message);
    return;
  }
  GUIManager::Call(UINames::BOTTOMMENU_UI, false);
  GUIManager::Call(UINames::TOPMENU_UI, false);
  GUIManager::Call(UINames::READYBATTLE_UI, false);
  GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
  LoadingView::Show(0);
  lobby::LoadNextScene({}, lobby::BattleSceneNotLoaded);
}
