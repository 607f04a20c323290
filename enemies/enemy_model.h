#pragma once
// The component on the root of every enemy and hostage body: its table row
// (tables enemy, enemyAI, defense), its weapon, its drops, the attach points
// of the body and the life state the spawner, the damage code and the tree
// tasks read and change. It performs the death.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/items/rpg_gun.h"
#include "combat/services/battle_services.h"
#include "combat/shooting/shooting.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/audio.h"
#include "engine/listeners.h"
#include "engine/physics/physics.h"
#include "framework/pools/resouces_loading.h"
#include "combat/physics/collider_cache.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_services.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

class EnemyModel : public ReusedBody, public PooledEnemyBody, public EnemyAttacker {
 public:
  enum class E_ENEMY_STATE : std::int32_t { Normal = 0, Invincible = 1 };
  // Kinds with special handling.
  static constexpr std::int32_t SNIPE = 3, RPG = 6, PEOPLE = 8, ESCAPEENMEY = 9, FLEEPEOPLE = 10,
                                SURRENDERPEOPLE = 11, KIDNAP = 12, KINGSHIELD = 13, COWBOY = 14,
                                BOSSSHOOTER = 15, UAV = 16, ZOMBIE_BOMB = 20, ZOMBIE_BOSS1 = 22;
  static constexpr float kDisappearDelay = 4.0f;
  static constexpr double kGuideFinishDelay = 0.1, kDeadGuideDelay = 0.15;

  EnemyModel();
  ~EnemyModel() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // PooledEnemyBody
  int PoolEnemyType() const override { return enemy_type; }
  std::string PoolEnemyModel() const override { return enemy_model; }
  // CreateEnemy, then the kind's animator controller on a disabled animator
  // whose object stays hidden until the enemy is released.
  void InitBody(const std::string& enemyId) override;
  void SetBodyData(const std::string& enemyId) override { SetData(enemyId); }
  // EnemyAttacker
  WeaponData* AttackerWeapon() override { return m_weaponData.get(); }
  float AttackerAtk() const override { return enemy_atk; }
  const std::string& AttackerGuidFire() const override { return m_guidfire; }

  void CreateEnemy(const std::string& enemyId);
  void SetData(const std::string& enemyId);
  void InitEnemyData();
  void SetDropItem();
  void SetDropLuckyBag();
  void CreateWeapon();
  void CreateAlert();
  void CreateLaser();
  void SetCowBoyWeaponPos();
  void initShrapnelGun();
  // Shows or hides the invincibility effects of the body.
  void ActiveEffect(bool show);
  void PlayAlert();
  void EscapeSucess();

  // Fires the gun.
  void Attack();
  void Stop();
  // Undoes Stop.
  void Resume();
  void Dead(std::int32_t iscrit, const DamageInfo& damage);
  void PlayerKilledHand(std::int32_t iscrit, const DamageInfo& damage);
  void BasicDead();
  void SelfDead();
  void RemoveSelf();
  void Disappear();
  void PlayDeadVoice();
  void SendGuidEvent();
  void DelaySendDeadGuide();
  // A boss whose death wins a campaign boss level (mode 6).
  bool EndsBossLevel() const;
  // Its death itself sends GAMESUCESS_MODE (an escaping target, a campaign boss).
  bool WinsByDeath() const;
  void HitEffect(engine::Object* hit);
  bool IsBoss() const;

  float Enemy_CurrentHp() const { return enemy_CurrentHp; }
  // Sends CHANGEENEMYHP when the value changes or either side is 0.
  void Enemy_CurrentHp(float value);
  float Enemy_def_head();
  float Enemy_def_body();
  float Enemy_def_limbs();
  WeaponData* GetWeaponData() const { return m_weaponData.get(); }
  Shooter* GetShooter() const { return m_shooter.get(); }
  float GetAiFloatValue(const std::string& key) const;
  std::string GetAiStrValue(const std::string& key) const;
  // The enemy row's item_ID as a number.
  std::int32_t GetItemValue() const;
  // A cell of table boss_skill; 0 where it reads -1.
  static float GetSkillFloatValue(const std::string& id, const std::string& param);
  const ItemUseData& GetItemData() const { return m_itemData; }

  // Table data.
  std::string enemy_ID, enemy_model = "-1", enemy_name, enemy_LV, enemyAI_ID = "-1", wpn_all_ID = "-1", drop_ID = "-1";
  std::int32_t enemy_type = 0;
  float enemy_HP = 100, enemy_CurrentHp = 100, enemy_def = 0, enemy_speed = 0, enemy_atk = 0, item_power = 0;
  float def_head = 0, def_body = 0, def_limbs = 0;

  // Spawn and state.
  std::string ID;
  std::int32_t spawn_pos = 0;
  std::vector<std::string> attack_pos;
  std::int32_t m_wave = 0;
  float m_delayActive = 0;
  bool m_loaded = false;
  bool m_dead = false;  // a death was handled in this life
  E_ENEMY_STATE m_enemyState = E_ENEMY_STATE::Normal;
  bool m_IsEscaped = false;
  glm::vec3 m_nextTarget{0};
  std::string m_arrived = "-1", m_killed = "-1", m_guidfire = "-1";
  std::int32_t m_guideKilled = -1, m_guidBlood1_guide = -1;
  float m_guidBlood1 = -1;  // a share of the hit points

  DropItem m_eDropItem, m_eDropLuckyBag, m_killItem{5001, 1}, m_headItem{5002, 1};

  // Attach points.
  engine::Handle<engine::AudioSource> m_Audio;
  engine::Handle<engine::Object> m_hitPoint, m_rhand, m_body;
  std::vector<engine::Handle<engine::Object>> m_bodys;
  std::vector<engine::Handle<engine::Rigidbody>> m_rigibodys;
  // Where each of them stands in the body at rest: a body that fell apart
  // in death is put together again when it is used anew.
  std::vector<std::pair<glm::vec3, glm::quat>> m_restPoses;
  engine::Handle<Shooter> m_shooter;
  engine::Handle<LaserOwer> m_laserOwner;
  engine::Handle<MuzzleFlashOwer> m_MuzzleFlashOwer;
  engine::Handle<RPGGun> m_rpgGun;
  engine::Handle<engine::Animator> m_animator;
  engine::Handle<engine::NavMeshAgent> m_navMeshAgent;
  engine::Handle<engine::Object> m_firealert, m_ef_expolsion, m_shrapnelGun;
  engine::Handle<engine::Object> m_FireBomb;  // the fire bomb in the hand
  EnemyBehaviorTree* m_behaviorTree = nullptr;  // none: stands and shoots

 private:
  std::unique_ptr<WeaponData> m_weaponData;
  ItemUseData m_itemData;
  float m_defHead = 0, m_defBody = 0, m_defLimbs = 0;
  double m_nextShot = 0;
  engine::Subscriptions m_subscriptions;
  // Runs `fn` after `delay` unless the body was prepared for another life meanwhile.
  void InThisLife(double delay, const char* method, void (EnemyModel::*fn)());
  std::uint64_t m_life = 0;
  bool m_started = false;  // counts lives so that delayed calls of an earlier life do nothing
};
