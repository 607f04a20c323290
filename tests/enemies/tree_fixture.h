#pragma once
// Enemies on a floor with a cover root, their trees from data/trees (or a
// one-task tree over the same variables), on the shipped tables; time and
// random draws are stepped and seeded by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_components.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/tree_variables.h"
#include "engine/bt/bt.h"
#include "engine/data_json.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/nav/nav.h"
#include "engine/random.h"

namespace testing_support {

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Random::InitState(21);
    RegisterEnemyComponents();  // and the game's layer names
    InstallEnemyTrees();
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // Steps frames until game time has reached `t`.
  void StepTo(double t) {
    while (engine::Time::time() < t) Step();
  }

  // A floor of 60 x 60 around the origin.
  void Floor() {
    auto* f = engine::Object::Create("floor")->AddComponent<engine::NavFloor>();
    f->center = {0, -0.1f, 0};
    f->size = {60, 0.2f, 60};
  }
  // Enemy covers "blindage_<n>" below the root "blindage"; unturned, a
  // cover's back is -z, so its points lie 1.5 towards -z.
  engine::Object* Cover(int n, glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
    engine::Object* root = engine::Object::FindByName("blindage");
    if (!root) root = engine::Object::Create("blindage");
    engine::Object* c = engine::Object::Create("blindage_" + std::to_string(n), root);
    c->transform().SetPosition(at);
    c->transform().SetEulerAngles(euler);
    return c;
  }
  // A loaded enemy of the kind with its cover route, standing at `at`.
  EnemyModel* Enemy(const std::vector<std::string>& route, glm::vec3 at = {0, 0, -20}, int kind = 1) {
    engine::Object* o = engine::Object::Create("enemy" + std::to_string(++enemies_));
    o->transform().SetPosition(at);
    o->AddComponent<engine::NavMeshAgent>();
    auto* m = o->AddComponent<EnemyModel>();
    m->enemy_type = kind;
    m->enemyAI_ID = "1";
    m->enemy_speed = 4;
    m->attack_pos = route;
    m->m_loaded = true;
    return m;
  }
  // The kind's tree from the cache, ticked by the frame loop.
  engine::bt::BehaviorTree* GiveTree(EnemyModel* m) {
    EnemyBehaviorTree* b = AIBehaviorTreeCache::Instance().Get(*m, m->enemy_type);
    if (!b) return nullptr;
    m->m_behaviorTree = b;
    b->SetEnabled(true);
    return Agent(m)->tree();
  }
  static EnemyTreeAgent* Agent(EnemyModel* m) { return m->object()->GetComponent<EnemyTreeAgent>(); }

  // An asset of one root node (JSON) over the variables of a shipped tree.
  static engine::bt::TreeAssetRef OnVariablesOf(const std::string& base, const std::string& node) {
    std::string error;
    auto file = engine::ReadDataJson("trees/" + base + ".json", &error);
    auto root = engine::Value::ParseJson(node, &error);
    EXPECT_TRUE(file && root) << error;
    if (!file || !root) return nullptr;
    engine::Value::Object d = file->asObject();
    d["root"] = *root;
    auto asset = engine::bt::TreeAsset::Parse(engine::Value(d), "test", &error);
    EXPECT_TRUE(asset) << error;
    return asset;
  }
  // A tree of one node over the soldier's variables, ticked only by Tick.
  engine::bt::BehaviorTree* OneTask(EnemyModel* m, const std::string& node) {
    EnemyTreeAgent* agent = m->object()->GetComponent<EnemyTreeAgent>();
    if (!agent) agent = m->object()->AddComponent<EnemyTreeAgent>();
    agent->StartLife(OnVariablesOf("N_NormalAi", node));
    agent->tree()->startWhenEnabled = false;
    return agent->tree();
  }

  static SharedVec3List& Claims() {
    return *engine::bt::Globals().Find<SharedVec3List>(TreeVariable::m_allNextTarget)->As<SharedVec3List>();
  }
  static std::vector<glm::vec3>& List(engine::bt::BehaviorTree* t, const char* name) {
    return t->variables().Find<SharedVec3List>(name)->As<SharedVec3List>()->Value();
  }
  // The table holds these rows instead of the shipped ones.
  static void ReplaceTable(const char* name, const std::string& text) {
    config::CSVReader& table = config::ConfigManager::GetCsvData(name);
    table.Clear();
    table.LoadText(name, text);
  }
  // Rows of table enemyAI for the test (column keys as shipped).
  static void EnemyAiRows(const std::string& rows) {
    ReplaceTable("enemyAI",
        "enemy behaviour\nID,atk_distance,gap_lowerlimit,gap_upperlimit,move_idle,shot_other,idle_lowerlimit,"
        "idle_upperlimit,shot_lowerlimit,shot_upperlimit,skill_1\n" +
        rows);
  }

  engine::LogCapture log_;
  int enemies_ = 0;
};

}  // namespace testing_support
