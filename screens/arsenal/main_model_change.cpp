/*
 * Keeps a hero model, its main gun and its animations in line with the saved profile while the
 * component is enabled. Enabling subscribes to events and then runs the two steps they also
 * trigger: choosing the hero, which finds the placeholder gun in the hand, and building the real
 * gun, which takes its pose from that placeholder. The gun is kept when the hero changes and moves
 * to the new hand. A free function supplies the model name from the first loadout slot.
 */
#include "screens/arsenal/main_model_change.h"

#include "engine/anim/animator.h"
#include "engine/layers.h"
#include "engine/scene.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/arsenal/arsenal_common.h"

namespace {
void SetLayerRecursively(engine::Object* o, int layer) {
  o->SetLayer(layer);
  for (engine::Object* c : o->children()) SetLayerRecursively(c, layer);
}

}  // namespace

std::string MainGunModel() {
  const auto& slot = PlayerDataManager::GetInstance().m_weaponData[0];
  // An unset slot, an id of 0 or less and a model text of "-1" all come back as an empty string,
  // so callers have a single case to test.
  if (!slot || slot->LoadoutWeaponId() <= 0) return {};
  std::string model = arsenal::WeaponText(slot->LoadoutWeaponId(), "wpn_model");
  return model == "-1" ? std::string() : model;
}

void MainModelChange::Reflect(engine::Fields& f) { f.Field("players", players); }

std::vector<engine::Object*> MainModelChange::PlayerList() const {
  std::vector<engine::Object*> list;
  for (const auto& name : players) list.push_back(object()->FindChild(name));
  return list;
}

void MainModelChange::OnEnable() {
  if (m_subscriptions.empty()) {
    EventOwner me(this);
    m_subscriptions += GlobalEventRegistry::Subscribe(EventText::SetAniTrigger, me, "SetAniTrigger",
                                                      [this](std::string t) { SetAniTrigger(t); });
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventText::ChangeHero, me, "RefreshCharacter", [this] { RefreshCharacter(); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::WEAPONEQUIPCHANGE, me, "ChangeUIPlayerWeapon",
                                                      [this] { ChangeUIPlayerWeapon(); });
  }
  RefreshCharacter();
  ChangeUIPlayerWeapon();
}

void MainModelChange::OnDisable() {
  m_subscriptions.Clear();
}

void MainModelChange::RefreshCharacter() {
  const auto list = PlayerList();
  std::int32_t id = SaveManager::Instance().GetCharacterId();
  // A stored id outside the list shows the first hero.
  if (id < 0 || id >= static_cast<std::int32_t>(list.size())) id = 0;
  m_playerIndex = id;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]->SetActive(static_cast<std::int32_t>(i) == id);
  engine::Object* shown = list.empty() ? nullptr : list[static_cast<size_t>(id)];
  Hand_R* hand = shown ? shown->GetComponentInChildren<Hand_R>(true) : nullptr;
  m_UIplayerGunTemp = hand && !hand->object()->children().empty() ? hand->object()->children().front() : nullptr;
  // The real gun replaces the new hero's placeholder as well.
  if (m_gunModel.get() && m_UIplayerGunTemp.get()) PlaceGun();
}

void MainModelChange::ChangeUIPlayerWeapon() {
  const std::string model = MainGunModel();
  // An unchanged name ends here, so the gun is not rebuilt at each enabling. selectGun starts
  // empty, so an empty slot at the start also leaves here without a warning; once a gun is shown,
  // an emptied slot reaches the warning below and the gun stays.
  if (model == selectGun) return;
  const std::string path = "items/" + model;
  if (model.empty() || !engine::Resources::Exists(path)) {
    LogSystem::Logger::LogWarning("no gun model for the main weapon: '" + model + "'");
    return;
  }
  selectGun = model;
  if (m_gunModel.get()) engine::Object::Destroy(m_gunModel.get());
  m_gunModel = engine::Resources::Instantiate(path);
  if (!m_gunModel.get()) return;
  SetLayerRecursively(m_gunModel.get(), engine::LayerNames::NameToLayer("UI"));
  if (m_UIplayerGunTemp.get()) PlaceGun();
}

void MainModelChange::PlaceGun() {
  engine::Object* gun = m_gunModel.get();
  engine::Object* temp = m_UIplayerGunTemp.get();
  // The copied pose is local to the hand, so it gives the right place only when both objects share
  // a parent.
  gun->SetParent(temp->parent(), false);
  gun->transform().SetLocalPosition(temp->transform().localPosition());
  gun->transform().SetLocalRotation(temp->transform().localRotation());
  gun->transform().SetLocalScale(temp->transform().localScale());
  temp->SetActive(false);
}

void MainModelChange::SetAniTrigger(const std::string& trigger) {
  triggers.push_back(trigger);
  const auto list = PlayerList();
  // RefreshCharacter stores index 0 even for an empty list, so this test is what keeps the lookup
  // below in range.
  if (m_playerIndex < 0 || m_playerIndex >= static_cast<std::int32_t>(list.size())) return;
  if (engine::Object* shown = list[static_cast<size_t>(m_playerIndex)])
    if (auto* animator = shown->GetComponentInChildren<engine::Animator>())
      if (animator->HasParameter(trigger)) animator->SetTrigger(trigger);
}
