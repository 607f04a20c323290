/*
 * Finds the behaviour tree asset of an enemy kind, keeps loaded assets in a map and puts them on
 * enemy bodies. A spawn goes through Get(model, type): the asset is fetched, an EnemyTreeAgent is
 * added to the body if needed, StartLife sets the tree, and the caller gets the agent's link to
 * drive it by. The claim list in the behaviour tree globals is shared between enemies; an agent
 * takes its own point out on death, and a new level empties the list.
 */
#include "enemies/ai_behavior_tree_cache.h"

#include <algorithm>

#include "enemies/base_enemy.h"
#include "enemies/boss_skills.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/tree_variables.h"
#include "engine/context.h"
#include "engine/nav/nav.h"
#include "engine/object.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"

using engine::bt::TreeAsset;
using engine::bt::TreeAssetRef;

const std::vector<EnemyKindTree>& EnemyKindTrees() {
  using K = E_ENEMY_TYPE;
  // Built on the first call and constant from then on, so the pointers FindKind hands out stay
  // valid. The names must differ from each other because they are the keys of m_dicTree.
  static const std::vector<EnemyKindTree> kinds = {
      {K::NORMAL, "NORMAL", "N_NormalAi"},
      {K::CURE, "CURE", "N_CureAi"},
      {K::SNIPE, "SNIPE", "N_SnipeAi"},
      {K::GRENADE, "GRENADE", "N_GrendAi"},
      {K::MACHI, "MACHI", "N_MachiAi"},
      {K::RPG, "RPG", "N_RocketAi"},
      {K::BUST, "BUST", "BustAi"},
      {K::PEOPLE, "PEOPLE", "People1Ai"},
      {K::ESCAPEENMEY, "ESCAPEENMEY", "EscapeAi"},
      {K::FLEEPEOPLE, "FLEEPEOPLE", "FleePeopleAi"},
      {K::SURRENDERPEOPLE, "SURRENDERPEOPLE", "SurrenderPeopleAi"},
      {K::KIDNAP, "KIDNAP", "KidnapAi"},
      {K::KINGSHIELD, "KINGSHIELD", "KingShield"},
      {K::COWBOY, "COWBOY", "CowBoy"},
      {K::BOSSSHOOTER, "BOSSSHOOTER", "BossShooter"},
      {K::UAV, "UAV", "UavCureAi"},
      {K::CANNON, "CANNON", "CannonAi"},
      {K::ZOMBIE_NM1, "ZOMBIE_NM1", "N_zombie_nm1Ai"},
      {K::ZOMBIE_NF1, "ZOMBIE_NF1", "N_zombie_nf1Ai"},
      {K::ZOMBIE_BOMB, "ZOMBIE_BOMB", "N_zombie_bombAi"},
      {K::ZOMBIE_SHEILD, "ZOMBIE_SHEILD", "N_zombie_sheildAi"},
      {K::ZOMBIE_BOSS1, "ZOMBIE_BOSS1", "N_zombie_boss1Ai"},
      {K::ZOMBIE_THROW, "ZOMBIE_THROW", "N_zombie_throwAi"},
      {K::ESCAPCOMMON, "ESCAPCOMMON", "EscapeModeAi"},
  };
  return kinds;
}

namespace {
const EnemyKindTree* FindKind(int kind) {
  // Compares as integers, so a number outside the enum simply finds nothing: 91 gives the
  // ESCAPCOMMON row, 24 gives null.
  for (const auto& k : EnemyKindTrees())
    if (static_cast<int>(k.kind) == kind) return &k;
  return nullptr;
}
}  // namespace

std::string EnemyKindName(int kind) {
  const EnemyKindTree* k = FindKind(kind);
  return k ? k->name : std::to_string(kind);
}

std::string EnemyKindAsset(int kind) {
  const EnemyKindTree* k = FindKind(kind);
  return k ? k->asset : std::string();
}

// --- the tree of one body ---------------------------------------------------------------

void EnemyTreeAgent::Awake() {
  auto* t = object()->GetComponent<engine::bt::BehaviorTree>();
  if (!t) t = object()->AddComponent<engine::bt::BehaviorTree>();
  tree_ = engine::Handle<engine::bt::BehaviorTree>(t);
  // The movement tasks steer the body by its navigation agent.
  if (!object()->GetComponent<engine::NavMeshAgent>()) object()->AddComponent<engine::NavMeshAgent>();
  // Bound to this body's object, so the death of another enemy does not release this one's point.
  dead_ = GlobalEventRegistry::SubscribeTarget(object(), EventName::ENEMYDEAD, EventOwner(this),
                                               MethodTag("ReleasePoint"), [this](engine::Handle<EnemyModel>) {
                                                 ReleasePoint();
                                                 // A dead body walks no further.
                                                 if (auto* a = object()->GetComponent<engine::NavMeshAgent>())
                                                   a->ResetPath();
                                               });
}

void EnemyTreeAgent::StartLife(TreeAssetRef asset) {
  // Forgets the point but leaves the claim list as it is. ReleasePoint therefore has to run before
  // this, while NextTarget still holds the claimed value.
  NextTarget = glm::vec3(0.0f);
  if (engine::bt::BehaviorTree* t = tree_.get()) t->SetTree(std::move(asset));
}

void EnemyTreeAgent::ReleasePoint() {
  auto* claims = engine::bt::Globals().Find<SharedVec3List>(TreeVariable::m_allNextTarget);
  if (!claims) return;
  auto& list = claims->As<SharedVec3List>()->Value();
  // Matches by exact float equality, so NextTarget must be the very value that was put in the
  // list. One entry is erased; if the same point is listed twice, the other entry stays.
  if (auto it = std::find(list.begin(), list.end(), NextTarget); it != list.end()) list.erase(it);
}

void EnemyTreeAgent::Link::SetEnabled(bool enabled) {
  if (engine::bt::BehaviorTree* t = agent_.tree()) t->SetEnabled(enabled);
}

void EnemyTreeAgent::Link::SetVariable(const char* name, int value) {
  if (engine::bt::BehaviorTree* t = agent_.tree()) t->Set<int>(name, value);
}

engine::Object* EnemyTreeAgent::Link::GetObjectVariable(const char* name) {
  engine::bt::BehaviorTree* t = agent_.tree();
  // A missing tree, an unset variable and a handle with no object behind it all come out as null.
  return t ? t->Get<engine::Handle<engine::Object>>(name).value_or(engine::Handle<engine::Object>()).get() : nullptr;
}

// --- the cache -----------------------------------------------------------------------------

AIBehaviorTreeCache::AIBehaviorTreeCache()
    : m_newLevel(GlobalEventRegistry::Subscribe(EventName::NEWLEVEL, EventOwner(this), MethodTag("ClearClaims"),
                                                [this] { ClearClaims(); })) {}

AIBehaviorTreeCache::~AIBehaviorTreeCache() = default;

AIBehaviorTreeCache& AIBehaviorTreeCache::Instance() { return engine::Slot<AIBehaviorTreeCache>(); }

void AIBehaviorTreeCache::Init() {
  m_dicTree.clear();
  // A kind whose asset fails to load is stored as null, so Get finds the entry and does not load
  // again.
  for (const auto& k : EnemyKindTrees()) m_dicTree.emplace(k.name, CreateOne(k.kind));
}

TreeAssetRef AIBehaviorTreeCache::Get(int kind) {
  const std::string key = EnemyKindName(kind);
  if (auto it = m_dicTree.find(key); it != m_dicTree.end()) return it->second;
  // For a value outside the table, such as 24, the key is "24" and CreateOne logs and returns
  // null. That null is cached too, so the error is logged once until the map is emptied.
  TreeAssetRef tree = CreateOne(static_cast<E_ENEMY_TYPE>(kind));
  m_dicTree.emplace(key, tree);
  return tree;
}

TreeAssetRef AIBehaviorTreeCache::CreateOne(E_ENEMY_TYPE kind) {
  const std::string name = EnemyKindAsset(static_cast<int>(kind));
  if (name.empty()) {
    LogSystem::Logger::LogError("no behaviour tree for enemy kind " + std::to_string(static_cast<int>(kind)));
    return nullptr;
  }
  TreeAssetRef loaded = TreeAsset::Load(name);
  return loaded ? std::make_shared<const TreeAsset>(*loaded) : nullptr;
}

TreeAssetRef AIBehaviorTreeCache::CreateOne(const std::string& path) {
  // Paths and kind names are keys of the same map, so a path equal to a kind name counts as
  // cached. So does a path whose load failed, since its null is stored below.
  if (m_dicTree.count(path)) {
    LogSystem::Logger::LogError("behaviour tree " + path + " is cached already");
    return nullptr;
  }
  TreeAssetRef loaded = TreeAsset::Load(path);
  TreeAssetRef tree = loaded ? std::make_shared<const TreeAsset>(*loaded) : nullptr;
  m_dicTree.emplace(path, tree);
  return tree;
}

EnemyBehaviorTree* AIBehaviorTreeCache::Get(EnemyModel& model, int enemyType) {
  TreeAssetRef asset = Get(enemyType);
  auto* agent = model.object()->GetComponent<EnemyTreeAgent>();
  if (!asset) {
    // A body that had a tree in an earlier life keeps it switched off.
    if (agent && agent->tree()) agent->tree()->SetTree(TreeAssetRef());
    return nullptr;
  }
  if (!agent) agent = model.object()->AddComponent<EnemyTreeAgent>();
  agent->StartLife(std::move(asset));
  return agent->behavior();
}

void ClearClaimedPoints() {
  if (auto* claims = engine::bt::Globals().Find<SharedVec3List>(TreeVariable::m_allNextTarget))
    claims->As<SharedVec3List>()->Value().clear();
}

void AIBehaviorTreeCache::ClearClaims() { ClearClaimedPoints(); }

void InstallEnemyTrees() {
  RegisterEnemyTasks();
  InstallBossSkills();
  RegisterEnemyTreeComponents();
  engine::Context::Current().Install<EnemyTrees, AIBehaviorTreeCache>();
  // The constructor makes the NEWLEVEL subscription, so the instance must exist before a new level
  // starts for the claims to be cleared.
  AIBehaviorTreeCache::Instance();
  auto& prepare = ResoucesLoading::ContextState().PrepareEnemyAssets;
  // Keeps a copy of the callback set so far and runs it first. InstallBossSkills above has hooked
  // in the same way, so the animator controllers load before the trees; a plain assignment would
  // lose them.
  prepare = [before = prepare] {
    if (before) before();
    AIBehaviorTreeCache::Instance().Init();
  };
}
