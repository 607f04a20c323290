#pragma once
// Markers on the player's character: the visible gun model, the two hands
// that hold thrown items, the laser streak along the shot line and the switch
// that shows only the chosen character.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

namespace engine {
class LineRenderer;
class Renderer;
}  // namespace engine

// Answers "PlayerGun" with its object when m_tag is exactly 1. Field "m_tag".
class PlayerGun : public engine::Component {
 public:
  float m_tag = 0;
  void Reflect(engine::Fields& f) override { f.Field("m_tag", m_tag); }
  void Awake() override;
  engine::Object* GetPlayerGun() { return m_tag == 1.0f ? object() : nullptr; }

 private:
  engine::Subscriptions m_subscriptions;
};

class LeftHand : public engine::Component {};
class RightHand : public engine::Component {};

// The streak shows from a Shoot until m_enableTimeC seconds later.
// Fields "maxWidth", "minWidth".
class PlayerLaser : public engine::Component {
 public:
  static constexpr float kRayLength = 100.0f;
  void Reflect(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;
  // Shows the streak; the argument is not read.
  void Shoot(bool value);

  engine::Handle<engine::Renderer> m_render;
  engine::Handle<engine::LineRenderer> lRenderer;
  double m_enableTime = 0;
  float m_enableTimeC = 0.2f;
  float maxWidth = 0.01f;
  float minWidth = 0.008f;
};

// Activates the character object of the saved character id and deactivates
// the others. Field "m_playerList": the names of the character objects below
// this object, in id order.
class PlayerManager : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override { f.Field("m_playerList", m_playerNames); }
  void Awake() override;

  std::vector<std::string> m_playerNames;
  std::vector<engine::Handle<engine::Object>> m_playerList;
};
