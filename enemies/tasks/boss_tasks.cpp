// Boss skills: the cooldown map and the choice of the ready skill, the boss
// start, the shield king's shield, slam, axe, leap and charge, and the other
// bosses' warning, blow, storm, venom, self-destruction and summons.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/items/rpg_gun.h"
#include "combat/scene_names.h"
#include "enemies/boss_skills.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {

namespace TV = TreeVariable;
using engine::bt::TaskFactory;
using SkillMap = OrderedMap<std::string, float>;

// Full path with the layer name, as CrossFade takes it; FadeUnlessPlaying cuts the layer off
// before it compares.
constexpr const char* kJump = "Base Layer.jump2";

// Numbers come back as float whatever the column holds, so callers that need a skill type as an
// integer cast it themselves.
float Skill(const std::string& id, const std::string& column) { return EnemyModel::GetSkillFloatValue(id, column); }

// A negative layer number gives an empty mask, since shifting by a negative count is undefined.
std::uint32_t PoliceMask() { return Layers::Police() >= 0 ? 1u << Layers::Police() : 0u; }

// Starts the fade once, so a task may call this on every tick without restarting the animation.
// The comparison uses the name after the first dot: "Base Layer.jump2" becomes "jump2". A name
// without a dot is kept whole, because npos + 1 wraps to 0. Layer 0 is the one looked at.
void FadeUnlessPlaying(engine::Animator* a, const char* state, float seconds) {
  if (!a) return;
  const std::string_view name(state);
  const std::string_view bare = name.substr(name.find('.') + 1);
  if (a->GetCurrentAnimatorStateInfo(0).IsName(bare)) return;
  a->CrossFade(state, seconds);
}

// Returns null when no pool exists, and callers must also expect null from the pool itself. The
// default rotation is the identity; in glm the first number of the quaternion is w.
engine::Object* PoolSpawn(const char* name, const glm::vec3& at, const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
  ResoucesLoading* pool = ResoucesLoading::HasInstance() ? ResoucesLoading::Instance() : nullptr;
  return pool ? pool->Instantiate(name, at, rot) : nullptr;
}

// The point an enemy's blow, head or effect starts from.
glm::vec3 HeadOf(const EnemyModel* m, const engine::Object* fallback) {
  // Both the model and its hit point may be missing, and then the fallback's own position is used.
  // The fallback is dereferenced unchecked, so it must not be null.
  if (m)
    if (const engine::Object* head = m->m_hitPoint.get()) return head->transform().position();
  return fallback->transform().position();
}

// Tasks over the cooldown map, the skill list and the current skill.
class SkillTask : public EnemyTask {
 protected:
  // Binds the shared variables first and then lets the subclass bind its own. Subclasses override
  // AwakeSkill instead of this method, otherwise the map and the current skill would stay unbound.
  void AwakeTask() override {
    cd_ = Use<SharedFloatDic>(TV::m_skillCdTime);
    cur_ = Use<std::string>(TV::m_curSkillId);
    AwakeSkill();
  }
  virtual void AwakeSkill() {}
  // Points at the shared map itself, not at a copy, so a change made here is seen by the other
  // cooldown tasks. Each value is a point in time at which the cooldown ends, not a remaining
  // duration. Null means the variable is not bound.
  SkillMap* Map() const { return cd_ ? &cd_->Value() : nullptr; }
  std::string Current() const { return cur_.Get(); }
  float CurrentValue(const std::string& column) const { return Skill(Current(), column); }
  int CurrentType() const { return static_cast<int>(CurrentValue("skill_type")); }
  VarRef<SharedFloatDic> cd_;
  VarRef<std::string> cur_;
};

// Reads the columns skill_1 to skill_N of the boss's AI row and replaces the shared list with the
// usable ones. It has to run before SetAllSkillCdBegin, which fails on an empty list. Without a
// model the list becomes empty, and the task still succeeds.
class SetSkillId final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_skillNum", num_); }

 private:
  void AwakeSkill() override { ids_ = Use<SharedListStr>(TV::m_lskillIds); }
  Status OnUpdate() override {
    std::vector<std::string> ids;
    if (const EnemyModel* m = model())
      for (int i = 1; i <= num_; ++i) {
        const std::string cell = m->GetAiStrValue("skill_" + std::to_string(i));
        char* end = nullptr;
        // A cell counts if it starts with a number above zero. Text or an empty cell leaves end at
        // the start and is dropped, as are "0" and "-1". The original text is stored, not the
        // parsed number, because the text is the key into the skill table and the map.
        const double v = std::strtod(cell.c_str(), &end);
        if (end != cell.c_str() && v > 0) ids.push_back(cell);
      }
    if (ids_) ids_->Value(std::move(ids));
    return Status::Success;
  }
  int num_ = 0;
  VarRef<SharedListStr> ids_;
};

// Rebuilds the cooldown map from the skill list, with param_ naming the column that holds the
// waiting time. With the clock at 20 and a value of 5, a skill is stored as 25 and becomes ready
// after that moment.
class SetAllSkillCdBegin final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_param", param_); }

 private:
  void AwakeSkill() override { ids_ = Use<SharedListStr>(TV::m_lskillIds); }
  Status OnUpdate() override {
    SkillMap* map = Map();
    // Leaves before the Clear, so an empty list keeps the old cooldowns.
    if (!ids_ || !map || ids_->Count() == 0) return Status::Failure;
    map->Clear();
    for (const std::string& id : ids_->Value()) {
      // The map was just cleared, so a hit here means the list itself repeats an id. The entries
      // set before the duplicate stay in the map when the task fails.
      if (map->Contains(id)) {
        LogSystem::Logger::LogError("skill " + id + " is listed twice");
        return Status::Failure;
      }
      map->Set(id, Now() + Skill(id, param_));
    }
    return Status::Success;
  }
  std::string param_;
  VarRef<SharedListStr> ids_;
};

// Starts one cooldown if none is pending. A missing entry or one at 0 gets a new end time, while a
// positive one is left alone, so repeated ticks do not push the end further away.
// IsSkillCdTimeOver is what puts an entry back to 0.
class SetSkillCdBegain final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_skillId", id_);
    f.Field("m_param", param_);
  }

 private:
  Status OnUpdate() override {
    SkillMap* map = Map();
    if (!map) return Status::Success;
    const std::string id = id_.Get();
    const float* t = map->Find(id);
    if (!t || *t <= 0) map->Set(id, Now() + Skill(id, param_));
    return Status::Success;
  }
  engine::bt::Shared<std::string> id_;
  std::string param_;
};

// Succeeds once the clock is strictly past the stored end, then zeroes the entry to mark it as
// used. With an end of 25, the task fails at 25.0 and succeeds at 25.1. An unknown skill counts as
// not ready.
class IsSkillCdTimeOver final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_skillId", id_); }

 private:
  Status OnUpdate() override {
    SkillMap* map = Map();
    float* t = map ? map->Find(id_.Get()) : nullptr;
    if (!t || *t >= Now()) return Status::Failure;
    *t = 0;
    return Status::Success;
  }
  engine::bt::Shared<std::string> id_;
};

// Takes the first ready skill in the map's own order, not the one that has waited longest. The
// cooldown is not touched here, so SetCurSkillCdBegin has to follow, or the same skill is found
// again next time. If nothing is ready, the previous current skill stays.
class SetCurSkillId final : public SkillTask {
  Status OnUpdate() override {
    if (const SkillMap* map = Map())
      for (const auto& [id, t] : *map)
        if (t < Now()) {
          cur_.Set(id);
          return Status::Success;
        }
    return Status::Failure;
  }
};

// Restarts the current skill's cooldown even if one is still running, unlike SetSkillCdBegain. It
// changes existing entries only, so a current skill that is not in the map makes it fail.
class SetCurSkillCdBegin final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_param", param_); }

 private:
  Status OnUpdate() override {
    SkillMap* map = Map();
    float* t = map ? map->Find(Current()) : nullptr;
    if (!t) return Status::Failure;
    *t = Now() + CurrentValue(param_);
    return Status::Success;
  }
  std::string param_;
};

class IsCurSkillIdType final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_skillType", type_); }

 private:
  Status OnUpdate() override { return Result(CurrentValue("skill_type") == static_cast<float>(type_)); }
  int type_ = 0;
};

// Tests the skill given in the tree's field, independent of the current skill, and compares both
// types as floats without a tolerance.
class CheckSkillID final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_skillStr", id_);
    f.Field("m_skillType", type_);
  }

 private:
  Status OnUpdate() override {
    m_CheckskillType = Skill(id_.Get(), "skill_type");
    return Result(m_CheckskillType == type_.Get());
  }
  engine::bt::Shared<std::string> id_;
  engine::bt::Shared<float> type_;
  float m_CheckskillType = 0;
};

// Binds the AI state for its subclasses. One that overrides AwakeSkill again must bind state_
// itself.
class StateTask : public SkillTask {
 protected:
  void AwakeSkill() override { state_ = Use<int>(TV::m_aiState); }
  VarRef<int> state_;
};

// Uses the type number directly as the state number, so the tree's states must be numbered like
// the skill types. SkillStatus is the variant with a configurable mapping.
class SetStateBySkillID final : public StateTask {
  Status OnUpdate() override {
    state_.Set(CurrentType());
    return Status::Success;
  }
};

// Maps three skill types to three state numbers of the tree.
template <int First>
class SkillStatus final : public StateTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    // The field names depend on First: 1 takes the first row, and other values take the second. A
    // name's position in the row is also its offset from First in OnUpdate.
    static constexpr const char* kFields[2][3] = {{"m_shieldState", "m_axeState", "m_jumpState"},
                                                  {"m_shootState", "m_burnState", "m_rpgState"}};
    const auto& names = kFields[First == 1 ? 0 : 1];
    for (int i = 0; i < 3; ++i) f.Field(names[i], states_[i]);
  }

 private:
  Status OnUpdate() override {
    // Turns the type into an index from 0 to 2. With First = 7, type 8 gives 1 and so the state
    // from m_burnState, while type 10 gives 3 and fails with the state unchanged.
    const int i = CurrentType() - First;
    if (i < 0 || i > 2) return Status::Failure;
    state_.Set(states_[i]);
    return Status::Success;
  }
  int states_[3] = {0, 0, 0};
};

// ---- boss start ----------------------------------------------------------------------------

void EnableAnimator(engine::Animator* a) {
  // The object and the component have separate switches, and both are turned on here.
  if (!a) return;
  a->object()->SetActive(true);
  a->SetEnabled(true);
}

// Holds the tree back by failing until the model is loaded, so the health sent to the display is
// the loaded value. The agent's speed and radius are set in OnStart, ahead of that check.
class KingInit final : public EnemyTask {
  void OnStart() override {
    EnemyModel* m = model();
    if (engine::NavMeshAgent* agent = navAgent(); agent && m) {
      agent->speed = m->enemy_speed;
      agent->radius = 0.1f;
    }
  }
  Status OnUpdate() override {
    EnemyModel* m = model();
    if (!m || !m->m_loaded) return Status::Failure;
    GlobalEventRegistry::Send(EventText::InitBossHP, m->enemy_HP);
    EnableAnimator(animator());
    return Status::Success;
  }
};

// Announces the boss in a single tick. Unlike KingInit, it does not wait for m_loaded, and a
// missing model skips just the health and gun steps.
class SetBossInit final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_delay", delay_); }

 private:
  Status OnUpdate() override {
    EnemyModel* m = model();
    if (m) GlobalEventRegistry::Send(EventText::InitBossHP, m->enemy_HP);
    AudioMusicManager::Play3DEffectByID("BOSS_warning", m ? m->m_Audio.get() : nullptr);
    EnableAnimator(animator());
    GlobalEventRegistry::Send(EventName::CROUCH, true);
    // The delay travels to the warning window inside this shared object, so the window can read it
    // after the task has returned.
    auto data = std::make_shared<ProxyData>();
    data->delay = delay_;
    GUIManager::Call(UINames::BOSSWARN_UI, true, data);
    if (m && m->enemy_type == EnemyModel::COWBOY)
      if (RPGGun* rpg = m->m_rpgGun.get(); rpg && !rpg->object()->children().empty())
        rpg->object()->children().front()->SetActive(false);
    return Status::Success;
  }
  float delay_ = 1.5f;
};

// ---- the shield king ---------------------------------------------------------------------

void ApplyShield(engine::Handle<EnemyModel> boss, int status) {
  // The sound belongs to status 1 alone, whereas the status is passed to the spawner in each case,
  // even if the boss is already gone.
  if (status == 1)
    if (EnemyModel* m = boss.get()) AudioMusicManager::Play3DEffectByID("BOSS_dw_defense_1", m->m_Audio.get());
  if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->SetActiveEnemyStatu(status);
}

// Status 1 raises the shield in two steps: a first sound after kSoundDelay, then a second sound
// and the status itself after kShieldDelay. Other values apply at once. In both cases the task
// succeeds immediately, so with status 1 the tree moves on before the shield is up.
class SetKingShildStatu final : public EnemyTask {
 public:
  static constexpr double kSoundDelay = 0.5, kShieldDelay = 1.0;
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_sKingStatu", status_); }

 private:
  Status OnUpdate() override {
    // The timers keep a handle and a copy of the status, not the raw model pointer or the task.
    // The boss may be destroyed during the delay, and each callback then finds a null handle and
    // does nothing.
    engine::Handle<EnemyModel> boss(model());
    const int status = status_;
    if (status != 1) {
      ApplyShield(boss, status);
      return Status::Success;
    }
    TimerUtil::In(kSoundDelay, TimerUtil::Callback(EventOwner(owner()), "ShieldSound", [boss] {
                    if (EnemyModel* m = boss.get()) AudioMusicManager::Play3DEffectByID("BOSS_dw_defense_2", m->m_Audio.get());
                  }));
    TimerUtil::In(kShieldDelay, TimerUtil::Callback(EventOwner(owner()), "ShieldUp", [boss, status] {
                    if (boss.get()) ApplyShield(boss, status);
                  }));
    return Status::Success;
  }
  int status_ = 0;
};

// Succeeds while enough other enemies are active. The limit comes from a column of the current
// skill and must be exceeded: with a limit of 2, four active enemies give 3 > 2 and succeed, while
// three give 2 > 2 and fail.
class IsShieldOk final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_param", param_); }

 private:
  Status OnUpdate() override {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    // One is taken off the count so that the boss does not count as its own helper. Without a
    // spawner the result is -1, which fails against any limit of zero or more.
    const int others = spawner ? static_cast<int>(spawner->GetActiveEnemys().size()) - 1 : -1;
    return Result(static_cast<float>(others) > CurrentValue(param_));
  }
  std::string param_;
};

// A blow of the boss around the tree's object; answers whether it hit.
bool Blow(EnemyModel* boss, engine::Object* at, float radius, float damage, bool shake) {
  // The boss may be null here, since callers resolve it from a handle after a delay. The object is
  // dereferenced for the shake position, so callers must check it first.
  const DamageInfo info(boss, DamageType::EnemyAxe, at, damage);
  const bool hit = BattleUtil::Instance().AttackOneScope(info, radius, PoliceMask(), 0.01f);
  if (hit && shake) GlobalEventRegistry::Send(EventName::SHAKECAMERA, 2, at->transform().position());
  return hit;
}

// Schedules the slam and succeeds at once; the damage falls when the timer fires. Radius and
// damage are read from the current skill in OnStart, so a new skill chosen during the delay does
// not alter a blow already on its way.
class SetShieldDown final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_delay", delay_); }

 private:
  void AwakeSkill() override { guide_ = Use<int>(TV::m_guidspecial); }
  void OnStart() override {
    radius_ = CurrentValue("param_5");
    damage_ = CurrentValue("param_6");
  }
  Status OnUpdate() override {
    engine::Handle<EnemyModel> boss(model());
    engine::Handle<engine::Object> self(owner());
    // Local copies, so that the lambda captures these values and handles instead of reaching back
    // into the task.
    const float radius = radius_, damage = damage_;
    const int guide = guide_.Get();
    TimerUtil::In(delay_, TimerUtil::Callback(EventOwner(owner()), "ShieldDown", [=] {
                    engine::Object* at = self.get();
                    if (!at) return;
                    // Shaking is turned off inside Blow, so that the shake below comes after the
                    // fade event when both are sent.
                    const bool hit = Blow(boss.get(), at, radius, damage, false);
                    // The value of the guide variable was read when the slam was scheduled. The
                    // fade and the saved flag depend on it alone and happen even if the blow hits
                    // nobody.
                    if (guide == 2) {
                      GlobalEventRegistry::Send(EventText::ShowFade);
                      SaveManager::Instance().SetGuidSpecial(LevelBoosAk::kSpecialFlag);
                    }
                    if (hit) GlobalEventRegistry::Send(EventName::SHAKECAMERA, 2, at->transform().position());
                  }));
    return Status::Success;
  }
  float delay_ = 0, radius_ = 0, damage_ = 0;
  VarRef<int> guide_;
};

// Stores where the axe should land and when it gets there. SetAxeEnd waits for that time, and
// AcThrowAxe reads the position. The target is sampled once, so later movement does not change it.
class SetAxeTimeBegin final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_head", head_);
    f.Field("m_skillId", id_);
    f.Field("m_param", param_);
  }

 private:
  void AwakeTask() override {
    axe_ = Use<float>(TV::m_axeTime);
    target_ = Use<glm::vec3>(TV::m_target);
  }
  Status OnUpdate() override {
    // A positive time means an axe is already on its way. SetAxeEnd has to bring it back to 0
    // before another can begin.
    if (!axe_ || axe_.Get() > 0) return Status::Failure;
    engine::Object* t = EnemyTargets::Get(head_);
    if (!t) return Status::Failure;
    const glm::vec3 at = t->transform().position();
    const float speed = Skill(id_.Get(), param_);
    const float d = glm::distance(owner()->transform().position(), at);
    // Travel time is distance divided by speed: 12 units at speed 6, started at 30, end at 32. A
    // speed of zero or less makes the arrival time now, which avoids the division.
    axe_.Set(Now() + (speed > 0 ? d / speed : 0.0f));
    target_.Set(at);
    return Status::Success;
  }
  int head_ = 1;
  engine::bt::Shared<std::string> id_;
  std::string param_;
  VarRef<float> axe_;
  VarRef<glm::vec3> target_;
};

// Throws a pooled axe from the boss's right hand at the stored target. It succeeds even if no axe
// could be created, so the tree cannot tell the difference.
class AcThrowAxe final : public SkillTask {
  void AwakeSkill() override {
    target_ = Use<glm::vec3>(TV::m_target);
    if (EnemyModel* m = model()) hand_ = m->m_rhand;
  }
  Status OnUpdate() override {
    const glm::vec3 target = target_.Get();
    if (engine::Animator* a = animator()) a->CrossFade("Base Layer.atk", 0.1f);
    // A zero vector stands for no target, the value SetAxeEnd leaves behind. The attack animation
    // has already started by then, so the boss swings without throwing.
    if (target == glm::vec3(0)) return Status::Success;
    const float time = CurrentValue("param_4"), damage = CurrentValue("param_5"), radius = CurrentValue("param_6");
    const engine::Object* hand = hand_.get();
    const glm::vec3 from = hand ? hand->transform().position() : owner()->transform().position();
    engine::Object* axe = PoolSpawn(ResoucesLoading::AXE_KINGSHIELD_BOSS, from);
    if (!axe) return Status::Success;
    // Left-handed look rotation along the boss's forward axis with Y up. It needs a direction of
    // length one that is not parallel to up.
    axe->transform().SetRotation(glm::quatLookAtLH(owner()->transform().forward(), glm::vec3(0, 1, 0)));
    // An axe from the pool may still carry the control from an earlier throw, so one is added only
    // when it is missing.
    AxeControl* control = axe->GetComponent<AxeControl>();
    if (!control) control = axe->AddComponent<AxeControl>();
    control->ThrowAxe(target, radius, damage, time);
    return Status::Success;
  }
  VarRef<glm::vec3> target_;
  engine::Handle<engine::Object> hand_;
};

// Fails until the clock is strictly past the arrival time, then clears both variables. The zero
// time lets SetAxeTimeBegin start again, and the zero target stops AcThrowAxe from using an old
// position.
class SetAxeEnd final : public EnemyTask {
  void AwakeTask() override {
    axe_ = Use<float>(TV::m_axeTime);
    target_ = Use<glm::vec3>(TV::m_target);
  }
  Status OnUpdate() override {
    if (axe_.Get() >= Now()) return Status::Failure;
    axe_.Set(0);
    target_.Set(glm::vec3(0));
    return Status::Success;
  }
  VarRef<float> axe_;
  VarRef<glm::vec3> target_;
};

// The root of the enemies' target while the game is not over.
engine::Object* TargetRoot() {
  if (PlayerDataManager::GetInstance().m_IsGameOver) return nullptr;
  return EnemyTargets::Get(3);
}

// Shows the warning at the target and prepares both ends of the leap, so it must run before
// JumpToTarget. The boss's position is saved as the way back.
class SetCrackWarn final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_effId", effect_);
    f.Field("m_delay", delay_);
  }

 private:
  void AwakeSkill() override {
    to_ = Use<glm::vec3>(TV::m_to);
    from_ = Use<glm::vec3>(TV::m_from);
  }
  Status OnUpdate() override {
    engine::Object* root = TargetRoot();
    if (!root) return Status::Failure;
    const glm::vec3 at = root->transform().position();
    PlayEffectView::Play(effect_, delay_, at, glm::quat(1, 0, 0, 0), nullptr);
    // The landing point lies param_4 units in front of the target. A target at (0, 0, 10) facing
    // +Z with a value of 2 gives (0, 0, 12).
    to_.Set(at + root->transform().forward() * CurrentValue("param_4"));
    from_.Set(owner()->transform().position());
    return Status::Success;
  }
  std::string effect_;
  float delay_ = 0;
  VarRef<glm::vec3> to_, from_;
};

// Leaps to the saved landing point or, with toTarget_ off, back to the saved start. The task
// succeeds as soon as the tween is created, so the tree must wait out the duration from param_3 by
// other means.
class JumpToTarget final : public SkillTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_bToTar", toTarget_);
    f.Field("m_high", high_);
  }

 private:
  void AwakeSkill() override {
    to_ = Use<glm::vec3>(TV::m_to);
    from_ = Use<glm::vec3>(TV::m_from);
  }
  Status OnUpdate() override {
    const glm::vec3 end = toTarget_ ? to_.Get() : from_.Get();
    const float duration = CurrentValue("param_3");
    const glm::vec3 start = owner()->transform().position();
    const float d = glm::distance(start, end);
    // The top of the arc is halfway across, raised in proportion to the distance. A leap of 10
    // units with high_ at 0.3 peaks 3 above the starting height; the end's height enters only
    // through the distance.
    const glm::vec3 mid((start.x + end.x) * 0.5f, start.y + d * high_, (start.z + end.z) * 0.5f);
    FadeUnlessPlaying(animator(), kJump, 0.1f);
    engine::tween::Path(owner()->transform(), {start, mid, end}, duration)->SetEase(engine::tween::Ease::Linear);
    return Status::Success;
  }
  bool toTarget_ = false;
  float high_ = 0;
  VarRef<glm::vec3> to_, from_;
};

// Runs the boss to its cover with growing speed, moving the transform directly. Failure means both
// "still on the way" and "no goal found", and Success means arrived.
class MoveToTarget final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_speed", speed_);
    f.Field("m_aspeed", accel_);
  }

 private:
  void AwakeTask() override {
    ret_ = false;
    target_ = Use<glm::vec3>(TV::m_target);
  }
  void OnStart() override {
    started_ = false;
    const EnemyModel* m = model();
    // started_ is still false here, so each early return makes OnUpdate fail without moving
    // anything. The empty check also protects the front() call below.
    if (!m || !m->m_loaded || m->attack_pos.empty()) return;
    // The spawner's cover root: the player's covers carry the same names.
    const engine::Object* root = KeptObject(scene_names::kEnemyCoverParent);
    const engine::Object* cover = root ? root->FindChild(scene_names::kEnemyCoverPrefix + m->attack_pos.front()) : nullptr;
    if (!cover) return;
    goal_ = cover->transform().position();
    target_.Set(goal_);
    const glm::vec3 along = goal_ - owner()->transform().position();
    remaining_ = glm::length(along);
    // A boss already standing on the goal has no direction, so the division is skipped; OnUpdate
    // then goes straight to the arrival branch.
    dir_ = remaining_ > 0 ? along / remaining_ : glm::vec3(0);
    started_ = true;
  }
  Status OnUpdate() override {
    if (!started_) return Status::Failure;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    // Distance under constant acceleration: speed 10, acceleration 4 and a frame of 0.1 give 1 +
    // 0.02 = 1.02, and the speed then rises to 10.4.
    const float step = speed_ * dt + accel_ * 0.5f * dt * dt;
    // The rest of the way is counted down, not measured again. Once 0.1 or less is left, or the
    // step overshoots, the boss is placed exactly on the goal.
    remaining_ -= step;
    if (remaining_ > 0.1f) {
      FadeUnlessPlaying(animator(), kJump, 0.1f);
      speed_ += accel_ * dt;
      owner()->transform().SetPosition(owner()->transform().position() + dir_ * step);
      return Status::Failure;
    }
    // ret_ is cleared in AwakeTask and not in OnStart, so starting the task again does not repeat
    // the sound, the dust and the snap to the goal.
    if (!ret_) {
      EnemyModel* m = model();
      AudioMusicManager::Play3DEffectByID("BOSS_dw_pound", m ? m->m_Audio.get() : nullptr);
      if (EffectOnBoss* fx = GetComponent<EffectOnBoss>()) fx->PlayEffect("dust", 2);
      owner()->transform().SetPosition(goal_);
      ret_ = true;
    }
    return Status::Success;
  }
  float speed_ = 0, accel_ = 0;
  bool ret_ = false, started_ = false;
  glm::vec3 goal_{0}, dir_{0};
  float remaining_ = 0;
  VarRef<glm::vec3> target_;
};

// ---- the other skills ------------------------------------------------------------------------

class SetTargetWarn final : public EnemyTask {
 public:
  // kReach limits the ray as measured from the boss's head, and kShow is how long the effect is
  // displayed.
  static constexpr float kReach = 10, kShow = 2;

 private:
  void AwakeTask() override { target_ = Use<glm::vec3>(TV::m_target); }
  Status OnUpdate() override {
    engine::Object* head = EnemyTargets::Get(1);
    if (!head) return Status::Failure;
    target_.Set(head->transform().position());
    const glm::vec3 from = HeadOf(model(), owner());
    // The ray runs from the head towards the boss's own origin, and the mark is placed on the
    // first blocker it meets.
    const glm::vec3 down = owner()->transform().position() - from;
    engine::RaycastHit hit;
    // When the boss has no hit point, HeadOf returns the owner's position and the length is 0.
    // Normalizing that would give NaN, so no mark is shown, but the target is stored and the task
    // succeeds.
    if (glm::length(down) > 0 &&
        engine::Physics::Raycast(from, glm::normalize(down), &hit, kReach, Layers::Mask::EnemyBlockers()))
      PlayEffectView::Play("warn", kShow, hit.point, EnemyTargets::Get(3));
    return Status::Success;
  }
  VarRef<glm::vec3> target_;
};

// A delayed blow whose radius and damage come from the tree's fields instead of the skill table.
// They are read when the task runs, so changing them during the delay has no effect on it.
class SetRangeDamage final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_delay", delay_);
    f.Field("m_beShakeCam", shake_);
    f.Field("m_sharedRadius", radius_);
    f.Field("m_sharedDamage", damage_);
  }

 private:
  Status OnUpdate() override {
    engine::Handle<EnemyModel> boss(model());
    engine::Handle<engine::Object> self(owner());
    const float radius = radius_.Get(), damage = damage_.Get();
    const bool shake = shake_;
    TimerUtil::In(delay_, TimerUtil::Callback(EventOwner(owner()), "RangeDamage", [=] {
                    // Only the tree's object has to be alive still; the boss model may resolve to
                    // null by now.
                    if (engine::Object* at = self.get()) Blow(boss.get(), at, radius, damage, shake);
                  }));
    return Status::Success;
  }
  float delay_ = 0;
  bool shake_ = true;
  engine::bt::Shared<float> radius_, damage_;
};

class AcPlayStormSkill final : public SkillTask {
  Status OnUpdate() override {
    // The target is needed just as a condition. The storm itself appears at the boss's head.
    if (!EnemyTargets::Get(3)) return Status::Failure;
    EnemyModel* m = model();
    engine::Object* storm = PoolSpawn("Storm", HeadOf(m, owner()));
    if (!storm) return Status::Success;
    StormSkill* skill = storm->GetComponent<StormSkill>();
    if (!skill) skill = storm->AddComponent<StormSkill>();
    skill->InitSkill(CurrentValue("param_2"), CurrentValue("param_3"), CurrentValue("param_4"),
                     CurrentValue("param_5"), CurrentValue("param_6"), m);
    return Status::Success;
  }
};

// Sends a projectile to where the target stands at this moment; it does not follow later movement.
// The bomb data goes along with the path order and comes back to the callback, which creates the
// bomb.
class AcSprayVenom final : public EnemyTask {
 public:
  static constexpr float kSpeed = 30;

 private:
  void AwakeTask() override { aim_ = Use<engine::bt::TransformRef>(TV::m_aimTarget); }
  Status OnUpdate() override {
    engine::Object* target = aim_.Get().object.get();
    if (!target) return Status::Failure;
    EnemyModel* m = model();
    engine::Object* spray = PoolSpawn(ResoucesLoading::SPRAYVENOM, HeadOf(m, owner()));
    if (!spray) return Status::Success;
    CreateZombieBomb::BombInfo bomb;
    // Without a model the bomb carries the id "-1".
    bomb.m_ID = m ? m->enemyAI_ID : "-1";
    bomb.m_target = target->transform().position();
    PathHandleinfo path;
    path.m_target = bomb.m_target;
    path.m_speed = kSpeed;
    // Captures nothing, so it does not depend on this task still existing. The pointer form of
    // any_cast returns null for another type instead of throwing, and no bomb is created then.
    const events::ArgCallback landed = [](const std::any& a) {
      if (const auto* info = std::any_cast<CreateZombieBomb::BombInfo>(&a)) CreateZombieBomb::CreateBomb(*info);
    };
    GlobalEventRegistry::SendTarget(spray, EventName::DOPATHHANDLE, path, landed, std::any(bomb));
    return Status::Success;
  }
  VarRef<engine::bt::TransformRef> aim_;
};

// All the work is done in OnStart, so it happens once each time the task starts, not on every
// tick.
class AcZombieExplosion final : public EnemyTask {
 public:
  static constexpr int kExplosionSkill = 13, kItemType = 10;

 private:
  void OnStart() override {
    EnemyModel* m = model();
    if (!m) return;
    engine::Object* bomb = PoolSpawn(ResoucesLoading::ENEMYZOMBIEBOMB, owner()->transform().position());
    std::string id;
    // Takes the first of the three skill columns whose type is kExplosionSkill; the loop stops as
    // soon as an id is found.
    for (int i = 1; i <= 3 && id.empty(); ++i) {
      const std::string cell = m->GetAiStrValue("skill_" + std::to_string(i));
      if (static_cast<int>(Skill(cell, "skill_type")) == kExplosionSkill) id = cell;
    }
    // Without an explosion skill the enemy stays alive, because the calls that remove it come
    // after this point.
    if (id.empty()) return;
    ItemUseData item;
    item.Item_ID(id);
    item.Shot_gap(Skill(id, "param_5"));
    item.Shot_time(Skill(id, "param_4"));
    item.Item_range(Skill(id, "param_1"));
    // Lower and upper damage come from the same column, so the range shrinks to one fixed value.
    item.Item_damage_lower(Skill(id, "param_2"));
    item.Item_damage_upper(Skill(id, "param_2"));
    item.Item_type(kItemType);
    // A missing bomb skips the explosion alone; the enemy is still removed below.
    if (bomb)
      GlobalEventRegistry::SendTarget(bomb, EventName::ZOMBIEEXPLOSION_CREATE, bomb->transform().position(),
                                      DamageType::ZombieExplosion, item);
    m->SelfDead();
    m->Disappear();
    // With the flag off, tasks that check it, such as KingInit and MoveToTarget, treat the model
    // as not ready.
    m->m_loaded = false;
  }
};

// Picks a summon gesture at random and stores when it is over. A draw below 30 takes the first, 30
// to 59 the second, and anything higher plays none and waits 0. A draw of 45 at time 50 stores
// 51.7.
class AcPlaySummon final : public EnemyTask {
  void AwakeTask() override { time_ = Use<float>(TV::m_aiTime); }
  Status OnUpdate() override {
    const int draw = engine::Random::Range(0, 100);
    engine::Animator* a = animator();
    float wait = 0;
    if (draw < 30) {
      if (a) a->CrossFade("DownMask2.gesture_summon01", 0.5f);
      wait = 1.0f;
    } else if (draw < 60) {
      if (a) a->CrossFade("DownMask2.gesture_summon02", 0.5f);
      wait = 1.7f;
    }
    // Written even when there is no animator, so whatever waits on this time behaves the same.
    time_.Set(Now() + wait);
    return Status::Success;
  }
  VarRef<float> time_;
};

}  // namespace

// Links each class to the name it is registered under. The strings are independent of the class
// names and keep their odd spellings, so renaming a class must leave its string alone.
void RegisterBossTasks() {
  TaskFactory::Register<SetSkillId>("SetSkillId");
  TaskFactory::Register<SetAllSkillCdBegin>("SetAllSkillCdBegin");
  TaskFactory::Register<SetSkillCdBegain>("SetSkillCdBegain");
  TaskFactory::Register<IsSkillCdTimeOver>("IsSkillCdTimeOver");
  TaskFactory::Register<SetCurSkillId>("SetCurSkillId");
  TaskFactory::Register<SetCurSkillCdBegin>("SetCurSkillCdBegin");
  TaskFactory::Register<IsCurSkillIdType>("IsCurSkillIdType");
  TaskFactory::Register<CheckSkillID>("CheckSkillID");
  TaskFactory::Register<SetStateBySkillID>("SetStateBySkillID");
  // One template serves two bosses: this entry covers skill types 1 to 3, and the next one covers
  // 7 to 9.
  TaskFactory::Register<SkillStatus<1>>("SetKingSkillStatus");
  TaskFactory::Register<SkillStatus<7>>("SetCowBoySkillStatus");
  TaskFactory::Register<KingInit>("KingInit");
  TaskFactory::Register<SetBossInit>("SetBossInit");
  TaskFactory::Register<SetKingShildStatu>("SetKingShildStatu");
  TaskFactory::Register<IsShieldOk>("IsShieldOk");
  TaskFactory::Register<SetShieldDown>("SetShieldDown");
  TaskFactory::Register<SetAxeTimeBegin>("SetAxeTimeBegin");
  TaskFactory::Register<AcThrowAxe>("AcThrowAxe");
  TaskFactory::Register<SetAxeEnd>("SetAxeEnd");
  TaskFactory::Register<SetCrackWarn>("SetCrackWarn");
  TaskFactory::Register<JumpToTarget>("JumpToTarget");
  TaskFactory::Register<MoveToTarget>("MoveToTarget");
  TaskFactory::Register<SetTargetWarn>("SetTargetWarn");
  TaskFactory::Register<SetRangeDamage>("SetRangeDamage");
  TaskFactory::Register<AcPlayStormSkill>("AcPlayStormSkill");
  TaskFactory::Register<AcSprayVenom>("AcSprayVenom");
  TaskFactory::Register<AcZombieExplosion>("AcZombieExplosion");
  TaskFactory::Register<AcPlaySummon>("AcPlaySummon");
}
