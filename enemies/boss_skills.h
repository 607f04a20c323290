#pragma once
// The bosses' thrown axe and storm, the tutorial hooks of campaign bosses,
// the half-health tip, and the heal effects of enemies and of the player.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class EnemyModel;
class PlayerData;
namespace engine {
namespace canvas {
class Button;
class Text;
}  // namespace canvas
}  // namespace engine

// The shield king's axe: flies in an arc to a point and strikes there.
class AxeControl : public engine::Component {
 public:
  void Awake() override;
  // Flies to `target` in `time` seconds and strikes a sphere of `radius` there.
  void ThrowAxe(const glm::vec3& target, float radius, float damage, float time);

  float lobHeight = 2;
  float lobTime = 5;
  float m_radius = 0, m_damage = 0;
  engine::Handle<engine::Object> m_core;  // the model that rises and falls
  engine::Handle<PlayerData> m_playerData;

 private:
  void DoHit();
};

// The zombie boss's storm: a warning strip towards the enemies' target, then a
// storm on the boss's head that strikes the player once per frame.
class StormSkill : public engine::Component {
 public:
  void Update() override;
  void InitSkill(float earlyBt, float earlyDt, float skillDt, float skillScale, float skillDamage, EnemyModel* own);

  engine::Handle<engine::Object> m_player;
  float m_earlyDuration = 0, m_skillDuration = 0, m_skillScale = 1, m_skillDamage = 0;
  bool m_skilling = false;
  engine::Handle<EnemyModel> m_own;
  engine::Handle<engine::Object> m_effect;

 private:
  void ShowWarning();
  void BeginStorm(engine::Handle<engine::Object> warning);
};

// The tutorial hooks of a campaign boss: a tutorial step below a share of its
// hit points, and the first level's scripted moment of the shield king.
class LevelBoosAk : public engine::Component {
 public:
  static constexpr const char* kSpecialFlag = "guid_boss_1_1_1";
  static constexpr const char* kSpecialSkill = "1304";
  // Just below 0.1 in single precision.
  static constexpr double kSpecialShare = 0.099999994;

  void Awake() override;
  void LateUpdate() override;
  void setBlood(std::int32_t blood1, std::int32_t blood1_guide);

  engine::Handle<EnemyModel> m_model;
  std::int32_t blood1 = -1, blood1_guide = -1;
  bool m_special = false, m_inspecial = false;
};

// A board that pauses the battle when a boss falls to half its hit points.
class Level15BoosAk : public engine::Component {
 public:
  static constexpr const char* kText = "BOSS is too strong, experience M4A1!";
  // The two numbers SENDGUIDEAWARD carries from the board: the award kind and
  // the weapon the board names (the M4A1).
  static constexpr std::int32_t kAwardKind = 2, kAwardWeapon = 1101;

  void Awake() override;
  void LateUpdate() override;
  void SendGun();
  void SendPop();

  engine::Handle<EnemyModel> m_model;
  bool m_ak = false;
  engine::Handle<engine::Object> m_guid;
  engine::Handle<engine::canvas::Text> m_text;
  engine::Handle<engine::canvas::Button> m_bu;

 private:
  engine::Subscriptions m_subscriptions;
  bool m_clickBound = false;
};

// Heals the enemy on ADDENEMYHP (a share of its hit points) and shows its effect.
class CureEnemy : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override;
  void Start() override;
  void AddHp(float fraction);

  std::string m_curePrefeb;  // resource path of the heal effect
  engine::Handle<engine::Object> m_cureObj;
  engine::Handle<EnemyModel> m_enemyModel;

 private:
  engine::Subscriptions m_subscriptions;
};

// Shows the player's heal effect on SKILLADDHP (the healing is the controller's).
class CurePolice : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override;
  void Start() override;
  void AddHp();

  std::string m_curePrefeb;
  engine::Handle<engine::Object> m_cureObj;

 private:
  engine::Subscriptions m_subscriptions;
};

// Hides the heal effect 3 s after it was last shown.
class CureCtrl : public engine::Component {
 public:
  void Start() override;
  void OnEnable() override;
  void Update() override;

  float m_cureTimeCount = 3;
  double m_cureTime = 0;
};

// The boss hooks of the spawner on LevelBoosAk and the animator cache's
// loading with the spawn pools; the class registrations (with the enemy
// components).
void InstallBossSkills();
void RegisterBossSkillComponents();
