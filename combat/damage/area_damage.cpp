/*
 * Turns hits and blasts into lost health for breakable objects, and into burns. The parts talk
 * through events aimed at one object: Explosion waits for EXPLOSION_CREATE and passes the blast to
 * BattleUtil, while SimpleDamage and the cover pieces lose health on DAMAGE. A crate that breaks
 * sends EXPLOSION_CREATE to its own object, so an Explosion sitting there goes off. DebufDamage
 * answers a zombie blast with repeated DAMAGE events to its own object, timed by BurnClock.
 * NEWLEVEL brings crates and covers back at full health.
 */
#include "combat/damage/area_damage.h"

#include <algorithm>

#include "combat/scene_names.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace {
constexpr float kEffectLife = 5.0f;
constexpr std::string_view kStoneBarrier = "barrier_shiTou";

// An object without a parent gives an empty name, which matches none of the cover names compared
// below.
std::string ParentName(const engine::Object& o) { return o.parent() ? o.parent()->name() : std::string(); }

// The level's factor on the player's blasts; a missing cell counts as 1.
float ItemsMultiply() {
  combat::Services& s = combat::Services::Instance();
  const float m = s.LevelData().getFloatById(s.LevelId(), "items_multiply");
  return m > 0 ? m : 1.0f;
}
}  // namespace

float BreakableDamage(const DamageInfo& damage) {
  BattleUtil::AttackStu stu;
  BattleUtil::Instance().GetAttackStu(damage, stu);
  // Attack counts as at least 1, so a weak hit still scales with weight and crit. Attack 20,
  // weight 1.5 and crit 2 give 60, plus a small random whole number.
  return std::max(stu.attack, 1.0f) * stu.attackWeight * stu.critDamage +
         static_cast<float>(engine::Random::Range(0, 5));
}

// ---- Explosion ---------------------------------------------------------------

void Explosion::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::EXPLOSION_CREATE, EventOwner(this), MethodTag("Create"),
                                           [this](DamageType t, const ItemUseData& item) { Create(t, item); });
}

// Stores the blast in the fields first, because DoExplode takes no arguments and reads them.
// Damage is drawn once per blast, so every target gets the same base value: a draw of 40 with a
// factor of 1.5 makes 60.
void Explosion::Create(DamageType type, const ItemUseData& item) {
  m_ExplosionType = type;
  m_itemData = item;
  m_Radius = item.Item_range();
  m_damageF = engine::Random::Range(item.Item_damage_lower(), item.Item_damage_upper()) * item.AddFactor();
  DoExplode();
}

// An empty name means no effect, and then no sound either, since DoExplode plays the sound on the
// effect's audio source.
std::string Explosion::EffectOf(std::int32_t itemType) {
  switch (itemType) {
    case 1:
    case 5:
      return ResoucesLoading::OIL_BOMB;
    case 9:
      return ResoucesLoading::AVATAR_BOMBEFFECT;
    case 8:
    case 10:
      return {};
    default:
      return ResoucesLoading::RPG_BOMB;
  }
}

// Chooses the layers a blast can reach by who caused it. Oil reaches the enemy layer alone; a type
// not listed falls back to what stops bullets.
std::uint32_t Explosion::MaskOf(DamageType type) {
  switch (type) {
    case DamageType::EnemyExplosion:
      return Layers::Mask::EnemyBlockers();
    case DamageType::PlayerExplosion:
      return Layers::Mask::PlayerBlockers();
    case DamageType::OilExplosion:
      return Layers::Bit(Layers::Enemy());
    case DamageType::AllExplosion:
      return Layers::Bit(Layers::Enemy()) | Layers::Bit(Layers::Police()) | Layers::Bit(Layers::People());
    case DamageType::ZombieExplosion:
      return Layers::Bit(Layers::Police()) | Layers::Bit(Layers::People());
    default:
      return Layers::Mask::BulletBlockers();
  }
}

void Explosion::DoExplode() {
  engine::Object* effect = nullptr;
  const std::string name = EffectOf(m_itemData.Item_type());
  if (!name.empty()) {
    effect = ResoucesLoading::Instance()->Instantiate(name, transform().position(), transform().rotation());
    if (effect) {
      effect->transform().SetLocalRotation(m_rotation);
      // The timer holds a handle, not the pointer, because the effect may be gone before the five
      // seconds are over.
      engine::Handle<engine::Object> h(effect);
      TimerUtil::In(kEffectLife, TimerUtil::Callback(EventOwner(effect), "Disapear", [h] {
        if (engine::Object* e = h.get()) ResoucesLoading::Instance()->Remove(e);
      }));
    }
  }
  // Create draws the damage afresh for each blast, so the level's factor does not build up from
  // one blast to the next.
  if (m_ExplosionType == DamageType::PlayerExplosion) m_damageF *= ItemsMultiply();
  const DamageInfo damage(this, m_ExplosionType, object(), m_damageF);
  const ItemUseData item = m_itemData;  // a hit may blow up another item on this object
  BattleUtil::Instance().AttackMulti(damage, m_Radius, MaskOf(m_ExplosionType), item);
  if (effect) AudioMusicManager::PlayEffectByID("fight_bomb", effect->GetComponent<engine::AudioSource>(), 0, false);
}

// ---- SimpleDamage ------------------------------------------------------------

void SimpleDamage::Reflect(engine::Fields& f) { f.Field("m_itemId", m_itemId); }

void SimpleDamage::Awake() {
  // Kept as handles for Die, which switches them off, and ResetBlidage, which switches them on
  // again; a renderer destroyed in between is skipped.
  for (engine::Renderer* r : object()->GetComponentsInChildren<engine::Renderer>(true)) m_renders.emplace_back(r);
  m_itemData.LoadDataById(m_itemId);
  m_MaxHealth = m_CurrentHealth = m_itemData.Item_HP();
  ColliderCache::Instance().Add(object(), object());
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::DAMAGE, EventOwner(this), MethodTag("Damage"),
                                           [this](const DamageInfo& d) { Damage(d); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::NEWLEVEL, EventOwner(this), MethodTag("ResetBlidage"),
                                                    [this] { ResetBlidage(); });
}

void SimpleDamage::Damage(const DamageInfo& damage) {
  // Oil blasts are ignored. A breaking crate sends out that very type, so it neither hits itself
  // nor sets off its neighbours.
  if (damage.Type() == DamageType::OilExplosion || isDie()) return;
  const float amount = BreakableDamage(damage);
  if (amount > 0) m_CurrentHealth = std::max(m_CurrentHealth - amount, 0.0f);
  if (m_CurrentHealth <= 0) Die(1);
}

void SimpleDamage::Die(std::int32_t /*iscrit*/) {
  if (!object()->activeInHierarchy() || !enabled()) return;
  // Only objects on the crate layer are counted and explode; others just vanish.
  if (object()->layer() == Layers::Crate()) {
    if (combat::BattleStatistics* stats = combat::Services::Instance().statistics) stats->addCrateCount(1);
    const ItemUseData item = m_itemData;
    GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, DamageType::OilExplosion, item);
  }
  // The object itself stays active and only its renderers and collider go off, which ResetBlidage
  // can undo.
  for (auto& r : m_renders)
    if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(false);
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
}

void SimpleDamage::ResetBlidage() {
  m_CurrentHealth = m_MaxHealth;
  for (auto& r : m_renders)
    if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(true);
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(true);
  object()->SetActive(true);
}

// ---- cover pieces ------------------------------------------------------------

void BlindageHP::Reflect(engine::Fields& f) { f.Field("m_maxHp", m_maxHp); }

void BlindageHP::Awake() {
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::NEWLEVEL, EventOwner(this), MethodTag("ResetBlidage"),
                                                    [this] { ResetBlidage(); });
}

void BlindageHP::ResetBlidage() {
  combat::Services& s = combat::Services::Instance();
  // The parent's name decides whose health value of the level applies. Under any other parent the
  // value already in m_maxHp stays.
  const std::string parent = ParentName(*object());
  if (parent == scene_names::kPlayerCoverParent) m_maxHp = s.LevelData().getFloatById(s.LevelId(), "player_blindageHP");
  else if (parent == scene_names::kEnemyCoverParent) m_maxHp = s.LevelData().getFloatById(s.LevelId(), "enemy_blindageHP");
  // Each piece gets the full value, not a share of it: 300 for a cover means 300 for every piece.
  // Broken pieces were set inactive, so they are switched on again here.
  for (BlindageDamage* piece : object()->GetComponentsInChildren<BlindageDamage>(true)) {
    piece->object()->SetActive(true);
    piece->MaxHp(m_maxHp);
    piece->CurrentHp(m_maxHp);
  }
}

// Works one way only: breaking break_1 takes break_2 with it, but breaking break_2 leaves break_1
// standing.
std::string PartnerPieceOf(const std::string& pieceName) {
  if (pieceName == "break_1") return "break_2";
  if (pieceName == "break_3") return "break_4";
  if (pieceName == "break_5") return "break_6";
  return {};
}

// Stone covers give way to enemy bullets only. Other covers take the player's bullets and, if
// partnerChips is set, the partner's. Blasts chip neither kind.
bool PieceTakes(DamageType type, const std::string& coverName, bool partnerChips) {
  const bool stone = coverName == kStoneBarrier;
  switch (type) {
    case DamageType::PlayerBullet:
      return !stone;
    case DamageType::PartnerBullet:
      return partnerChips && !stone;
    case DamageType::EnemyBullet:
      return stone;
    default:
      return false;
  }
}

void BreakPiece(engine::Object& piece, engine::Object* smoke, engine::AudioSource* audio) {
  AudioMusicManager::Play3DEffectByID("fight_stone_broken", audio);
  GlobalEventRegistry::Send("GUIDE_START", 13);
  if (smoke)
    for (engine::ParticleSystem* p : smoke->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Play();
  piece.SetActive(false);
  const std::string partner = PartnerPieceOf(piece.name());
  if (partner.empty() || !piece.parent()) return;
  // The partner goes without smoke or sound of its own, and its health is not changed.
  if (engine::Object* other = piece.parent()->FindChild(partner)) other->SetActive(false);
}

void BlindageDamage::Awake() {
  ColliderCache::Instance().Add(object(), object());
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::DAMAGE, EventOwner(this), MethodTag("Damage"),
                                           [this](const DamageInfo& d) { Damage(d); });
}

void BlindageDamage::Start() {
  engine::Object* parent = object()->parent();
  if (!parent) return;
  // Gives the piece its health before the first NEWLEVEL; after that BlindageHP sets it.
  if (auto* hp = parent->GetComponent<BlindageHP>()) m_maxHp = m_currentHp = hp->MaxHp();
  // The smoke hangs beside the piece under the same parent, so it can go on playing when the piece
  // is switched off.
  m_boomEffect = engine::Handle<engine::Object>(parent->FindChild("ef_yanti_posui"));
}

void BlindageDamage::Damage(const DamageInfo& damage) {
  // A piece already broken takes no more hits, so its sound, smoke and guide event come once per
  // break.
  if (m_currentHp <= 0) return;
  if (!PieceTakes(damage.Type(), ParentName(*object()), /*partnerChips=*/true)) return;
  // The player's bullet shows its impact through the attacker's side of the formula.
  m_currentHp -= BreakableDamage(damage);
  if (m_currentHp > 0) return;
  engine::Object* parent = object()->parent();
  BreakPiece(*object(), m_boomEffect.get(), parent ? parent->GetComponentInParent<engine::AudioSource>() : nullptr);
}

// ---- DebufDamage -------------------------------------------------------------

void DebufDamage::Awake() {
  m_subscriptions += GlobalEventRegistry::SubscribeTarget(object(), EventName::DEBUFF_CREATE, EventOwner(this),
                                                          MethodTag("CreateDebuff"),
                                                          [this](const DamageInfo& d, const ItemUseData& item) { CreateDebuff(d, item); });
}

void DebufDamage::CreateDebuff(const DamageInfo& damage, const ItemUseData& item) {
  if (damage.Type() != DamageType::ZombieExplosion) return;
  m_itemData = item;
  const float burn = config::ConfigManager::GetCsvData("boss_skill").getFloatById(item.Item_ID(), "param_3");
  // Both limits get the same burn value, so a draw between them has only one result.
  m_itemData.Item_damage_lower(burn);
  m_itemData.Item_damage_upper(burn);
  m_burn.Start(m_itemData.Shot_time());
  m_damage = damage;  // a copy: the blast's record goes on to other targets
  m_damage.DamageF(engine::Random::Range(burn, burn));
}

// Says what one step of the burn does. The gap is a minimum: with a gap of 0.5 and steps of 0.25,
// a tick is followed by two waits and the next tick comes on the third step, 0.75 seconds later.
BurnClock::Step BurnClock::Advance(float dt, float time, float gap) {
  if (!burning) return Step::Idle;
  if (total <= 0) {
    // Refills the time and stops, so Ended is returned once and later steps are Idle. This last
    // step brings no tick.
    total = time;
    burning = false;
    return Step::Ended;
  }
  total -= dt;
  if (check > 0) {
    check -= dt;
    return Step::Wait;
  }
  check = gap;
  return Step::Tick;
}

void DebufDamage::FixedUpdate() {
  // Counted in fixed steps, so the number of ticks does not depend on the frame rate.
  const auto dt = static_cast<float>(engine::Time::fixedDeltaTime());
  if (m_burn.Advance(dt, m_itemData.Shot_time(), m_itemData.Shot_gap()) != BurnClock::Step::Tick) return;
  // Each tick is a fresh copy: the handler writes its final amount into what it is handed.
  const DamageInfo tick = m_damage;
  // Sent to this object, so whichever component here listens for DAMAGE takes the burn like an
  // ordinary hit.
  GlobalEventRegistry::SendTarget(object(), EventName::DAMAGE, tick);
}
