/*
 * Runs the special attacks of bosses, the events tied to their health, and the healing effects. An
 * axe or a storm is set up by ThrowAxe or InitSkill, attacks through BattleUtil and hands its
 * object back to the pool. The level hooks sit on a boss body and read its health in LateUpdate,
 * where falling below a limit sends events, forces a skill or pauses the game for a tip. The
 * healing components wait for an event and switch on an effect. Delayed steps hold handles instead
 * of pointers, since their object may be gone by then.
 */
#include "enemies/boss_skills.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/grenades.h"
#include "combat/player/player_data.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/animator_common.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/tree_variables.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "profile/save_manager.h"

namespace {

// A negative index means there is no such layer. Shifting by it would be undefined, so the mask
// becomes 0, which has no layer bit set.
std::uint32_t PoliceMask() { return Layers::Police() >= 0 ? 1u << Layers::Police() : 0u; }

glm::quat LookRotation(const glm::vec3& along) {
  // A zero vector has no direction and normalising it would divide by zero, so the identity
  // rotation is returned.
  if (glm::length(along) <= 0) return glm::quat(1, 0, 0, 0);
  return glm::quatLookAtLH(glm::normalize(along), glm::vec3(0, 1, 0));
}

void GiveBack(engine::Object* o) {
  // Checks that the pool exists before asking for it, so a call made while no pool is there has no
  // effect.
  if (o && ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->Remove(o);
}

engine::bt::BehaviorTree* TreeOf(EnemyModel* m) {
  EnemyTreeAgent* agent = m ? m->object()->GetComponent<EnemyTreeAgent>() : nullptr;
  return agent ? agent->tree() : nullptr;
}

}  // namespace

// ---- the axe ----------------------------------------------------------------------------

void AxeControl::Awake() {
  if (!object()->children().empty()) m_core = engine::Handle<engine::Object>(object()->children().front());
}

void AxeControl::ThrowAxe(const glm::vec3& target, float radius, float damage, float time) {
  lobTime = time;
  m_radius = radius;
  m_damage = damage;
  AudioMusicManager::Play3DEffectByID("BOSS_dw_axe_fly", object()->GetComponent<engine::AudioSource>());
  // DoHit runs when the lob ends and uses the radius and damage stored above. Through the handle
  // the callback does nothing if the axe is gone by then.
  engine::Handle<AxeControl> self(this);
  LobTo(*object(), m_core.get(), target, lobHeight, lobTime, [self] {
    if (AxeControl* a = self.get()) a->DoHit();
  });
}

void AxeControl::DoHit() {
  const DamageInfo damage(this, DamageType::EnemyAxe, object(), m_damage);
  if (BattleUtil::Instance().AttackOneScope(damage, m_radius, PoliceMask(), 0.01f)) {
    GlobalEventRegistry::Send(EventName::SHAKECAMERA, 2, transform().position());
    m_playerData = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
    if (PlayerData* p = m_playerData.get())
      AudioMusicManager::Play3DEffectByID("BOSS_dw_blade-2", p->object()->GetComponent<engine::AudioSource>());
    GlobalEventRegistry::Send(EventText::ShowAxe);
  }
  // Stands outside the branch, so the axe goes back to the pool after a miss too. It comes last
  // because the code above still uses the object.
  GiveBack(object());
}

// ---- the storm ----------------------------------------------------------------------------

void StormSkill::InitSkill(float earlyBt, float earlyDt, float skillDt, float skillScale, float skillDamage,
                           EnemyModel* own) {
  m_earlyDuration = earlyDt;
  m_skillDuration = skillDt;
  m_skillScale = skillScale;
  m_skillDamage = skillDamage;
  m_own = engine::Handle<EnemyModel>(own);
  // The object comes back from earlier uses through the pool, so a running state left over from
  // one must not let Update attack before the warning.
  m_skilling = false;
  engine::Handle<StormSkill> self(this);
  // Three spans follow each other: with earlyBt 1, earlyDt 2 and skillDt 5, the warning shows
  // after 1 s, the storm begins at 3 s and ends shortly after 8 s.
  TimerUtil::In(earlyBt, TimerUtil::Callback(EventOwner(this), "ShowWarning", [self] {
                  if (StormSkill* s = self.get()) s->ShowWarning();
                }));
}

void StormSkill::ShowWarning() {
  engine::Object* target = EnemyTargets::Get(3);
  m_player = engine::Handle<engine::Object>(target);
  // Without a target, a "warn" entry or a warning object the method returns early, BeginStorm is
  // not scheduled and this storm makes no attack.
  if (!target) return;
  const glm::vec3 at = target->transform().position();
  transform().SetRotation(LookRotation(at - transform().position()));
  const auto& sheet = EnemyEffectSheet::EffectSheet();
  auto it = sheet.find("warn");
  if (it == sheet.end()) return;
  EnemyModel* own = m_own.get();
  glm::vec3 from = own ? own->transform().position() : transform().position();
  if (own && !own->m_bodys.empty())
    if (engine::Object* body = own->m_bodys.front().get()) from = body->transform().position();
  // Joins the ground position of the first body, the owner or the storm itself with the target's
  // height, so the warning lies level. From (2, 5, 0) with the target at (2, 1, 8) it is placed at
  // (2, 1, 0) and faces along (0, 0, 8).
  const glm::vec3 place(from.x, at.y, from.z);
  engine::Object* warning = engine::Resources::Instantiate(it->second, place, LookRotation(at - place));
  if (!warning) return;
  // Update passes the same value as the attack radius, so the width of the warning grows with the
  // reach of the storm.
  warning->transform().SetLocalScale(glm::vec3(m_skillScale, 1, 1));
  engine::Handle<StormSkill> self(this);
  engine::Handle<engine::Object> copy(warning);
  TimerUtil::In(m_earlyDuration, TimerUtil::Callback(EventOwner(this), "Destroy", [self, copy] {
                  if (StormSkill* s = self.get()) s->BeginStorm(copy);
                }));
}

void StormSkill::BeginStorm(engine::Handle<engine::Object> warning) {
  // The warning was made through Resources and is destroyed, while the storm effect below comes
  // from the pool and is given back to it.
  if (engine::Object* w = warning.get()) engine::Object::Destroy(w);
  TimerUtil::CancelAll("ShowWarning");
  // Set before the effect is made, so the storm attacks even when the pool or the effect is
  // missing.
  m_skilling = true;
  if (!ResoucesLoading::HasInstance()) return;
  engine::Object* fx = ResoucesLoading::Instance()->Instantiate("ef_M_zombie_boss1@storm");
  m_effect = engine::Handle<engine::Object>(fx);
  if (!fx) return;
  EnemyModel* own = m_own.get();
  if (engine::Object* head = own ? own->m_hitPoint.get() : nullptr) fx->SetParent(head);
  // Local values count from the parent, so they are set after SetParent. The pooled effect may
  // carry other values from its last use.
  fx->transform().SetLocalPosition(glm::vec3(0));
  fx->transform().SetLocalScale(glm::vec3(1));
  fx->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  fx->SetActive(true);
}

void StormSkill::Update() {
  if (!m_skilling) return;
  // Tested before this frame's time is taken off: 0.03 s with frames of 0.02 s leaves 0.01, then
  // -0.01, with an attack in both frames, and the third frame ends the storm.
  if (m_skillDuration < 0) {
    m_skilling = false;
    GiveBack(object());
    if (engine::Object* fx = m_effect.get()) {
      fx->SetActive(false);
      // The effect may hang on the owner's hit point, so its parent is reset before it goes back
      // to the pool.
      if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->RestParent(fx);
      GiveBack(fx);
    }
    m_effect = {};
    return;
  }
  m_skillDuration -= static_cast<float>(engine::Time::deltaTime());
  // An attack with the full m_skillDamage goes out in each frame of the storm, not a share by
  // frame time. The distance passed with it is measured anew, so it follows a moving target, and
  // is 0 when the target is gone.
  const DamageInfo damage(this, DamageType::ZombieStorm, object(), m_skillDamage);
  const engine::Object* target = m_player.get();
  const float along = target ? glm::distance(transform().position(), target->transform().position()) : 0.0f;
  BattleUtil::Instance().AttackOneScope(damage, m_skillScale, PoliceMask(), along);
}

// ---- campaign boss hooks -----------------------------------------------------------------

void LevelBoosAk::Awake() {
  m_model = engine::Handle<EnemyModel>(GetComponent<EnemyModel>());
  m_special = SaveManager::Instance().IsGuidSpecial(kSpecialFlag);
}

void LevelBoosAk::setBlood(std::int32_t blood, std::int32_t guide) {
  blood1 = blood;
  blood1_guide = guide;
}

void LevelBoosAk::LateUpdate() {
  EnemyModel* m = m_model.get();
  if (!m || !m->m_loaded) return;
  const double hp = m->Enemy_CurrentHp();
  // blood1 is a percentage: 30 with a full health of 2000 gives a limit of 600. The event is sent
  // again in each frame while the health is below the limit and above 0.
  if (hp > 0 && hp < static_cast<double>(blood1) * 0.01 * static_cast<double>(m->enemy_HP))
    GlobalEventRegistry::Send(EventText::GUIDE_START, blood1_guide);
  EnemyGuide* guide = engine::Service<EnemyGuide>();
  const bool tutorial = guide && guide->isGuide();
  // Each of these alone holds the forced skill back: the saved flag read in Awake, a running
  // guide, a skill already forced, a dead boss, or health still at or above the share.
  if (m_special || tutorial || m_inspecial || hp <= 0 || hp >= m->enemy_HP * kSpecialShare) return;
  if (GlobalData::levelNum() != 1 || m->enemy_type != EnemyModel::KINGSHIELD) return;
  // LateUpdate keeps running below the limit, so this flag is what limits the forced skill to one
  // time for this component.
  m_inspecial = true;
  m->m_enemyState = EnemyModel::E_ENEMY_STATE::Invincible;
  if (engine::bt::BehaviorTree* t = TreeOf(m)) {
    namespace TV = TreeVariable;
    // The forced skill's entry gets the current time in the same step that makes it the current
    // skill. A tree without this variable still gets the skill.
    if (auto* v = t->variables().Find<SharedFloatDic>(TV::m_skillCdTime))
      v->As<SharedFloatDic>()->Value().Set(kSpecialSkill, static_cast<float>(engine::Time::time()));
    t->Set<std::string>(TV::m_curSkillId, kSpecialSkill);
    t->Set<int>(TV::m_guidspecial, 1);
  }
  GlobalEventRegistry::Send(EventName::PLAYER_DOWN_ACTION);
}

namespace {

// BossHooks on LevelBoosAk components.
class GameBossHooks final : public BossHooks {
 public:
  void Attach(EnemyModel& model, float blood, std::int32_t guide) override {
    LevelBoosAk* hook = model.GetComponent<LevelBoosAk>();
    // A body that already has the hook keeps it, so a second Attach replaces the values instead of
    // adding a second component. The cast below drops fractions: 30.9 becomes 30.
    if (!hook) hook = model.object()->AddComponent<LevelBoosAk>();
    hook->setBlood(static_cast<std::int32_t>(blood), guide);
  }
  void Detach(EnemyModel& model) override {
    if (LevelBoosAk* hook = model.GetComponent<LevelBoosAk>()) engine::Object::DestroyComponent(hook);
  }
};

}  // namespace

// ---- the half-health tip ------------------------------------------------------------------

void Level15BoosAk::Awake() {
  m_model = engine::Handle<EnemyModel>(GetComponent<EnemyModel>());
  if (engine::Object* board = engine::Resources::Instantiate("common/TipCanvas")) {
    // Made ahead of time and kept hidden; LateUpdate then has just the text to fill in and the
    // board to show.
    board->SetActive(false);
    m_guid = engine::Handle<engine::Object>(board);
    if (engine::Object* t = board->Find("TipButton/systemBoard/boardText"))
      m_text = engine::Handle<engine::canvas::Text>(t->GetComponent<engine::canvas::Text>());
    if (engine::Object* b = board->Find("TipButton"))
      m_bu = engine::Handle<engine::canvas::Button>(b->GetComponent<engine::canvas::Button>());
    if (engine::canvas::Button* bu = m_bu.get()) {
      bu->AddListener(this, &Level15BoosAk::SendGun);
      m_clickBound = true;
    }
  }
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::SENDPOP, EventOwner(this), MethodTag("SendPop"), [this] { SendPop(); });
}

void Level15BoosAk::LateUpdate() {
  EnemyModel* m = m_model.get();
  // With a full health of 1000, 500 does nothing yet and 499 opens the tip. m_ak then keeps later
  // frames from pausing the game again.
  if (m_ak || !m || m->Enemy_CurrentHp() >= m->enemy_HP * 0.5f) return;
  PauseGameManager::Instance().PauseGame();
  if (engine::canvas::Text* t = m_text.get()) t->text = kText;
  if (engine::Object* board = m_guid.get()) board->SetActive(true);
  m_ak = true;
}

void Level15BoosAk::SendGun() {
  // A second click before the board is gone would resume and award again, so the flag is cleared
  // first. ResumeGame answers the PauseGame in LateUpdate.
  if (!m_clickBound) return;
  m_clickBound = false;
  PauseGameManager::Instance().ResumeGame();
  // Every listener takes the award kind and a weapon id.
  GlobalEventRegistry::Send(EventName::SENDGUIDEAWARD, kAwardKind, kAwardWeapon);
  if (engine::Object* board = m_guid.get()) engine::Object::Destroy(board);
  m_guid = {};
}

void Level15BoosAk::SendPop() {
  if (EnemyPresents* presents = engine::Service<EnemyPresents>()) presents->ShowVipPresent();
}

// ---- healing -------------------------------------------------------------------------------

void CureEnemy::Reflect(engine::Fields& f) { f.Field("m_curePrefeb", m_curePrefeb); }

void CureEnemy::Start() {
  // Subscribed ahead of the early return below, so healing also works when no effect prefab is
  // set.
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::ADDENEMYHP, EventOwner(this), MethodTag("AddHp"),
                                           [this](float fraction) { AddHp(fraction); });
  m_enemyModel = engine::Handle<EnemyModel>(GetComponent<EnemyModel>());
  EnemyModel* m = m_enemyModel.get();
  engine::Object* head = m ? m->m_hitPoint.get() : nullptr;
  const glm::vec3 at = head ? head->transform().position() : transform().position();
  if (m_curePrefeb.empty()) return;
  if (engine::Object* fx = engine::Resources::Instantiate(m_curePrefeb, at, transform().rotation(), object())) {
    fx->SetActive(false);
    m_cureObj = engine::Handle<engine::Object>(fx);
  }
}

void CureEnemy::AddHp(float fraction) {
  EnemyModel* m = m_enemyModel.get();
  if (!m) return;
  // The fraction is taken of full health, not of what is left: with 1000 full, 950 left and 0.1,
  // the sum is 1050 and the min caps it at 1000.
  m->Enemy_CurrentHp(std::min(m->enemy_HP, m->Enemy_CurrentHp() + m->enemy_HP * fraction));
  if (engine::Object* fx = m_cureObj.get()) fx->SetActive(true);
}

void CurePolice::Reflect(engine::Fields& f) { f.Field("m_curePrefeb", m_curePrefeb); }

void CurePolice::Start() {
  engine::Handle<PlayerData> player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
  // Also comes before the early return, but without a prefab the event has nothing to show.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::SKILLADDHP, EventOwner(this), MethodTag("AddHp"), [this] { AddHp(); });
  engine::Object* head = nullptr;
  if (PlayerData* p = player.get())
    if (auto* h = p->object()->GetComponentInChildren<HitPoint>(true)) head = h->object();
  const glm::vec3 at = head ? head->transform().position() : transform().position();
  if (m_curePrefeb.empty()) return;
  if (engine::Object* fx = engine::Resources::Instantiate(m_curePrefeb, at, transform().rotation())) {
    fx->SetActive(false);
    fx->SetParent(object(), true);
    m_cureObj = engine::Handle<engine::Object>(fx);
  }
}

void CurePolice::AddHp() {
  // Switches on the effect and nothing else; the player's health is not changed here.
  if (engine::Object* fx = m_cureObj.get()) fx->SetActive(true);
}

void CureCtrl::Start() {
  // Done in Start and not in OnEnable, so the turn does not add up each time the effect is
  // switched on.
  transform().SetRotation(transform().rotation() * engine::Transform::FromEuler(glm::vec3(-90, 0, 0)));
  m_cureTimeCount = 3;
  m_cureTime = engine::Time::time();
}

// Starts the wait anew at each switching on. Without it, an effect shown again after more than 3 s
// would go off in its next Update.
void CureCtrl::OnEnable() { m_cureTime = engine::Time::time(); }

void CureCtrl::Update() {
  // Switched on at 10 s, the object goes off in the first frame past 13 s.
  if (engine::Time::time() - m_cureTime > m_cureTimeCount) object()->SetActive(false);
}

// ---- installation ---------------------------------------------------------------------------

void RegisterBossSkillComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<AxeControl>("AxeControl");
  ComponentRegistry::Register<StormSkill>("StormSkill");
  ComponentRegistry::Register<LevelBoosAk>("LevelBoosAk");
  ComponentRegistry::Register<Level15BoosAk>("Level15BoosAk");
  ComponentRegistry::Register<CureEnemy>("CureEnemy");
  ComponentRegistry::Register<CurePolice>("CurePolice");
  ComponentRegistry::Register<CureCtrl>("CureCtrl");
}

void InstallBossSkills() {
  engine::Context::Current().Install<BossHooks, GameBossHooks>();
  auto& prepare = ResoucesLoading::ContextState().PrepareEnemyAssets;
  // Takes the earlier callback by value before replacing it and runs it first, so whatever was
  // hooked in before still loads. InstallEnemyTrees wraps this one in turn to add the trees.
  prepare = [before = prepare] {
    if (before) before();
    AnimatorCommon::Instance().Init();
  };
}
