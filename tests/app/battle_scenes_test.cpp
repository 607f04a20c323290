// The shipped battle scenes PlayScene_1 .. PlayScene_8 in the assembled game:
// each carries every point its levels' sheets name, on the side the name
// means (the player's covers by tag under "barrier", the enemies' covers
// "blindage_<n>" under "blindage" and nowhere else), its breakable covers,
// drums and turret points; a battle in each sends its first wave onto the
// navigation mesh and to the enemies' covers. A battle scene that cannot be
// loaded leaves the player in the hall, told so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/game_mode_manager.h"
#include "combat/damage/area_damage.h"
#include "combat/items/cannon.h"
#include "combat/items/cannon_damage.h"
#include "combat/player/covers_manager.h"
#include "config/config_manager.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/engine.h"
#include "engine/nav/nav.h"
#include "engine/random.h"
#include "framework/core/layers.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "game_process.h"
#include "profile/player_data_manager.h"
#include "screens/lobby/bottom_menu_mediator.h"
#include "screens/lobby/lobby_common.h"

namespace {

constexpr int kScenes = 8;

std::vector<std::string> Split(const std::string& cell) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t bar = cell.find('|', at);
    out.push_back(cell.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return out;
    at = bar + 1;
  }
}

std::string Cell(const char* table, int row, const char* column) {
  return config::ConfigManager::GetCsvData(table).get(row, column).value_or("-1");
}

// The campaign levels (table `level`) that fight in a scene.
std::vector<int> LevelsOf(int scene) {
  std::vector<int> levels;
  const auto& table = config::ConfigManager::GetCsvData("level");
  for (int i = 0; i < table.num(); ++i)
    if (Cell("level", i, "playscene") == std::to_string(scene)) levels.push_back(std::stoi(Cell("level", i, "ID")));
  return levels;
}

engine::Object* ChildOf(const char* root, const std::string& name) {
  engine::Object* r = engine::Object::FindByName(root);
  return r ? r->FindChild(name) : nullptr;
}

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

// A point an enemy takes at a cover: close behind it, on the side away from the player.
bool Behind(const engine::Object& cover, const glm::vec3& p) {
  const engine::Transform& t = cover.transform();
  const glm::vec3 d = p - t.position();
  const glm::vec3 back = t.rotation() * glm::vec3(0, 0, -1);
  return glm::length(Flat(d)) < 2.5f && glm::dot(Flat(d), Flat(back)) > 0.5f;
}

// A new game of the shipped data, and the battle scenes loaded in it.
class SceneGame : public app_test::GameProcessTest {
 protected:
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  bool HallReady() const {
    return Main::instance() && Main::instance()->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
           engine::Assets::runningCount() == 0;
  }
  // A new game in its hall.
  void ToHall() {
    StartProcess();
    engine::Random::InitState(11);
    for (int f = 0; f < 600 && !HallReady(); ++f) Step();
    ASSERT_TRUE(HallReady());
  }
  // The scene of `level` loaded for it, as the fight button leaves it.
  void LoadFor(int level) {
    GlobalData::Instance().levelNum(level);
    const std::string scene = GlobalData::Instance().m_nextScene;
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
    for (int f = 0; f < 600 && engine::Assets::runningCount() > 0; ++f) Step();
    Step(2);
  }
  // The battle of the scene's first level of `mode` under way, the player
  // unhurt by it; `level` gets the level.
  void StartLevelOfMode(int scene, GameModeManager::E_MODE mode, int* level = nullptr) {
    int found = 0;
    for (int l : LevelsOf(scene))
      if (config::ConfigManager::GetCsvData("level").getIntById(std::to_string(l), "level_mode") ==
          static_cast<int>(mode)) {
        found = l;
        break;
      }
    ASSERT_GT(found, 0) << "the scene has a level of mode " << static_cast<int>(mode);
    if (level) *level = found;
    ASSERT_NO_FATAL_FAILURE(LoadFor(found));
    ASSERT_NE(EnemyBornManager::instance(), nullptr);
    GameModeManager::GameMode(static_cast<std::int32_t>(mode));
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
  }
  // Warnings and errors about the scene's own content.
  std::vector<std::string> ContentComplaints() const {
    std::vector<std::string> out;
    for (const auto& e : log_->entries()) {
      if (e.type == engine::LogType::Info) continue;
      for (const char* needle : {"blindage_", "spawnPoint_", "no player cover", "template '", "unknown component",
                                 "unknown field", "close-up", "cannon", "Cannon", "NavMesh", "navigation"})
        if (e.text.find(needle) != std::string::npos && e.text.find("effect/Laser") == std::string::npos) {
          out.push_back(e.text);
          break;
        }
    }
    return out;
  }
};
class BattleScenes : public SceneGame, public ::testing::WithParamInterface<int> {};

TEST_P(BattleScenes, EveryPointItsLevelsNameIsInTheSceneOnTheSideItMeans) {
  const int scene = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToHall());
  const std::vector<int> levels = LevelsOf(scene);
  ASSERT_FALSE(levels.empty());
  ASSERT_NO_FATAL_FAILURE(LoadFor(levels.front()));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene_" + std::to_string(scene));
  for (const char* name : {"Player", "Police", "CameraRoot", "Main Camera", "EnemyBornManager", "GameModeManager",
                           "joyStickControl", "sceneUI", "BattleGroundCenter", "Cam_1"})
    EXPECT_NE(engine::Object::FindByName(name), nullptr) << name;
  EXPECT_NE(EnemyBornManager::instance(), nullptr);
  // The campaign sheets' BattleGroundCenter cells name no centre point: the scene's one centre answers.
  engine::Handle<engine::Object> centre = GlobalEventRegistry::Ask(EventName::BATTLEGROUNDCENTER);
  EXPECT_EQ(centre.get(), engine::Object::FindByName("BattleGroundCenter"));

  // The player's covers: SceneCover only under "barrier", each tag once.
  std::map<int, engine::Object*> playerCovers;
  for (engine::Object* root : engine::World::Get().roots())
    for (SceneCover* c : root->GetComponentsInChildren<SceneCover>(true)) {
      EXPECT_EQ(c->object()->parent() ? c->object()->parent()->name() : "", "barrier") << c->object()->name();
      EXPECT_TRUE(playerCovers.emplace(c->m_tag, c->object()).second) << "tag " << c->m_tag << " twice";
    }
  // Every object whose name holds "blindage_" is an enemy cover: the scene-wide
  // lookups by name (runner routes, flying points, fixed rotations) and the
  // lookups by part of a name find the enemies' side only.
  const std::vector<engine::Object*> named = engine::Object::FindAllContaining("blindage_");
  EXPECT_FALSE(named.empty());
  for (engine::Object* o : named)
    EXPECT_EQ(o->parent() ? o->parent()->name() : "", "blindage") << o->name() << " is no enemy cover";

  std::set<std::string> checked;
  for (int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string id = std::to_string(level);
    const auto& row = config::ConfigManager::GetCsvData("level");
    for (const std::string& tag : row.getArrayById(id, "player_move_point"))
      EXPECT_TRUE(playerCovers.count(std::stoi(tag))) << "player cover tag " << tag;
    for (const std::string& tag : row.getArrayById(id, "cannon_points")) {
      if (tag == "-1") continue;
      bool found = false;
      if (engine::Object* cannons = engine::Object::FindByName("cannons"))
        for (SceneCannon* c : cannons->GetComponentsInChildren<SceneCannon>(true)) found |= std::to_string(c->m_tag) == tag;
      EXPECT_TRUE(found) << "turret point " << tag;
    }
    const std::string sheet = "level_" + id;
    const auto& waves = config::ConfigManager::GetCsvData(sheet);
    ASSERT_GT(waves.num(), 0) << sheet;
    for (int i = 0; i < waves.num(); ++i) {
      for (const char* column : {"spawn_pos", "pm_spawn"}) {
        const std::string n = Cell(sheet.c_str(), i, column);
        if (n == "-1") continue;
        EXPECT_NE(ChildOf("bornPoint", "spawnPoint_" + n), nullptr) << sheet << " " << column << " " << n;
      }
      for (const char* column : {"attack_pos", "pm_move"})
        for (const std::string& n : Split(Cell(sheet.c_str(), i, column))) {
          if (n == "-1" || !checked.insert(n).second) continue;
          engine::Object* cover = ChildOf("blindage", "blindage_" + n);
          ASSERT_NE(cover, nullptr) << sheet << " " << column << " " << n;
          EXPECT_EQ(engine::Object::FindByName("blindage_" + n), cover) << "the scene-wide lookup of blindage_" << n;
        }
    }
  }
  EXPECT_EQ(ContentComplaints(), std::vector<std::string>{});
}

TEST_P(BattleScenes, CoversBreakWithTheLevelsHitPointsAndADrumCanBeShot) {
  const int scene = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToHall());
  const int level = LevelsOf(scene).back();
  ASSERT_NO_FATAL_FAILURE(LoadFor(level));
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  Step();
  const auto& row = config::ConfigManager::GetCsvData("level");
  const float enemyHp = row.getFloatById(std::to_string(level), "enemy_blindageHP");
  const float playerHp = row.getFloatById(std::to_string(level), "player_blindageHP");
  ASSERT_GT(enemyHp, 0);

  // Each enemy cover: hit points from the level, six pieces; a piece that
  // breaks takes its partner with it.
  engine::Object* enemyCovers = engine::Object::FindByName("blindage");
  ASSERT_NE(enemyCovers, nullptr);
  ASSERT_FALSE(enemyCovers->children().empty());
  for (engine::Object* cover : enemyCovers->children()) {
    auto* hp = cover->GetComponent<BlindageHP>();
    ASSERT_NE(hp, nullptr) << cover->name();
    EXPECT_FLOAT_EQ(hp->MaxHp(), enemyHp) << cover->name();
    EXPECT_EQ(cover->GetComponentsInChildren<BlindageDamage>(true).size(), 6u) << cover->name();
    EXPECT_NE(cover->FindChild("ef_yanti_posui"), nullptr) << cover->name();
  }
  engine::Object* cover = enemyCovers->children().front();
  engine::Object* piece = cover->FindChild("break_3");
  engine::Object* partner = cover->FindChild("break_4");
  ASSERT_TRUE(piece && partner);
  // The player's bullets (no attacker: each takes a few points off).
  const DamageInfo shot(nullptr, DamageType::PlayerBullet, nullptr, 0);
  for (int i = 0; i < 5000 && piece->activeSelf(); ++i) GlobalEventRegistry::SendTarget(piece, EventName::DAMAGE, shot);
  EXPECT_FALSE(piece->activeSelf());
  EXPECT_FALSE(partner->activeSelf());
  EXPECT_TRUE(cover->FindChild("break_1")->activeSelf()) << "the other columns stand";
  // A new level puts the pieces back.
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  EXPECT_TRUE(piece->activeSelf());

  // The stone cover of the player: the level's hit points, chipped by enemy bullets only.
  engine::Object* stone = ChildOf("barrier", "barrier_shiTou");
  ASSERT_NE(stone, nullptr);
  ASSERT_NE(stone->GetComponent<BlindageHP>(), nullptr);
  EXPECT_FLOAT_EQ(stone->GetComponent<BlindageHP>()->MaxHp(), playerHp);
  EXPECT_EQ(stone->GetComponentsInChildren<CannonDamage>(true).size(), 6u);
  EXPECT_EQ(stone->layer(), Layers::PlayerCover()) << "the player's aim passes his own covers";

  // A drum on the crate layer that blows up when shot.
  engine::Object* crates = engine::Object::FindByName("crates");
  ASSERT_NE(crates, nullptr);
  ASSERT_FALSE(crates->children().empty());
  engine::Object* drum = crates->children().front();
  EXPECT_EQ(drum->layer(), Layers::Crate());
  auto* prop = drum->GetComponent<SimpleDamage>();
  ASSERT_NE(prop, nullptr);
  EXPECT_GT(prop->m_MaxHealth, 0) << "hit points from its item row";
  bool blew = false;
  GlobalEventRegistry::RegisterTarget(drum, EventName::EXPLOSION_CREATE, EventOwner(this), MethodTag("blew"),
                                      [&](DamageType type, const ItemUseData&) { blew = type == DamageType::OilExplosion; });
  const DamageInfo hit(nullptr, DamageType::PlayerBullet, nullptr, 0);
  for (int i = 0; i < 5000 && !prop->isDie(); ++i) GlobalEventRegistry::SendTarget(drum, EventName::DAMAGE, hit);
  EXPECT_TRUE(prop->isDie());
  EXPECT_TRUE(blew);
  GlobalEventRegistry::UnregisterTarget<2>(drum, EventName::EXPLOSION_CREATE, EventOwner(this), MethodTag("blew"));
}

TEST_P(BattleScenes, TheFirstWaveSpawnsOnTheMeshAndTakesItsCovers) {
  const int scene = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToHall());
  ASSERT_NO_FATAL_FAILURE(StartLevelOfMode(scene, GameModeManager::E_MODE::NORMAL));
  EnemyBornManager* spawner = EnemyBornManager::instance();

  // Every enemy of the first wave, once out, stands on the mesh; then it takes
  // one of its covers (it may leave it again later).
  std::map<const EnemyModel*, bool> arrived;
  std::map<const EnemyModel*, std::vector<engine::Object*>> covers;
  for (int f = 0; f < 60 * 40; ++f) {
    Step();
    for (auto& h : spawner->m_enemys) {
      EnemyModel* e = h.get();
      if (!e || e->m_wave > 1) continue;
      if (!covers.count(e)) {
        glm::vec3 on;
        const glm::vec3 at = e->transform().position();
        EXPECT_TRUE(engine::NavMesh::SamplePosition(at, 0.5f, &on) && glm::distance(Flat(on), Flat(at)) < 0.3f)
            << e->object()->name() << " spawned off the mesh at " << at.x << "," << at.z;
        for (const std::string& n : e->attack_pos)
          if (engine::Object* c = ChildOf("blindage", "blindage_" + n)) covers[e].push_back(c);
        arrived[e] = false;
      }
      for (engine::Object* c : covers[e]) arrived[e] = arrived[e] || Behind(*c, e->transform().position());
    }
    if (!arrived.empty() && f > 60 * 5 &&
        std::all_of(arrived.begin(), arrived.end(), [](const auto& a) { return a.second; }))
      break;
  }
  // The player ran to a cover point of the level, on the mesh too.
  CoversManager* playerCovers = CoversManager::Instance();
  ASSERT_NE(playerCovers, nullptr);
  ASSERT_GT(playerCovers->GetPosListCount(), 0);
  const glm::vec3 police = engine::Object::FindByName("Police")->transform().position();
  EXPECT_TRUE(std::any_of(playerCovers->points().begin(), playerCovers->points().end(), [&](const auto& p) {
    return glm::distance(Flat(p.targetPosition), Flat(police)) < 0.5f;
  })) << "the player stands at " << police.x << "," << police.z;
  ASSERT_GE(arrived.size(), 2u) << "the first wave came out";
  for (const auto& [enemy, at] : arrived) {
    const glm::vec3 p = enemy->transform().position();
    EXPECT_TRUE(at) << "an enemy of the first wave never reached a cover; it stands at " << p.x << "," << p.z;
  }
  EXPECT_EQ(ContentComplaints(), std::vector<std::string>{});
}

// The save-people level of each scene: once the kidnapper holds its captive, a
// shot at the kidnapper's head from some cover of the level meets that head
// first and passes the captive's head well clear (the width of two heads),
// so a careful player can free the captive. Before, in PlayScene_2 the
// captive's head or a container hid the kidnapper from every cover.
TEST_P(BattleScenes, TheKidnapperShowsBesideItsCaptiveFromACover) {
  const int scene = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToHall());
  int level = 0;
  ASSERT_NO_FATAL_FAILURE(StartLevelOfMode(scene, GameModeManager::E_MODE::SAVE_PEOPLE, &level));
  EnemyBornManager* spawner = EnemyBornManager::instance();

  // The kidnapper stands a step behind its captive once it holds it.
  EnemyModel* kidnapper = nullptr;
  EnemyModel* captive = nullptr;
  const auto holds = [&] {
    if (!kidnapper || !captive || !kidnapper->m_loaded || !captive->m_loaded) return false;
    const glm::vec3 behind = captive->transform().position() + captive->transform().rotation() * glm::vec3(0, 0, -1);
    return glm::distance(Flat(kidnapper->transform().position()), Flat(behind)) < 0.3f;
  };
  for (int f = 0; f < 60 * 20 && !holds(); ++f) {
    Step();
    for (auto& h : spawner->m_enemys)
      if (EnemyModel* e = h.get(); e && e->enemy_type == EnemyModel::KIDNAP) kidnapper = e;
    for (auto& h : spawner->m_peoples)
      if (EnemyModel* p = h.get()) captive = p;
  }
  ASSERT_TRUE(holds()) << "the kidnapper took its captive";
  // Where the player's eye is at each cover: the camera stands as far off his
  // position as at the cover he has run to.
  for (int f = 0; f < 60 * 5; ++f) Step();
  CoversManager* covers = CoversManager::Instance();
  ASSERT_NE(covers, nullptr);
  const glm::vec3 police = engine::Object::FindByName("Police")->transform().position();
  const glm::vec3 eyeOffset = engine::Camera::main()->transform().position() - police;
  const glm::vec3 head = kidnapper->m_hitPoint->transform().position();
  const glm::vec3 captiveHead = captive->m_hitPoint->transform().position();
  // Two heads' width between the captive's head and the line to the kidnapper's.
  const float clear = 4 * captive->m_hitPoint->GetComponent<engine::SphereCollider>()->radius();
  std::vector<std::string> seenFrom;
  for (const auto& point : covers->points()) {
    const glm::vec3 eye = point.targetPosition + eyeOffset;
    engine::RaycastHit hit;
    const bool meets = engine::Physics::Linecast(eye, head + glm::normalize(head - eye) * 0.2f, &hit) &&
                       hit.collider && hit.collider->attachedObject() == kidnapper->m_hitPoint.get();
    const glm::vec3 line = glm::normalize(head - eye);
    const glm::vec3 toCaptive = captiveHead - eye;
    const float off = glm::length(toCaptive - line * glm::dot(toCaptive, line));
    if (meets && off > clear) seenFrom.push_back(std::to_string(point.index));
  }
  EXPECT_FALSE(seenFrom.empty()) << "level " << level << ": the kidnapper at " << head.x << "," << head.z
                                 << " hides behind its captive or a wall from every cover";
}

// Every battle scene that ships, those of no level too: a lookup by the name
// "blindage_<n>", whole or in part, can only find an enemy's cover.
TEST_F(SceneGame, NoShippedBattleSceneNamesAPlayerCoverLikeAnEnemyCover) {
  ASSERT_NO_FATAL_FAILURE(ToHall());
  std::vector<std::string> scenes;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(SP_TEST_DATA_DIR) / "scenes"))
    if (file.path().stem().string().rfind(GlobalData::PRE_BATTLESCENE_NAME, 0) == 0) scenes.push_back(file.path().stem());
  std::sort(scenes.begin(), scenes.end());
  ASSERT_GE(scenes.size(), static_cast<size_t>(kScenes));
  for (const std::string& scene : scenes) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
    Step();
    for (engine::Object* o : engine::Object::FindAllContaining("blindage_"))
      EXPECT_EQ(o->parent() ? o->parent()->name() : "", "blindage") << scene << ": " << o->name();
    for (engine::Object* root : engine::World::Get().roots())
      for (SceneCover* c : root->GetComponentsInChildren<SceneCover>(true))
        EXPECT_EQ(c->object()->parent() ? c->object()->parent()->name() : "", "barrier") << scene << ": " << c->object()->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, BattleScenes, ::testing::Range(1, kScenes + 1),
                         [](const auto& info) { return "PlayScene_" + std::to_string(info.param); });

using app_test::RecordingNotices;

struct BrokenCase {
  const char* name;
  std::optional<std::string> content;  // none: the file is gone
};

class UnloadableScene : public app_test::GameProcessTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(UnloadableScene, TheFightButtonLeavesThePlayerInTheHallWithAPrompt) {
  // The shipped data with the first level's scene spoilt.
  testing_support::TempDir data;
  std::filesystem::copy(SP_TEST_DATA_DIR, data.path() / "data", std::filesystem::copy_options::recursive);
  const std::filesystem::path scene = data.path() / "data" / "scenes" / "PlayScene_1.json";
  if (GetParam().content) {
    std::ofstream(scene, std::ios::trunc) << *GetParam().content;
  } else {
    std::filesystem::remove(scene);
  }
  ASSERT_TRUE(NewProcess());
  engine::DataFiles::SetRoot(data.path() / "data");
  std::vector<std::string> prompts;
  NoticeManager::SetImpl(std::make_unique<RecordingNotices>(&prompts));
  ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
  auto step = [] { engine::World::Get().Step(1.0 / 60.0); };
  for (int f = 0; f < 600 && !(Main::instance() && Main::instance()->startupDone() &&
                               GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
       ++f)
    step();
  ASSERT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  GlobalData::Instance().levelNum(1);
  GUIManager::Call(UINames::READYBATTLE_UI, true);
  for (int f = 0; f < 30; ++f) step();
  auto* bar = dynamic_cast<BottomMenuMediator*>(GUIManager::GetMediator(UINames::BOTTOMMENU_UI));
  ASSERT_NE(bar, nullptr);
  const std::string lobbyScene = engine::SceneManager::ActiveSceneName();
  bar->OnClickFight();
  EXPECT_FALSE(GUIManager::isOpen(UINames::TOPMENU_UI)) << "the lobby closed for the battle";

  for (int f = 0; f < 60 * 10 && prompts.empty(); ++f) step();
  EXPECT_EQ(prompts, std::vector<std::string>{lobby::kBattleNotLoadedPrompt});
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), lobbyScene);
  for (const FGUIKey* screen : {&UINames::HALL_UI, &UINames::TOPMENU_UI, &UINames::BOTTOMMENU_UI})
    EXPECT_TRUE(GUIManager::isOpen(*screen)) << screen->key;
  FGUILoadingView* loading = LoadingView::fgui();
  EXPECT_TRUE(!loading || !loading->onLayer()) << "the loading screen is gone";
  EXPECT_TRUE(log_->Contains("loading scene 'PlayScene_1' failed")) << "the cause is logged";
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");

  // The player can go on: the hall's buttons take taps again, and a second try fails the same way.
  prompts.clear();
  bar->OnClickFight();
  for (int f = 0; f < 60 * 10 && prompts.empty(); ++f) step();
  EXPECT_EQ(prompts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnloadableScene,
                         ::testing::Values(BrokenCase{"Damaged", std::string("{\"objects\": [")},
                                           BrokenCase{"Missing", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
