/*
 * Turns battle events into a single end of the fight. Awake subscribes the manager; enemy events
 * reach EventGameSucessMode and EventGameFailMode, which pass them to the end conditions, and a
 * failure comes back as GAMEFAIL_NODEAD into EventGameFall. The POP events then lead to the result
 * screens and the stored counters. The manager's flags decide which steps may still run, so their
 * order matters. The level mode and the handles to the live instances sit in one ModeState slot of
 * the engine context.
 */
#include "battle/game_mode_manager.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "battle/feature_ui.h"
#include "battle/game_statistics.h"
#include "combat/damage/damage_info.h"
#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"

namespace {

// The manager's and the end conditions' live instances, and the level mode,
// which outlives the battle scene.
struct ModeState {
  // Handles, not pointers: once a scene object is destroyed its handle yields null, and the next
  // Instance call makes a new one.
  engine::Handle<GameModeManager> manager;
  engine::Handle<EndModeS1> s1;
  engine::Handle<EndModeF1> f1;
  engine::Handle<EndModeF2> f2;
  // Kept as a plain number because it comes straight from the level sheet; a value outside E_MODE
  // matches no ModeIs test.
  std::int32_t gameMode = static_cast<std::int32_t>(GameModeManager::E_MODE::NONE);
};
ModeState& State() { return engine::Slot<ModeState>(); }

using E_MODE = GameModeManager::E_MODE;
bool ModeIs(E_MODE m) { return State().gameMode == static_cast<std::int32_t>(m); }

// The live component of a scene singleton, made on its own scene object when missing.
template <class T>
T& SceneSingleton(engine::Handle<T>& live, const char* name) {
  if (T* t = live.get()) return *t;
  T* made = engine::Object::Create(name)->AddComponent<T>();
  // The end conditions have no Awake that records them, so without this assignment each Instance
  // call would create another object.
  live = engine::Handle<T>(made);
  return *made;
}
template <class T>
void Forget(engine::Handle<T> ModeState::*member, const T* self) {
  // OnDestroy can run while the context is being torn down, so its existence is checked first, and
  // Find is used so that the state is not created anew. The handle is cleared only if it still
  // names this component: a duplicate manager that stands down must not erase the live one.
  if (!engine::Context::HasCurrent()) return;
  ModeState* state = engine::Context::Current().Find<ModeState>();
  if (state && (state->*member).get() == self) (state->*member).reset();
}

constexpr std::int32_t kActChapter = 13;  // activity statistics: a won level
constexpr const char* kHostageCaption = "Hostages die, game fails";
constexpr const char* kTargetCaption = "Assassination target reaches the end, the game fails";

void Activity(std::int32_t kind, std::int32_t n) {
  if (auto* act = engine::Service<profile::ActivityStatistics>()) act->StatisticsData(kind, n);
}

// Each level has its own sheet: level 12 reads "level_12". The "level" sheet, by contrast, has one
// row per level.
config::CSVReader& LevelSheet() {
  return config::ConfigManager::GetCsvData("level_" + std::to_string(GlobalData::levelNum()));
}

PlayerData* Player() { return GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get(); }

void StopAllEnemys() {
  if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->StopAllEnemys();
}

}  // namespace

// ---- GameModeManager -------------------------------------------------------------

GameModeManager& GameModeManager::Instance() { return SceneSingleton(State().manager, "GameModeManager"); }
GameModeManager* GameModeManager::Live() { return State().manager.get(); }
std::int32_t GameModeManager::GameMode() { return State().gameMode; }
void GameModeManager::GameMode(std::int32_t mode) { State().gameMode = mode; }

void GameModeManager::Awake() {
  // One manager a battle: a question asked while the scene was being made
  // already made it, so the scene's own stands down.
  if (GameModeManager* live = State().manager.get(); live && live != this) {
    // Returning before the subscriptions and Init keeps the duplicate from handling each event a
    // second time and from clearing the drop counters again.
    engine::Object::Destroy(object());
    return;
  }
  // Recorded before Init and the first event, so code that asks for the manager from here on finds
  // this one.
  State().manager = engine::Handle<GameModeManager>(this);
  using R = GlobalEventRegistry;
  // The callbacks capture a raw this, so they must not outlive the component; m_subscriptions,
  // being a member, ties them to it.
  m_subscriptions +=
      R::Subscribe(EventName::POPSUCESSBOARD, EventOwner(this), MethodTag("ShowSucessBoard"), [this] { ShowSucessBoard(); });
  m_subscriptions +=
      R::Subscribe(EventName::POPFAILBOARD, EventOwner(this), MethodTag("ShowFailBoard"), [this] { ShowFailBoard(); });
  m_subscriptions +=
      R::Subscribe(EventName::GAMEFAIL_NODEAD, EventOwner(this), MethodTag("EventGameFall"), [this] { EventGameFall(); });
  m_subscriptions += R::Subscribe(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("EventGameFailMode"),
                                  [this](engine::Handle<EnemyModel> e) { EventGameFailMode(e); });
  m_subscriptions += R::Subscribe(EventName::GAMESUCESS_MODE, EventOwner(this), MethodTag("EventGameSucessMode"),
                                  [this](engine::Handle<EnemyModel> e) { EventGameSucessMode(e); });
  m_subscriptions += R::Subscribe(EventName::DISABLE_BATTLEUI, EventOwner(this), MethodTag("DisableBattleUI"),
                                  [this](bool disable) { DisableBattleUI(disable); });
  m_subscriptions +=
      R::Subscribe(EventName::ENDLESS_BOARD, EventOwner(this), MethodTag("ShowEndLessBoard"), [this] { ShowEndLessBoard(); });
  m_subscriptions +=
      R::Subscribe(EventName::RESURGENCE, EventOwner(this), MethodTag("OnRevive"), [this] { OnRevive(); });
  Init();
}

void GameModeManager::OnDestroy() {
  // If the scene closes with the fail board open, the pause would outlast the battle, so it is
  // given back here. For a duplicate that stood down both calls do nothing.
  Forget(&ModeState::manager, this);
  ReleaseFailPause();
}

void GameModeManager::Init() {
  // Can run again on a live manager through GameModeAnswers::Init. It rereads the mode and clears
  // the drops but leaves the end flags alone, so it does not reopen a battle that has ended.
  State().gameMode =
      config::ConfigManager::GetCsvData("level").getIntById(std::to_string(GlobalData::levelNum()), "level_mode");
  DropItemDataManger::Instance().ClearItemNum();
}

bool GameModeManager::HavePeople() { return ModeIs(E_MODE::SAVE_PEOPLE) || ModeIs(E_MODE::GUARD); }

namespace {
// Removes every "enemy" in the id: "enemy12" becomes "12", and "12" stays as it is.
std::string WithoutEnemy(std::string id) {
  static constexpr std::string_view kPrefix = "enemy";
  for (size_t p; (p = id.find(kPrefix)) != std::string::npos;) id.erase(p, kPrefix.size());
  return id;
}
}  // namespace

std::int32_t GameModeManager::GetKidnapId(const std::string& enemyid) {
  // The sheets name the kidnapper by number ("7") or by enemy id ("enemy7").
  const std::string cell = WithoutEnemy(LevelSheet().getById(WithoutEnemy(enemyid), "kidnap_ID").value_or("-1"));
  std::int32_t id = -1;
  const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), id);
  // The whole cell must be a number: "7" gives 7, while "7a" and an empty cell give -1, the same
  // answer as a missing row.
  return r.ec == std::errc() && r.ptr == cell.data() + cell.size() ? id : -1;
}

engine::Object* GameModeManager::GetEnemyTarget(std::int32_t head) {
  engine::Object* self = nullptr;
  if (ModeIs(E_MODE::GUARD)) {
    // The enemies go for the guarded hostage "1"; none: no target.
    EnemyBornManager* spawner = EnemyBornManager::instance();
    EnemyModel* hostage = spawner ? spawner->GetPeople("1") : nullptr;
    if (!hostage) return nullptr;
    self = hostage->object();
  } else {
    PlayerData* player = Player();
    if (!player) return nullptr;
    self = player->object();
  }
  // A point that is not found, or a head value other than 1 and 2, falls back to the whole object.
  // A non-null answer therefore does not prove that the point exists.
  engine::Component* point = nullptr;
  if (head == 1) point = self->GetComponentInChildren<HitPoint>(true);
  if (head == 2) point = self->GetComponentInChildren<BodyPoint>(true);
  return point ? point->object() : self;
}

engine::Object* GameModeManager::GetEnemyTargetRoot() {
  if (PlayerDataManager::GetInstance().m_IsGameOver) return nullptr;
  PlayerData* player = Player();
  return player ? player->object()->root() : nullptr;
}

// Counts rows, not distinct enemies: if rows name enemies 3, 5 and 3 and only enemy 3 is of kind
// et, the answer is 2. A row without an enemy_ID is looked up as "-1".
std::int32_t GameModeManager::GetLevelTarget(std::int32_t et) {
  if (!ModeIs(E_MODE::DARK_KILL)) return 0;
  const config::CSVReader& sheet = LevelSheet();
  const config::CSVReader& enemy = config::ConfigManager::GetCsvData("enemy");
  std::int32_t count = 0;
  for (int r = 0; r < sheet.num(); ++r)
    if (enemy.getIntById(sheet.get(r, "enemy_ID").value_or("-1"), "enemy_type") == et) ++count;
  return count;
}

void GameModeManager::GameEnd() {
  if (m_fightingEnded) return;
  // Set before the events below go out, so a handler that leads back here finds the fight closed.
  // From now on EventGameFailMode, EventGameFall and ShowFailBoard return at once.
  m_fightingEnded = true;
  GameStatistics::SetKillAllEnemy();
  StopAllEnemys();
  GlobalEventRegistry::Send(EventName::SETPLAYERHP);
  GlobalEventRegistry::Send(EventName::GAME_END);
}

// A failure under way blocks a win, so an enemy dying during the losing close-up changes nothing.
void GameModeManager::EventGameSucessMode(engine::Handle<EnemyModel> enemy) {
  if (m_failStarted) return;
  EndModeS1& s1 = EndModeS1::Instance();
  // A level without targets in its sheet is won by its last death.
  if (ModeIs(E_MODE::DARK_KILL)) s1.TotalCount(std::max(1, GetLevelTarget(EnemyModel::ESCAPEENMEY)));
  // The total has to be set before this call, because SetModel compares the count with it. With
  // three targets the first two deaths only count; the third sends GAMESUCESS and goes on to
  // GameEnd. In the other modes the first event ends the fight.
  s1.SetModel(enemy);
  // A dark-kill level fights on until its last target is dead.
  if (ModeIs(E_MODE::DARK_KILL) && s1.m_count < s1.m_totalCount) return;
  GameEnd();
}

// Usually follows EventGameSucessMode, in which case GameEnd has already run and the call below
// does nothing; reached by POPSUCESSBOARD alone, it ends the fight itself.
void GameModeManager::ShowSucessBoard() {
  if (m_successShown || m_failStarted) return;
  m_successShown = true;
  // The win itself is counted with its grant (GrantWonLevel).
  CountFight();
  GameEnd();
  Activity(kActChapter, 1);
  engine::Handle<GameModeManager> self(this);
  // The board opens after a delay of one frame's length. The scene may be gone by then, hence the
  // handle instead of this.
  TimerUtil::In(engine::Time::deltaTime(), TimerUtil::Callback(EventOwner(this), "WaitShow", [self] {
                  if (GameModeManager* m = self.get()) m->WaitShow();
                }));
}

void GameModeManager::WaitShow() {
  // A registered results service takes over the screen entirely; the GUI pop-up is opened only
  // without one.
  if (combat::ResultBoards* boards = combat::Services::Instance().results) {
    boards->ShowSuccessBoard();
    return;
  }
  GUIManager::Call(UINames::GAMESUCCESS_UI, true);
}

// m_failStarted is set here and m_failShown only in EventGameFall. The gap between them covers the
// close-up: repeated failures are ignored during it, yet the GAMEFAIL_NODEAD at its end still gets
// through.
void GameModeManager::EventGameFailMode(engine::Handle<EnemyModel> enemy) {
  if (m_fightingEnded || m_failStarted) return;
  switch (static_cast<E_MODE>(State().gameMode)) {
    case E_MODE::BUST:
      m_failStarted = true;
      GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);
      break;
    case E_MODE::SAVE_PEOPLE:
    case E_MODE::GUARD:
      m_failStarted = true;
      EndModeF1::Instance().SetModel(enemy, kHostageCaption);
      break;
    case E_MODE::DARK_KILL:
      m_failStarted = true;
      EndModeF2::Instance().SetModel(enemy, kTargetCaption);
      break;
    default: break;
  }
}

void GameModeManager::EventGameFall() {
  if (m_fightingEnded || m_failShown) return;
  m_failStarted = m_failShown = true;
  // Tells OnRevive that this loss closed the HUD and stopped the enemies, so that both have to be
  // restored.
  m_stoppedByLoss = true;
  PlayerDataManager::GetInstance().m_IsGameOver = true;
  StopAllEnemys();
  DisableBattleUI(true);
  GlobalEventRegistry::Send(EventName::SETPLAYERHP);
  if (combat::ResultBoards* boards = combat::Services::Instance().results) {
    // The canvas revive board sends POPFAILBOARD itself when it runs out.
    boards->ShowReviveBoard();
    return;
  }
  // Comes straight back to ShowFailBoard, so on this road the pause and the failure count happen
  // as the revive offer opens. With a results service they wait until its revive board sends the
  // event.
  GlobalEventRegistry::Send(EventName::POPFAILBOARD);
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = 0;  // the revive offer
  GUIManager::Call(UINames::GAMEFAIL_UI, true, data);
}

// The HUD is closed for either value; disable steers only OPENSNIPEGLASS and the luck bag.
// OnRevive is what opens the HUD again.
void GameModeManager::DisableBattleUI(bool disable) {
  GlobalEventRegistry::Send(EventName::OPENSNIPEGLASS, !disable);
  GUIManager::Call(UINames::BATTLE_UI, false);
  if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->showLuckBagUi(!disable);
}

void GameModeManager::ShowFailBoard() {
  if (m_fightingEnded) return;
  m_failStarted = m_failShown = true;
  // One pause per loss, matched by one resume in ReleaseFailPause. A revive clears this flag but
  // not m_failCounted: loss, revive, loss pauses twice and stores one failure.
  if (!m_failPaused) {
    m_failPaused = true;
    PauseGameManager::Instance().PauseGame();
  }
  if (!m_failCounted) {
    m_failCounted = true;
    auto& save = SaveManager::Instance();
    save.saveFailNum();
    save.SaveTodayFaileNum(1);
  }
  CountFight();
}

void GameModeManager::ReleaseFailPause() {
  if (!m_failPaused) return;
  // Cleared first, so a second call cannot resume a pause that someone else holds. Find is used
  // below so that no pause manager is created during teardown.
  m_failPaused = false;
  if (!engine::Context::HasCurrent()) return;
  if (auto* pause = engine::Context::Current().Find<PauseGameManager>()) pause->ResumeGame();
}

void GameModeManager::ShowEndLessBoard() {
  GameEnd();
  if (engine::Object* board = engine::Object::FindByName("resultSucess"))
    if (engine::Object* image = board->FindChild("resultSucessImage2")) image->SetActive(true);
}

// A revive after a loss without death: the HUD was closed and the enemies
// stopped by that loss, so the battle goes on from where it was.
void GameModeManager::OnRevive() {
  // Worked out before the flags are cleared below. When the fail board came up without
  // EventGameFall, m_stoppedByLoss is false, and the revive only releases the pause and reopens
  // the failure road.
  const bool resume = m_stoppedByLoss && !m_fightingEnded;
  ReleaseFailPause();
  m_failStarted = m_failShown = m_stoppedByLoss = false;
  if (!resume) return;
  // Cleared before the enemies resume; while it is set, GetEnemyTargetRoot gives them null.
  PlayerDataManager::GetInstance().m_IsGameOver = false;
  if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->ResumeAllEnemys();
  auto data = std::make_shared<ProxyData>();
  data->backType = 1;
  GUIManager::Call(UINames::BATTLE_UI, true, data);
}

GameModeAnswers::~GameModeAnswers() = default;

// A manager made here reads the mode in its own Awake, so Init is called only on one that already
// exists.
void GameModeAnswers::Init() {
  if (GameModeManager* live = GameModeManager::Live())
    live->Init();
  else
    GameModeManager::Instance();
}

// Shared by the success and fail boards: a loss, a revive and then a win still count as one fight
// for the day.
void GameModeManager::CountFight() {
  if (m_fightCounted) return;
  m_fightCounted = true;
  SaveManager::Instance().addDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_fightLevel), 1);
}

// ---- end conditions ----------------------------------------------------------------

EndModeS1& EndModeS1::Instance() { return SceneSingleton(State().s1, "EndModeS1"); }
void EndModeS1::OnDestroy() { Forget(&ModeState::s1, this); }

bool EndModeS1::SetModel(engine::Handle<EnemyModel> /*enemy*/) {
  ++m_count;
  // Equality, not "at least": with a total of 3 the answers run false, false, true, false, so
  // GAMESUCESS goes out once even if more deaths follow.
  if (m_count != m_totalCount) return false;
  GlobalEventRegistry::Send(EventName::GAMESUCESS);
  return true;
}

void EndModeFeature::SendGameOver() {
  GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);
  // The name must match the one given to AddOver in ShowLoss. Removing it keeps the reused
  // FeatureUI from failing the level again after a later close-up. Without a close-up there is
  // nothing to remove.
  if (FeatureUI* f = m_feature.get()) f->RemoveOver("SendGameOver");
}

FeatureUI* EndModeFeature::ShowLoss(engine::Handle<EnemyModel> enemy, const std::string& caption) {
  m_enemyModel = enemy;
  EnemyModel* model = enemy.get();
  if (!model) {
    // Nothing to look at: the level fails at once.
    SendGameOver();
    return nullptr;
  }
  // The same FeatureUI serves later close-ups as long as it lives; a new one is made only when the
  // handle is empty.
  if (!m_feature.get()) m_feature = engine::Handle<FeatureUI>(FeatureUI::Create());
  FeatureUI* f = m_feature.get();
  f->SetTarget(model->object(), kLookTime, caption);
  engine::Handle<EndModeFeature> self(this);
  f->AddOver("SendGameOver", [self] {
    if (EndModeFeature* s = self.get()) s->SendGameOver();
  });
  return f;
}

EndModeF1& EndModeF1::Instance() { return SceneSingleton(State().f1, "EndModeF1"); }
void EndModeF1::OnDestroy() { Forget(&ModeState::f1, this); }

void EndModeF1::SetModel(engine::Handle<EnemyModel> enemy, const std::string& caption) {
  FeatureUI* f = ShowLoss(enemy, caption);
  // Null means ShowLoss has already failed the level, so there is no close-up to attach the death
  // to.
  if (!f) return;
  engine::Handle<EndModeF1> self(this);
  f->AddMiddle("KillPeople", [self] {
    if (EndModeF1* s = self.get()) s->KillPeople();
  });
}

void EndModeF1::KillPeople() {
  // The hostage may have been destroyed during the zoom-in; then the death is skipped, and the
  // level still fails through SendGameOver.
  if (EnemyModel* m = m_enemyModel.get()) m->BasicDead();
  if (FeatureUI* f = m_feature.get()) f->RemoveMiddle("KillPeople");
}

EndModeF2& EndModeF2::Instance() { return SceneSingleton(State().f2, "EndModeF2"); }
void EndModeF2::OnDestroy() { Forget(&ModeState::f2, this); }

void EndModeF2::SetModel(engine::Handle<EnemyModel> enemy, const std::string& caption) {
  m_enemyModel = enemy;
  ++m_count;
  // Later escapes are counted and show nothing.
  if (m_count == m_totalCount) ShowLoss(enemy, caption);
}
