#pragma once
// The hosted hero model of the lobby screens: shows the chosen hero, puts the
// main gun into its right hand and plays the animation triggers it is sent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"

// The wpn_model of the main weapon (loadout slot 0); empty when the slot is empty.
std::string MainGunModel();

// Marks the right hand of a hero model; its first child is the placeholder gun.
class Hand_R : public engine::Component {};

class MainModelChange : public engine::Component {
 public:
  // Field "players": the names of the child hero models, by character id
  // (0 SIMON, 1 LILY, 2 TOM).
  void Reflect(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void RefreshCharacter();
  void ChangeUIPlayerWeapon();
  void SetAniTrigger(const std::string& trigger);

  // The hero models by character id.
  std::vector<engine::Object*> PlayerList() const;
  engine::Object* gun() const { return m_gunModel.get(); }
  engine::Object* placeholder() const { return m_UIplayerGunTemp.get(); }

  std::vector<std::string> players;
  std::int32_t m_playerIndex = 0;
  std::string selectGun;
  // The triggers set, in order (the animator gets them too when there is one).
  std::vector<std::string> triggers;

 private:
  // Puts the gun where the placeholder is, with its local pose.
  void PlaceGun();
  engine::Handle<engine::Object> m_gunModel;
  engine::Handle<engine::Object> m_UIplayerGunTemp;
  engine::Subscriptions m_subscriptions;
};
