// The HUD's item buttons: the medical kit heals through the player controller
// and cools down for 3 s; the air bomb makes the player call an air strike of
// six pooled bombs. With none left a button opens the in-battle purchase.
#include <cmath>
#include <memory>
#include <string>

#include "battle/battle_mediator.h"
#include "battle/game_statistics.h"
#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/item_manager.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Battle.h"

namespace {

using R = GlobalEventRegistry;

constexpr int kUseItemCounter = 8;  // the daily counter e_useItem

int Owned(int id) { return ItemManager::instance().getItemNumById(id); }

void UseOne(int id) {
  AddObjectManager::Instance().AddObjectByObjectInfo(
      GameDefine::ObjectInfo{GameDefine::EN_ObjectType::ObjectItem, id, -1});
}

bool UnlimitedKits() {
  return PlayerDataManager::GetInstance().m_battlebuffID == BattleMediator::kUnlimitedKitsBuff;
}

// The title shows the count; none left: an empty title and the buy-more mark.
void ShowCount(Battle::UI_Btn_item* button, int count) {
  if (!button) return;
  button->SetTitle(count > 0 ? std::to_string(count) : "");
  button->m_add->SetVisible(count <= 0);
}

void OpenPurchase(int page) {
  auto d = std::make_shared<ProxyData>();
  d->mainIndex = page;
  GUIManager::Call(UINames::BUYITEMPOP_UI, true, d);
}

}  // namespace

glm::vec3 BattleMediator::BombTarget(int i, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right) {
  const glm::vec3 base = position + forward * 6.0f - right * 4.0f;
  return base + right * static_cast<float>(i / 2) * 4.0f - forward * static_cast<float>(i % 2) * 4.0f;
}

void BattleMediator::ItemButtonsStart() {
  auto* v = view();
  if (!v) return;
  m_isCoolingTime = false;
  v->m_hpBtn->m_cd->SetValue(0);
  m_itemNum = UnlimitedKits() ? kUnlimitedKits : Owned(kMedicalKit);
  m_curNum = Owned(kAirBomb);
  v->m_airBombBtn->m_cd->SetValue(0);
  ShowCount(v->m_hpBtn.get(), m_itemNum);
  ShowCount(v->m_airBombBtn.get(), m_curNum);
}

void BattleMediator::AttachItemHandlers() {
  auto* v = view();
  v->m_hpBtn->onClick.Add([this](engine::ui::EventContext&) { HpClick(); });
  v->m_airBombBtn->onClick.Add([this](engine::ui::EventContext&) { AirBombClick(); });
}

void BattleMediator::RegisterItemEvents() {
  m_subscriptions += R::Subscribe(EventName::UIADDHP, this, &BattleMediator::UIAddHp);
  m_subscriptions += R::Subscribe(EventName::PLAYERDATACHANGE, this, &BattleMediator::RefreshItemButtons);
  m_subscriptions += R::Subscribe(EventText::SkillAct, this, &BattleMediator::SkillAct);
}

void BattleMediator::HpClick() {
  if (m_isCoolingTime) return;
  if (m_itemNum > 0)
    R::Send(EventName::SKILLADDHP);
  else
    OpenPurchase(0);
}

void BattleMediator::UIAddHp() {
  // Unlimited kits (the bought buff) spend none of the bag.
  if (!UnlimitedKits() && Owned(kMedicalKit) >= 1) {
    UseOne(kMedicalKit);
    SaveManager::Instance().addDailyDataByType(kUseItemCounter, 1);
  }
  m_itemNum -= 1;
  auto* v = view();
  ShowCount(v->m_hpBtn.get(), m_itemNum);
  GameStatistics::addHpItemCount(1);
  m_isCoolingTime = true;
  auto* cd = v->m_hpBtn->m_cd.get();
  cd->SetValue(100);
  cd->TweenValue(0, kKitCooldown, [this] { m_isCoolingTime = false; });
}

void BattleMediator::RefreshItemButtons() {
  auto* v = view();
  // The buff's kits are the HUD's own count: a change of the bag leaves them.
  if (!UnlimitedKits()) m_itemNum = Owned(kMedicalKit);
  ShowCount(v->m_hpBtn.get(), m_itemNum);
  m_curNum = Owned(kAirBomb);
  ShowCount(v->m_airBombBtn.get(), m_curNum);
}

void BattleMediator::AirBombClick() {
  m_curNum = Owned(kAirBomb);
  if (m_curNum > 0)
    R::Send(EventName::RELEASSKILL);
  else
    OpenPurchase(1);
}

void BattleMediator::SkillAct() {
  // A strike is paid when the call starts; without a bomb held nothing drops.
  if (Owned(kAirBomb) < 1) {
    LogSystem::Logger::LogWarning("air strike called without an air bomb held");
    return;
  }
  m_curNum -= 1;
  UseOne(kAirBomb);
  StartRoutine(AirStrike());
  ShowCount(view()->m_airBombBtn.get(), m_curNum);
}

engine::Routine BattleMediator::AirStrike() {
  const auto& table = config::ConfigManager::GetCsvData("item_use");
  const std::string id = std::to_string(kAirBomb);
  // Whole numbers: the strike's range and damage have no fractions.
  auto whole = [&](const char* column) { return std::trunc(table.getFloatById(id, column)); };
  ItemUseData bomb;
  bomb.Item_type(9);
  bomb.Item_range(whole("item_range"));
  bomb.Item_damage_lower(whole("item_damage_lower"));
  bomb.Item_damage_upper(whole("item_damage_upper"));
  PlayerData* player = Player();
  const float power = player && player->HeroData1() ? player->HeroData1()->hero_total_item_power : 0;
  bomb.AddFactor(bomb.AddFactor() + power);
  if (!player) co_return;
  const engine::Transform& at = player->transform();
  const glm::vec3 position = at.position(), forward = at.forward(), right = at.right();
  for (int i = 0; i < static_cast<int>(m_AvatarBomb.size()); ++i) {
    const glm::vec3 target = BombTarget(i, position, forward, right);
    ResoucesLoading* pool = ResoucesLoading::Instance();
    engine::Object* object =
        pool ? pool->Instantiate(ResoucesLoading::AVATAR_BOMB, target + glm::vec3(0, 10, 0), glm::quat(1, 0, 0, 0))
             : nullptr;
    m_AvatarBomb[static_cast<size_t>(i)] = object;
    if (object) R::SendTarget(object, EventName::CREATE_AVATARBOMB, DamageType::PlayerExplosion, bomb, target);
    co_await engine::WaitForSeconds{kBombGap};
  }
}
