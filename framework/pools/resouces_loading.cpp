/*
 * Fills a spawn pool from the template table when the component awakes, then builds enemy bodies
 * and keeps them in a cache for later requests. Plain objects go out through Instantiate and come
 * back through Remove. Enemy requests try the cache first and build from the pool only when no
 * cached body matches in type and model. The template cache, the table and the settings belong to
 * the current context, while the pool handle and the body cache belong to the component.
 */
#include "framework/pools/resouces_loading.h"

#include <algorithm>

#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/world.h"
#include "engine/logger.h"

using Logger = LogSystem::Logger;

// ---- TemplateCache --------------------------------------------------------------

TemplateCache& TemplateCache::Instance() { return engine::Slot<TemplateCache>(); }

// A failed load is stored as null too, so the name counts as known and is neither loaded nor
// logged again until the cache is cleared.
void TemplateCache::CreateOne(const std::string& resourcePath, const std::string& name) {
  if (m_dicTree.count(name)) return;
  engine::PrefabRef prefab = engine::Prefab::Load(resourcePath);
  if (!prefab) Logger::LogError(resourcePath + " 找不到该预置");
  m_dicTree.emplace(name, std::move(prefab));
}

// Null means either an unknown name or a template that failed to load; Has() tells the two apart.
engine::PrefabRef TemplateCache::Get(const std::string& name) const {
  auto it = m_dicTree.find(name);
  return it == m_dicTree.end() ? nullptr : it->second;
}

// ---- ResoucesLoading ----------------------------------------------------------------

ResoucesLoading::State& ResoucesLoading::ContextState() { return engine::Slot<State>(); }

config::CSVReader& ResoucesLoading::PrefabTable() {
  State& s = ContextState();
  if (!s.prefabsRead) {
    // Set before loading, so the table is read once per context whatever the outcome.
    s.prefabsRead = true;
    s.prefabs.Load("PREFEB_CONFIG");
  }
  return s.prefabs;
}

ResoucesLoading* ResoucesLoading::Instance() {
  if (ResoucesLoading* r = LiveInstance<ResoucesLoading>().get()) return r;
  if (engine::Object* o = engine::Object::FindByName(kObjectName)) {
    if (auto* r = o->GetComponent<ResoucesLoading>()) return r;
    return o->AddComponent<ResoucesLoading>();
  }
  engine::Object* o = engine::Object::Create(kObjectName);
  engine::Object::DontDestroyOnLoad(o);
  return o->AddComponent<ResoucesLoading>();
}

void ResoucesLoading::Awake() {
  // Registered before the filling below, so code that asks for Instance() meanwhile gets this
  // component instead of searching for one.
  LiveInstance<ResoucesLoading>() = this;
  if (const auto& prepare = ContextState().PrepareEnemyAssets) prepare();

  engine::SpawnPool* pool = engine::SpawnPools::Create(*object(), kPoolName);
  // Must be set before the enemy loop: CreateEnemy spawns through Instantiate, which returns null
  // without m_pool.
  m_pool = pool;
  const config::CSVReader& prefabs = PrefabTable();
  TemplateCache& cache = TemplateCache::Instance();
  for (int i = 0; i < prefabs.num(); ++i) {
    const std::string name = prefabs.get(i, "name").value_or("");
    // Path and name are joined with nothing between them, so a separator has to come from the path
    // cell: "a/" and "line" give "a/line".
    cache.CreateOne(prefabs.get(i, "path").value_or("") + name, name);
    // A repeated name or a template that failed to load is refused by the pool with a warning.
    pool->AddPrefabPool(name, cache.Get(name), prefabs.getInt(i, "count"));
  }

  const auto& endless = config::tables::enemy_endless::Instance();
  for (int i = 0; i < endless.num(); ++i) {
    const std::string id = endless.get(i, "enemy_ID").value_or("");
    const int count = endless.getInt(i, "enemy_nub");
    // A row with count 3 puts three bodies into the cache. They stay spawned in the pool; an id
    // that cannot be built is skipped after CreateEnemy has logged it.
    for (int n = 0; n < count; ++n)
      if (PooledEnemyBody* body = CreateEnemy(id)) AddModelCache(body);
  }
}

void ResoucesLoading::OnDestroy() {
  engine::Handle<ResoucesLoading>& live = LiveInstance<ResoucesLoading>();
  // Clears the entry only if it still points here, so a newer instance stays registered.
  if (live == engine::Handle<ResoucesLoading>(this)) live.reset();
}

engine::Object* ResoucesLoading::Instantiate(const std::string& name) {
  return Instantiate(name, glm::vec3(0), glm::quat(1, 0, 0, 0));
}

engine::Object* ResoucesLoading::Instantiate(const std::string& name, const glm::vec3& position,
                                             const glm::quat& rotation) {
  engine::SpawnPool* pool = m_pool.get();
  if (!pool) return nullptr;
  return pool->Spawn(name, position, rotation, object());
}

// PooledEnemyBody is not a Component type, so the search tests each component with dynamic_cast;
// the first one not destroyed wins.
PooledEnemyBody* ResoucesLoading::BodyOf(engine::Object* o) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (!c->destroyed())
      if (auto* b = dynamic_cast<PooledEnemyBody*>(c.get())) return b;
  return nullptr;
}

engine::Component* ResoucesLoading::ComponentOf(PooledEnemyBody* body) {
  return dynamic_cast<engine::Component*>(body);
}

void ResoucesLoading::Remove(engine::Object* instance) {
  engine::SpawnPool* pool = m_pool.get();
  // The IsSpawned test turns a second Remove of the same instance into a no-op.
  if (!instance || !pool || !pool->IsSpawned(instance)) return;
  instance->transform().SetPosition(glm::vec3(-500, -500, -500));
  // Bodies are spawned under their model and renamed by their type here; the
  // pool tracks instances by identity, so the name does not matter to it.
  if (PooledEnemyBody* body = BodyOf(instance)) instance->SetName("enemy" + std::to_string(body->PoolEnemyType()));
  pool->Despawn(instance, object());
}

void ResoucesLoading::RestParent(engine::Object* instance) {
  if (instance) instance->SetParent(object(), true);
}

void ResoucesLoading::RemoveAllDespawn() {
  if (engine::SpawnPool* pool = m_pool.get()) pool->DespawnAllExcept<PooledEnemyBody>();
}

PooledEnemyBody* ResoucesLoading::CreateEnemy(const std::string& enemyId) {
  // "-1" doubles as the marker for a missing id or cell. A model cell of "7" spawns the template
  // "enemy7".
  const std::string model = config::tables::enemy::Instance().getById(enemyId, "enemy_model").value_or("-1");
  if (model == "-1") {
    Logger::LogError("can not find enemy enmey_ID=" + enemyId);
    return nullptr;
  }
  engine::Object* o = Instantiate("enemy" + model);
  if (!o) {
    Logger::LogError("can not build enemy body enemy" + model + " for enmey_ID=" + enemyId);
    return nullptr;
  }
  o->transform().SetPosition(glm::vec3(-255, -255, -255));
  PooledEnemyBody* body = BodyOf(o);
  if (!body) {
    Logger::LogError("enemy" + model + " carries no enemy body");
    // The instance is already spawned, so it has to go back to the pool before the failure is
    // returned.
    Remove(o);
    return nullptr;
  }
  body->InitBody(enemyId);
  return body;
}

PooledEnemyBody* ResoucesLoading::GetAndSetEnemy(const std::string& enemyId) {
  const auto& enemy = config::tables::enemy::Instance();
  const int type = enemy.getIntById(enemyId, "enemy_type");
  const std::string model = enemy.getById(enemyId, "enemy_model").value_or("-1");
  if (type == -1) {
    Logger::LogError("can not find enemy enmey_ID=" + enemyId);
    return nullptr;
  }
  // Drops handles to vanished components first, so the loop compares only bodies that still exist.
  std::erase_if(m_modelCache, [](const auto& h) { return h.gone(); });
  for (auto it = m_modelCache.begin(); it != m_modelCache.end(); ++it) {
    auto* body = dynamic_cast<PooledEnemyBody*>(it->get());
    // Both must match: with cached bodies (type 2, model "5") and (type 2, model "7"), a request
    // for type 2 and model "7" skips the first and takes the second.
    if (!body || body->PoolEnemyType() != type || body->PoolEnemyModel() != model) continue;
    engine::Object* o = (*it)->object();
    if (!o->activeSelf()) o->SetActive(true);
    body->SetBodyData(enemyId);
    // Erasing invalidates the iterator, so the function returns right after; body points to the
    // component itself, not into the list.
    m_modelCache.erase(it);
    return body;
  }
  return CreateEnemy(enemyId);
}

void ResoucesLoading::AddModelCache(PooledEnemyBody* model) {
  engine::Component* c = ComponentOf(model);
  if (!c) return;
  // Handles are compared by the component they refer to, so adding the same body twice leaves one
  // entry and it cannot be handed out twice.
  engine::Handle<engine::Component> h(c);
  if (std::find(m_modelCache.begin(), m_modelCache.end(), h) == m_modelCache.end()) m_modelCache.push_back(h);
}
