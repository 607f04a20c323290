/*
 * Carries one enemy body through its lives: it gathers the body's parts, loads a row of the enemy
 * table, arms the hand, and turns a death into physics, events and a delayed removal. Awake
 * collects handles before the row is known; InitBody or SetData then fills in a particular enemy,
 * and SetData can run again on the same body, so it also clears what the last life left. Dead and
 * SelfDead both set m_dead and pass through BasicDead. The counter m_life ties delayed calls to
 * the life that scheduled them. Other systems are reached by global events, by events on the
 * body's own object, and by services that may be absent.
 */
#include "enemies/enemy_model.h"

#include <charconv>

#include "combat/physics/collider_cache.h"
#include "combat/player/gun_markers.h"
#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/shooting/shooting.h"
#include "config/config_manager.h"
#include "engine/anim/animator.h"
#include "enemies/animator_common.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/audio.h"
#include "engine/nav/nav.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/layers.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "framework/time/timer_util.h"

namespace {
config::CSVReader& Table(const char* name) { return config::ConfigManager::GetCsvData(name); }
// A missing row or cell becomes "-1", the value the rest of the code tests for "none", as with a
// weapon id or a gun model.
std::string Text(const char* table, const std::string& id, const char* column) {
  return Table(table).getById(id, column).value_or("-1");
}
}  // namespace

EnemyModel::EnemyModel() = default;
EnemyModel::~EnemyModel() = default;

void EnemyModel::Awake() {
  auto& cache = ColliderCache::Instance();
  // Hit colliders of enemies and of hostages belong to the body.
  for (engine::Collider* c : object()->GetComponentsInChildren<engine::Collider>(true)) {
    const int layer = c->object()->layer();
    if (layer == Layers::Enemy() || layer == Layers::People()) cache.Add(c->object(), object());
  }
  m_Audio = object()->GetComponent<engine::AudioSource>();
  if (auto* h = object()->GetComponentInChildren<HitPoint>(true)) m_hitPoint = engine::Handle<engine::Object>(h->object());
  for (BodyPoint* b : object()->GetComponentsInChildren<BodyPoint>(true)) m_bodys.emplace_back(b->object());
  if (engine::Object* body = object()->FindChild("body")) m_body = engine::Handle<engine::Object>(body);
  if (auto* hand = object()->GetComponentInChildren<RightHand>(true)) {
    m_rhand = engine::Handle<engine::Object>(hand->object());
    if (engine::Object* fx = engine::Resources::Instantiate("effect/ef_gunfire", hand->object())) {
      fx->transform().SetLocalPosition({0, -0.679f, 0.09f});
      fx->transform().SetLocalEulerAngles({90, 0, 0});
      fx->transform().SetLocalScale({1, 1, 1});
    }
    m_laserOwner = hand->object()->GetComponentInChildren<LaserOwer>(true);
    // Both lookups come after the gunfire effect is put under the hand, so they search that effect
    // as well.
    m_MuzzleFlashOwer = hand->object()->GetComponentInChildren<MuzzleFlashOwer>(true);
  }
  m_shooter = object()->GetComponentInChildren<Shooter>(true);
  if (engine::Object* hand = m_rhand.get())
    if (engine::Object* rpg = engine::Resources::Instantiate("items/RPG_Gun", hand->transform().position(),
                                                             hand->transform().rotation(), hand)) {
      // The enemy type is not known yet, so a body with a hand gets the launcher hidden;
      // CreateWeapon shows it for the RPG and COWBOY types.
      rpg->SetActive(false);
      m_rpgGun = rpg->GetComponent<RPGGun>();
    }
  if (auto* animator = object()->GetComponentInChildren<engine::Animator>(true)) {
    animator->SetEnabled(false);
    m_animator = animator;
  }
  m_navMeshAgent = object()->GetComponentInChildren<engine::NavMeshAgent>(true);
  for (engine::Rigidbody* r : object()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    r->isKinematic = true;
    m_rigibodys.emplace_back(r);
    // Kept in step with m_rigibodys, one pose per rigidbody at the same index, and taken before a
    // ragdoll can move the parts. SetData pairs the two lists by index to undo a death.
    m_restPoses.emplace_back(r->transform().localPosition(), r->transform().localRotation());
  }
  if (Layers::Enemy() >= 0) object()->SetLayer(Layers::Enemy());
  // Holds only until InitEnemyData puts in the health from the table.
  enemy_HP = enemy_CurrentHp = 100;
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::ENEMY_HIT_EFFECT, EventOwner(this), MethodTag("HitEffect"),
                                           [this](engine::Handle<engine::Object> hit) { HitEffect(hit.get()); });
}

void EnemyModel::Start() {
  // Lets SetData tell a first life from a later one: before Start it leaves the name plate to this
  // method, afterwards it asks for the plate itself.
  m_started = true;
  if (EnemyMarkers* markers = engine::Service<EnemyMarkers>()) markers->NameCreate(*this);
}

// Loads the enemy first because the animator controller is chosen by enemy_type. The animator
// stays disabled until Resume; if it sits on a child object, that child is hidden too. Without an
// animator the data and weapon are still set up.
void EnemyModel::InitBody(const std::string& enemyId) {
  CreateEnemy(enemyId);
  engine::Animator* animator = m_animator.get();
  if (!animator) return;
  animator->SetController(AnimatorCommon::Instance().GetAnimator(enemy_type));
  animator->SetEnabled(false);
  if (animator->object() != object()) animator->object()->SetActive(false);
}

// SetData must run first: the alert and the weapon are both chosen from the enemy type and weapon
// data it loads.
void EnemyModel::CreateEnemy(const std::string& enemyId) {
  SetData(enemyId);
  // The melee strike of the tree's hand-attack task lands through it.
  if (!GetComponent<HandAttack>()) object()->AddComponent<HandAttack>();
  CreateAlert();
  CreateWeapon();
}

// Starts a new life on a fresh or reused body. Raising m_life first makes delayed calls left from
// the previous life do nothing, so an old Disappear cannot move the new enemy away.
void EnemyModel::SetData(const std::string& enemyId) {
  ++m_life;
  enemy_ID = enemyId;
  m_enemyState = E_ENEMY_STATE::Normal;
  m_dead = false;
  m_loaded = false;
  m_IsEscaped = false;
  for (size_t i = 0; i < m_rigibodys.size() && i < m_restPoses.size(); ++i)
    if (engine::Rigidbody* rb = m_rigibodys[i].get()) {
      // Ends the ragdoll of the last death: physics lets go of the part before it is put back. The
      // poses are local, so this works wherever the body now stands.
      rb->isKinematic = true;
      rb->velocity = rb->angularVelocity = glm::vec3(0);
      rb->transform().SetLocalPosition(m_restPoses[i].first);
      rb->transform().SetLocalRotation(m_restPoses[i].second);
    }
  m_arrived = m_killed = m_guidfire = "-1";
  m_guideKilled = m_guidBlood1_guide = -1;
  m_guidBlood1 = -1;
  ActiveEffect(false);
  // The steps below depend on this row: enemy_type selects the cowboy and UAV branches, and
  // drop_ID feeds the drop roll.
  InitEnemyData();
  if (enemy_type == COWBOY) SetCowBoyWeaponPos();
  SetDropItem();
  SetDropLuckyBag();
  if (enemy_type == UAV) {
    // A copy that is still alive is kept, so repeated lives do not pile up effects. It waits
    // hidden until BasicDead shows it.
    if (!m_ef_expolsion.get())
      if (engine::Object* head = m_hitPoint.get())
        if (engine::Object* fx = engine::Resources::Instantiate("effect/ef_m009_uav_idle", head)) {
          fx->SetActive(false);
          fx->transform().SetLocalPosition(glm::vec3(0));
          fx->transform().SetLocalScale(glm::vec3(1));
          m_ef_expolsion = engine::Handle<engine::Object>(fx);
        }
  } else if (engine::NavMeshAgent* agent = m_navMeshAgent.get()) {
    // Stays off until Resume turns it on. The UAV type is left out here just as it is in Stop and
    // Resume.
    agent->SetEnabled(false);
  }
  // A reused body shows its name plate again.
  if (m_started)
    if (EnemyMarkers* markers = engine::Service<EnemyMarkers>()) markers->NameCreate(*this);
  if (Shooter* s = m_shooter.get()) s->ShowEffect(1);
  // Sent last, so listeners on the body find the new row, full health and drops already in place.
  GlobalEventRegistry::SendTarget(object(), EventName::RESURGENCE);
}

void EnemyModel::InitEnemyData() {
  const std::string& id = enemy_ID;
  config::CSVReader& enemy = Table("enemy");
  enemy_model = Text("enemy", id, "enemy_model");
  enemy_type = enemy.getIntById(id, "enemy_type");
  enemy_name = Text("enemy", id, "enemy_name");
  enemy_LV = Text("enemy", id, "enemy_LV");
  enemy_HP = enemy.getFloatById(id, "enemy_HP");
  enemy_CurrentHp = enemy_HP;
  enemy_def = enemy.getFloatById(id, "enemy_def");
  enemy_speed = enemy.getFloatById(id, "enemy_speed");
  enemy_atk = enemy.getFloatById(id, "enemy_atk");
  enemyAI_ID = Text("enemy", id, "enemyAI_ID");
  item_power = enemy.getFloatById(id, "item_power");
  drop_ID = Text("enemy", id, "drop_ID");
  config::CSVReader& defense = Table("defense");
  def_head = defense.getFloatById("1", "def_head");
  def_body = defense.getFloatById("1", "def_body");
  def_limbs = defense.getFloatById("1", "def_limbs");
  // A reused body may have served another row: the defence is computed again.
  m_defHead = m_defBody = m_defLimbs = 0;
  const std::string weapon = Text("enemy", id, "wpn_all_ID");
  // wpn_all_ID still holds the previous life's weapon at this point, so the data is rebuilt only
  // when the weapon differs or none was loaded. Assigning the new id before this test would keep
  // stale data.
  if (!m_weaponData || weapon != wpn_all_ID) {
    m_weaponData = std::make_unique<WeaponData>();
    m_weaponData->LoadDataById(weapon);
  }
  wpn_all_ID = weapon;
  if (Shooter* s = m_shooter.get()) s->SetWeaponData(this);
  // The item's damage bounds grow with the enemy's item power.
  m_itemData = ItemUseData();
  m_itemData.LoadDataById(Text("enemy", id, "item_ID"));
  // Starting from a fresh ItemUseData keeps the factor from building up over several lives. With
  // an item_power of 1.5, bounds of 10 and 20 become 15 and 30.
  m_itemData.Item_damage_lower(m_itemData.Item_damage_lower() * item_power);
  m_itemData.Item_damage_upper(m_itemData.Item_damage_upper() * item_power);
}

// Computed on the first read and then kept; zero or less means "not computed yet", so
// InitEnemyData resets it to force a new value. With enemy_def 40 and def_head 0.5 the result is
// 20. A product of zero is simply worked out again on each call. The body and limb versions work
// alike.
float EnemyModel::Enemy_def_head() {
  if (m_defHead <= 0) m_defHead = enemy_def * def_head;
  return m_defHead;
}
float EnemyModel::Enemy_def_body() {
  if (m_defBody <= 0) m_defBody = enemy_def * def_body;
  return m_defBody;
}
float EnemyModel::Enemy_def_limbs() {
  if (m_defLimbs <= 0) m_defLimbs = enemy_def * def_limbs;
  return m_defLimbs;
}

// The new health is stored before the event goes out, so listeners can read it from the model. An
// unchanged value is silent (50 to 50) unless it is zero: 0 to 0 still notifies. The value is not
// clamped here.
void EnemyModel::Enemy_CurrentHp(float value) {
  const float old = enemy_CurrentHp;
  enemy_CurrentHp = value;
  if (old == 0 || value == 0 || old != value)
    GlobalEventRegistry::SendTarget(object(), EventName::CHANGEENEMYHP, value);
}

float EnemyModel::GetAiFloatValue(const std::string& key) const {
  return Table("enemyAI").getFloatById(enemyAI_ID, key);
}

// An empty cell reads the same as a missing one, so callers need to test only for "-1".
std::string EnemyModel::GetAiStrValue(const std::string& key) const {
  const std::string v = Text("enemyAI", enemyAI_ID, key.c_str());
  return v.empty() ? "-1" : v;
}

std::int32_t EnemyModel::GetItemValue() const { return Table("enemy").getIntById(enemy_ID, "item_ID"); }

// A value of -1 reads as 0 here, whereas GetAiFloatValue passes it through unchanged.
float EnemyModel::GetSkillFloatValue(const std::string& id, const std::string& param) {
  const float v = Table("boss_skill").getFloatById(id, param);
  return v == -1 ? 0.0f : v;
}

// The drop is rolled when the life begins, not at death; PlayerKilledHand only hands out the
// stored result.
void EnemyModel::SetDropItem() {
  m_eDropItem = RollDrop(drop_ID, engine::Random::Value());
}

// Unlike the item drop there is no roll and no dependence on the enemy: the bag comes from row
// "1".
void EnemyModel::SetDropLuckyBag() {
  config::CSVReader& bless = Table("drop_bless");
  m_eDropLuckyBag = DropItem(bless.getIntById("1", "drop_ID1"), bless.getIntById("1", "drop_nub1"));
}

// Needs the hand and loaded weapon data, and does nothing without either. A model of "-1" only
// skips the visible gun; the laser and the shooter are still set up. A model missing from the
// resources is logged and the enemy goes on without it.
void EnemyModel::CreateWeapon() {
  engine::Object* hand = m_rhand.get();
  if (!hand || !m_weaponData) return;
  const std::string& model = m_weaponData->wpn_model;
  if (!model.empty() && model != "-1") {
    engine::Object* gun = engine::Resources::Exists("items/" + model)
                              ? engine::Resources::Instantiate("items/" + model, hand->transform().position(),
                                                               hand->transform().rotation(), hand)
                              : nullptr;
    if (!gun) LogSystem::Logger::LogError("Resources Can not find items/" + model);
    else if (enemy_type == COWBOY || enemy_type == UAV) gun->SetActive(false);
  }
  CreateLaser();
  // Handed over again after CreateLaser, which may have changed wpn_type since InitEnemyData first
  // passed the data on.
  if (Shooter* s = m_shooter.get()) s->SetWeaponData(this);
  if (enemy_type == RPG || enemy_type == COWBOY)
    if (RPGGun* rpg = m_rpgGun.get()) rpg->object()->SetActive(true);
}

// Uses m_weaponData unchecked, relying on the test in CreateWeapon. The type has to be set before
// the laser is made from the same data.
void EnemyModel::CreateLaser() {
  if (enemy_type == SNIPE || enemy_type == RPG) m_weaponData->wpn_type = 2;
  if (LaserOwer* laser = m_laserOwner.get()) {
    m_weaponData->CreateLaser(object(), laser->object());
    laser->SetLaserScope();
    laser->Shoot(-1);
  }
}

// Moves the parent of the laser owner, so whatever else hangs on that parent moves too. Without an
// owner or a parent nothing changes.
void EnemyModel::SetCowBoyWeaponPos() {
  LaserOwer* laser = m_laserOwner.get();
  engine::Object* holder = laser ? laser->object()->parent() : nullptr;
  if (!holder) return;
  holder->transform().SetLocalPosition({0, -1.11f, 0.81f});
  holder->transform().SetLocalEulerAngles({47.2f, 0, 0});
}

// Makes the hidden warning effect that PlayAlert shows, for four enemy types only. It starts at
// the laser owner's place but hangs on the first body point, or on the root if there is none. A
// live effect is kept, so calling this again adds no second one.
void EnemyModel::CreateAlert() {
  const char* name = enemy_type == SNIPE || enemy_type == BOSSSHOOTER || enemy_type == UAV ? "effect/ef_direnyujing_hong"
                     : enemy_type == RPG                                                    ? "effect/ef_direnyujing_huang"
                                                                                            : nullptr;
  LaserOwer* laser = m_laserOwner.get();
  if (!name || !laser || m_firealert.get()) return;
  engine::Object* parent = m_bodys.empty() ? nullptr : m_bodys.front().get();
  engine::Object* fx = engine::Resources::Instantiate(name, laser->transform().position(), laser->transform().rotation(),
                                                      parent ? parent : object());
  if (!fx) return;
  fx->SetActive(false);
  m_firealert = engine::Handle<engine::Object>(fx);
}

// Can be called repeatedly: a live holder is kept. The component is created by its registered
// name, and if that name is not registered the holder stays without it. The local pose is set
// after parenting, so it is relative to the hand.
void EnemyModel::initShrapnelGun() {
  engine::Object* hand = m_rhand.get();
  if (m_shrapnelGun.get() || !hand) return;
  engine::Object* holder = engine::Object::Create("ShrapnelGun");
  // The gun itself belongs to the enemy weapons; its holder is here.
  if (engine::ComponentRegistry::Has("ShrapnelGun")) engine::ComponentRegistry::Create(*holder, "ShrapnelGun");
  holder->SetParent(hand, false);
  holder->SetActive(false);
  holder->transform().SetLocalPosition(glm::vec3(0));
  holder->transform().SetLocalEulerAngles({90, 90, 0});
  m_shrapnelGun = engine::Handle<engine::Object>(holder);
}

// Sent to this body's object only, so other enemies keep their glow; 1 switches it on and 0 off.
void EnemyModel::ActiveEffect(bool show) {
  GlobalEventRegistry::SendTarget(object(), EventName::ENEMY_EFFECT_INVICCIBLE, engine::Handle<EnemyModel>(this),
                                  show ? 1 : 0);
}

void EnemyModel::PlayAlert() {
  if (enemy_type == RPG || enemy_type == UAV) AudioMusicManager::Play3DEffectByID("fight_rpg_waring", m_Audio.get());
  if (enemy_type == RPG || enemy_type == COWBOY || enemy_type == UAV) {
    GlobalEventRegistry::Send(EventName::RPGALERT);
    GlobalEventRegistry::Send(EventText::UIWaitEvent, 36);
  }
  // Independent of the type tests above: SNIPE and BOSSSHOOTER get only this effect, while COWBOY
  // gets the global warnings but has no effect made for it by CreateAlert.
  if (engine::Object* alert = m_firealert.get()) {
    alert->SetActive(true);
    for (auto* p : alert->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Play();
  }
}

// The flag lets the failure go out once per life; SetData clears it.
void EnemyModel::EscapeSucess() {
  if (m_IsEscaped) return;
  m_IsEscaped = true;
  GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, engine::Handle<EnemyModel>(this));
}

void EnemyModel::Update() {
  // Without a behaviour tree an enemy stands and shoots at the player (one
  // without a gun, a hostage, only stands).
  if (m_behaviorTree || !m_loaded || enemy_CurrentHp <= 0 || wpn_all_ID == "-1") return;
  Shooter* s = m_shooter.get();
  if (!s || engine::Time::time() < m_nextShot) return;
  // The rate is a wait in seconds, so a larger value fires more slowly: a shot at 10 with a rate
  // of 0.5 allows the next at 10.5. Counting from the current time means a long frame is not made
  // up with extra shots.
  m_nextShot = engine::Time::time() + s->ProjectileFiringRate;
  // Aims at the player's hit point, or at the player's object if there is none. Without player
  // data the muzzle keeps its direction and the shot is still fired.
  if (MuzzleFlashOwer* owner = s->m_flash.get())
    if (PlayerData* pd = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get()) {
      engine::Object* aim = pd->object();
      if (auto* head = aim->GetComponentInChildren<HitPoint>()) aim = head->object();
      owner->transform().LookAt(aim->transform().position());
    }
  // The number passed is at least 1: counts of -1 and 0 both give 1, and a count of 2 gives 3.
  s->ShowEffect(s->m_attackCount < 0 ? 1 : s->m_attackCount + 1);
  Attack();
}

void EnemyModel::Attack() {
  if (Shooter* s = m_shooter.get()) s->Fire();
}

// Clearing m_loaded also stops the shooting in Update. ZOMBIE_BOMB keeps its animator and its
// loaded state, so it goes on acting after this call.
void EnemyModel::Stop() {
  if (engine::NavMeshAgent* agent = m_navMeshAgent.get(); agent && enemy_type != UAV) agent->SetEnabled(false);
  if (engine::Animator* animator = m_animator.get(); animator && enemy_type != ZOMBIE_BOMB) animator->SetEnabled(false);
  if (enemy_type != ZOMBIE_BOMB) m_loaded = false;
}

void EnemyModel::Resume() {
  if (engine::NavMeshAgent* agent = m_navMeshAgent.get(); agent && enemy_type != UAV) agent->SetEnabled(true);
  if (engine::Animator* animator = m_animator.get(); animator && enemy_type != ZOMBIE_BOMB) animator->SetEnabled(true);
  m_loaded = true;
}

// ZOMBIE_BOSS1 counts as a boss here but not in EndsBossLevel, so its death does not win a boss
// level.
bool EnemyModel::IsBoss() const {
  return enemy_type == KINGSHIELD || enemy_type == COWBOY || enemy_type == BOSSSHOOTER || enemy_type == ZOMBIE_BOSS1;
}

void EnemyModel::HitEffect(engine::Object* hit) {
  if (!hit || !ResoucesLoading::HasInstance()) return;
  const char* name = enemy_type == UAV ? ResoucesLoading::EF_UAVHURT : ResoucesLoading::EF_DIREN;
  glm::vec3 at = hit->transform().position();
  // The shield king's effect shows in front of the shield.
  if (enemy_type == KINGSHIELD)
    if (engine::Object* cam = engine::Object::FindByName("Main Camera")) {
      const glm::vec3 d = cam->transform().position() - at;
      // Moves the effect one unit towards the camera. The length test avoids normalizing a zero
      // vector, which would give an invalid position.
      if (glm::dot(d, d) > 1e-12f) at += glm::normalize(d);
    }
  if (engine::Object* e = ResoucesLoading::Instance()->Instantiate(name, at, hit->transform().rotation())) {
    // Parented so that the effect follows the struck part as it moves.
    e->SetParent(hit);
    DecalManager::Instance().AddEffect(e);
  }
  if (auto* r = hit->GetComponent<engine::Renderer>()) r->SetEnabled(false);
}

// Death by a hit; further hits on a dead body are ignored. iscrit selects the push: 3 is an
// explosion from the attacking item, while 2, 1 and other values give weaker and weaker shoves.
void EnemyModel::Dead(std::int32_t iscrit, const DamageInfo& damage) {
  if (m_dead) return;
  if (EnemyMarkers* markers = engine::Service<EnemyMarkers>()) markers->HideName(*this);
  ActiveEffect(false);
  // A bomb zombie's tree explodes it; without a tree it dies like the others.
  if (enemy_type == ZOMBIE_BOMB && m_behaviorTree) {
    // Leaves with m_dead still false and without ragdoll, events or drops, so a later SelfDead or
    // Dead is not turned away by the guard.
    m_behaviorTree->SetVariable("m_aiState", 4);
    return;
  }
  m_dead = true;
  // Must come before the forces below: it makes the rigidbodies non-kinematic, and a kinematic
  // body does not react to forces.
  BasicDead();
  for (auto& b : m_bodys) {
    engine::Object* body = b.get();
    auto* rb = body ? body->GetComponent<engine::Rigidbody>() : nullptr;
    if (!rb) continue;
    if (iscrit == 3) {
      if (engine::Object* item = damage.AttackItem()) rb->AddExplosionForce(1000, item->transform().position(), 10, 3);
    } else {
      const float k = iscrit == 2 ? 8.0f : iscrit == 1 ? 6.0f : 5.0f;
      const float v = iscrit == 2 ? 4.0f : iscrit == 1 ? 3.0f : 2.0f;
      float h = 1, m = 1;
      // A player weapon of type 2 pushes harder. For iscrit 2 the horizontal strength goes from 8
      // to 8 * 2.5 = 20 and the lift from 4 to 4 * 1.5 = 6.
      if (PlayerData* pd = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get())
        if (pd->WeaponData() && pd->WeaponData()->wpn_type == 2) h = 2.5f, m = 1.5f;
      glm::vec3 from(0);
      if (engine::Object* cam = engine::Object::FindByName("Main Camera")) from = cam->transform().position();
      glm::vec3 d = damage.GetHit().hit_pos - from;
      if (glm::dot(d, d) > 1e-12f) d = glm::normalize(d);
      // Only the horizontal part of the camera-to-hit direction is used; the lift is a fixed
      // amount, so a shot from above still throws the body upwards.
      rb->AddForce({d.x * k * h, v * m, d.z * k * h});
    }
  }
  PlayerKilledHand(iscrit, damage);
}

void EnemyModel::PlayerKilledHand(std::int32_t iscrit, const DamageInfo& damage) {
  const DamageType t = damage.Type();
  engine::Handle<EnemyModel> self(this);
  // Every death reaches the spawner, whatever killed the enemy (fire, mines,
  // area damage): only kills by the player's side count and drop.
  if (t != DamageType::PlayerBullet && t != DamageType::PlayerExplosion && t != DamageType::OilExplosion &&
      t != DamageType::PartnerBullet) {
    GlobalEventRegistry::Send(EventName::ENEMYDEAD, self);
    return;
  }
  engine::Object* hit = damage.GetHit().object();
  // The flag is 1 for a player explosion, or for a hit on an enemy-layer object that carries a
  // HitPoint. The same value goes to the death display and to the kill statistics.
  const int flag = t == DamageType::PlayerExplosion ||
                   (hit && hit->GetComponent<HitPoint>() && hit->layer() == Layers::Enemy());
  GlobalEventRegistry::Send(EventName::ENEMYDEAD_SHOW, self, flag);
  GlobalEventRegistry::Send(EventName::ENEMYDEAD, self);
  if (auto* stats = combat::Services::Instance().statistics) stats->addKill(flag == 1, enemy_type);
  // Each drop is announced twice, once globally and once on this body, so a listener should
  // subscribe to just one of the two.
  GlobalEventRegistry::Send(EventName::DROPITEM, m_eDropItem);
  GlobalEventRegistry::SendTarget(object(), EventName::DROPITEM, m_eDropItem);
  // iscrit 2 or 3 earns m_headItem, anything else m_killItem. An oil explosion gives m_killItem
  // even with iscrit 3.
  const DropItem& second = (iscrit == 2 || iscrit == 3) && t != DamageType::OilExplosion ? m_headItem : m_killItem;
  GlobalEventRegistry::Send(EventName::DROPITEM, second);
  GlobalEventRegistry::SendTarget(object(), EventName::DROPITEM, second);
}

// The part of dying shared by Dead and SelfDead; both set m_dead before calling it. Stop runs
// before the rigidbodies are released, so that for types other than ZOMBIE_BOMB the animator does
// not hold the ragdoll in its pose.
void EnemyModel::BasicDead() {
  Stop();
  PlayDeadVoice();
  InThisLife(kGuideFinishDelay, "SendGuidEvent", &EnemyModel::SendGuidEvent);
  InThisLife(kDeadGuideDelay, "DelaySendDeadGuide", &EnemyModel::DelaySendDeadGuide);
  for (auto& r : m_rigibodys)
    if (engine::Rigidbody* rb = r.get()) rb->isKinematic = false;
  if (EnemyTrees* trees = engine::Service<EnemyTrees>()) trees->RemoveNextTarget(m_nextTarget);
  if (enemy_type == UAV) {
    if (engine::Object* body = m_body.get()) body->SetActive(false);
    if (engine::Object* fx = m_ef_expolsion.get()) {
      // Detached so that neither hiding the body nor the move in Disappear takes the effect along.
      fx->SetParent(nullptr);
      fx->SetActive(true);
    }
    engine::tween::Tweens::Pause(object());
  }
  InThisLife(kDisappearDelay, "Disappear", &EnemyModel::Disappear);
  engine::Handle<EnemyModel> self(this);
  // Goes to this body's own listeners; the global ENEMYDEAD is sent by the callers.
  GlobalEventRegistry::SendTarget(object(), EventName::ENEMYDEAD, self);
  switch (enemy_type) {
    case PEOPLE:
    case FLEEPEOPLE:
      GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, self);
      break;
    case ESCAPEENMEY:
      GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, self);
      break;
    case SURRENDERPEOPLE:
      // The countdowns are closed before the failure is announced, so their markers do not outlast
      // the hostage they belong to.
      if (EnemyMarkers* markers = engine::Service<EnemyMarkers>()) markers->CloseAllCountDowns();
      GlobalEventRegistry::Send(EventName::GAMEFAIL_MODE, self);
      break;
    case KIDNAP:
      // A kidnapper without a hostage has none to free.
      if (m_behaviorTree)
        if (engine::Object* go = m_behaviorTree->GetObjectVariable("SurrenderGo"))
          if (auto* hostage = go->GetComponent<EnemyModel>(); hostage && hostage->m_behaviorTree)
            hostage->m_behaviorTree->SetVariable("m_aiState", 3);
      break;
    case KINGSHIELD:
    case COWBOY:
    case BOSSSHOOTER:
      // Outside an adventure boss level the death of a boss has no further result here.
      if (!EndsBossLevel()) break;
      GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, self);
      GlobalEventRegistry::Send(EventText::ShowBossHPBar, false);
      if (m_behaviorTree) m_behaviorTree->SetVariable("m_TimeCount", 0);
      break;
    default:
      break;
  }
  // The launcher is active only on types that CreateWeapon armed with it, so others skip this.
  if (RPGGun* rpg = m_rpgGun.get(); rpg && rpg->object()->activeSelf()) rpg->RemoveProjectile();
}

// Must agree with the cases in BasicDead that send GAMESUCESS_MODE; a new winning type has to be
// added in both places.
bool EnemyModel::WinsByDeath() const { return enemy_type == ESCAPEENMEY || EndsBossLevel(); }

bool EnemyModel::EndsBossLevel() const {
  return (enemy_type == KINGSHIELD || enemy_type == COWBOY || enemy_type == BOSSSHOOTER) &&
         GlobalData::CurModeType() == EN_MODETYPE::E_Adventure && EnemyServices::GameMode() == EnemyServices::BOSS;
}

// Schedules a method for this life only. The handle covers a body destroyed in the meantime and
// the copied counter a body reused: a call set in life 3 that fires in life 4 does nothing.
// Delayed work that touches the body should go through here.
void EnemyModel::InThisLife(double delay, const char* method, void (EnemyModel::*fn)()) {
  engine::Handle<EnemyModel> self(this);
  const std::uint64_t life = m_life;
  TimerUtil::In(delay, TimerUtil::Callback(EventOwner(this), method, [self, life, fn] {
    // A body reused within the delay is already in another fight.
    if (EnemyModel* m = self.get(); m && m->m_life == life) (m->*fn)();
  }));
}

void EnemyModel::PlayDeadVoice() {
  // No voice is played while time runs at less than half speed.
  if (engine::Time::timeScale() < 0.5) return;
  const bool first = engine::Random::Range(0, 2) == 0;
  // The model test comes first, so a KINGSHIELD with model "2" would get one of the female voices.
  const std::string voice = enemy_model == "2"          ? (first ? "player_femaledie1" : "player_femaledie2")
                            : enemy_type == KINGSHIELD ? "BOSS_dw_die"
                                                       : (first ? "player_die1" : "player_die2");
  AudioMusicManager::Play3DEffectByID(voice, m_Audio.get());
}

void EnemyModel::SendGuidEvent() { GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 7); }

void EnemyModel::DelaySendDeadGuide() {
  if (m_killed != "-1") {
    int step = 0;
    // from_chars reports failure through ec instead of throwing, so text such as "abc", or a
    // number too large for an int, ends in the log line below.
    const auto [p, ec] = std::from_chars(m_killed.data(), m_killed.data() + m_killed.size(), step);
    if (ec == std::errc()) GlobalEventRegistry::Send(EventText::GUIDE_START, step);
    else LogSystem::Logger::LogError("enemy " + ID + ": killed guide \"" + m_killed + "\" is not a number");
  }
  // Checked separately from m_killed, so one death can both start a guide step and skip the next.
  if (m_guideKilled != -1)
    if (EnemyGuide* guide = engine::Service<EnemyGuide>()) guide->skipNext();
}

// Removes the body after the usual delay without treating it as a death: no events, ragdoll or
// drops.
void EnemyModel::RemoveSelf() { InThisLife(kDisappearDelay, "Disappear", &EnemyModel::Disappear); }

// Death without a hit: the spawner is told, but there is no push, kill count or drop. Here the
// global event goes out before the one on the body, the reverse of Dead.
void EnemyModel::SelfDead() {
  if (m_dead) return;
  m_dead = true;
  GlobalEventRegistry::Send(EventName::ENEMYDEAD, engine::Handle<EnemyModel>(this));
  BasicDead();
}

// The body is parked far away instead of destroyed, so SetData can use it again. Making the parts
// kinematic first keeps them from falling on from there.
void EnemyModel::Disappear() {
  for (auto& r : m_rigibodys)
    if (engine::Rigidbody* rb = r.get()) {
      rb->isKinematic = true;
      rb->velocity = glm::vec3(0);
    }
  transform().SetPosition({-255, -255, -255});
  if (engine::Object* body = m_body.get()) body->SetActive(false);
}
