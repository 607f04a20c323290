/*
 * Turns a hit delivered to an object into lost hit points, hit feedback and, at zero, a death.
 * Damage filters the hit, lets GetDamage work out the amount, then branches on the layer of the
 * struck collider: player, hostage or enemy. An enemy hit normally goes straight to DelaySend,
 * which reports it and calls Die. When the kill ends the battle and a kill camera will play, the
 * hit is sent out as a MessageStu instead, and DelaySend runs when LASTBULLETEND brings one back.
 * m_CurrentHealth is the gate they share: at zero, further hits are ignored until RestBlood
 * refills it.
 */
#include "enemies/damage_handler.h"

#include <algorithm>
#include <cmath>

#include "combat/player/player_data.h"
#include "combat/shooting/shooting.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "enemies/enemy_model.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "profile/player_data_manager.h"

namespace {
using GS = GameDefine::E_GameState;

bool IsBulletType(DamageType t) {
  return t == DamageType::EnemyBullet || t == DamageType::PlayerBullet || t == DamageType::PartnerBullet;
}
// The kill that ends the battle: the last enemy, the last target of a dark
// kill, or the boss of a campaign boss level.
bool IsLastKill(const EnemyModel& model) {
  // Asking has a side effect: the spawner closes the battle HUD when it answers true. Call this
  // only once the kill camera is known to play.
  if (GlobalEventRegistry::Ask(EventName::ISLASTENMEY)) return true;
  const std::int32_t mode = EnemyServices::GameMode();
  // Damage has already written the victim's hit points as zero, so the spawner's count leaves the
  // victim out and 0 means that no other target of this kind is alive.
  if (mode == EnemyServices::DARK_KILL && GlobalEventRegistry::Ask(EventName::ENEMY_TYPE_COUNT, EnemyModel::ESCAPEENMEY) == 0)
    return true;
  const std::int32_t kind = model.enemy_type;
  return mode == EnemyServices::BOSS && GlobalData::CurModeType() == EN_MODETYPE::E_Adventure &&
         (kind == EnemyModel::KINGSHIELD || kind == EnemyModel::COWBOY || kind == EnemyModel::BOSSSHOOTER);
}
}  // namespace

void DamageHandler::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::DAMAGE, EventOwner(this), MethodTag("Damage"),
                                           [this](const DamageInfo& d) { Damage(d); });
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::RESURGENCE, EventOwner(this), MethodTag("RestBlood"),
                                           [this] { RestBlood(); });
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::LASTBULLETEND, EventOwner(this), MethodTag("DelaySend"),
                                           [this](const std::any& msg) {
                                             // The pointer form of any_cast gives null for a
                                             // payload of another type, so such a message is
                                             // ignored instead of throwing.
                                             if (const auto* m = std::any_cast<MessageStu>(&msg)) DelaySend(*m);
                                           });
  // Damage drops hits while m_CurrentHealth is zero, so the pool must be filled before the first
  // hit arrives.
  RestBlood();
}

void DamageHandler::RestBlood() {
  // Stands as the result when the object has no EnemyModel or hero data; otherwise the branches
  // below replace both values from the model or the hero.
  m_CurrentHealth = MaxHealth;
  const int layer = object()->layer();
  if (layer == Layers::Enemy() || layer == Layers::People()) {
    if (auto* model = object()->GetComponent<EnemyModel>()) {
      m_enemyModel = engine::Handle<EnemyModel>(model);
      MaxHealth = m_CurrentHealth = model->enemy_HP;
    }
  } else if (layer == Layers::Police()) {
    PlayerData* pd = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
    if (!pd) pd = object()->GetComponent<PlayerData>();
    m_playerData = engine::Handle<PlayerData>(pd);
    if (pd && pd->HeroData1()) MaxHealth = m_CurrentHealth = static_cast<float>(pd->HeroData1()->hero_cur_HP);
  }
}

// Defence counts against enemy bullets, player bullets and enemy hand hits. Other kinds, partner
// bullets among them, return 0 and meet no defence. The part comes from the struck collider, the
// stats from the root it belongs to.
float DamageHandler::GetDef(const DamageInfo& damage) {
  const DamageType t = damage.Type();
  if (t != DamageType::EnemyBullet && t != DamageType::PlayerBullet && t != DamageType::EnemyHand) return 0;
  engine::Object* hit = damage.GetHit().object();
  if (!hit) return 0;
  const int layer = hit->layer();
  const bool head = hit->GetComponent<HitPoint>() != nullptr;
  const bool body = hit->GetComponent<BodyPoint>() != nullptr;
  if (layer == Layers::Enemy() || layer == Layers::People()) {
    engine::Object* root = ColliderCache::Instance().GetRoot(hit);
    EnemyModel* model = root ? root->GetComponent<EnemyModel>() : nullptr;
    if (!model) return 0;
    // A collider with neither marker counts as a limb, and the head marker wins if both are
    // present.
    return head ? model->Enemy_def_head() : body ? model->Enemy_def_body() : model->Enemy_def_limbs();
  }
  if (layer == Layers::Police()) {
    engine::Object* root = ColliderCache::Instance().GetRoot(hit);
    PlayerData* pd = root ? root->GetComponent<PlayerData>() : nullptr;
    HeroData* hero = pd ? pd->HeroData1() : nullptr;
    if (!hero) return 0;
    const float part = head ? hero->hero_cur_def_head : body ? hero->hero_cur_def_body : hero->hero_cur_def_limbs;
    return part * hero->hero_total_def;
  }
  return 0;
}

void DamageHandler::GetDamage(const DamageInfo& damage, BattleUtil::AttackStu& stu) {
  const float def = GetDef(damage);
  BattleUtil::Instance().GetAttackStu(damage, stu);
  // With attack 50, defence 20, weight 1.5 and crit 2 this gives 30 x 1.5 x 2 = 90, and a bullet
  // ends at 90 to 92. Defence above the attack still leaves 1 before the factors, so a hit is not
  // absorbed completely.
  float amount = std::max(stu.attack - def, 1.0f) * stu.attackWeight * stu.critDamage;
  if (IsBulletType(damage.Type())) amount += static_cast<float>(engine::Random::Range(0, 3));
  // The result is stored in the hit itself; Damage and DelaySend read it back through DamageF(),
  // so this must run before they do.
  damage.DamageF(amount);
}

void DamageHandler::Damage(const DamageInfo& damage) {
  engine::Object* hit = damage.GetHit().object();
  if (!hit) return;
  const int layer = hit->layer();
  auto& profile = PlayerDataManager::GetInstance();
  EnemyModel* model = m_enemyModel.get();
  if (layer == Layers::Police()) {
    if (profile.m_gameState == GS::E_God || profile.m_IsGameOver) return;
    // Crouching dodges the storm completely: the hit ends before any amount is worked out.
    if (damage.Type() == DamageType::ZombieStorm &&
        GlobalEventRegistry::Ask(EventName::ROLESTATE) == GameDefine::RoleActionType::E_Crouch)
      return;
  }
  // An enemy that is placed but not yet activated has m_loaded false and cannot be hurt;
  // ActiveEnemy sets the flag after filling its hit points.
  if (layer == Layers::Enemy() && model &&
      (model->m_enemyState == EnemyModel::E_ENEMY_STATE::Invincible || !model->m_loaded))
    return;
  // Keeps a body from dying twice, including the time between a last kill and the LASTBULLETEND
  // that finishes it.
  if (m_CurrentHealth <= 0) return;

  BattleUtil::AttackStu stu;
  GetDamage(damage, stu);

  if (layer == Layers::Police()) {
    PlayerData* pd = m_playerData.get();
    if (!pd) return;
    if (damage.Type() == DamageType::EnemyBullet) {
      engine::Handle<DamageHandler> self(this);
      TimerUtil::In(0.25, TimerUtil::Callback(EventOwner(this), "HitPlayerVoice", [self] {
        if (DamageHandler* h = self.get()) h->HitPlayerVoice();
      }));
    }
    // Starts from the hero's own value, not m_CurrentHealth, so a change made there since the last
    // hit is respected. Truncation rounds against the player: 100 - 33.5 leaves 66.
    const float hp = static_cast<float>(pd->Hero_CurHP());
    const std::int32_t next = static_cast<std::int32_t>(std::trunc(std::max(hp - damage.DamageF(), 0.0f)));
    m_CurrentHealth = static_cast<float>(next);
    pd->Hero_CurHP(next);
    GlobalEventRegistry::Send(EventName::UPDATEPROGRESS, static_cast<float>(next));
    if (auto* enemy = dynamic_cast<EnemyModel*>(damage.AttackSource()))
      GlobalEventRegistry::Send(EventName::ENEMYHITPLAYER, engine::Handle<engine::Object>(enemy->object()));
    return;
  }
  if (layer == Layers::People() && model) {
    const float next = std::max(model->Enemy_CurrentHp() - damage.DamageF(), 0.0f);
    model->Enemy_CurrentHp(next);
    m_CurrentHealth = next;
    // A hostage skips the hit events and the kill camera and dies at once.
    if (next <= 0) Die(stu.Iscrit, damage);
    return;
  }
  if (layer == Layers::Enemy() && model) {
    const float next = std::max(model->Enemy_CurrentHp() - damage.DamageF(), 0.0f);
    // Written before the last-kill test below, which counts enemies that still have hit points.
    model->Enemy_CurrentHp(next);
    m_CurrentHealth = next;
    MessageStu msg{engine::Handle<engine::Object>(object()), stu.Iscrit, hit->transform().position(), damage};
    if (next <= 0)
      if (Shooter* s = model->GetShooter()) s->ShowEffect(-1);
    bool last = false;
    if (next <= 0 && damage.Type() == DamageType::PlayerBullet) {
      // The kill camera plays only when one answers that it will; otherwise the
      // enemy dies at once (and the HUD, which ISLASTENMEY closes, stays).
      LastBulletCamera* camera = engine::Service<LastBulletCamera>();
      // The order matters: IsLastKill may close the HUD, so it is asked last, after the camera has
      // agreed to play.
      last = camera && camera->WillPlay() && IsLastKill(*model);
    }
    if (last) {
      if (engine::Object* item = damage.AttackItem())
        if (auto* r = item->GetComponent<engine::Renderer>()) r->SetEnabled(false);
      // Carries everything DelaySend needs, as the type the LASTBULLETEND handler unpacks. Until
      // that event comes, the enemy has zero hit points but Dead has not been called.
      GlobalEventRegistry::Send(EventName::BULLETTARGET, std::any(msg));
      GlobalEventRegistry::Send(EventName::LASTBULLET);
      GlobalEventRegistry::Send(EventName::FIREUP);
      GlobalEventRegistry::Send(EventName::ENEMYTARGET, engine::Handle<engine::Object>(object()));
    } else {
      DelaySend(msg);
    }
    return;
  }
  // Reached on other layers, or when an enemy or hostage has no model: the local pool shrinks, but
  // nothing is reported and Die is not called.
  m_CurrentHealth = std::max(m_CurrentHealth - damage.DamageF(), 0.0f);
}

void DamageHandler::DelaySend(const MessageStu& msg) {
  const DamageInfo& damage = msg.damage;
  if (damage.Type() == DamageType::PlayerBullet || damage.Type() == DamageType::PartnerBullet)
    if (engine::Object* item = damage.AttackItem())
      GlobalEventRegistry::SendTarget(item, EventName::SHOW_BULLETEFFECT, damage);
  if (engine::Object* enemy = msg.beAttacked.get())
    GlobalEventRegistry::SendTarget(enemy, EventName::PLAYERHITENEMY, msg.iscrit, damage.DamageF(), msg.hitPos);
  // Tests the current pool, not the message, so a hit that left hit points ends with its feedback.
  if (m_CurrentHealth <= 0) Die(msg.iscrit, damage);
}

void DamageHandler::Die(std::int32_t iscrit, const DamageInfo& damage) {
  if (EnemyModel* model = m_enemyModel.get()) model->Dead(iscrit, damage);
}

void DamageHandler::HitPlayerVoice() {
  auto* audio = object()->GetComponent<engine::AudioSource>();
  // The draw is 1 or 2. A 1 plays the closing sound and ends the chain; a 2 plays the other and
  // runs this again after 0.25 s, so one bullet can cause several cries.
  if (engine::Random::Range(1, 3) == 1) {
    AudioMusicManager::Play3DEffectByID("hit_player2", audio);
  } else {
    AudioMusicManager::Play3DEffectByID("hit_player1", audio);
    engine::Handle<DamageHandler> self(this);
    TimerUtil::In(0.25, TimerUtil::Callback(EventOwner(this), "HitPlayerVoice", [self] {
      if (DamageHandler* h = self.get()) h->HitPlayerVoice();
    }));
  }
}
