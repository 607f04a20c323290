/*
 * Runs the enemy waves of a battle from a level sheet, one row per enemy with an optional hostage.
 * Init picks the sheet, LoadOneEnemy builds the models, and the player's first arrival releases
 * the first wave. A released model is placed at once, becomes active after its delay, and its
 * death may release the next group or win the battle. m_currentEnemyCount is the last row handled,
 * m_enemys holds released enemies that have not been counted dead, and m_allenemys the loaded
 * models. m_sheetGeneration marks the current sheet, so timers and loads begun for an earlier one
 * stop themselves.
 */
#include "enemies/enemy_born_manager.h"

#include <algorithm>

#include "combat/physics/collider_cache.h"
#include "combat/scene_names.h"
#include "combat/shooting/shooting.h"
#include "combat/ui/battle_ui_manager.h"
#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/context.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using Logger = LogSystem::Logger;

// What the spawner keeps for the current context.
struct SpawnerState {
  engine::Handle<EnemyBornManager> live;
  std::int32_t lastWave = 1;
  bool isFade = true;
};
SpawnerState& State() { return engine::Slot<SpawnerState>(); }

// A missing cell reads as an empty string, so callers test for that as well as for "-1".
std::string Cell(const config::CSVReader& sheet, int row, const char* column) {
  return sheet.get(row, column).value_or("");
}
bool GameOver() { return PlayerDataManager::GetInstance().m_IsGameOver; }

// Stores a released row on its model and places it at its spawn point.
void Place(EnemyModel& model, std::int32_t wave, std::int32_t spawn, std::vector<std::string> targets) {
  // Stored before the spawn point is looked up: if the point is missing, the model keeps its wave
  // and targets but stays where it was.
  model.m_wave = wave;
  model.spawn_pos = spawn;
  model.attack_pos = std::move(targets);
  engine::Object* born = engine::Object::FindByName(scene_names::kSpawnParent);
  engine::Object* point = born ? born->FindChild(scene_names::kSpawnPrefix + std::to_string(spawn)) : nullptr;
  if (!point) {
    Logger::LogError("can not find spawnPoint_" + std::to_string(spawn));
    return;
  }
  model.transform().SetPosition(point->transform().position());
  model.transform().SetRotation(point->transform().rotation());
}
}  // namespace

EnemyBornManager* EnemyBornManager::instance() { return State().live.get(); }
std::int32_t EnemyBornManager::LastWave() { return State().lastWave; }
bool EnemyBornManager::isFade() { return State().isFade; }

void EnemyBornManager::Reflect(engine::Fields& f) {
  f.Field("sceneUI", m_sceneUI);
  f.Field("luckUi", m_luckUi);
}

bool EnemyBornManager::Endless() const { return GlobalData::CurModeType() == EN_MODETYPE::E_Infinite; }

void EnemyBornManager::Awake() {
  bossShow = false;
  State().isFade = true;
  auto hud = std::make_shared<ProxyData>();
  hud->mainIndex = 1;
  GUIManager::Call(UINames::BATTLE_UI, true, hud);
  if (EnemyGameMode* mode = engine::Service<EnemyGameMode>()) mode->Init();
  // Read once here; it decides which events are subscribed below and whether AddEnemy starts the
  // activation timers itself.
  m_guard = EnemyServices::GameMode() == EnemyServices::GUARD;
  State().live = engine::Handle<EnemyBornManager>(this);
  m_level_wave = m_level_count = 0;
  combat::Services::Instance().level = this;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ENEMYDEAD, EventOwner(this), MethodTag("EnemyDieEvent"),
                                                    [this](engine::Handle<EnemyModel> m) { EnemyDieEvent(m); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ISLASTENMEY, EventOwner(this), MethodTag("EventIsLastEnemy"),
                                     [this] { return EventIsLastEnemy(); });
  // In guard mode enemies start fighting when the hostage arrives. The other modes answer how many
  // enemies of a kind are left, which the dark-kill check in DamageHandler asks for.
  if (m_guard)
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PEOPLE_ARRIVED, EventOwner(this), MethodTag("ActiveEnemys"),
                                       [this] { ActiveEnemys(); });
  else
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::ENEMY_TYPE_COUNT, EventOwner(this), MethodTag("GetEnemyCount"),
                                       [this](int kind) { return GetEnemyCount(kind); });
  // Guard mode too: its first group is placed on the first arrival and fights
  // once the hostage has arrived.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYER_FIRST_ARRIVED, EventOwner(this), MethodTag("FirstArrived"),
                                     [this] { FirstArrived(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::LEVEL1_GUID_OVER, EventOwner(this), MethodTag("showFade"),
                                     [this] { showFade(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYER_DOWN_ACTION, EventOwner(this), MethodTag("playerDownAction"),
                                     [this] { playerDownAction(); });
}

void EnemyBornManager::Start() {
  if (Endless()) {
    // InfiniteLevelCount seeds the endless run and Init then moves one step on: a count of 3 makes
    // Init load level 4, provided the table has that many rows.
    m_level_wave = GlobalData::Instance().InfiniteLevelCount;
    m_level_count = std::min(m_level_wave, config::ConfigManager::GetCsvData("endless_level").num());
  }
  Init();
  // The first sheet is loaded in one go, and marking its generation as loaded keeps FirstArrived
  // from loading it again. Later endless sheets go through LoadLevel.
  for (int i = 0; m_levelData && i < m_levelData->num(); ++i) LoadOneEnemy(i);
  m_loadedGeneration = m_sheetGeneration;
}

void EnemyBornManager::ClearGameCache() {
  ColliderCache::Instance().Clear();
}

void EnemyBornManager::OnDestroy() {
  // The battle's caches go with the scene.
  ClearGameCache();
  // Uses the models in m_allenemys, so it comes before RemoveAllEnemy hands them back to the
  // cache.
  DisappearAllEnemys();
  RemoveAllEnemy();
  TimerUtil::DestroyAll();
  engine::tween::Tweens::KillAll();
  DecalManager::Instance().Clear();
  if (auto* trees = engine::Service<EnemyTrees>()) trees->ClearNextTargets();
  if (auto* markers = engine::Service<EnemyMarkers>()) markers->CloseAllCountDowns();
  if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->RemoveAllDespawn();
  // Cleared only if it still points here, so a spawner that has registered itself since is not
  // removed. The same holds for the live handle below.
  if (combat::Services::Instance().level == this) combat::Services::Instance().level = nullptr;
  if (State().live.get() == this) State().live.reset();
}

config::CSVReader& EnemyBornManager::GetLevelData() {
  return config::ConfigManager::GetCsvData(Endless() ? "endless_level" : "level");
}

std::string EnemyBornManager::GetLevelId() {
  return std::to_string(Endless() ? m_level_count : GlobalData::levelNum());
}

// Resets the battle's bookkeeping and chooses the sheet, but builds no enemies. Start calls it for
// the first level; in endless mode it runs again after each cleared one.
void EnemyBornManager::Init() {
  m_allenemys.clear();
  m_waveCount.clear();
  m_enemys.clear();
  m_peoples.clear();
  State().lastWave = 1;
  m_currentEnemyCount = 0;
  m_won = false;
  // Invalidates what was begun for the previous sheet: pending activations and a running LoadLevel
  // compare their saved number with this one.
  ++m_sheetGeneration;
  if (Endless()) {
    // Saved before the increment, so the stored progress does not include the level about to
    // start.
    GlobalData::Instance().InfiniteLevelCount = m_level_wave;
    SaveManager::Instance().SaveMaxInfinite(m_level_wave);
    m_level_wave += 1;
    const int n = config::ConfigManager::GetCsvData("endless_level").num();
    const int p = m_level_count;
    // Past the end of the table the last two levels alternate. With 10 levels, 8 leads to 9, 9 to
    // 10, 10 back to 9, and so on.
    m_level_count = p == n ? n - 1 : std::min(p + 1, n);
    m_levelData = &config::ConfigManager::GetEndLessLevelData(m_level_count);
  } else {
    m_levelData = &config::ConfigManager::GetCsvData("level_" + std::to_string(GlobalData::levelNum()));
  }
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  const int rows = m_levelData->num();
  if (rows == 0) return;
  // Relies on the last row having the highest wave. Waves without rows get a zero, then the next
  // loop counts the rows of each wave that are still to be released.
  for (int w = m_levelData->getInt(rows - 1, "wave"); w >= 1; --w) m_waveCount[w] = 0;
  for (int i = 0; i < rows; ++i) ++m_waveCount[m_levelData->getInt(i, "wave")];
}

void EnemyBornManager::LoadOneEnemy(int index) {
  const std::string id = Cell(*m_levelData, index, "ID");
  const std::string e = Cell(*m_levelData, index, "enemy_ID");
  // The row is skipped with its hostage, but it stays in the sheet and in m_waveCount; AddEnemy
  // later counts it as released although no model is found.
  if (e == "-1" || e.empty()) {
    Logger::LogError("can not find enemy in level_" + GetLevelId() + " ID=" + id);
    return;
  }
  if (!ResoucesLoading::HasInstance() && !ResoucesLoading::Instance()) return;
  std::vector<EnemyModel*> made;
  if (auto* model = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(e))) {
    SetEnemyData(id, "enemy", *model);
    if (BossHooks* hooks = engine::Service<BossHooks>(); hooks && !Endless()) {
      // Detach comes first because a model from the cache may still carry the hooks of an earlier
      // use; new ones are added only when the guide table gives a threshold.
      hooks->Detach(*model);
      if (model->m_guidBlood1 != -1)
        hooks->Attach(*model, model->m_guidBlood1, model->m_guidBlood1_guide);
    }
    made.push_back(model);
  }
  // A hostage is built from its own enemy row (pm_ID).
  const std::string pm = Cell(*m_levelData, index, "pm_ID");
  if (EnemyServices::HavePeople() && !pm.empty() && pm != "-1") {
    if (auto* people = dynamic_cast<EnemyModel*>(ResoucesLoading::Instance()->GetAndSetEnemy(pm))) {
      SetEnemyData(id, "people", *people);
      made.push_back(people);
    }
  }
  for (EnemyModel* model : made) {
    // The prefix in the ID keeps the enemy and the hostage of one row apart: row 7 gives "enemy7"
    // and "people7".
    m_allenemys[model->ID] = engine::Handle<EnemyModel>(model);
    if (EnemyTrees* trees = engine::Service<EnemyTrees>()) {
      model->m_behaviorTree = trees->Get(*model, model->enemy_type);
      // The tree is enabled at loading, before the enemy is released; m_loaded is what marks it as
      // taking part in the fight.
      if (model->m_behaviorTree) model->m_behaviorTree->SetEnabled(true);
    }
  }
}

void EnemyBornManager::SetEnemyData(const std::string& id, const std::string& prefix, EnemyModel& model) {
  model.ID = prefix + id;
  if (Endless()) {
    // "-1" stands for no guide entry. It is written explicitly so that a reused model does not
    // keep the texts of an earlier level.
    model.m_arrived = model.m_killed = model.m_guidfire = "-1";
    model.m_guideKilled = -1;
    model.object()->SetName(GetLevelId() + "_" + model.ID);
  } else if (GlobalData::CurModeType() == EN_MODETYPE::E_Adventure) {
    const config::CSVReader& guide = config::ConfigManager::GetCsvData("levelGuide");
    // The guide key joins level and row ID: row 7 of level 3 looks up "3_7". A missing name falls
    // back to the level id and the model's ID.
    const std::string key = std::to_string(GlobalData::levelNum()) + "_" + id;
    const std::string name = guide.getById(key, "enemyname").value_or("-1");
    model.object()->SetName(name != "-1" ? name : GetLevelId() + "_" + model.ID);
    model.m_arrived = guide.getById(key, "arrived").value_or("-1");
    model.m_killed = guide.getById(key, "killed").value_or("-1");
    model.m_guidfire = guide.getById(key, "fire").value_or("-1");
    model.m_guidBlood1 = guide.getFloatById(key, "blood1");
    model.m_guideKilled = guide.getIntById(key, "guideKilled");
    model.m_guidBlood1_guide = guide.getIntById(key, "blood1_guide");
  }
}

EnemyModel* EnemyBornManager::GetEnemy(const std::string& id) const {
  auto it = m_allenemys.find("enemy" + id);
  return it == m_allenemys.end() ? nullptr : it->second.get();
}

EnemyModel* EnemyBornManager::GetPeople(const std::string& id) const {
  auto it = m_allenemys.find("people" + id);
  return it == m_allenemys.end() ? nullptr : it->second.get();
}

// Gives the index of the last row in the opening run with the first row's wave: waves 1, 1, 1, 2
// give 2. Needs at least one row, which FirstArrived checks.
int EnemyBornManager::FirstWaveEnd() const {
  int last = 0;
  while (last + 1 < m_levelData->num() && m_levelData->getInt(last + 1, "wave") == m_levelData->getInt(0, "wave")) ++last;
  return last;
}

// Releases one group, the neighbouring rows with equal wave and enemy_number, starting at
// m_currentEnemyCount and stopping on the group's last row. For rows (wave, number) (1,0), (1,0),
// (1,2) a call at row 0 releases rows 0 and 1 and leaves the index at 1. The caller must step to
// the next row before calling again.
void EnemyBornManager::AddNextCount() {
  const config::CSVReader& sheet = *m_levelData;
  const int rows = sheet.num();
  while (m_currentEnemyCount < rows) {
    const std::string id = Cell(sheet, m_currentEnemyCount, "ID");
    AddEnemy(id);
    if (EnemyServices::HavePeople()) AddPeople(id);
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
  // Lowered before the model lookup, so a row whose enemy failed to load cannot hold back the next
  // wave.
  --m_waveCount[w];
  EnemyModel* model = GetEnemy(id);
  if (!model) {
    Logger::LogError("can not find currentEnemyCount id=" + id);
    return;
  }
  if (model->IsBoss()) bossShow = true;
  Place(*model, w, sheet.getInt(row, "spawn_pos"), sheet.getArrayById(id, "attack_pos"));
  model->m_delayActive = sheet.getFloat(row, "spawn_delay");
  // In guard mode the enemy is only placed here; ActiveEnemys starts its timer when PEOPLE_ARRIVED
  // comes.
  if (!m_guard) ScheduleActive(*model, model->m_delayActive);
  m_enemys.emplace_back(model);
  ++count;
}

void EnemyBornManager::AddPeople(const std::string& id) {
  EnemyModel* model = GetPeople(id);
  if (!model) return;
  const config::CSVReader& sheet = *m_levelData;
  const int row = m_currentEnemyCount;
  Place(*model, sheet.getInt(row, "wave"), sheet.getInt(row, "pm_spawn"), sheet.getArrayById(id, "pm_move"));
  model->m_delayActive = sheet.getFloat(row, "pm_delay");
  // Unlike enemies, a hostage gets its timer in guard mode too, because the enemies there wait for
  // its arrival. It goes into m_peoples, so it does not count towards a wave's remaining enemies.
  ScheduleActive(*model, model->m_delayActive);
  m_peoples.emplace_back(model);
}

void EnemyBornManager::ScheduleActive(EnemyModel& model, float delay) {
  engine::Handle<EnemyModel> h(&model);
  engine::Handle<EnemyBornManager> self(this);
  const std::uint64_t generation = m_sheetGeneration;
  // The callback holds handles and the sheet number instead of bare pointers: if the spawner is
  // gone or Init has moved on to another sheet, the timer does nothing. Negative delays become 0.
  TimerUtil::In(std::max(0.0f, delay), TimerUtil::Callback(EventOwner(this), "ActiveEnemy", [self, h, generation] {
    EnemyBornManager* s = self.get();
    if (s && s->m_sheetGeneration == generation) s->ActiveEnemy(h.get());
  }));
}

// A second arrival may arm a second timer for an enemy still waiting; ActiveEnemy ignores the
// later one.
void EnemyBornManager::ActiveEnemys() {
  for (auto& h : m_enemys)
    if (EnemyModel* m = h.get(); m && !m->m_loaded) ScheduleActive(*m, m->m_delayActive);
}

void EnemyBornManager::ActiveEnemy(EnemyModel* model) {
  // Activating twice would heal an enemy already in the fight.
  if (GameOver() || !model || model->m_loaded || model->m_dead) return;
  // Hit points are filled before m_loaded is set, since that flag lets hits through in
  // DamageHandler and makes GetActiveEnemys list the enemy.
  model->Enemy_CurrentHp(model->enemy_HP);
  model->m_loaded = true;
  if (engine::Object* body = model->m_body.get()) body->SetActive(true);
}

void EnemyBornManager::FirstArrived() {
  if (!m_levelData || m_levelData->num() == 0) return;
  // Start has already loaded the first sheet, so the first arrival can release it immediately.
  if (m_first) {
    m_first = false;
    ReleaseFirstWave();
    return;
  }
  // The next endless level: its rows load over the next frames. An arrival
  // while they load, or after its first group went, releases nothing more.
  if (m_loading || m_releasedGeneration == m_sheetGeneration) return;
  if (m_loadedGeneration == m_sheetGeneration) {
    ReleaseFirstWave();
    return;
  }
  StartRoutine(LoadLevel(m_sheetGeneration));
}

// Builds about one row per 0.1 s and a frame, so that a new endless level does not stall the game:
// 20 rows take a little over 2 s. The first wave waits until the whole sheet is loaded.
engine::Routine EnemyBornManager::LoadLevel(std::uint64_t generation) {
  m_loading = true;
  for (int i = 0; i < m_levelData->num(); ++i) {
    co_await engine::WaitFrame{};
    // Init may have replaced the sheet during the wait, so index i could belong to different rows
    // by now.
    if (m_sheetGeneration != generation) break;
    LoadOneEnemy(i);
    co_await engine::WaitForSeconds{0.1};
  }
  m_loading = false;
  // Tested again after the loop, which can also end because a new sheet has fewer rows. m_loading
  // is already false, so the next arrival can load that sheet.
  if (m_sheetGeneration != generation) co_return;
  m_loadedGeneration = generation;
  ReleaseFirstWave();
}

void EnemyBornManager::ReleaseFirstWave() {
  // Marked before any enemy goes out, so another arrival on this sheet releases nothing.
  m_releasedGeneration = m_sheetGeneration;
  // Every group of the first wave goes at the start: deaths release only later waves.
  const int end = FirstWaveEnd();
  AddNextCount();
  // AddNextCount stops at a change of enemy_number within the wave, so it is repeated until the
  // wave's last row is reached.
  while (m_currentEnemyCount < end) {
    ++m_currentEnemyCount;
    AddNextCount();
  }
}

// Counts released enemies of the wave that are still listed; EnemyDieEvent removes the dead one
// before asking.
int EnemyBornManager::GetWaveCont(std::int32_t wave) const {
  return static_cast<int>(std::count_if(m_enemys.begin(), m_enemys.end(), [wave](const auto& h) {
    const EnemyModel* m = h.get();
    return m && m->m_wave == wave;
  }));
}

void EnemyBornManager::EnemyDieEvent(engine::Handle<EnemyModel> handle) {
  EnemyModel* model = handle.get();
  if (!model) return;
  const auto gone = [model](const auto& h) { return h.get() == model || !h.get(); };
  // Also sweeps out handles whose model no longer exists, so they cannot keep a wave or the
  // victory waiting.
  const auto removed = std::erase_if(m_enemys, gone) + std::erase_if(m_peoples, gone);
  // A death already counted (or of a body not released) changes nothing.
  if (removed == 0) return;
  if (ResoucesLoading::HasInstance()) ResoucesLoading::Instance()->AddModelCache(model);
  const config::CSVReader& sheet = *m_levelData;
  const int rows = sheet.num();
  // A death releases at most the next group, once its threshold holds: a
  // later group waits for a later death.
  if (const int r = m_currentEnemyCount + 1; r < rows) {
    const std::int32_t w = sheet.getInt(r, "wave");
    const int n = sheet.getInt(r, "enemy_number");
    // enemy_number is how many of the previous wave may remain. A wave 2 row with 1 is released
    // once at most one wave 1 enemy is listed and at most one wave 1 row is still unreleased;
    // without the second test, a wave not fully sent out would look defeated.
    if (w >= 2 && GetWaveCont(w - 1) <= n && m_waveCount[w - 1] <= n) {
      m_currentEnemyCount = r;
      AddNextCount();
    }
  }
  // Victory needs an empty list and the last row reached; m_won keeps it from being declared twice
  // on one sheet.
  if (!m_enemys.empty() || m_currentEnemyCount < rows - 1 || m_won) return;
  m_won = true;
  if (Endless()) {
    if (combat::BattleHud* hud = combat::Services::Instance().hud) hud->HideEventMask(false, BattleUIManager::E_commom);
    engine::Handle<EnemyBornManager> self(this);
    // The next endless sheet is chosen after this delay, and its enemies are loaded at the next
    // PLAYER_FIRST_ARRIVED.
    TimerUtil::In(kEndlessRestart, TimerUtil::Callback(EventOwner(this), "Init", [self] {
      if (EnemyBornManager* s = self.get()) s->Init();
    }));
  } else if (!model->WinsByDeath()) {
    // A target whose death wins has sent the win already.
    GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, handle);
  }
}

bool EnemyBornManager::EventIsLastEnemy() {
  if (Endless() || !m_levelData) return false;
  // Asked while the victim is still in m_enemys, as ENEMYDEAD has not removed it yet, so one entry
  // means the victim itself. The last row must also have been reached.
  if (m_enemys.size() != 1 || m_currentEnemyCount < m_levelData->num() - 1) return false;
  // The kill camera plays without the HUD.
  GUIManager::Call(UINames::BATTLE_UI, false);
  return true;
}

// Looks through the loaded models, so enemies of the kind that wait for release count too if they
// have hit points.
std::int32_t EnemyBornManager::GetEnemyCount(std::int32_t kind) const {
  return static_cast<std::int32_t>(std::count_if(m_allenemys.begin(), m_allenemys.end(), [kind](const auto& e) {
    const EnemyModel* m = e.second.get();
    return m && m->enemy_type == kind && m->Enemy_CurrentHp() > 0;
  }));
}

// Remembers what it stopped, so ResumeAllEnemys leaves enemies that were not yet active alone and
// skips those that have no hit points left.
void EnemyBornManager::StopAllEnemys() {
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get(); m && m->m_loaded) {
      m->Stop();
      m_stoppedEnemys.push_back(h);
    }
}

void EnemyBornManager::ResumeAllEnemys() {
  for (auto& h : m_stoppedEnemys)
    if (EnemyModel* m = h.get(); m && m->Enemy_CurrentHp() > 0) m->Resume();
  m_stoppedEnemys.clear();
}

// The returned list is a member that the next call refills, and it holds plain pointers: use it at
// once and do not store it.
const std::vector<engine::Transform*>& EnemyBornManager::GetActiveEnemys() {
  m_activeEnemys.clear();
  for (auto& h : m_enemys)
    if (EnemyModel* m = h.get(); m && m->m_loaded && m->Enemy_CurrentHp() > 0) m_activeEnemys.push_back(&m->transform());
  return m_activeEnemys;
}

void EnemyBornManager::SetActiveEnemyStatu(std::int32_t status) {
  EnemyMarkers* markers = engine::Service<EnemyMarkers>();
  for (auto& h : m_enemys) {
    EnemyModel* m = h.get();
    // The shield king is left out of this effect, as are enemies not yet active or already at
    // zero.
    if (!m || m->enemy_type == EnemyModel::KINGSHIELD || !m->m_loaded || m->Enemy_CurrentHp() <= 0) continue;
    if (markers) markers->AddBodyEffects(*m);
    GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMY_EFFECT_INVICCIBLE, h, status);
  }
}

void EnemyBornManager::DisappearAllEnemys() {
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get()) {
      m->Stop();
      m->Disappear();
    }
}

void EnemyBornManager::RemoveAllEnemy() {
  // Avoids creating the loader during teardown just to hand models back to it.
  if (!ResoucesLoading::HasInstance()) return;
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get()) ResoucesLoading::Instance()->AddModelCache(m);
}

void EnemyBornManager::EnableAllTree() {
  for (auto& [key, h] : m_allenemys)
    if (EnemyModel* m = h.get(); m && m->m_behaviorTree) m->m_behaviorTree->SetEnabled(true);
}

void EnemyBornManager::showLuckBagUi(bool show) {
  if (m_luckUi.empty()) return;
  // Found while it shows; kept to show it again.
  if (!m_luckObj.get()) m_luckObj = engine::Handle<engine::Object>(engine::Object::FindByName(m_luckUi));
  if (engine::Object* marker = m_luckObj.get()) marker->SetActive(show);
}

void EnemyBornManager::playerDownAction() {
  GlobalEventRegistry::Send(EventName::GIVEUPFIRE);
  GlobalEventRegistry::Send(EventName::CROUCH, true);
}

void EnemyBornManager::showFade() {
  if (!State().isFade) return;
  // Cleared before the prefab is created, so a failed load is not tried again until the next
  // spawner wakes.
  State().isFade = false;
  m_textContent = kFadeText;
  engine::Object* fade = engine::Resources::Instantiate("items/fadeSystem");
  if (!fade) {
    Logger::LogError("Resources Can not find items/fadeSystem");
    return;
  }
  m_fade = engine::Handle<engine::Object>(fade);
  engine::Object* image = fade->Find("fadeCanvas/fadeImage");
  auto* picture = image ? image->GetComponent<engine::canvas::Image>() : nullptr;
  if (!picture) return;
  engine::Handle<EnemyBornManager> self(this);
  // fadeOver runs after the 2 s fade, through a handle in case the spawner is destroyed meanwhile.
  engine::tween::Fade(*picture, 1.0f, 2.0f)->OnComplete([self] {
    if (EnemyBornManager* s = self.get()) s->fadeOver();
  });
}

void EnemyBornManager::fadeOver() {
  engine::Object* fade = m_fade.get();
  // Looked up again through the handle, since the fade object may have gone by the time the tween
  // ends; without an image no text is shown.
  engine::Object* image = fade ? fade->Find("fadeCanvas/fadeImage") : nullptr;
  if (StoryText* text = engine::Service<StoryText>(); text && image) text->Reveal(*image, m_textContent);
}
