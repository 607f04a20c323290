/*
 * Carries out enemy attacks: a homing rocket, a lobbed bomb with a burning patch, a venom ball and
 * its pool, a hostage bomb and a hand strike. Flight and burning advance in Fly, Update and
 * FixedUpdate, while the blasts raised here leave as EXPLOSION_CREATE events addressed to one
 * object. The venom and hand classes are started by events they subscribe to in Awake, so Awake
 * must run before such an event is sent. Objects can be used again after removal, so delayed work
 * holds handles, and for the lobbed bomb also a throw number.
 */
#include "enemies/weapons/enemy_weapons.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/items/grenades.h"
#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/random.h"
#include "engine/world.h"
#include "enemies/enemy_model.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace {
constexpr std::int32_t kVenomSkillType = 14;
const glm::quat kNoTurn(1, 0, 0, 0);

// Turns a transform about one of its own axes.
void TurnAbout(engine::Transform& t, const glm::vec3& localAxis, float degrees) {
  // Multiplying on the right turns in the object's own frame; with the factors swapped the turn
  // would be about a world axis.
  t.SetRotation(t.rotation() * glm::angleAxis(glm::radians(degrees), localAxis));
}

// Folds an angle into -180 to 180: 350 becomes -10 and -270 becomes 90. fmod keeps the sign of its
// input, hence a correction on both sides.
float Signed180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

// ---- targets -----------------------------------------------------------------

EnemyTargets& EnemyTargets::Instance() { return engine::Slot<EnemyTargets>(); }

// An installed target function has the last word: if it returns null, the player is not tried
// instead. Callers must handle null.
engine::Object* EnemyTargets::Get(int kind) {
  if (auto& f = Instance().target) return f(kind);
  PlayerData* player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  return player ? player->object() : nullptr;
}

// ---- shrapnel ----------------------------------------------------------------

ShrapnelGun::ShrapnelGun() : RocketLauncher(Setup{{90, 90, 0}, {-0.085f, 0, 0.5f}, ResoucesLoading::SHRAPNEL_ENEMY}) {}

// Aims straight at the target, then turns the rocket off that line by the random kick; Fly later
// bends the path back. Kick 1 lifts it 40 degrees, kicks 2 and 3 turn it 10 degrees to either side
// and then lift it 30.
void Shrapnel::Fire(const glm::vec3& target) {
  AudioMusicManager::PlayEffectByID("fight_rocket");
  m_kick = engine::Random::Range(1, 4);
  ResoucesLoading::Instance()->RestParent(object());
  m_target = target;
  transform().LookAt(target);
  // The kick lifts the nose (a negative turn about the right axis points it up).
  const glm::vec3 right(1, 0, 0), up(0, 1, 0);
  if (m_kick == 1) {
    TurnAbout(transform(), right, -40);
  } else {
    TurnAbout(transform(), up, m_kick == 2 ? 10.0f : -10.0f);
    TurnAbout(transform(), right, -30);
  }
  // Uses the kicked direction, so it has to follow the turns.
  transform().Translate(transform().forward() * 0.5f);
  FindTail();
  if (RPGTail* tail = m_RPGTail.get()) tail->SetActivity(true);
  m_IsFire = true;
}

// Moves first, then tests the new position. The flight ends beyond m_CheckDistence from m_pos, on
// a ray hit nearer than 1 unit, or within 1 unit of the point given to Fire.
void Shrapnel::Fly(float dt) {
  transform().Translate(transform().forward() * kSpeed * dt);
  const glm::vec3 at = transform().position();
  const float out = glm::distance(at, m_pos);
  if (out > m_CheckDistence) {
    // Both explosion paths zero the homing clock, so a reused rocket gets its full aiming time
    // again.
    m_AimTimeCount = 0;
    Explode();
    return;
  }
  // Homing starts by distance but ends by time: 0.5 s at 10 units a second is about 5 units of
  // path, after which the last heading is kept. m_target stays the original point. With no aim
  // object the rocket turns to the world origin.
  if (out > m_ChangeDis && m_AimTimeCount < m_AimTime) {
    m_AimTimeCount += dt;
    engine::Object* aim = EnemyTargets::Get(2);
    transform().LookAt(aim ? aim->transform().position() : glm::vec3(0));
  }
  const auto hit = GetTargetByRay();
  if ((hit && glm::distance(*hit, at) < kNearShrapnel) || glm::distance(at, m_target) < kNearShrapnel) {
    m_AimTimeCount = 0;
    Explode();
  }
}

// ---- fire bomb ---------------------------------------------------------------

void FireBomb::Awake() {
  if (!object()->children().empty()) m_fireBombbullet = engine::Handle<engine::Object>(object()->children().front());
}

// Must come before ThrowFireBomb, since it sets the damage type, item and flight time that the
// throw and the burn use. It also shows the bomb child again, which DoExplosion hides.
bool FireBomb::initFireBomb(engine::Object* hand, DamageType type, const ItemUseData& item, float flyTime) {
  if (engine::Object* bomb = m_fireBombbullet.get()) bomb->SetActive(true);
  m_damageType = type;
  m_itemData = item;
  lobTime = flyTime;
  if (!rightHand.get()) rightHand = engine::Handle<engine::Object>(hand);
  if (engine::Object* h = rightHand.get()) {
    object()->SetParent(h, false);
    transform().SetLocalPosition(glm::vec3(0));
  }
  m_IsThrow = false;
  GlobalEventRegistry::Send("UIWaitEvent", 36);
  return true;
}

void FireBomb::ThrowFireBomb(const glm::vec3& target) {
  ResoucesLoading::Instance()->RestParent(object());
  AudioMusicManager::PlayEffectByID("fight_grenade_fly");
  m_IsThrow = true;
  m_targetPosition = target;
  // The callbacks keep the number of the throw that made them. One left over from an earlier throw
  // finds a different number and does nothing; the handle alone could not tell, because a reused
  // bomb is still the same object.
  const std::uint64_t throwNo = ++m_throw;
  engine::Handle<FireBomb> self(this);
  LobTo(*object(), m_fireBombbullet.get(), target, lobHeight, lobTime, [self, throwNo] {
    if (FireBomb* b = self.get(); b && b->m_throw == throwNo) b->CleanUp();
  });
}

// Runs when the lob ends and picks the delay before DoExplosion. A type not listed only logs, and
// the timer still starts with the value m_explodeTime already holds.
void FireBomb::CleanUp() {
  switch (m_damageType) {
    case DamageType::EnemyExplosion:
    case DamageType::EnemyFireGround:
      m_explodeTime = 0.01f;
      break;
    case DamageType::PlayerExplosion:
      m_explodeTime = 0.1f;
      break;
    default:
      LogSystem::Logger::LogWarning("not SetOwner");
      break;
  }
  const std::uint64_t throwNo = m_throw;
  engine::Handle<FireBomb> self(this);
  TimerUtil::In(m_explodeTime, TimerUtil::Callback(EventOwner(this), "DoExplosion", [self, throwNo] {
    if (FireBomb* b = self.get(); b && b->m_throw == throwNo) b->DoExplosion();
  }));
}

void FireBomb::DoExplosion() {
  if (m_damageType == DamageType::PlayerExplosion) {
    GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
    GlobalEventRegistry::Send(EventName::GRENADERBOOM);
  } else if (m_damageType != DamageType::EnemyFireGround) {
    LogSystem::Logger::LogWarning("not SetOwner");
  }
  // Keeps at most one patch per bomb; overwriting the handle alone would leave the old patch with
  // nothing here to remove it.
  if (engine::Object* old = m_FireFround.get()) ResoucesLoading::Instance()->Remove(old);
  m_FireFround = engine::Handle<engine::Object>(
      ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMYFIREGROUND, m_targetPosition, kNoTurn));
  m_burn.Start(m_itemData.Shot_time());
  // Only the child is hidden, because the bomb's own FixedUpdate still has to run the burn clock.
  if (engine::Object* bomb = m_fireBombbullet.get()) bomb->SetActive(false);
}

void FireBomb::FixedUpdate() {
  const auto dt = static_cast<float>(engine::Time::fixedDeltaTime());
  switch (m_burn.Advance(dt, m_itemData.Shot_time(), m_itemData.Shot_gap())) {
    case BurnClock::Step::Ended: {
      // The pointer is taken before the handle is cleared, so the patch can still be removed
      // below.
      engine::Object* patch = m_FireFround.get();
      m_FireFround = nullptr;
      ResoucesLoading::Instance()->Remove(object());
      if (patch) ResoucesLoading::Instance()->Remove(patch);
      break;
    }
    case BurnClock::Step::Tick:
      if (engine::Object* patch = m_FireFround.get())
        GlobalEventRegistry::SendTarget(patch, EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
      break;
    default:
      break;
  }
}

// ---- venom -------------------------------------------------------------------

void PathHandle::Awake() {
  m_subscriptions += GlobalEventRegistry::SubscribeTarget(
                          object(), EventName::DOPATHHANDLE, EventOwner(this), MethodTag("DoParabolicMove"),
                          [this](const PathHandleinfo& info, const ArgCallback& cb, const std::any& arg) { DoParabolicMove(info, cb, arg); });
}

// The distance stored here scales the pitch in Update. A second call in mid-flight replaces the
// first, whose callback then never runs.
void PathHandle::DoParabolicMove(const PathHandleinfo& info, const ArgCallback& callback, const std::any& argument) {
  AudioMusicManager::PlayEffectByID("Zombie_Throw_Att1");
  m_info = info;
  m_callback = callback;
  m_argument = argument;
  m_startDistance = glm::distance(transform().position(), info.m_target);
  m_flying = true;
}

// Aims at the target anew each frame, then lifts the nose in proportion to the distance left,
// which bends the path into an arc. For a level target the pitch is -25 degrees at the start and 0
// - 0.5 * 25 = -12.5 at half the distance.
void PathHandle::Update() {
  if (!m_flying) return;
  const glm::vec3 target = m_info.m_target;
  const float distance = glm::distance(transform().position(), target);
  transform().LookAt(target);
  const float k = m_startDistance > 0 ? std::min(1.0f, distance / m_startDistance) : 0.0f;
  const glm::vec3 e = transform().eulerAngles();
  // The signed angle matters: 350 means 10 degrees up and gives -10 - 25 = -35 at full distance,
  // while the raw 325 would clamp to 42 and point the nose down.
  const float pitch = std::clamp(Signed180(e.x) - k * 25.0f, -42.0f, 42.0f);
  transform().SetEulerAngles({pitch, e.y, e.z});
  // Judged before the step, so the arriving frame still moves, by no more than the distance left.
  const bool last = distance < kArrive;
  const float step = std::min(m_info.m_speed * static_cast<float>(engine::Time::deltaTime()), distance);
  transform().Translate(transform().forward() * step);
  if (!last) return;
  m_flying = false;
  // Flag and callback are cleared before the call, so the callback finds the ball at rest; the
  // ball is removed only afterwards.
  const ArgCallback callback = std::move(m_callback);
  m_callback = nullptr;
  if (callback) callback(m_argument);
  ResoucesLoading::Instance()->Remove(object());
}

// Tries the three columns in order. If skill_1 is "-1" and skill_2 names a skill of type 14,
// skill_2 becomes the item id and skill_3 is not read. Without a match the id stays "-1"; the
// other values are fixed.
ItemUseData CreateZombieBomb::VenomItem(const std::string& enemyAiId) {
  config::CSVReader& ai = config::ConfigManager::GetCsvData("enemyAI");
  config::CSVReader& skills = config::ConfigManager::GetCsvData("boss_skill");
  std::string id = "-1";
  for (const char* column : {"skill_1", "skill_2", "skill_3"}) {
    const std::string skill = ai.getById(enemyAiId, column).value_or("-1");
    if (skill != "-1" && skills.getIntById(skill, "skill_type") == kVenomSkillType) {
      id = skill;
      break;
    }
  }
  ItemUseData item;
  item.Item_ID(id);
  item.Shot_gap(0.5f);
  item.Shot_time(5);
  item.Item_range(100);
  item.Item_damage_lower(0);
  item.Item_damage_upper(0);
  item.Item_type(10);
  return item;
}

void CreateZombieBomb::CreateBomb(const BombInfo& info) {
  engine::Object* pool = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMYZOMBIEBOMB, info.m_target, kNoTurn);
  if (!pool) return;
  const ItemUseData item = VenomItem(info.m_ID);
  GlobalEventRegistry::SendTarget(pool, EventName::ZOMBIEEXPLOSION_CREATE, info.m_target, DamageType::ZombieExplosion,
                                  item);
}

void ZombieBomb::Awake() {
  m_subscriptions += GlobalEventRegistry::SubscribeTarget(object(), EventName::ZOMBIEEXPLOSION_CREATE, EventOwner(this),
                                                          MethodTag("CreateZombieBomb"),
                                                          [this](glm::vec3 p, DamageType t, const ItemUseData& item) {
                                                            CreateZombieBomb(p, t, item);
                                                          });
}

// The position is set before the blast is sent, so the explosion starts from the new place.
void ZombieBomb::CreateZombieBomb(const glm::vec3& position, DamageType type, const ItemUseData& item) {
  transform().SetPosition(position);
  m_damageType = type;
  m_itemData = item;
  GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
  AudioMusicManager::PlayEffectByID(engine::Random::Range(0, 2) == 0 ? "Zombie_Bomb_Dead1" : "Zombie_Bomb_Dead2");
  engine::Handle<engine::Object> self(object());
  TimerUtil::In(kLife, TimerUtil::Callback(EventOwner(this), "RemoveZombieBomb", [self] {
    if (engine::Object* o = self.get()) ResoucesLoading::Instance()->Remove(o);
  }));
}

// ---- hostage bomb ------------------------------------------------------------

void BombModel::Awake() { m_falsh = engine::Handle<engine::Object>(object()->FindChild("Flash")); }

// A bomb enabled again after flashing starts dark.
void BombModel::OnEnable() {
  if (engine::Object* flash = m_falsh.get()) flash->SetActive(false);
}

void BombModel::SetModel(EnemyModel* hostage) { m_enemyModel = engine::Handle<EnemyModel>(hostage); }

void BombModel::OpenFlash() {
  if (engine::Object* flash = m_falsh.get()) flash->SetActive(true);
}

void BombModel::OpenExplode() {
  if (engine::Object* flash = m_falsh.get()) flash->SetActive(false);
  ItemUseData item;
  item.Item_type(5);
  item.Item_range(100);
  item.Item_damage_lower(1000000);
  item.Item_damage_upper(1000000);
  GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, DamageType::AllExplosion, item);
  GlobalEventRegistry::Send(EventName::NO_REBORN);
  // A copy, so a later SetModel cannot change which hostage the failure event names.
  engine::Handle<EnemyModel> hostage = m_enemyModel;
  TimerUtil::In(kFailDelay, TimerUtil::Callback(EventOwner(this), "BombFail", [hostage] {
    GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, hostage);
  }));
}

// ---- melee -------------------------------------------------------------------

void HandAttack::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::HAND_ATTACK, EventOwner(this), MethodTag("SetDmp"),
                                           [this](const std::any& model) { SetDmp(model); });
}

// any_cast matches exact types, so only a Handle<EnemyModel> or a plain EnemyModel* is recognised.
// Anything else leaves the source null, and the strike still goes out.
void HandAttack::SetDmp(const std::any& model) {
  engine::Component* source = nullptr;
  if (const auto* h = std::any_cast<engine::Handle<EnemyModel>>(&model)) source = h->get();
  else if (const auto* p = std::any_cast<EnemyModel*>(&model)) source = *p;
  m_attackSource = engine::Handle<engine::Component>(source);
  const DamageInfo damage(source, DamageType::EnemyHand, object(), 0);
  BattleUtil::Instance().AttackOneScope(damage, 3, Layers::Mask::Players(), 0.01f);
}

void RegisterEnemyWeaponComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ShrapnelGun>("ShrapnelGun");
  ComponentRegistry::Register<Shrapnel>("Shrapnel");
  ComponentRegistry::Register<FireBomb>("FireBomb");
  ComponentRegistry::Register<PathHandle>("PathHandle");
  ComponentRegistry::Register<CreateZombieBomb>("CreateZombieBomb");
  ComponentRegistry::Register<ZombieBomb>("ZombieBomb");
  ComponentRegistry::Register<BombModel>("BombModel");
  ComponentRegistry::Register<HandAttack>("HandAttack");
}
