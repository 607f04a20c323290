#include "enemies/enemy_born_manager.h"

#include <algorithm>

#include "combat/physics/collider_cache.h"
#include "combat/shooting/shooting.h"
#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/context.h"
#include "engine/object.h"
#include "framework/core/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using Logger = LogSystem::Logger;

// What the spawner keeps for the current context.
struct SpawnerState {
  engine::Handle<EnemyBornManager> live;
  std::int32_t lastWave = 1;
};
SpawnerState& State() { return engine::Slot<SpawnerState>(); }

std::string Cell(const config::CSVReader& sheet, int row, const char* column) {
  return sheet.get(row, column).value_or("");
}
bool GameOver() { return PlayerDataManager::GetInstance().m_IsGameOver; }
}  // namespace

EnemyBornManager* EnemyBornManager::instance() { return State().live.get(); }
std::int32_t EnemyBornManager::LastWave() { return State().lastWave; }

bool EnemyBornManager::Endless() const { return GlobalData::CurModeType() == EN_MODETYPE::E_Infinite; }

void EnemyBornManager::Awake() {
  bossShow = false;
  State().live = engine::Handle<EnemyBornManager>(this);
  m_level_wave = m_level_count = 0;
  combat::Services::Instance().level = this;
  GlobalEventRegistry::Register(EventName::ENEMYDEAD, EventOwner(this), MethodTag("EnemyDieEvent"),
                                [this](engine::Handle<EnemyModel> m) { EnemyDieEvent(m); });
  GlobalEventRegistry::Register(EventName::ISLASTENMEY, EventOwner(this), MethodTag("EventIsLastEnemy"),
                                [this] { return EventIsLastEnemy(); });
  GlobalEventRegistry::Register(EventName::ENEMY_TYPE_COUNT, EventOwner(this), MethodTag("GetEnemyCount"),
                                [this](int kind) { return GetEnemyCount(kind); });
  GlobalEventRegistry::Register(EventName::PLAYER_FIRST_ARRIVED, EventOwner(this), MethodTag("FirstArrived"),
                                [this] { FirstArrived(); });
  m_registered = true;
}

void EnemyBornManager::Start() {
  if (Endless()) {
    m_level_wave = GlobalData::Instance().InfiniteLevelCount;
    m_level_count = std::min(m_level_wave, config::ConfigManager::GetCsvData("endless_level").num());
  }
  Init();
  for (int i = 0; m_levelData && i < m_levelData->num(); ++i) LoadOneEnemy(i);
}

void EnemyBornManager::OnDestroy() {
  // The battle's caches go with the scene.
  ColliderCache::Instance().Clear();
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get()) {
      m->Stop();
      m->Disappear();
      if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->AddModelCache(m);
    }
  TimerUtil::DestroyAll();
  DecalManager::Instance().Clear();
  if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->RemoveAllDespawn();
  if (combat::Services::Instance().level == this) combat::Services::Instance().level = nullptr;
  if (State().live.get() == this) State().live.reset();
  if (!m_registered) return;
  m_registered = false;
  GlobalEventRegistry::Unregister(EventName::ENEMYDEAD, EventOwner(this), MethodTag("EnemyDieEvent"));
  GlobalEventRegistry::Unregister(EventName::ISLASTENMEY, EventOwner(this), MethodTag("EventIsLastEnemy"));
  GlobalEventRegistry::Unregister(EventName::ENEMY_TYPE_COUNT, EventOwner(this), MethodTag("GetEnemyCount"));
  GlobalEventRegistry::Unregister(EventName::PLAYER_FIRST_ARRIVED, EventOwner(this), MethodTag("FirstArrived"));
}

config::CSVReader& EnemyBornManager::GetLevelData() {
  return config::ConfigManager::GetCsvData(Endless() ? "endless_level" : "level");
}

std::string EnemyBornManager::GetLevelId() {
  return std::to_string(Endless() ? m_level_count : GlobalData::levelNum());
}

std::vector<engine::Object*> EnemyBornManager::GetActiveEnemys() {
  std::vector<engine::Object*> live;
  for (auto& h : m_enemys)
    if (EnemyModel* m = h.get(); m && m->m_loaded && m->Enemy_CurrentHp() > 0) live.push_back(m->object());
  return live;
}

void EnemyBornManager::Init() {
  m_allenemys.clear();
  m_waveCount.clear();
  m_enemys.clear();
  State().lastWave = 1;
  m_currentEnemyCount = 0;
  m_won = false;
  ++m_sheetGeneration;
  if (Endless()) {
    GlobalData::Instance().InfiniteLevelCount = m_level_wave;
    SaveManager::Instance().SaveMaxInfinite(m_level_wave);
    m_level_wave += 1;
    const int n = config::ConfigManager::GetCsvData("endless_level").num();
    const int p = m_level_count;
    m_level_count = p == n ? n - 1 : std::min(p + 1, n);
    m_levelData = &config::ConfigManager::GetEndLessLevelData(m_level_count);
  } else {
    m_levelData = &config::ConfigManager::GetCsvData("level_" + std::to_string(GlobalData::levelNum()));
  }
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  const int rows = m_levelData->num();
  if (rows == 0) return;
  for (int w = m_levelData->getInt(rows - 1, "wave"); w >= 1; --w) m_waveCount[w] = 0;
  for (int i = 0; i < rows; ++i) ++m_waveCount[m_levelData->getInt(i, "wave")];
}

void EnemyBornManager::LoadOneEnemy(int index) {
  const std::string id = Cell(*m_levelData, index, "ID");
  const std::string e = Cell(*m_levelData, index, "enemy_ID");
  if (e == "-1" || e.empty()) {
    Logger::LogError("can not find enemy in level_" + GetLevelId() + " ID=" + id);
    return;
  }
  if (!ResoucesLoading::HasInstance() && !ResoucesLoading::Instance()) return;
  auto* model = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(e));
  if (!model) return;
  model->ID = "enemy" + id;
  if (Endless()) {
    model->m_arrived = model->m_killed = model->m_guidfire = "-1";
    model->m_guideKilled = -1;
    model->object()->SetName(GetLevelId() + "_" + model->ID);
  } else {
    const config::CSVReader& guide = config::ConfigManager::GetCsvData("levelGuide");
    const std::string key = std::to_string(GlobalData::levelNum()) + "_" + id;
    const std::string name = guide.getById(key, "enemyname").value_or("-1");
    model->object()->SetName(name != "-1" ? name : GetLevelId() + "_" + model->ID);
    model->m_arrived = guide.getById(key, "arrived").value_or("-1");
    model->m_killed = guide.getById(key, "killed").value_or("-1");
    model->m_guidfire = guide.getById(key, "fire").value_or("-1");
    model->m_guidBlood1 = guide.getFloatById(key, "blood1");
    model->m_guideKilled = guide.getIntById(key, "guideKilled");
    model->m_guidBlood1_guide = guide.getIntById(key, "blood1_guide");
  }
  m_allenemys[model->ID] = engine::Handle<EnemyModel>(model);
  if (EnemyTrees* trees = EnemyServices::Instance().trees) {
    model->m_behaviorTree = trees->Get(*model, model->enemy_type);
    if (model->m_behaviorTree) model->m_behaviorTree->SetEnabled(true);
  }
}

EnemyModel* EnemyBornManager::GetEnemy(const std::string& id) const {
  auto it = m_allenemys.find("enemy" + id);
  return it == m_allenemys.end() ? nullptr : it->second.get();
}

int EnemyBornManager::FirstWaveEnd() const {
  int last = 0;
  while (last + 1 < m_levelData->num() && m_levelData->getInt(last + 1, "wave") == m_levelData->getInt(0, "wave")) ++last;
  return last;
}

void EnemyBornManager::AddNextCount() {
  const config::CSVReader& sheet = *m_levelData;
  const int rows = sheet.num();
  while (m_currentEnemyCount < rows) {
    AddEnemy(Cell(sheet, m_currentEnemyCount, "ID"));
    if (m_currentEnemyCount == rows - 1) return;
    const int next = m_currentEnemyCount + 1;
    if (sheet.getInt(next, "wave") != sheet.getInt(m_currentEnemyCount, "wave") ||
        sheet.getInt(next, "enemy_number") != sheet.getInt(m_currentEnemyCount, "enemy_number"))
      return;
    m_currentEnemyCount = next;
  }
}

void EnemyBornManager::AddEnemy(const std::string& id) {
  if (GameOver()) return;
  const config::CSVReader& sheet = *m_levelData;
  const int row = m_currentEnemyCount;
  const std::int32_t w = sheet.getInt(row, "wave");
  State().lastWave = std::max(State().lastWave, w);
  --m_waveCount[w];
  EnemyModel* model = GetEnemy(id);
  if (!model) {
    Logger::LogError("can not find currentEnemyCount id=" + id);
    return;
  }
  if (model->IsBoss()) bossShow = true;
  model->m_wave = w;
  model->spawn_pos = sheet.getInt(row, "spawn_pos");
  model->attack_pos = sheet.getArrayById(id, "attack_pos");
  engine::Object* born = engine::Object::FindByName("bornPoint");
  engine::Object* point = born ? born->FindChild("spawnPoint_" + std::to_string(model->spawn_pos)) : nullptr;
  if (!point) {
    Logger::LogError("can not find spawnPoint_" + std::to_string(model->spawn_pos));
  } else {
    model->transform().SetPosition(point->transform().position());
    model->transform().SetRotation(point->transform().rotation());
  }
  model->m_delayActive = sheet.getFloat(row, "spawn_delay");
  engine::Handle<EnemyModel> h(model);
  engine::Handle<EnemyBornManager> self(this);
  const std::uint64_t generation = m_sheetGeneration;
  TimerUtil::In(std::max(0.0f, model->m_delayActive), TimerUtil::Callback(EventOwner(this), "ActiveEnemy", [self, h, generation] {
    EnemyBornManager* s = self.get();
    if (s && s->m_sheetGeneration == generation) s->ActiveEnemy(h.get());
  }));
  m_enemys.push_back(h);
  ++count;
}

void EnemyBornManager::ActiveEnemy(EnemyModel* model) {
  // Activating twice would heal an enemy already in the fight.
  if (GameOver() || !model || model->m_loaded || model->m_dead) return;
  model->Enemy_CurrentHp(model->enemy_HP);
  model->m_loaded = true;
  if (engine::Object* body = model->m_body.get()) body->SetActive(true);
}

void EnemyBornManager::FirstArrived() {
  if (!m_levelData || m_levelData->num() == 0) return;
  if (!m_first) {
    // The next endless level: its rows are loaded now.
    for (int i = 0; i < m_levelData->num(); ++i) LoadOneEnemy(i);
  }
  m_first = false;
  // Every group of the first wave goes at the start: deaths release only later waves.
  const int end = FirstWaveEnd();
  AddNextCount();
  while (m_currentEnemyCount < end) {
    ++m_currentEnemyCount;
    AddNextCount();
  }
}

int EnemyBornManager::GetWaveCont(std::int32_t wave) const {
  return static_cast<int>(std::count_if(m_enemys.begin(), m_enemys.end(), [wave](const auto& h) {
    const EnemyModel* m = h.get();
    return m && m->m_wave == wave;
  }));
}

void EnemyBornManager::EnemyDieEvent(engine::Handle<EnemyModel> handle) {
  EnemyModel* model = handle.get();
  if (!model) return;
  const auto before = m_enemys.size();
  std::erase_if(m_enemys, [model](const auto& h) { return h.get() == model || !h.get(); });
  // A death already counted (or of a body not released) changes nothing.
  if (m_enemys.size() == before) return;
  if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->AddModelCache(model);
  const config::CSVReader& sheet = *m_levelData;
  const int rows = sheet.num();
  // Release every group whose threshold now holds.
  for (int r = m_currentEnemyCount + 1; r < rows; r = m_currentEnemyCount + 1) {
    const std::int32_t w = sheet.getInt(r, "wave");
    if (w < 2) break;
    const int n = sheet.getInt(r, "enemy_number");
    if (!(GetWaveCont(w - 1) <= n && m_waveCount[w - 1] <= n)) break;
    m_currentEnemyCount = r;
    AddNextCount();
  }
  if (!m_enemys.empty() || m_currentEnemyCount < rows - 1 || m_won) return;
  m_won = true;
  if (Endless()) {
    if (combat::BattleHud* hud = combat::Services::Instance().hud) hud->HideEventMask(false, 0);
    engine::Handle<EnemyBornManager> self(this);
    TimerUtil::In(kEndlessRestart, TimerUtil::Callback(EventOwner(this), "Init", [self] {
      if (EnemyBornManager* s = self.get()) s->Init();
    }));
  } else {
    GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, handle);
  }
}

bool EnemyBornManager::EventIsLastEnemy() {
  if (Endless() || !m_levelData) return false;
  return m_enemys.size() == 1 && m_currentEnemyCount >= m_levelData->num() - 1;
}

std::int32_t EnemyBornManager::GetEnemyCount(std::int32_t kind) const {
  return static_cast<std::int32_t>(std::count_if(m_allenemys.begin(), m_allenemys.end(), [kind](const auto& e) {
    const EnemyModel* m = e.second.get();
    return m && m->enemy_type == kind && m->Enemy_CurrentHp() > 0;
  }));
}

void EnemyBornManager::StopAllEnemys() {
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get(); m && m->m_loaded) m->Stop();
}
