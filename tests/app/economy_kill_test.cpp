// What the economy stores together stays together when the process ends: an
// action of the assembled game (a kill, an equipment upgrade, a gift code, an
// activity claim, a won level) is run in a child process over a copy of one
// save folder and killed (SIGKILL) right before each of its writes in turn
// (within a group of writes, before its first and at its commit).
// The file, read with SQLite itself, must then hold the action's keys either
// as they were before it or as an uninterrupted run left them: a reward is
// never stored without what it pays for, nor the other way round.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_context.h"
#include "app/scripted_player.h"
#include "combat/services/battle_services.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_key.h"
#include "framework/ui/ui_names.h"
#include "meta/activity_fixture.h"
#include "meta/ud_act.h"
#include "meta/ud_act_mgr.h"
#include "profile/equip_ui_data.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "screens/arsenal/equip_info_mediator.h"
#include "support/killing_store.h"
#include "support/store_file.h"
#include "support/world_fixture.h"
#include "ui_packages/EquipInfo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::KillingStore;
using testing_support::StoredPairs;
using testing_support::TempDir;

// 2025-03-04 12:00 at UTC+1, inside the activities' windows.
constexpr std::int64_t kNow = 1741086000;
constexpr int kUtcOffset = 60;

bool HallOpen() {
  return Main::instance() && Main::instance()->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
         engine::Assets::runningCount() == 0;
}

// One run of the game over the save folder `dir`, started from "Enter" up to
// the open hall; the store counts its writes.
struct GameRun {
  std::unique_ptr<app::GameContext> game;
  KillingStore* store = nullptr;
  std::function<void(const KillingStore::Write&)> onWrite;

  bool Start(const fs::path& dir) {
    game = std::make_unique<app::GameContext>();
    engine::Log::SetEcho(false);
    engine::Clock::SetFake(kNow, kUtcOffset);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Random::InitState(5);
    store = testing_support::UseKillingSqlite(dir, [this](const KillingStore::Write& w) {
      if (onWrite) onWrite(w);
    });
    if (!store || !engine::SceneManager::LoadScene("Enter")) return false;
    for (int f = 0; f < 600 && !HallOpen(); ++f) engine::World::Get().Step(1.0 / 60.0);
    return HallOpen();
  }
};

void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60.0);
}

// An action at the open hall: `setup` is not counted; `act` calls `arm` where
// its counted writes begin (at once for most) and returns once they are done.
struct Action {
  std::function<void()> setup = [] {};
  std::function<void(const std::function<void()>& arm)> act;
};

class EconomyKill : public ::testing::Test {
 protected:
  // A player who has started once.
  void SetUp() override {
    GameRun first;
    ASSERT_TRUE(first.Start(base_.path()));
  }

  // Runs `action` once whole, then once per write killed right before it; the
  // keys of `group` (none: every key the action changes) are each time all as
  // before the action or all as after it.
  void KillAtEveryWrite(const Action& action, std::set<std::string> group = {}) {
    TempDir whole;
    fs::copy(base_.path(), whole.path(), fs::copy_options::recursive);
    StoredPairs before;
    int writes = 0;
    // The writes a kill is tried before: those that can change the file (one
    // outside a group, a group's commit) and each group's first write; a kill
    // at a later write of a group leaves what one at its first write leaves.
    std::vector<int> points;
    {
      GameRun run;
      ASSERT_TRUE(run.Start(whole.path()));
      action.setup();
      bool armed = false, inGroup = false;
      run.onWrite = [&](const KillingStore::Write& w) {
        if (!armed) return;
        const int k = run.store->writes();
        if (!w.inGroup || !inGroup) points.push_back(k);
        inGroup = w.inGroup;
      };
      action.act([&] {
        before = testing_support::ReadStoreFile(whole.path()).pairs;
        run.store->Arm(0);
        armed = true;
      });
      ASSERT_TRUE(armed);
      writes = run.store->writes();
    }
    const testing_support::StoreFile after = testing_support::ReadStoreFile(whole.path());
    ASSERT_EQ(after.integrity, "ok");
    ASSERT_GT(writes, 0);
    if (group.empty())
      for (const StoredPairs* p : {static_cast<const StoredPairs*>(&before), &after.pairs})
        for (const auto& [key, value] : *p)
          if (testing_support::Lookup(before, key) != testing_support::Lookup(after.pairs, key)) group.insert(key);
    ASSERT_FALSE(testing_support::SameOn(before, after.pairs, group)) << "the action stores nothing of its group";

    constexpr int kAtOnce = 4;
    std::vector<std::unique_ptr<TempDir>> trials;
    std::vector<pid_t> children;
    std::vector<int> statuses(points.size(), -1);
    auto reap = [&](size_t i) {
      int status = 0;
      if (::waitpid(children[i], &status, 0) == children[i]) statuses[i] = status;
    };
    for (const int k : points) {
      trials.push_back(std::make_unique<TempDir>());
      fs::copy(base_.path(), trials.back()->path(), fs::copy_options::recursive);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        GameRun run;
        if (!run.Start(trials.back()->path())) ::_exit(3);
        action.setup();
        action.act([&] { run.store->Arm(k); });
        ::_exit(0);
      }
      children.push_back(child);
      if (children.size() > kAtOnce) reap(children.size() - 1 - kAtOnce);
    }
    for (size_t i = children.size() > kAtOnce ? children.size() - kAtOnce : 0; i < children.size(); ++i) reap(i);

    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE("killed before write " + std::to_string(points[i]) + " of " + std::to_string(writes));
      const int status = statuses[i];
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      const testing_support::StoreFile killed = testing_support::ReadStoreFile(trials[i]->path());
      ASSERT_EQ(killed.integrity, "ok");
      const bool none = testing_support::SameOn(killed.pairs, before, group);
      const bool all = testing_support::SameOn(killed.pairs, after.pairs, group);
      StoredPairs part;
      for (const std::string& key : group)
        if (auto v = testing_support::Lookup(killed.pairs, key)) part[key] = *v;
      StoredPairs was;
      for (const std::string& key : group)
        if (auto v = testing_support::Lookup(before, key)) was[key] = *v;
      EXPECT_TRUE(none || all) << "partly stored; against the file before:\n" << testing_support::Diff(was, part);
    }
  }

  TempDir base_;
};

TEST_F(EconomyKill, AKillWithItsHeadShot) {
  KillAtEveryWrite({.act = [](const std::function<void()>& arm) {
    arm();
    engine::Service<combat::BattleStatistics>()->addKill(true, 3);
  }});
}

// Piece 201 at level 1 of a new player; the step to level 2 costs 300 gold.
TEST_F(EconomyKill, AnEquipmentUpgrade) {
  EquipInfoMediator* screen = nullptr;
  Action upgrade;
  upgrade.setup = [&screen] {
    auto& profile = PlayerDataManager::GetInstance();
    profile.MoneyChange(1000 - profile.GoldMoney());
    auto piece = std::make_shared<EquipUIData>(201);
    piece->m_mainData.m_level = profile.P_playerData.m_equipID[0] % 100;
    piece->SetEquipMaxState();
    piece->SetUpData();
    auto data = std::make_shared<ProxyData>();
    data->equipData = piece;
    GUIManager::Call(UINames::EQUIPINFO_UI, true, data);
    Frames(5);
    screen = dynamic_cast<EquipInfoMediator*>(GUIManager::GetMediator(UINames::EQUIPINFO_UI));
  };
  upgrade.act = [&screen](const std::function<void()>& arm) {
    ASSERT_NE(screen, nullptr);
    arm();
    auto* view = dynamic_cast<EquipInfo::UI_EquipInfo*>(screen->view());
    view->m_equipInfoScaleCom->m_equipInfoCom->m_levelUpBtn->SimulateClick();
  };
  KillAtEveryWrite(upgrade, {std::string(prefkeys::kGold), prefkeys::RoleEquipID(0), std::string(prefkeys::kEquipUpNum)});
}

// The gift-code board redeems a code the server pays 100 diamonds and two
// grenades for.
TEST_F(EconomyKill, AGiftCode) {
  engine::Object* board = nullptr;
  Action redeem;
  redeem.setup = [&board] {
    engine::Http::UseScripted().SetDefault(engine::ScriptedHttpTransport::Body("[0,[[1,8888,100],[4,401,2]]]"));
    board = engine::Resources::Instantiate("common/CdKeyBoard");
    Frames(1);
  };
  redeem.act = [&board](const std::function<void()>& arm) {
    ASSERT_NE(board, nullptr);
    board->Find("CurUi/PanelBg/shopSuccess/InputField/Text")->GetComponent<engine::canvas::Text>()->text = "WELCOME";
    arm();
    board->Find("CurUi/PanelBg/shopSuccess/RedeemButton")->GetComponent<engine::canvas::Button>()->Click();
    Frames(3);
  };
  KillAtEveryWrite(redeem, {std::string(prefkeys::kDiamonds), std::string(prefkeys::kCdKeyArray)});
}

// Task 1 of activity 12 (ten kills) reached, claimed on the activity centre
// within the window by the server's clock.
TEST_F(EconomyKill, AnActivityClaim) {
  engine::Object* task = nullptr;
  Action claim;
  claim.setup = [&task] {
    const std::vector<testing_support::Element> reply{testing_support::Element{.id = 12}};
    engine::ScriptedHttpTransport& script = engine::Http::UseScripted();
    script.SetDefault(engine::ScriptedHttpTransport::Body(std::to_string(kNow + 3600)));
    auto& acts = UDActMgr::Instance();
    acts.ReadReply(testing_support::Reply(reply), activity::BodyForm::Zlib);
    acts.StatisticsData(EN_CDTYPE::KillEnemy, 10);
    script.Add(config::FunctionSwitch::Instance().URL_Http,
               engine::ScriptedHttpTransport::Body(testing_support::Reply(reply)));
    engine::Object* screen = engine::Resources::Instantiate("activity/ActivityCenter");
    if (!screen) return;
    screen->Find("Root/Group/ActToggle")->GetComponent<engine::canvas::Button>()->Click();
    Frames(2);
    auto tasks = screen->Find("Root/ActCenter/Mode4/ScrollRect/Grid")->children();
    if (!tasks.empty() && tasks[0]->Find("GetButton")->activeSelf()) task = tasks[0];
  };
  claim.act = [&task](const std::function<void()>& arm) {
    ASSERT_NE(task, nullptr);
    arm();
    task->Find("GetButton")->GetComponent<engine::canvas::Button>()->Click();
    Frames(2);
  };
  KillAtEveryWrite(claim, {std::string(prefkeys::kDiamonds), "12taskStates0"});
}

// Level 1 played by the scripted finger from the hall; the writes counted are
// those from the end of the fighting until the result screen has granted it.
TEST_F(EconomyKill, AWonLevel) {
  Action win;
  win.act = [](const std::function<void()>& arm) {
    app::PlayPlan plan;
    plan.level = 1;
    app::ScriptedPlayer player(plan, [](const std::string&) {});
    bool armed = false;
    struct Owner {
      int unused = 0;
    } owner;
    GlobalEventRegistry::Register(EventName::GAME_END, EventOwner(&owner), MethodTag("arm"), [&] {
      if (!armed) arm();
      armed = true;
    });
    int afterResult = -1;  // frames since the result screen opened
    for (int f = 0; f < 60 * 60 * 12 && !player.done() && afterResult < 3; ++f) {
      engine::World::Get().Step(1.0 / 60.0);
      player.Step();
      if (afterResult >= 0 || GUIManager::isOpen(UINames::GAMESUCCESS_UI)) ++afterResult;
    }
    GlobalEventRegistry::Unregister(EventName::GAME_END, EventOwner(&owner), MethodTag("arm"));
    ASSERT_TRUE(player.problem().empty()) << player.problem();
    ASSERT_GE(afterResult, 3) << "the level was not won";
  };
  KillAtEveryWrite(win, {std::string(prefkeys::kGameSuccessNum), std::string(prefkeys::kGold),
                         std::string(prefkeys::kRoleCurExp)});
}

}  // namespace
