// Every enemy kind in the level that brings it into the campaign, with the
// shipped rows, trees and scenes: the game from "Enter" to the hall with the
// levels before passed, then the scripted player fights the level through its
// fingers while the test watches one enemy of the kind do its job (its tree's
// states, the hurt it does to the player, its magazine, its walk), and the
// level is won with that enemy fallen (or, a civilian or an escort, standing).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/battle_road.h"
#include "app/scripted_player.h"
#include "combat/damage/damage_info.h"
#include "combat/items/cannon.h"
#include "combat/player/player_data.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "enemies/tree_variables.h"
#include "engine/bt/bt.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/save_manager.h"
#include "road_lines.h"

namespace {

namespace TV = TreeVariable;
using R = GlobalEventRegistry;

// What the watched enemy did in the battle.
struct Seen {
  std::set<int> states, acts;           // m_aiState and m_ActType values its tree took
  std::map<DamageType, int> hurt;       // its hits on the player, by kind
  std::map<DamageType, int> blasts;     // hits on the player by blasts (no enemy their source) while it lives
  bool emptied = false, reloaded = false;  // its magazine ran dry, then was full again
  float walked = 0;                     // metres its body moved
  int grenades = 0;                     // grenade throws while it fought
  bool dead = false, alive = false;     // at the end of the battle
  std::string result;                   // of the level
};

struct KindCase {
  const char* name;
  int level;         // the first level that brings the kind
  const char* enemy; // its row of `enemy`
  const char* job;   // what it must be seen to do
  std::function<bool(const Seen&)> did;
  bool survives = false;  // a civilian or an escort: it must stand at the end
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

bool Any(const std::set<int>& s, std::initializer_list<int> of) {
  return std::any_of(of.begin(), of.end(), [&](int v) { return s.count(v) > 0; });
}

// A battle of a level reached from the hall, the way the scripted player plays it.
class KindBattle : public app_test::BattleRoad {
 protected:
  ~KindBattle() override {
    if (HasFailure())
      for (const auto& line : road_) std::cerr << line << "\n";
  }
  // The hall with levels 1..level-1 passed and `level` reached; the
  // tutorial is done and the offer it opens by itself is closed.
  void OpenHall(int level) {
    engine::Prefs::SetInt("ShootGuideId", 888);
    ToHall();
    if (HasFatalFailure()) return;
    CloseOffer();
    for (int l = 1; l <= level; ++l) SaveManager::Instance().SetModeLevel(0, l, l < level ? 2 : 1);
    GUIManager::Call(UINames::HALL_UI, false);
    for (int f = 0; f < 5; ++f) Step();
    GUIManager::Call(UINames::HALL_UI, true);
    for (int f = 0; f < 600 && !GUIManager::isOpen(UINames::HALL_UI); ++f) Step();
    CloseOffer();
  }
  void CloseOffer() {
    for (int f = 0; f < 10; ++f) Step();
    if (GUIManager::isOpen(UINames::POPINFO_UI)) GUIManager::Call(UINames::POPINFO_UI, false);
    for (int f = 0; f < 10; ++f) Step();
  }
  // The released enemies of a row of `enemy`.
  static std::vector<EnemyModel*> Released(const std::string& id) {
    std::vector<EnemyModel*> out;
    if (EnemyBornManager* spawner = EnemyBornManager::instance())
      for (const auto* list : {&spawner->m_enemys, &spawner->m_peoples})
        for (const auto& h : *list)
          if (EnemyModel* m = h.get(); m && m->enemy_ID == id && m->m_loaded) out.push_back(m);
    return out;
  }

  std::vector<std::string> road_;
};

class EnemyKinds : public KindBattle, public testing::WithParamInterface<KindCase> {};

TEST_P(EnemyKinds, DoesItsJobInItsLevelAndTheLevelIsWon) {
  const KindCase c = GetParam();
  OpenHall(c.level);
  if (HasFatalFailure()) return;
  app::PlayPlan plan;
  plan.level = c.level;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(line); });

  // Every enemy of the row is watched; what any of them does counts.
  struct Watched {
    engine::Handle<EnemyModel> model;
    glm::vec3 last;
    int magazine = 0;
    bool emptied = false, reachable = true;
  };
  std::map<const EnemyModel*, Watched> watched;
  const auto ours = [&](const EnemyModel* m) { return m && watched.count(m) > 0; };
  Seen seen;
  engine::Object* police = nullptr;
  R::Register<int>("UIWaitEvent", EventOwner(this), MethodTag("grenade"), [&](int step) {
    if (step == 36 && !watched.empty()) ++seen.grenades;
  });
  for (int f = 0; f < 60 * 400 && !player.done(); ++f) {
    Step();
    player.Step();
    // The player's hurts, heard on the player of this battle.
    if (engine::Object* p = engine::Object::FindByName("Police"); p && p != police) {
      police = p;
      R::RegisterTarget(police, EventName::DAMAGE, EventOwner(this), MethodTag("hurt"), [&](const DamageInfo& d) {
        if (ours(dynamic_cast<const EnemyModel*>(d.AttackSource()))) ++seen.hurt[d.Type()];
        const bool living = std::any_of(watched.begin(), watched.end(), [](const auto& e) {
          const EnemyModel* m = e.second.model.get();
          return m && !m->m_dead;
        });
        if (living && !dynamic_cast<const EnemyModel*>(d.AttackSource())) ++seen.blasts[d.Type()];
      });
    }
    for (EnemyModel* m : Released(c.enemy))
      if (!watched.count(m)) watched[m] = Watched{engine::Handle<EnemyModel>(m), m->transform().position()};
    const bool done = c.did(seen);
    for (auto& [key, w] : watched) {
      EnemyModel* m = w.model.get();
      if (!m || m->m_dead) continue;
      // Until the kind has shown its job its body is out of the player's
      // reach (its colliders off): the scripted player's head shots would drop
      // it, or keep it in its hit reaction, before it shows it.
      if (!c.survives && w.reachable != done) {
        for (auto* collider : m->object()->GetComponentsInChildren<engine::Collider>(true)) collider->SetEnabled(done);
        w.reachable = done;
      }
      seen.walked += glm::distance(w.last, m->transform().position());
      w.last = m->transform().position();
      auto* agent = m->object()->GetComponent<EnemyTreeAgent>();
      engine::bt::BehaviorTree* t = agent ? agent->tree() : nullptr;
      if (!t) continue;
      seen.states.insert(t->Get<int>(TV::m_aiState).value_or(-1));
      seen.acts.insert(t->Get<int>(TV::m_ActType).value_or(-1));
      const int bullets = t->Get<int>(TV::m_currentBulletCount).value_or(0);
      w.magazine = std::max(w.magazine, bullets);
      if (bullets <= 0 && w.magazine > 0) w.emptied = true;
      if (w.emptied && bullets == w.magazine) seen.reloaded = true;
    }
  }
  ASSERT_FALSE(watched.empty()) << "enemy " << c.enemy << " never came into level " << c.level;
  seen.dead = std::all_of(watched.begin(), watched.end(), [](const auto& e) {
    const EnemyModel* m = e.second.model.get();
    return !m || m->m_dead || m->Enemy_CurrentHp() <= 0;
  });
  seen.alive = std::all_of(watched.begin(), watched.end(), [](const auto& e) {
    const EnemyModel* m = e.second.model.get();
    return m && !m->m_dead && m->Enemy_CurrentHp() > 0;
  });
  seen.result = player.summary().result;

  std::string states, acts;
  for (int v : seen.states) states += " " + std::to_string(v);
  for (int v : seen.acts) acts += " " + std::to_string(v);
  EXPECT_TRUE(c.did(seen)) << c.name << " (enemy " << c.enemy << ") did not " << c.job << "; states" << states
                           << ", acts" << acts << ", walked " << seen.walked;
  if (c.survives)
    EXPECT_TRUE(seen.alive) << c.name << " fell";
  else
    EXPECT_TRUE(seen.dead) << c.name << " did not fall";
  EXPECT_EQ(seen.result, "won") << player.problem();
}

bool Hurt(const Seen& s, DamageType t) { return s.hurt.count(t) > 0; }

const KindCase kKinds[] = {
    {"soldier", 2, "1001", "fire bursts and reload",
     [](const Seen& s) { return s.states.count(11) && s.reloaded; }},
    {"sniper", 2, "1003", "fire from its cover", [](const Seen& s) { return s.states.count(11) > 0; }},
    // Its heal (the medical kit on a wounded enemy) is not asked for: no
    // battle has shown one yet.
    {"medic", 6, "1014", "fire bursts and reload", [](const Seen& s) { return s.states.count(11) && s.reloaded; }},
    {"bombardier", 6, "1027", "throw a grenade", [](const Seen& s) { return s.grenades > 0; }},
    {"machineGunner", 11, "1028", "fire bursts and reload",
     [](const Seen& s) { return s.states.count(11) && s.reloaded; }},
    {"zombie", 11, "1009", "reach the player and hurt him with its hands",
     [](const Seen& s) { return Hurt(s, DamageType::EnemyHand); }},
    {"zombieWoman", 11, "1021", "reach the player and hurt him with its hands",
     [](const Seen& s) { return Hurt(s, DamageType::EnemyHand); }},
    {"shieldZombie", 21, "1023", "reach the player and hurt him with its hands",
     [](const Seen& s) { return Hurt(s, DamageType::EnemyHand); }},
    {"bombZombie", 21, "1010", "blow up", [](const Seen& s) { return s.states.count(4) > 0; }},
    {"drone", 16, "1019", "fly from cover to cover", [](const Seen& s) { return s.states.count(1) && s.walked > 10; }},
    {"outlaw", 12, "1015", "pace its covers", [](const Seen& s) { return Any(s.states, {1}) && s.walked > 3; }},
    {"civilian", 12, "1016", "run to its last point", [](const Seen& s) { return s.states.count(9) > 0; }, true},
    {"escort", 22, "1026", "walk to its cover", [](const Seen& s) { return s.states.count(9) > 0; }, true},
    {"rocketeer", 21, "1004", "aim a rocket", [](const Seen& s) { return s.states.count(13) > 0; }},
    // Its level has no bomb zombie: a zombie blast on the player is its venom pool's.
    {"venomThrower", 16, "1024", "spray venom whose pool hurts the player",
     [](const Seen& s) { return s.blasts.count(DamageType::ZombieExplosion) > 0; }},
    {"chaser", 26, "1025", "move on through its covers", [](const Seen& s) { return s.states.count(1) && s.walked > 3; }},
    {"shieldKing", 5, "1013", "use a skill", [](const Seen& s) { return Any(s.states, {21, 22, 23}); }},
    {"cowboy", 20, "1017", "use a skill", [](const Seen& s) { return Any(s.states, {31, 32, 33}); }},
    {"shooterBoss", 35, "1018", "run to its covers and aim its rockets",
     [](const Seen& s) { return s.acts.count(4) && s.acts.count(13) && s.walked > 3; }},
    {"zombieKing", 30, "1022", "reach the player and hurt him with its hands",
     [](const Seen& s) { return Hurt(s, DamageType::EnemyHand); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyKinds, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The medic heals the wounded around it with its medical kit (item 403 of
// its row: 30 to 40 percent of their hit points). The scripted player's shots
// kill outright, so in its battles no enemy stays wounded long: here the
// player never fires, in the guard level whose first wave brings the medic
// with two soldiers, and the test wounds the soldiers once the medic stands
// at its cover.
TEST_F(KindBattle, TheMedicHealsTheWoundedAroundIt) {
  OpenHall(22);
  if (HasFatalFailure()) return;
  app::PlayPlan plan;
  plan.level = 22;
  plan.fire = false;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(line); });
  struct Wound {
    engine::Handle<EnemyModel> model;
    float hp = 0;
  };
  std::vector<Wound> wounded;
  bool healed = false;
  for (int f = 0; f < 60 * 120 && !player.done() && !healed; ++f) {
    Step();
    player.Step();
    const std::vector<EnemyModel*> medics = Released("1014");
    if (wounded.empty() && !medics.empty()) {
      auto* agent = medics.front()->object()->GetComponent<EnemyTreeAgent>();
      if (agent && agent->tree() && agent->tree()->Get<int>(TV::m_aiState).value_or(-1) == 1)
        for (EnemyModel* soldier : Released("1001")) {
          soldier->Enemy_CurrentHp(soldier->enemy_HP / 2);
          wounded.push_back({engine::Handle<EnemyModel>(soldier), soldier->Enemy_CurrentHp()});
        }
    }
    for (const Wound& w : wounded)
      if (const EnemyModel* m = w.model.get(); m && !m->m_dead && m->Enemy_CurrentHp() > w.hp) {
        // A heal adds 30 to 40 percent of the soldier's hit points for each
        // collider of its body in reach, never more than all of them.
        EXPECT_GE(m->Enemy_CurrentHp(), std::min(m->enemy_HP, w.hp + 0.3f * m->enemy_HP) - 0.01f);
        EXPECT_LE(m->Enemy_CurrentHp(), m->enemy_HP);
        healed = true;
      }
  }
  ASSERT_FALSE(wounded.empty()) << "the medic never stood at its cover beside a soldier";
  EXPECT_TRUE(healed) << "no wounded soldier was healed";
}

// The turrets on the player's side of a boss level (its sheet's
// `cannon_points`) run their tree: each scans for the nearest enemy, turns to
// it and fires bursts with a pause between them, and the shots of both hurt
// enemies; the level is won.
TEST_F(KindBattle, TheTurretsOfABossLevelShootItsEnemies) {
  OpenHall(10);
  if (HasFatalFailure()) return;
  app::PlayPlan plan;
  plan.level = 10;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(line); });
  std::set<const EnemyModel*> heard;
  std::set<const Cannon*> hitters;
  std::set<std::string> armed;
  for (int f = 0; f < 60 * 200 && !player.done(); ++f) {
    Step();
    player.Step();
    if (EnemyBornManager* spawner = EnemyBornManager::instance())
      for (const auto& h : spawner->m_enemys)
        if (EnemyModel* m = h.get(); m && m->m_loaded && heard.insert(m).second)
          R::RegisterTarget(m->object(), EventName::DAMAGE, EventOwner(this), MethodTag("turret"),
                            [&](const DamageInfo& d) {
                              if (auto* c = dynamic_cast<const Cannon*>(d.AttackSource())) hitters.insert(c);
                            });
    if (engine::Object* cannons = engine::Object::FindByName("cannons"))
      for (SceneCannon* point : cannons->GetComponentsInChildren<SceneCannon>(false))
        if (auto* tree = point->Turret() ? point->Turret()->GetComponent<engine::bt::BehaviorTree>() : nullptr;
            tree && tree->ticks() > 0)
          armed.insert(std::to_string(point->m_tag));
  }
  EXPECT_EQ(armed, (std::set<std::string>{"1", "2"}));
  EXPECT_EQ(hitters.size(), 2u) << "turrets whose shots hurt an enemy";
  EXPECT_EQ(player.summary().result, "won") << player.problem();
}

}  // namespace
