// Aiming, the gun and its magazine, rockets, shrapnel, grenades, fire bombs,
// melee, healing and the turret. The tasks decide when and at what; the
// weapons do the rest.
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/items/cannon.h"
#include "combat/items/grenades.h"
#include "combat/items/item_use_data.h"
#include "combat/items/rpg_gun.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace {

namespace TV = TreeVariable;
using engine::bt::TaskFactory;

// Largest sideways aim error in world units. The pose tasks roll a value between -0.3 and 0.3, and
// TurnTo applies it to the laser only.
constexpr float kAimError = 0.3f;
constexpr float kPoseFade = 0.1f;

void Fade(engine::Animator* a, const char* state, float seconds) {
  if (a) a->CrossFade(state, seconds);
}

// The first object of that name among the children, depth first.
engine::Object* FindDeep(engine::Object* root, const std::string& name) {
  if (!root) return nullptr;
  // The root's own name is not tested. Each child is compared before its subtree is searched, so
  // among duplicates the first one met on the way down wins.
  for (engine::Object* c : root->children()) {
    if (c->name() == name) return c;
    if (engine::Object* found = FindDeep(c, name)) return found;
  }
  return nullptr;
}

// The point the enemies aim at when the tree names no object: the enemies'
// target, its head point when it is the player's body.
engine::Object* DefaultAimObject() {
  engine::Object* target = EnemyTargets::Get(1);
  // An explicitly set target is returned as it is. The head point is looked up only when none is
  // set, and a body without a HitPoint is aimed at by its own origin.
  if (target && !EnemyTargets::Instance().target)
    if (auto* head = target->GetComponentInChildren<HitPoint>()) return head->object();
  return target;
}

// Algorithm of both aim tasks: the root looks at the point lowered by the
// head's height, the laser at the point moved left by the aim error, the
// muzzle at the point.
class AimTask : public EnemyTask {
 protected:
  void AwakeTask() override {
    // The aim error is bound only when the body carries a laser, the one case in which TurnTo
    // reads it.
    if (EnemyModel* m = model(); m && m->m_laserOwner.get()) rAim_ = Use<float>(TV::m_r_aim);
    AwakeAim();
  }
  virtual void AwakeAim() {}
  void TurnTo(const glm::vec3& p) const {
    EnemyModel* m = model();
    if (!m) return;
    engine::Object* head = m->m_hitPoint.get();
    // With the root at height 0 and the hit point at 1.6, the root looks 1.6 below the target. A
    // target at the same head height then leaves the body upright instead of tilting it back.
    const float h = head ? std::abs(head->transform().position().y - owner()->transform().position().y) : 0;
    owner()->transform().LookAt(p - glm::vec3(0, h, 0));
    if (LaserOwer* laser = m->m_laserOwner.get()) {
      // right() is read after the root has turned, so the offset lies across the new line of
      // sight. An error of 0.3 puts the laser's point 0.3 to the left, and -0.3 puts it as far to
      // the right.
      laser->transform().LookAt(p - owner()->transform().right() * rAim_.Get());
      // The muzzle gets the exact point, without the aim error, and is turned only on a body that
      // also has a laser.
      if (MuzzleFlashOwer* muzzle = m->m_MuzzleFlashOwer.get()) muzzle->transform().LookAt(p);
    }
  }
  VarRef<float> rAim_;
};

class AcAimOther final : public AimTask {
  void AwakeAim() override { target_ = Use<engine::bt::TransformRef>(TV::m_aimTarget); }
  Status OnUpdate() override {
    engine::Object* t = target_ ? target_.Get().object.get() : nullptr;
    // The variable may be unbound, empty or hold an object that is gone; each case falls back to
    // the common target. With no target at all the body keeps its facing and the task still
    // succeeds.
    if (!t) t = DefaultAimObject();
    if (t) TurnTo(t->transform().position());
    return Status::Success;
  }
  VarRef<engine::bt::TransformRef> target_;
};

class AcAimRpgTarget final : public AimTask {
  void AwakeAim() override { target_ = Use<glm::vec3>(TV::m_rpg_target); }
  Status OnUpdate() override {
    const glm::vec3 p = target_.Get();
    // The zero vector means that no rocket target was stored, so the body keeps its facing rather
    // than turning to the world origin.
    if (p != glm::vec3(0)) TurnTo(p);
    return Status::Success;
  }
  VarRef<glm::vec3> target_;
};

// Rolls a new aim error for the aim tasks and chooses between the standing and the crouching pose.
// The choice goes into m_stand, which AcChangeBullet reads to pick the matching reload animation.
class AcPlayAim final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("fire", fire_); }

 private:
  void AwakeTask() override {
    rAim_ = Use<float>(TV::m_r_aim);
    stand_ = Use<int>(TV::m_stand);
    next_ = Use<glm::vec3>(TV::m_nextTarget);
    dic_ = Use<SharedDicVec3>(TV::m_allTargetDic);
  }
  Status OnUpdate() override {
    rAim_.Set(engine::Random::Range(-kAimError, kAimError));
    const EnemyModel* m = model();
    bool crouch = false;
    if (!fire_) {
      // The table value is a chance: with 0.25 about one run in four crouches, and with 0 none
      // does. A missing model means standing.
      crouch = m && engine::Random::Value() < m->GetAiFloatValue("aim_crouch");
    } else {
      // While firing, crouching depends on cover: the position the enemy is heading for must be a
      // key of the shared dictionary and its entry must lie on the Empty layer. Only then is the
      // shot_crouch chance rolled; a position without an entry means standing.
      const Blindage* b = dic_ ? dic_->Value().Find(next_.Get()) : nullptr;
      crouch = b && b->layer == Layers::Empty() && m && engine::Random::Value() < m->GetAiFloatValue("shot_crouch");
    }
    stand_.Set(crouch ? 1 : 0);
    engine::Animator* a = animator();
    Fade(a, crouch ? "Base Layer.CrouchAimed" : "Base Layer.StandingAimed", kPoseFade);
    // The mask layers return to their empty states, because the reload plays on DownMask2 and the
    // grenade throw on DownMask, and either could otherwise cover the aim pose.
    Fade(a, "DownMask.Empty0", kPoseFade);
    Fade(a, "DownMask2.Empty0", kPoseFade);
    return Status::Success;
  }
  bool fire_ = false;
  VarRef<float> rAim_;
  VarRef<int> stand_;
  VarRef<glm::vec3> next_;
  VarRef<SharedDicVec3> dic_;
};

class AcPlayRpgAim final : public EnemyTask {
  void AwakeTask() override { rAim_ = Use<float>(TV::m_r_aim); }
  Status OnUpdate() override {
    // Writes the same variable as AcPlayAim, so the laser offset comes from whichever of the two
    // ran last. Unlike AcPlayAim, this task leaves m_stand as it was.
    rAim_.Set(engine::Random::Range(-kAimError, kAimError));
    // The state's name carries its layer: the other layers (upper-body masks) have no such state and keep theirs.
    if (engine::Animator* a = animator()) a->CrossFade("Base Layer.RpgAimed", kPoseFade);
    return Status::Success;
  }
  VarRef<float> rAim_;
};

class IsAiAlwaysAim final : public EnemyTask {
  Status OnUpdate() override {
    const EnemyModel* m = model();
    // Fails for snipers only; a task without a model counts as any other kind and succeeds.
    return Result(!m || m->enemy_type != EnemyModel::SNIPE);
  }
};

// ---- gun and magazine ---------------------------------------------------------

class MagazineTask : public EnemyTask {
 protected:
  void AwakeTask() override { bullets_ = Use<int>(TV::m_currentBulletCount); }
  // The magazine size cut to a whole number, or 0 when there is no model or no weapon data.
  int Magazine() const {
    const EnemyModel* m = model();
    return m && m->GetWeaponData() ? static_cast<int>(m->GetWeaponData()->Weapon_magazine_size()) : 0;
  }
  // Rounds left, kept in the tree so that the gun tasks share one count: SetWeaponProperty fills
  // it, AcAttackOther lowers it and IsAiNeedChange compares it with the magazine.
  VarRef<int> bullets_;
};

class AcAttackOther final : public MagazineTask {
  Status OnUpdate() override {
    if (EnemyModel* m = model()) {
      // The shooter is told how many rounds were already fired: with a magazine of 30 and 28 left
      // it gets 2, and the first shot after a refill passes 0. This has to happen before the count
      // is lowered below.
      if (Shooter* s = m->GetShooter()) s->ShowEffect(Magazine() - bullets_.Get());
      m->Attack();
    }
    // The count drops on each run, even without a model, and does not stop at 0. The tree has to
    // refill it through SetWeaponProperty.
    bullets_.Set(bullets_.Get() - 1);
    return Status::Success;
  }
};

class SetWeaponProperty final : public MagazineTask {
  Status OnUpdate() override {
    // Refills to the full magazine whatever was left. The task is registered under two names, so
    // setting up the weapon and finishing a reload share this step.
    bullets_.Set(Magazine());
    return Status::Success;
  }
};

class IsAiNeedChange final : public MagazineTask {
  // Succeeds as soon as one round is missing, not just when the magazine is empty: 29 of 30 is
  // enough.
  Status OnUpdate() override { return Result(bullets_.Get() < Magazine()); }
};

class AcChangeBullet final : public EnemyTask {
  void AwakeTask() override { stand_ = Use<int>(TV::m_stand); }
  // Plays only the sound and the animation of a reload. The round count stays as it is until the
  // tree runs AcChangeOver.
  Status OnUpdate() override {
    if (EnemyModel* m = model(); m && m->GetWeaponData())
      AudioMusicManager::Play3DEffectByID(m->GetWeaponData()->sound_reload, m->m_Audio.get());
    // 0 is the standing value and 1 the crouching value that AcPlayAim wrote, so the reload keeps
    // the current pose.
    Fade(animator(), stand_.Get() == 0 ? "DownMask2.StandReload" : "DownMask2.CrouchReload", 0.5f);
    return Status::Success;
  }
  VarRef<int> stand_;
};

class AcShowLaser final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_IsShowLaser", laser_);
    f.Field("m_IsShowEffect", effect_);
  }

 private:
  Status OnUpdate() override {
    if (EnemyModel* m = model())
      if (Shooter* s = m->GetShooter()) {
        // Both effects are set on each run, 1 for on and -1 for off, so a field the tree leaves
        // out switches its effect off.
        s->ShowLaser(laser_ ? 1 : -1);
        s->ShowFireEffect(effect_ ? 1 : -1);
      }
    return Status::Success;
  }
  bool laser_ = false, effect_ = false;
};

class AcShowWeapon final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_IsShowGun", show_); }

 private:
  bool show_ = false;
};

class AcAlert final : public EnemyTask {
  Status OnUpdate() override {
    if (EnemyModel* m = model()) m->PlayAlert();
    return Status::Success;
  }
};

class SetAcAlert final : public EnemyTask {
  void AwakeTask() override { alert_ = Use<bool>(TV::m_alert); }
  Status OnUpdate() override {
    // Works as a gate that opens once: the first run sets the flag and succeeds, and later runs
    // fail for as long as the flag stays set. A sequence behind it therefore does not repeat its
    // alert.
    if (alert_.Get()) return Status::Failure;
    alert_.Set(true);
    return Status::Success;
  }
  VarRef<bool> alert_;
};

// ---- rockets, shrapnel, grenades and fire bombs -----------------------------------

class TargetTask : public EnemyTask {
 protected:
  // Binds the target point before handing over to the subclass. Subclasses override AwakeTarget
  // instead of this method, so that the binding is not lost.
  void AwakeTask() override {
    target_ = Use<glm::vec3>(TV::m_rpg_target);
    AwakeTarget();
  }
  virtual void AwakeTarget() {}
  // Shares the convention of AcAimRpgTarget that the zero vector means no target.
  bool HasTarget() const { return target_.Get() != glm::vec3(0); }
  engine::Object* Hand() const {
    EnemyModel* m = model();
    return m ? m->m_rhand.get() : nullptr;
  }
  RPGGun* Rpg() const {
    EnemyModel* m = model();
    return m ? m->m_rpgGun.get() : nullptr;
  }
  ShrapnelGun* Shrapnel() const {
    EnemyModel* m = model();
    // The model keeps the shrapnel gun as a plain object, unlike the rocket launcher, so its
    // component is looked up on each call.
    engine::Object* o = m ? m->m_shrapnelGun.get() : nullptr;
    return o ? o->GetComponent<ShrapnelGun>() : nullptr;
  }
  const ItemUseData& Item() const {
    // Callers get a reference even when there is no model. The empty item is static because a
    // reference to a local one would dangle after the return.
    static const ItemUseData none;
    const EnemyModel* m = model();
    return m ? m->GetItemData() : none;
  }
  VarRef<glm::vec3> target_;
};

class SetAiRpgTarget final : public TargetTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_head", head_); }

 private:
  Status OnUpdate() override {
    engine::Object* t = EnemyTargets::Get(head_);
    // The point stored by an earlier run stays in the variable when the task fails.
    if (!t) return Status::Failure;
    // Stores the position at this moment, not the object. A rocket or grenade launched later goes
    // for the spot where the target stood, even if it has moved since.
    target_.Set(t->transform().position());
    return Status::Success;
  }
  int head_ = 2;
};

constexpr const char* kNoRpg = "get RPG Component failed!!";

class InitRPG final : public TargetTask {
  Status OnUpdate() override {
    RPGGun* rpg = Rpg();
    if (!rpg) {
      // A body without a launcher is logged, yet the answer is success, so the tree carries on
      // with its next task.
      LogSystem::Logger::LogError(kNoRpg);
      return Status::Success;
    }
    // DestoryRPG hides this object after use; showing it again lets one launcher serve for several
    // rounds.
    rpg->object()->SetActive(true);
    rpg->initRPG(Hand(), DamageType::EnemyExplosion, Item());
    return Status::Success;
  }
};

class AcCreateRpg final : public TargetTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_param", param_);
    f.Field("m_hangName", hangName_);
  }

 private:
  void AwakeTarget() override {
    curSkill_ = Use<std::string>(TV::m_curSkillId);
    // The launch point is searched for by name once, when the task wakes, and kept as a handle for
    // later runs.
    hang_ = engine::Handle<engine::Object>(FindDeep(owner(), hangName_));
  }
  Status OnUpdate() override {
    EnemyModel* m = model();
    RPGGun* rpg = Rpg();
    if (!m || !rpg) return Status::Success;
    // Rocket soldiers and UAVs load from the right hand, and the cowboy from his own launch point.
    // For other kinds nothing is loaded, but the task still succeeds.
    if (m->enemy_type == EnemyModel::RPG || m->enemy_type == EnemyModel::UAV) {
      rpg->initRPG(Hand(), DamageType::EnemyExplosion, Item());
    } else if (m->enemy_type == EnemyModel::COWBOY) {
      // Read on each run because the current skill is a tree variable that can change between
      // runs. The skill's id picks the row of boss_skill and param_ the column; a cell of -1 gives
      // a speed of 0.
      const float speed = EnemyModel::GetSkillFloatValue(curSkill_.Get(), param_);
      rpg->initRPG(hang_.get(), DamageType::EnemyExplosion, Item());
      rpg->ResetRPGGunPos();
      rpg->ResetProjectPos();
      rpg->SetflySpeed(speed);
    }
    return Status::Success;
  }
  std::string param_ = "param_5", hangName_ = "rocketfirepoint";
  VarRef<std::string> curSkill_;
  engine::Handle<engine::Object> hang_;
};

class FireRPG final : public TargetTask {
  Status OnUpdate() override {
    // The stored point is passed on without a HasTarget test, so SetAiRpgTarget has to come
    // earlier in the tree.
    if (RPGGun* rpg = Rpg()) rpg->FireRPG(target_.Get());
    else LogSystem::Logger::LogError(kNoRpg);
    return Status::Success;
  }
};

class AcRocketFire final : public TargetTask {
  Status OnUpdate() override {
    // Makes the same shot as the FireRPG task but logs nothing when the launcher is missing, just
    // as AcCreateRpg stays silent.
    if (RPGGun* rpg = Rpg()) rpg->FireRPG(target_.Get());
    return Status::Success;
  }
};

class DestoryRPG final : public TargetTask {
  Status OnUpdate() override {
    if (RPGGun* rpg = Rpg()) {
      // The launcher clears up through its own call while its object is still active, and is
      // hidden only afterwards.
      rpg->RPGDestoryByCustom();
      rpg->object()->SetActive(false);
    } else {
      LogSystem::Logger::LogError(kNoRpg);
    }
    return Status::Success;
  }
};

class AcCreateShrapnelGun final : public TargetTask {
  Status OnUpdate() override {
    // Runs before the lookup, so that a gun set up by this call is already found in the same run.
    if (EnemyModel* m = model()) m->initShrapnelGun();
    ShrapnelGun* gun = Shrapnel();
    if (!gun) {
      // The tree continues without a gun; AcFireShrapnel and AcDestoryShrapnel make their own
      // check.
      LogSystem::Logger::Log(kNoRpg);
      return Status::Success;
    }
    gun->object()->SetActive(true);
    gun->InitShrapnelGun(Hand(), DamageType::EnemyExplosion, Item());
    return Status::Success;
  }
};

class AcFireShrapnel final : public TargetTask {
  Status OnUpdate() override {
    if (ShrapnelGun* gun = Shrapnel()) gun->FireShrapnel(target_.Get());
    else LogSystem::Logger::Log(kNoRpg);
    return Status::Success;
  }
};

class AcDestoryShrapnel final : public TargetTask {
  Status OnUpdate() override {
    if (ShrapnelGun* gun = Shrapnel()) {
      // Follows the same order as DestoryRPG: clear first, then hide. AcCreateShrapnelGun shows
      // the object again at the next use.
      gun->ShrapnelDestoryByCustom();
      gun->object()->SetActive(false);
    } else {
      LogSystem::Logger::LogError("get Shrapnel Component failed!!");
    }
    return Status::Success;
  }
};

class AcThrowGrend final : public TargetTask {
  void OnStart() override {
    // Clears the grenade of the previous run first. If the hand, the object or its component is
    // missing below, OnUpdate then finds an empty handle and does not throw an old grenade again.
    grenade_ = {};
    engine::Object* hand = Hand();
    if (!hand) return;
    // The grenade appears at the hand without rotation: glm takes w first, so (1, 0, 0, 0) is the
    // identity.
    engine::Object* g = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMYGRENADE,
                                                                 hand->transform().position(), glm::quat(1, 0, 0, 0));
    Grenades* grenade = g ? g->GetComponent<Grenades>() : nullptr;
    if (!grenade) return;
    grenade->initGrenades(hand, DamageType::EnemyExplosion, Item());
    grenade_ = engine::Handle<Grenades>(grenade);
  }
  Status OnUpdate() override {
    // The event and the arm animation go out even when no grenade was made; only the throw needs
    // both a live grenade and a stored target.
    GlobalEventRegistry::Send("UIWaitEvent", 36);
    Fade(animator(), "DownMask.fire_grenade_right4", 0.1f);
    if (Grenades* g = grenade_.get(); g && HasTarget()) g->ThrowGrenades(target_.Get());
    return Status::Success;
  }
  engine::Handle<Grenades> grenade_;
};

class AcCreateFireBomb final : public TargetTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_itemParam", itemParam_);
    f.Field("m_param", param_);
    f.Field("m_hangName", hangName_);
  }

 private:
  void AwakeTarget() override {
    curSkill_ = Use<std::string>(TV::m_curSkillId);
    // The name is resolved once under this body, so hangName_ must match a child object's name
    // exactly.
    hand_ = engine::Handle<engine::Object>(FindDeep(owner(), hangName_));
  }
  void OnStart() override {
    EnemyModel* m = model();
    engine::Object* hand = hand_.get();
    if (!m || !hand) return;
    // The bomb starts at the hand and faces the same way as the body: quatLookAtLH turns the z
    // axis along the given direction, with y as up.
    engine::Object* o = ResoucesLoading::Instance()->Instantiate(
        ResoucesLoading::ENEMYFIREBOMB, hand->transform().position(),
        glm::quatLookAtLH(owner()->transform().forward(), glm::vec3(0, 1, 0)));
    if (!o) return;
    // The model carries the bomb from this task to AcFireFireBomb, which may run much later.
    m->m_FireBomb = engine::Handle<engine::Object>(o);
    ItemUseData item;
    // The skill cell holds an item id but is read as a float, so it has to become plain text again
    // before it can serve as a table key.
    item.LoadDataById(ShortestText(EnemyModel::GetSkillFloatValue(curSkill_.Get(), itemParam_)));
    // Scales an item loaded for this bomb, separate from the enemy's own GetItemData. With an
    // item_power of 1.5, a damage range of 10 to 20 becomes 15 to 30.
    item.Item_damage_lower(item.Item_damage_lower() * m->item_power);
    item.Item_damage_upper(item.Item_damage_upper() * m->item_power);
    const float flyTime = EnemyModel::GetSkillFloatValue(curSkill_.Get(), param_);
    FireBomb* bomb = o->GetComponent<FireBomb>();
    // Uses the component the object already has and adds one only when it is missing.
    if (!bomb) bomb = o->AddComponent<FireBomb>();
    bomb->initFireBomb(hand, DamageType::EnemyFireGround, item, flyTime);
  }
  static std::string ShortestText(float v) {
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
      // to_string writes six decimals: "5003.000000" is cut to "5003." here and loses its point
      // below, while "1.500000" ends as "1.5". The point stops the trimming, so "100.000000" gives
      // "100" and not "1".
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
    }
    return s;
  }
  std::string itemParam_, param_ = "param_4", hangName_ = "Bip001 R Hand";
  VarRef<std::string> curSkill_;
  engine::Handle<engine::Object> hand_;
};

class AcFireFireBomb final : public TargetTask {
  Status OnUpdate() override {
    EnemyModel* m = model();
    engine::Object* o = m ? m->m_FireBomb.get() : nullptr;
    // Without a live bomb or a stored target nothing is thrown, and the tree still moves on.
    if (o && HasTarget()) {
      FireBomb* bomb = o->GetComponent<FireBomb>();
      if (!bomb) bomb = o->AddComponent<FireBomb>();
      bomb->ThrowFireBomb(target_.Get());
    }
    return Status::Success;
  }
};

// ---- melee ----------------------------------------------------------------------------

class AcHandAttack final : public EnemyTask {
  void AwakeTask() override { attack_ = Use<int>(TV::m_attactId); }
  Status OnUpdate() override {
    engine::Handle<EnemyModel> m(model());
    // This event is addressed to the body itself, while the next goes out without a target and
    // adds the attack number. The payload is a handle inside std::any, so a listener must cast it
    // to engine::Handle<EnemyModel> and not to a pointer.
    GlobalEventRegistry::SendTarget(owner(), EventName::HAND_ATTACK, std::any(m));
    GlobalEventRegistry::Send(EventName::SHOW_ZOMBIE_ATTACK, m, attack_.Get());
    return Status::Success;
  }
  VarRef<int> attack_;
};

class SetZombieAttack final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_hand", hand_);
    f.Field("m_delay", delay_);
  }

 private:
  Status OnUpdate() override {
    engine::Handle<EnemyModel> m(model());
    // The callback runs after this update has returned, so it copies the hand number and a handle
    // to the model instead of reaching back into the task.
    const int hand = hand_;
    // Only schedules the event: the task succeeds at once and the tree does not wait for the
    // delay.
    TimerUtil::In(delay_, TimerUtil::Callback(EventOwner(owner()), "SetZombieAttack", [m, hand] {
      // The body may be gone by the time the delay ends, so the handle is tested again before
      // sending.
      if (m.get()) GlobalEventRegistry::Send(EventName::SHOW_ZOMBIE_ATTACK, m, hand);
    }));
    return Status::Success;
  }
  int hand_ = 0;  // Hand: None 0, RightHand 1, LeftHand 2
  float delay_ = 0;
};

// ---- healing and items ----------------------------------------------------------------

constexpr int kRocketItem = 402, kMedicalItem = 403;

// Heals the wounded enemies around, once per collider in range; success when
// any of them was healed.
bool CureAround(EnemyModel& healer, float radius) {
  bool healed = false;
  const auto& item = healer.GetItemData();
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(healer.object()->transform().position(), radius, 1u << Layers::Enemy())) {
    EnemyModel* m = c->object()->GetComponentInParent<EnemyModel>();
    // Skips dead enemies, full ones and colliders outside any enemy. The healer is not left out,
    // so it can heal itself when wounded. The test is repeated per collider, so a body is passed
    // over once its hit points read full.
    if (!m || m->Enemy_CurrentHp() <= 0 || m->Enemy_CurrentHp() >= m->enemy_HP) continue;
    // The item's damage range serves as the healing range, and each hit collider gets its own
    // roll: with limits of 20 and 30, two colliders of one body may bring 22 and 28.
    const float amount = engine::Random::Range(item.Item_damage_lower(), item.Item_damage_upper());
    GlobalEventRegistry::SendTarget(m->object(), EventName::ADDENEMYHP, amount);
    healed = true;
  }
  return healed;
}

class AcCureEnemys : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_radius", radius_); }

 protected:
  Status OnUpdate() override {
    EnemyModel* m = model();
    // Fails when nobody in range needed healing, which lets the tree fall through to another
    // action.
    return Result(m && CureAround(*m, radius_));
  }
  // Search radius in world units, used when the tree gives no m_radius.
  float radius_ = 100;
};

class AcUseItem final : public AcCureEnemys {
  Status OnUpdate() override {
    const EnemyModel* m = model();
    const int item = m ? m->GetItemValue() : 0;
    // A rocket item just answers success here and leaves the launch to the rocket tasks. The
    // medical item heals around the enemy, and anything else, including no item, fails.
    if (item == kRocketItem) return Status::Success;
    if (item == kMedicalItem) return AcCureEnemys::OnUpdate();
    return Status::Failure;
  }
};

class IsHaveItemId final : public EnemyTask {
  Status OnUpdate() override {
    const EnemyModel* m = model();
    // Accepts any positive item number, not just the two that AcUseItem knows.
    return Result(m && m->GetItemValue() > 0);
  }
};

// ---- the turret ------------------------------------------------------------------------

using CannonState = Cannon::CannonState;

class CannonTask : public EnemyTask {
 protected:
  Cannon* cannon() const { return GetComponent<Cannon>(); }
  // Succeeds even on a body without a turret, so a state change by itself does not stop a
  // sequence.
  Status Switch(CannonState s) const {
    if (Cannon* c = cannon()) c->ChangeCannonState(s);
    return Status::Success;
  }
};

class AICannonInit final : public CannonTask {
  // Fails until the turret exists and reports itself loaded, which keeps tasks placed behind it in
  // a sequence from running too early.
  Status OnUpdate() override { return Result(cannon() && cannon()->Loaded()); }
};
class IsCheckedTarget final : public CannonTask {
  // Asks only whether there is a turret; whether it has something to scan is tested in AcScan.
  Status OnUpdate() override { return Result(cannon() != nullptr); }
};
class AcScan final : public CannonTask {
  Status OnUpdate() override {
    Cannon* c = cannon();
    // The scan target is tested before the state changes, so a turret without one keeps its
    // present state.
    if (!c || !c->GetScanTarget()) return Status::Failure;
    c->ChangeCannonState(CannonState::S_Scan);
    return Status::Success;
  }
};
class AcCannonAct final : public CannonTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_actType", act_); }

 private:
  // The number from the tree is cast unchecked, so m_actType has to be the value of an existing
  // CannonState.
  Status OnUpdate() override { return Switch(static_cast<CannonState>(act_)); }
  int act_ = 0;
};
class AcCannonAim final : public CannonTask {
  Status OnUpdate() override { return Switch(CannonState::S_Aim); }
};
class AcCannonFire final : public CannonTask {
  Status OnUpdate() override { return Switch(CannonState::S_Fire); }
};

class SetCannonAiTimeBegin final : public CannonTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_aiTime", wait_);
    f.Field("m_lowtime", low_);
    f.Field("m_uppertime", high_);
  }

 private:
  void AwakeTask() override { var_ = Use<float>(TV::m_aiTime); }
  Status OnUpdate() override {
    const Cannon* c = cannon();
    const float wait = low_.empty() || !c ? wait_ : static_cast<float>(c->getValueByName(high_));
    return BeginWait(var_, wait);
  }
  float wait_ = 0;
  std::string low_, high_;
  VarRef<float> var_;
};

class SetCannonAttackTimeBegin final : public CannonTask {
  void AwakeTask() override { var_ = Use<float>(TV::m_aniTime); }
  Status OnUpdate() override {
    const Cannon* c = cannon();
    const float rate = c && c->GetWeaponData() ? c->GetWeaponData()->Weapon_fire_rate() : 0;
    // Turns a rate into the gap between two shots: a rate of 4 waits 0.25. A rate of 0, a missing
    // weapon or a missing turret waits 1, which also avoids dividing by zero.
    return BeginWait(var_, rate > 0 ? 1.0f / rate : 1.0f);
  }
  VarRef<float> var_;
};

class SetCannonCdTimeBegin final : public CannonTask {
  void AwakeTask() override { var_ = Use<float>(TV::m_cdTime); }
  Status OnUpdate() override {
    const Cannon* c = cannon();
    // The gap is read from the turret's data on each run; without a turret the wait is 0.
    return BeginWait(var_, c ? static_cast<float>(c->getValueByName("shot_gap")) : 0);
  }
  VarRef<float> var_;
};

// Tasks that only answer success.
class Succeeds final : public EnemyTask {};

}  // namespace

// Trees find their tasks by these strings, so this has to run before a tree that uses them is
// built. The strings must match the tree data letter for letter, including spellings such as
// "DestoryRPG", even if a class is renamed.
void RegisterAttackTasks() {
  TaskFactory::Register<AcAimOther>("AcAimOther");
  TaskFactory::Register<AcAimRpgTarget>("AcAimRpgTarget");
  TaskFactory::Register<AcPlayAim>("AcPlayAim");
  TaskFactory::Register<AcPlayRpgAim>("AcPlayRpgAim");
  TaskFactory::Register<IsAiAlwaysAim>("IsAiAlwaysAim");
  // Nothing is timed under this name; it shares the class that only answers success.
  TaskFactory::Register<Succeeds>("AcAimTime");
  TaskFactory::Register<AcAttackOther>("AcAttackOther");
  TaskFactory::Register<SetWeaponProperty>("SetWeaponProperty");
  // A second name for the refill: trees use it to end a reload that AcChangeBullet began.
  TaskFactory::Register<SetWeaponProperty>("AcChangeOver");
  TaskFactory::Register<IsAiNeedChange>("IsAiNeedChange");
  TaskFactory::Register<AcChangeBullet>("AcChangeBullet");
  TaskFactory::Register<AcShowLaser>("AcShowLaser");
  TaskFactory::Register<AcShowWeapon>("AcShowWeapon");
  TaskFactory::Register<AcAlert>("AcAlert");
  TaskFactory::Register<SetAcAlert>("SetAcAlert");
  TaskFactory::Register<SetAiRpgTarget>("SetAiRpgTarget");
  TaskFactory::Register<InitRPG>("InitRPG");
  TaskFactory::Register<AcCreateRpg>("AcCreateRpg");
  TaskFactory::Register<FireRPG>("FireRPG");
  TaskFactory::Register<AcRocketFire>("AcRocketFire");
  TaskFactory::Register<DestoryRPG>("DestoryRPG");
  TaskFactory::Register<AcCreateShrapnelGun>("AcCreateShrapnelGun");
  TaskFactory::Register<AcFireShrapnel>("AcFireShrapnel");
  TaskFactory::Register<AcDestoryShrapnel>("AcDestoryShrapnel");
  TaskFactory::Register<AcThrowGrend>("AcThrowGrend");
  TaskFactory::Register<AcCreateFireBomb>("AcCreateFireBomb");
  TaskFactory::Register<AcFireFireBomb>("AcFireFireBomb");
  TaskFactory::Register<AcHandAttack>("AcHandAttack");
  TaskFactory::Register<SetZombieAttack>("SetZombieAttack");
  TaskFactory::Register<AcCureEnemys>("AcCureEnemys");
  TaskFactory::Register<AcUseItem>("AcUseItem");
  TaskFactory::Register<IsHaveItemId>("IsHaveItemId");
  // Both read the item number and answer success whatever it is.
  TaskFactory::Register<Succeeds>("IsHaveRpg");
  TaskFactory::Register<Succeeds>("IsHaveLifeAdd");
  TaskFactory::Register<AICannonInit>("AICannonInit");
  TaskFactory::Register<IsCheckedTarget>("IsCheckedTarget");
  TaskFactory::Register<AcScan>("AcScan");
  TaskFactory::Register<AcCannonAct>("AcCannonAct");
  TaskFactory::Register<AcCannonAim>("AcCannonAim");
  TaskFactory::Register<AcCannonFire>("AcCannonFire");
  TaskFactory::Register<SetCannonAiTimeBegin>("SetCannonAiTimeBegin");
  TaskFactory::Register<SetCannonAttackTimeBegin>("SetCannonAttackTimeBegin");
  TaskFactory::Register<SetCannonCdTimeBegin>("SetCannonCdTimeBegin");
}
