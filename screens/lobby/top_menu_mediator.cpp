/*
 * Keeps the top bar in step with the player's profile and handles its buttons. OnShow fits the two
 * halves to the screen, subscribes once, sets the button handlers and draws everything; after
 * that, events redraw the portrait, the amounts or the back button separately. The data passed
 * when the screen was opened decides what the back button does, and OnHide drops it together with
 * the subscriptions.
 */
#include "screens/lobby/top_menu_mediator.h"

#include <cmath>
#include <memory>

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/vip_manage.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/lobby_common.h"
#include "ui_packages/TopMenu.h"

namespace {

// The backType value that makes the back button leave a battle; other values make it do nothing.
constexpr int kBattleExit = 1;

std::string Amount(std::int32_t value) { return "[color=#FFFFFF,#9DAAB0]" + std::to_string(value) + "[/color]"; }

// Page 1 is the gold offer and page 2 the diamond offer, as the two add buttons use them.
void OpenOffer(int page) {
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = page;
  GUIManager::Call(UINames::POPINFO_UI, true, data);
}

}  // namespace

TopMenu::UI_TopMenu* TopMenuMediator::view() const {
  if (!m_view) m_view = dynamic_cast<TopMenu::UI_TopMenu*>(GUIMediator::view());
  return m_view;
}

int TopMenuMediator::PortraitPage(std::int32_t heroId) {
  switch (heroId) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
  }
}

// The negated comparisons also catch NaN, which an ordinary "<= 0" test would let through. For
// example, 150 of 600 gives 25, and 900 of 600 gives 150, cut to 100.
double TopMenuMediator::ExpPercent(double current, double needed) {
  if (!(needed > 0)) return 100;
  const double p = current / needed * 100;
  if (!(p > 0)) return 0;
  return p > 100 ? 100 : p;
}

void TopMenuMediator::OnInit() {
  TopMenu::UI_TopMenu* root = view();
  if (root == nullptr || !root->m_leftCom->m_vipEffect) return;
  // The effect may arrive after this mediator is gone, so the callback holds a handle and checks
  // it before storing the object.
  engine::Handle<TopMenuMediator> self(this);
  HostAddressedObject(root->m_leftCom->m_vipEffect.get(), vipEffectPath, [self](engine::Object* effect) {
    if (auto* m = self.get()) m->m_vipEffect = effect;
  });
}

void TopMenuMediator::OnShow() {
  TopMenu::UI_TopMenu* root = view();
  if (root == nullptr) return;
  lobby::FitToDesign(root->m_leftCom.get());
  lobby::FitToDesign(root->m_rightCom.get());
  // Showing the bar again without hiding it must not add a second set of subscriptions.
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "UpdateUi", [this] { UpdateUi(); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventText::SetBackBtn, EventOwner(this), "SetBackBtn",
                                                      [this](bool show) { SetBackBtn(show); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventText::ChangeHero, EventOwner(this), "RefreshCharacter",
                                                      [this] { RefreshCharacter(); });
  }
  auto* right = root->m_rightCom.get();
  right->m_backBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickBack(); });
  right->m_settingBtn->onClick.Set([](engine::ui::EventContext&) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = 0;
    GUIManager::Call(UINames::SETTING_UI, true, data);
  });
  right->m_coinAddBtn->onClick.Set([](engine::ui::EventContext&) {
    GlobalEventRegistry::Send(EventText::GoShop);
    OpenOffer(1);
  });
  right->m_diamondAddBtn->onClick.Set([](engine::ui::EventContext&) {
    GlobalEventRegistry::Send(EventText::GoShop);
    OpenOffer(2);
  });
  RefreshCharacter();
  UpdateUi();
  // Every showing starts with the settings button; the back button appears only when a later
  // SetBackBtn event asks for it.
  SetBackBtn(false);
}

void TopMenuMediator::OnHide() {
  // Without this, a later opening that passes no data could still be treated as one from a battle.
  _data.reset();
  m_subscriptions.Clear();
}

void TopMenuMediator::RefreshCharacter() {
  if (TopMenu::UI_TopMenu* root = view())
    root->m_leftCom->m_c1->SetSelectedIndex(PortraitPage(SaveManager::Instance().GetCharacterId()));
}

void TopMenuMediator::UpdateUi() {
  TopMenu::UI_TopMenu* root = view();
  if (root == nullptr) return;
  auto& profile = PlayerDataManager::GetInstance();
  root->m_rightCom->m_coinTxt->SetText(Amount(profile.GoldMoney()));
  root->m_rightCom->m_diamondTxt->SetText(Amount(profile.Diamonds()));
  auto* left = root->m_leftCom.get();
  left->m_level->SetText("LV." + std::to_string(static_cast<long>(std::lround(profile.GetPlayerLevel()))));
  // With no hero data the bar keeps its previous value.
  if (const HeroData* hero = profile.m_playerData.get())
    left->m_expProg->SetValue(ExpPercent(hero->hero_cur_EXP, hero->hero_MaxEXP));
  const bool vip = VipManage::GetInstance().GetIsBuyVip();
  left->m_vipD->SetVisible(!vip);
  left->m_vipL->SetVisible(vip);
  left->m_vipEffect->SetVisible(vip);
}

void TopMenuMediator::SetBackBtn(bool show) {
  TopMenu::UI_TopMenu* root = view();
  if (root == nullptr) return;
  root->m_rightCom->m_backBtn->SetVisible(show);
  // The two buttons are always switched together, so exactly one of them is visible.
  root->m_rightCom->m_settingBtn->SetVisible(!show);
}

void TopMenuMediator::OnClickBack() {
  // No data means the lobby. The top bar is hidden and shown again, so its OnShow runs afresh and
  // brings the settings button back; the pre-battle screen is closed and the hall takes its place.
  if (!data()) {
    GUIManager::Call(UINames::TOPMENU_UI, false);
    GUIManager::Call(UINames::BOTTOMMENU_UI, false);
    GUIManager::Call(UINames::READYBATTLE_UI, false);
    GUIManager::Call(UINames::TOPMENU_UI, true);
    GUIManager::Call(UINames::HALL_UI, true);
    GUIManager::Call(UINames::BOTTOMMENU_UI, true);
    return;
  }
  if (data()->backType != kBattleExit) return;
  // The screens are closed inside the callback, so LeaveBattle decides when that happens. It
  // captures nothing and does not need this mediator to be alive.
  lobby::LeaveBattle([] {
    GUIManager::Call(UINames::TOPMENU_UI, false);
    GUIManager::Call(UINames::READYBATTLE_UI, false);
    GUIManager::Call(UINames::BOTTOMMENU_UI, false);
  });
}
