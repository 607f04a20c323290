// The tree of each enemy kind, the game's variable types, every tree asset
// as data, and the fresh start of a reused body.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "enemies/tasks/enemy_task.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using testing_support::TreeTest;
namespace TV = TreeVariable;

// Looks the kinds up in two ways, through Get by number and through m_dicTree by key, and expects
// the same entry from both. Kind 1, for example, must give the entry stored under "NORMAL", and
// its path must be "N_NormalAi".
TEST_F(TreeTest, InitLoadsTheTwentyFourTreesKeyedByKindName) {
  auto& cache = AIBehaviorTreeCache::Instance();
  cache.Init();
  cache.Init();  // again: replaces, never fails on existing keys
  ASSERT_EQ(cache.m_dicTree.size(), 24u);
  // Kind value, cache key, asset.
  const struct {
    int kind;
    const char* key;
    const char* asset;
  } cases[] = {
      {1, "NORMAL", "N_NormalAi"},           {2, "CURE", "N_CureAi"},
      {3, "SNIPE", "N_SnipeAi"},             {4, "GRENADE", "N_GrendAi"},
      {5, "MACHI", "N_MachiAi"},             {6, "RPG", "N_RocketAi"},
      {7, "BUST", "BustAi"},                 {8, "PEOPLE", "People1Ai"},
      {9, "ESCAPEENMEY", "EscapeAi"},        {10, "FLEEPEOPLE", "FleePeopleAi"},
      {11, "SURRENDERPEOPLE", "SurrenderPeopleAi"}, {12, "KIDNAP", "KidnapAi"},
      {13, "KINGSHIELD", "KingShield"},      {14, "COWBOY", "CowBoy"},
      {15, "BOSSSHOOTER", "BossShooter"},    {16, "UAV", "UavCureAi"},
      {17, "CANNON", "CannonAi"},            {18, "ZOMBIE_NM1", "N_zombie_nm1Ai"},
      {19, "ZOMBIE_NF1", "N_zombie_nf1Ai"},  {20, "ZOMBIE_BOMB", "N_zombie_bombAi"},
      {21, "ZOMBIE_SHEILD", "N_zombie_sheildAi"}, {22, "ZOMBIE_BOSS1", "N_zombie_boss1Ai"},
      {23, "ZOMBIE_THROW", "N_zombie_throwAi"}, {91, "ESCAPCOMMON", "EscapeModeAi"},
  };
  for (const auto& c : cases) {
    // Names the failing row in the output. An ASSERT that fails inside the loop ends the whole
    // test, so later rows are then not checked.
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(cache.m_dicTree.count(c.key));
    auto tree = cache.Get(c.kind);
    ASSERT_TRUE(tree);
    // Indexing a map adds a missing key, so the count check above has to come first. Otherwise a
    // missing tree would gain an empty entry here and also upset the size check after the loop.
    EXPECT_EQ(tree, cache.m_dicTree[c.key]);
    EXPECT_EQ(tree->path, c.asset);
  }
  // Still 24 after the lookups: Get found the loaded entries and added none.
  EXPECT_EQ(cache.m_dicTree.size(), 24u);
}

// Init is not called here, so the first Get has to load the tree by itself and store it under the
// kind's key.
TEST_F(TreeTest, GetCachesACopyThatClearReplaces) {
  auto& cache = AIBehaviorTreeCache::Instance();
  auto first = cache.Get(91);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "EscapeModeAi");
  EXPECT_EQ(cache.m_dicTree.count("ESCAPCOMMON"), 1u);
  EXPECT_EQ(cache.Get(91), first);
  // A copy of the loaded asset, not the loader's own.
  EXPECT_NE(first, engine::bt::TreeAsset::Load("EscapeModeAi"));
  // After Clear the same kind is copied anew, so a tree fetched earlier is no longer the one the
  // cache hands out.
  cache.Clear();
  auto again = cache.Get(91);
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);
}

// The miss is stored too: Get(99) returns null, yet an entry appears under "99". A key being
// present in m_dicTree therefore does not mean that there is a tree for it.
TEST_F(TreeTest, AKindOutsideTheTableHasNoTreeAndKeysByItsDigits) {
  auto& cache = AIBehaviorTreeCache::Instance();
  EXPECT_EQ(cache.Get(99), nullptr);
  EXPECT_EQ(cache.m_dicTree.count("99"), 1u);
  EXPECT_TRUE(log_.Contains("no behaviour tree for enemy kind 99"));
  // Such an enemy gets no tree, so it stands and shoots.
  EnemyModel* m = Enemy({"1"}, {0, 0, 0}, 99);
  // This overload serves one body and is the one GiveTree uses. On null, GiveTree returns before
  // it sets or enables anything on the model.
  EXPECT_EQ(cache.Get(*m, 99), nullptr);
}

TEST_F(TreeTest, APathIsCachedOnceByCreateOne) {
  auto& cache = AIBehaviorTreeCache::Instance();
  EXPECT_TRUE(cache.CreateOne(std::string("RoleWalkAi")));
  // Null here means that the path is already held, not that the load failed. Callers must not take
  // it for a missing asset.
  EXPECT_EQ(cache.CreateOne(std::string("RoleWalkAi")), nullptr);
  EXPECT_EQ(cache.m_dicTree.size(), 1u);
}

TEST_F(TreeTest, TheSpawnPoolsLoadTheTreesWhenTheyAreMade) {
  int before = 0;
  // Replaces the hook that SetUp installed, so the chain built below starts from this counter
  // alone. Setting the counter after InstallEnemyTrees would throw the tree loading away.
  ResoucesLoading::ContextState().PrepareEnemyAssets = [&] { ++before; };
  InstallEnemyTrees();  // chains after what was there
  ResoucesLoading::ContextState().PrepareEnemyAssets();
  // The earlier hook runs exactly once per call, and the 24 trees are loaded as well. Neither part
  // may push the other out.
  EXPECT_EQ(before, 1);
  EXPECT_EQ(AIBehaviorTreeCache::Instance().m_dicTree.size(), 24u);
  EXPECT_EQ(engine::Service<EnemyTrees>(), &AIBehaviorTreeCache::Instance());
}

// A variable that holds nothing reads "null", while one that holds an empty container reads "0
// Objects". The two states must stay apart.
TEST(TreeVariableTypes, TextFormsCountTheHeldElements) {
  EXPECT_EQ(SharedVec3List().ToString(), "null");
  SharedVec3List three = std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};  // from a plain value
  EXPECT_EQ(three.ToString(), "3 Objects");
  EXPECT_EQ(SharedVec3List(std::vector<glm::vec3>{}).ToString(), "0 Objects");
  SharedFloatDic cd;
  EXPECT_EQ(cd.ToString(), "null");
  // Value() on a variable that holds nothing gives it a container to write to, so the text turns
  // from "null" into a count. Three Set calls on two keys leave two elements.
  cd.Value().Set("1301", 5);
  cd.Value().Set("1302", 7);
  cd.Value().Set("1301", 9);  // replaced in place: the order stays
  EXPECT_EQ(cd.ToString(), "2 Objects");
  EXPECT_EQ(cd.Value().begin()->first, "1301");
  EXPECT_EQ(*cd.Value().Find("1301"), 9);
  SharedListStr ids;
  ids.SetValue(std::any(std::vector<std::string>{"a"}));
  EXPECT_EQ(ids.ToString(), "1 Objects");
  ids.SetValue(std::any(42));  // not a list of texts: holds nothing
  EXPECT_EQ(ids.ToString(), "null");
  SharedDicVec3 dic;
  dic.Value().Set({1, 0, 0}, Blindage{"blindage_1", 12, 2});
  using Records = OrderedMap<glm::vec3, Blindage>;
  // any_cast throws if GetValue wraps another type than this exact OrderedMap, so the cast also
  // checks the held type.
  const Records held = std::any_cast<Records>(dic.GetValue());
  EXPECT_EQ(held.Find(glm::vec3(1, 0, 0))->point, 2);
}

TEST_F(TreeTest, TreeVariablesShowTheGameTypesInTheirTextForm) {
  EnemyModel* m = Enemy({"1"});
  BehaviorTree* t = GiveTree(m);
  ASSERT_TRUE(t);
  engine::bt::Variable* all = t->GetVariable(TV::m_allTarget);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->type().name, "SharedVec3List");
  EXPECT_EQ(all->ToText(), "null");
  // Writes through the typed view of the same variable. ToText must then show the new contents:
  // three points, "3 Objects".
  all->As<SharedVec3List>()->Value() = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_EQ(all->ToText(), "3 Objects");
  EXPECT_EQ(t->GetVariable(TV::m_skillCdTime)->type().name, "SharedFloatDic");
  EXPECT_EQ(t->GetVariable(TV::m_lskillIds)->type().name, "SharedListStr");
  EXPECT_EQ(t->GetVariable(TV::m_allTargetDic)->type().name, "SharedDicVec3");
}

// --- the assets as data -------------------------------------------------------------------

TEST_F(TreeTest, EveryTreeAssetLoadsAndFindsAllItsVariables) {
  // Gathered from the folder rather than from the kind table, so that a file no kind uses is
  // noticed as well. The loop below checks that no kind lacks its file, and the size check that
  // there are no extra files.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(SP_TEST_DATA_DIR) + "/trees"))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  for (const auto& k : EnemyKindTrees()) EXPECT_TRUE(names.count(k.asset)) << k.asset;
  EXPECT_EQ(names.size(), 25u);  // the 24 kinds and the role's route tree
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::string error;
    auto asset = engine::bt::TreeAsset::Load(name, &error);
    ASSERT_TRUE(asset) << error;
    // The shared claim list lives in the globals, not in one tree, and must be there once an asset
    // has loaded.
    EXPECT_TRUE(engine::bt::Globals().Find<SharedVec3List>(TV::m_allNextTarget));
    // Built on a body, each task binds the variables it uses.
    engine::Object* o = engine::Object::Create("body " + name);
    // The agent and the model go on before the tree, so that tasks which look for them while the
    // tree is built can find them.
    o->AddComponent<engine::NavMeshAgent>();
    o->AddComponent<EnemyModel>();
    auto* t = o->AddComponent<BehaviorTree>();
    t->SetTree(asset);
    ASSERT_TRUE(t->root()) << name;
  }
  // Checked once after the loop, so this covers the faults gathered from the whole set of trees.
  EXPECT_EQ(TreeVariableFaults::Instance().faults, std::vector<std::string>{});
  for (const auto& e : log_.entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.text;
}

TEST_F(TreeTest, EveryEnemyKindOfTheTablesHasATree) {
  for (const char* table : {"enemy", "enemy_endless"}) {
    auto& rows = config::ConfigManager::GetCsvData(table);
    for (int i = 0; i < rows.num(); ++i) {
      const int kind = rows.getInt(i, "enemy_type");
      // Rows with -1 are left out. Any other number must lead to a tree, since Get answers null
      // for a kind outside the table.
      if (kind == -1) continue;
      EXPECT_TRUE(AIBehaviorTreeCache::Instance().Get(kind)) << table << " row " << i << " kind " << kind;
    }
  }
}

// Every node of every shipped tree is a task class the game builds: a tree
// that names a task without a class of its own (a stand-in) is refused here.
TEST_F(TreeTest, EveryTreeNamesOnlyBuiltTasks) {
  // Collects the unknown names instead of stopping at the first, so one run shows them together,
  // in the form "tree: type".
  std::vector<std::string> unknown;
  // A std::function because the walk calls itself through the captured reference, which a plain
  // auto lambda cannot do.
  std::function<void(const engine::Value&, const std::string&)> walk = [&](const engine::Value& node,
                                                                          const std::string& tree) {
    if (!node.isObject()) return;
    const auto& o = node.asObject();
    if (auto it = o.find("type"); it != o.end() && it->second.isString() &&
                                  !engine::bt::TaskFactory::Has(it->second.asString()))
      unknown.push_back(tree + ": " + it->second.asString());
    // Goes down whether or not the node's own type was known, so a bad parent does not hide bad
    // children.
    if (auto it = o.find("children"); it != o.end() && it->second.isArray())
      for (const auto& c : it->second.asArray()) walk(c, tree);
  };
  int trees = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(SP_TEST_DATA_DIR) + "/trees")) {
    if (e.path().extension() != ".json") continue;
    std::string error;
    auto file = engine::ReadDataJson("trees/" + e.path().filename().string(), &error);
    ASSERT_TRUE(file) << error;
    walk(file->asObject().at("root"), e.path().stem().string());
    ++trees;
  }
  // With an empty folder the walk would find nothing wrong, so the count keeps the test from
  // passing without having looked at a tree.
  EXPECT_GT(trees, 0);
  EXPECT_EQ(unknown, std::vector<std::string>{});
  // A name without a class is refused when its tree loads.
  std::string error;
  auto bad = engine::Value::ParseJson(R"({"variables": [], "root": {"type": "SomeStandIn"}})", &error);
  ASSERT_TRUE(bad);
  // Parse must fail, and the message must name the type, so that the faulty node can be found from
  // the error alone.
  EXPECT_FALSE(engine::bt::TreeAsset::Parse(*bad, "stand-in", &error));
  EXPECT_NE(error.find("SomeStandIn"), std::string::npos) << error;
}

// --- a reused body ----------------------------------------------------------------------------

TEST_F(TreeTest, AReusedBodyStartsItsNextLifeWithFreshTreeState) {
  Floor();
  Cover(1, {0, 0, 10});
  EnemyModel* m = Enemy({"1"});
  BehaviorTree* t = GiveTree(m);
  ASSERT_TRUE(t);
  // Three frames let the tree fill its target list and claim a point. The checks that follow make
  // sure there really is old state to clear.
  Step(3);
  ASSERT_FALSE(List(t, TV::m_allTarget).empty());
  const glm::vec3 held = Agent(m)->NextTarget;
  ASSERT_EQ(Claims().Value(), std::vector<glm::vec3>{held});
  // What the last life left behind.
  t->Set<bool>(TV::m_firstArrive, true);
  t->Set<bool>(TV::m_alert, true);
  // The leftovers differ from the values expected after the restart: wave 7 against 1, direction
  // -1 against 1, state 11 against 0. A value that was not reset therefore shows.
  t->Set<int>(TV::m_wave, 7);
  t->Set<int>(TV::NextPointDir, -1);
  t->Set<int>(TV::m_aiState, 11);
  // The body dies (its point is released) and serves the next battle.
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMYDEAD, engine::Handle<EnemyModel>(m));
  EXPECT_TRUE(Claims().Value().empty());
  BehaviorTree* next = GiveTree(m);
  ASSERT_EQ(next, t);  // the same component, built afresh
  EXPECT_EQ(t->Get<bool>(TV::m_firstArrive), false);
  EXPECT_EQ(t->Get<bool>(TV::m_alert), false);
  EXPECT_EQ(t->Get<int>(TV::m_wave), 1);  // the wave of now, not of the last life
  EXPECT_EQ(t->Get<int>(TV::NextPointDir), 1);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 0);
  EXPECT_EQ(t->GetVariable(TV::m_allTarget)->ToText(), "null");
  EXPECT_EQ(Agent(m)->NextTarget, glm::vec3(0));
  // A death in the new life releases nothing it does not hold.
  Claims().Value().push_back(held);
  GlobalEventRegistry::SendTarget(m->object(), EventName::ENEMYDEAD, engine::Handle<EnemyModel>(m));
  EXPECT_EQ(Claims().Value().size(), 1u);
}

TEST_F(TreeTest, AReusedBodyComputesTheDefenceOfItsNewRow) {
  // The rows differ only in ID and enemy_def, 10 against 40, so a changed result can come only
  // from the new row's defence.
  ReplaceTable("enemy",
      "enemies\nenemy_ID,enemy_model,enemy_type,enemy_def,enemyAI_ID,wpn_all_ID\n"
      "7001,m001,1,10,1,-1\n7002,m001,1,40,1,-1\n");
  ReplaceTable("defense", "defense\nID,def_head,def_body,def_limbs\n1,0.5,1,2\n");
  EnemyModel* m = Enemy({"1"});
  m->SetBodyData("7001");
  // Defence times the part's factor: 10 x 0.5 = 5 for the head and 10 x 2 = 20 for the limbs.
  // Reading before the switch matters, since a result kept from this row would then show up below.
  EXPECT_FLOAT_EQ(m->Enemy_def_head(), 5);
  EXPECT_FLOAT_EQ(m->Enemy_def_limbs(), 20);
  m->SetBodyData("7002");
  // The same factors on 40 give 20, 40 and 80.
  EXPECT_FLOAT_EQ(m->Enemy_def_head(), 20);
  EXPECT_FLOAT_EQ(m->Enemy_def_body(), 40);
  EXPECT_FLOAT_EQ(m->Enemy_def_limbs(), 80);
}

TEST_F(TreeTest, ANewBattleStartsWithNoClaimedPoints) {
  EnemyModel* m = Enemy({"1"});
  // Comes before Claims(), which dereferences the global list without a null check. Loading a tree
  // makes sure that the list exists.
  ASSERT_TRUE(GiveTree(m));
  // Points that this enemy never claimed. A death gives back only the body's own point, whereas
  // NEWLEVEL must empty the whole list.
  Claims().Value() = {{1, 0, 0}, {2, 0, 0}};
  GlobalEventRegistry::Send(EventName::NEWLEVEL);
  EXPECT_TRUE(Claims().Value().empty());
}

}  // namespace
