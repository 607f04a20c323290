// The game started from scene "Enter" up to the open hall, twice with the same
// save folder: a new player first, then the returning one.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/game_context.h"
#include "app/recording_notices.h"
#include "app/save_watch.h"
#include "combat/weapons/weapon_data_manager.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/services.h"
#include "engine/platform_services.h"
#include "meta/advert_manager.h"
#include "meta/platform_bridge.h"
#include "profile/luck_bag_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "screens/lobby/hall_mediator.h"
#include "support/world_fixture.h"

namespace {

// One open or close request as it reached the screen manager. The frame number is kept so that a
// test can tell two requests made in the same frame from two made one after the other.
struct Request {
  std::string key;
  bool open;
  int64_t frame;
};

// Forwards to the real screen manager and notes every request.
class RecordingGUIManager : public IGUIManager {
 public:
  explicit RecordingGUIManager(std::vector<Request>* log) : log_(log) {}
  // The request is noted before it is forwarded, so if opening a screen asks for another one from
  // inside the call, the log still has the outer request first. The data is moved on to the real
  // manager and is not part of the note.
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override {
    log_->push_back({info.key, open, engine::Time::frameCount()});
    inner_.Call(info, open, std::move(data));
  }
  bool IsOpen(const UIKey& info) override { return inner_.IsOpen(info); }
  // Passed on without a note: a CloseAll leaves no trace in the log, which holds what came through
  // Call.
  void CloseAll(const std::vector<const UIKey*>& ex) override { inner_.CloseAll(ex); }
  FGUIMediator* GetMediator(const UIKey& info) override { return inner_.GetMediator(info); }
  FGUIManager inner_;

 private:
  std::vector<Request>* log_;
};

// What one start did, filled by the hooks and the frame loop of StartGame. The lists keep the
// order of arrival, so a test can compare a whole run with one expected vector.
struct RunRecord {
  std::vector<std::string> steps;
  std::vector<double> progress;
  std::vector<Request> requests;
  // Set once the loading view is seen on its layer in some frame and not cleared again, while
  // loadingHiddenAtEnd is a single look after the last frame. Together they say that the screen
  // came up and went away.
  bool loadingShown = false;
  bool loadingHiddenAtEnd = false;
  std::vector<std::string> failures;
  // Index of the frame in which the start was found complete; 600 when it never was.
  int frames = 0;
};

// Runs whole starts of the game inside one test. StartGame may be called several times: the
// fixture's base keeps the save folder, and a later start sees what the earlier one stored unless
// its prepare step changes the store.
class StartupE2E : public app_test::GameProcessTest {
 protected:

  // One process: a new game (the one before ends first) with its log, over the
  // SQLite store of the save folder.
  RunRecord StartGame(const std::function<void()>& prepare = {}, const std::function<void()>& everyFrame = {}) {
    EXPECT_TRUE(NewProcess());
    RunRecord r;
    auto& services = game_->startup();
    // The hooks belong to the new process's start-up object, so they are set again for each start,
    // and before the scene is loaded so that the first step is not missed.
    services.onStep = [&r](std::string_view s) { r.steps.emplace_back(s); };
    services.onProgress = [&r](double p) { r.progress.push_back(p); };
    services.onFailed = [&r](std::string_view t) { r.failures.emplace_back(t); };
    GUIManager::SetImpl(std::make_unique<RecordingGUIManager>(&r.requests));
    // Runs when the new process exists but its first scene does not. A test uses this moment to
    // swap the store or the data root, to make an asset fail, or to look at the state before the
    // start has touched it.
    if (prepare) prepare();
    EXPECT_TRUE(engine::SceneManager::LoadScene("Enter"));
    // At most 600 frames, which is 10 seconds of game time. A start that fails never meets the
    // condition below, so it uses up the frames and leaves the loading screen as it then stands
    // for the test to read.
    for (r.frames = 0; r.frames < 600; ++r.frames) {
      engine::World::Get().Step(1.0 / 60.0);
      // Called before the check that ends the loop, so the frame in which the start completes is
      // seen too.
      if (everyFrame) everyFrame();
      if (FGUILoadingView* v = LoadingView::fgui(); v && v->onLayer()) r.loadingShown = true;
      // The hall's mediator alone is not enough: the tutorial overlay must have one as well, and
      // no asset load may still be running. Stopping earlier could cut the request list short of
      // the two bars.
      if (Hall() && GUIManager::GetMediator(UINames::GUIDE_UI) && engine::Assets::runningCount() == 0) break;
    }
    FGUILoadingView* v = LoadingView::fgui();
    // A loading view that was never made does not count as hidden: without a view this stays
    // false.
    r.loadingHiddenAtEnd = v && !v->onLayer();
    return r;
  }
  // Null until the hall's mediator exists. This tells that the start got as far as the hall, not
  // that the hall is open; ReadState asks isOpen for that.
  static HallMediator* Hall() { return dynamic_cast<HallMediator*>(GUIManager::GetMediator(UINames::HALL_UI)); }
};

// What a started game holds in its managers, its timers, its event listeners
// and its screens.
struct GameState {
  std::int32_t gold = 0, diamonds = 0;
  bool musicOff = false;
  float onlineTime = 0;
  size_t modes = 0;
  std::int32_t luckBag = 0;
  std::int32_t grenades = 0;
  bool owns1201 = false;
  std::int32_t shownWeapon = 0, weaponClassSize = 0;
  std::int32_t onceUpgrade = 0;
  bool reborn = false;
  int timers = 0;
  size_t musicListeners = 0, gameOverListeners = 0, energyListeners = 0;
  bool hallOpen = false;
  bool guideShown = false;
  // Compares the members one by one, the float exactly. A new member joins the comparison by
  // itself, but it has to be added to ReadState and PrintTo by hand, or it compares equal by its
  // default.
  bool operator==(const GameState&) const = default;
};
// GoogleTest finds this function by its name and argument type and uses it when a comparison of
// two states fails; without it the message would show raw bytes.
void PrintTo(const GameState& s, std::ostream* os) {
  *os << "gold " << s.gold << ", diamonds " << s.diamonds << ", music off " << s.musicOff << ", online time "
      << s.onlineTime << ", modes " << s.modes << ", lucky bag " << s.luckBag << ", grenades " << s.grenades
      << ", owns 1201 " << s.owns1201 << ", shown weapon " << s.shownWeapon << " of " << s.weaponClassSize
      << ", once upgrade " << s.onceUpgrade << ", reborn " << s.reborn << ", timers " << s.timers
      << ", listeners MUSIC " << s.musicListeners << " GAMEOVER " << s.gameOverListeners << " CAN_GET_ENERGY "
      << s.energyListeners << ", hall open " << s.hallOpen << ", guide shown " << s.guideShown;
}
// Reads the managers of the game now running. Two readings are comparable when taken at the same
// point of a start, as the last test of a fresh game does right after StartGame returns.
GameState ReadState() {
  GameState s;
  auto& player = PlayerDataManager::GetInstance();
  s.gold = player.GoldMoney();
  s.diamonds = player.Diamonds();
  s.musicOff = player.P_playerinfo.m_IsMusicClose;
  auto& save = SaveManager::Instance();
  s.onlineTime = save.OnlineTime;
  s.modes = save.ModeGroup.size();
  s.luckBag = LuckBagManager::getNumber();
  s.grenades = ItemManager::instance().getItemNumById(401);
  auto& weapons = WeaponDataManager::Instance();
  // The manager answers whether the weapon is missing, so the answer is turned round.
  s.owns1201 = !weapons.IsNoHaveGunById(1201);
  s.shownWeapon = weapons.m_curUiWeaponId;
  s.weaponClassSize = weapons.WEAPONNUM;
  s.onceUpgrade = BuyManager::GetInstance().OnceUpgrade;
  s.reborn = Main::Run().m_isReborn;
  s.timers = TimerUtil::ActiveCount();
  s.musicListeners = GlobalEventRegistry::ListenerCount(EventName::MUSIC);
  s.gameOverListeners = GlobalEventRegistry::ListenerCount(EventName::GAMEOVER);
  s.energyListeners = GlobalEventRegistry::ListenerCount(EventName::CAN_GET_ENERGY);
  s.hallOpen = GUIManager::isOpen(UINames::HALL_UI);
  // True as soon as the overlay's mediator exists, which is the same sign StartGame waits for.
  s.guideShown = GUIManager::GetMediator(UINames::GUIDE_UI) != nullptr;
  return s;
}

// The steps a good start reports, the same for a new and for a returning player. Tests compare the
// whole vector, so a missing, extra or swapped step fails.
const std::vector<std::string> kOrder = {
    "BugReportManager",           "WeaponDataManager.weaponDataInitLocal", "ItemManager.initItems",
    "SaveManager.LoadFirstGame",  "PlayerDataManager.Init",                "RankManager.Init",
    "SaveManager.LoadOnlineData", "EnergyMgr.Init"};

TEST_F(StartupE2E, NewPlayerThenReturningPlayerKeepsMusicOff) {
  RunRecord first = StartGame();
  ASSERT_TRUE(first.failures.empty()) << first.failures.front();
  EXPECT_EQ(first.steps, kOrder);
  // Quarters have exact binary values, so comparing the doubles for equality is sound here.
  EXPECT_EQ(first.progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_TRUE(first.loadingShown);
  EXPECT_TRUE(first.loadingHiddenAtEnd);
  // The start object opens the hall and the tutorial overlay; the hall's show
  // opens the two bars.
  ASSERT_EQ(first.requests.size(), 4u);
  EXPECT_EQ(first.requests[0].key, "Hall");
  EXPECT_EQ(first.requests[1].key, "GameGuide");
  EXPECT_EQ(first.requests[2].key, "TopMenu");
  EXPECT_EQ(first.requests[3].key, "BottomMenu");
  for (const auto& request : first.requests) EXPECT_TRUE(request.open) << request.key;
  // The start object's two requests come in one frame. For the bars the test fixes the order but
  // not the frame.
  EXPECT_EQ(first.requests[0].frame, first.requests[1].frame);
  ASSERT_NE(Hall(), nullptr);
  ASSERT_NE(Main::instance(), nullptr);
  EXPECT_TRUE(Main::instance()->firstGoHall);
  EXPECT_TRUE(Main::instance()->startupDone());

  // A new player: the defaults of initial_info, stored, and the flag set.
  EXPECT_TRUE(GlobalData::Instance().m_isNewPlayer);
  EXPECT_EQ(engine::Prefs::GetInt("Firstgame"), 1);
  // Read back through the save manager instead of from the live player data, to show that the
  // defaults were stored and not just set in memory.
  GameDefine::P_PlayerInfo stored = SaveManager::Instance().LoadPlayerInfo();
  EXPECT_EQ(stored.m_GoldMoney, 5000);
  EXPECT_EQ(stored.m_Diamonds, 100);
  EXPECT_FALSE(stored.m_IsMusicClose);
  EXPECT_FALSE(AudioMusicManager::Instance().IsMusicClose);

  // The player earns gold and switches music off, as the settings screen does.
  ASSERT_TRUE(PlayerDataManager::GetInstance().MoneyChange(250));
  // The event's value means "music closed", so true switches it off.
  GlobalEventRegistry::Send(EventName::MUSIC, true);
  // Checked while the first game still runs: the setting must be in the save at once, not just
  // when the process ends.
  ASSERT_TRUE(SaveManager::Instance().LoadPlayerInfo().m_IsMusicClose);

  RunRecord second = StartGame();
  ASSERT_TRUE(second.failures.empty()) << second.failures.front();
  EXPECT_EQ(second.steps, kOrder);
  EXPECT_EQ(second.progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_FALSE(GlobalData::Instance().m_isNewPlayer);
  ASSERT_NE(Hall(), nullptr);
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  // The 5000 a new player starts with plus the 250 earned above; a start that applied the defaults
  // again would show 5000.
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), 5250);
  EXPECT_TRUE(info.m_IsMusicClose);
  EXPECT_TRUE(AudioMusicManager::Instance().IsMusicClose);
  EXPECT_TRUE(GlobalData::isCloseMusic());
  EXPECT_FALSE(GlobalData::isCloseEffect());
  EXPECT_TRUE(SaveManager::Instance().LoadPlayerInfo().m_IsMusicClose);
}

// A new game after the first is destroyed starts from nothing: with an empty
// store of its own, it is the same new player as the first, whatever the first
// did after its start.
TEST_F(StartupE2E, ANewGameKeepsNothingOfTheOneBefore) {
  RunRecord first = StartGame();
  ASSERT_TRUE(first.failures.empty()) << first.failures.front();
  ASSERT_NE(Hall(), nullptr);
  const GameState started = ReadState();
  EXPECT_TRUE(started.hallOpen);
  EXPECT_GT(started.musicListeners, 0u);
  // The check before the second start's scene load finds one such listener already, so loading the
  // scene must not add another.
  EXPECT_EQ(started.energyListeners, 1u);

  // The first game goes on: every manager changes.
  ASSERT_TRUE(PlayerDataManager::GetInstance().MoneyChange(250));
  ASSERT_TRUE(PlayerDataManager::GetInstance().DiamondsChange(7));
  GlobalEventRegistry::Send(EventName::MUSIC, true);
  SaveManager::Instance().OnlineTime += 42;
  SaveManager::Instance().LoadModeData();
  LuckBagManager::setNumber(3);
  ItemManager::instance().AddItem(401, 3);
  WeaponDataManager::Instance().weaponUnLock(1201);
  WeaponDataManager::Instance().weponChangeType(2);
  WeaponDataManager::Instance().weponChange(+1);
  BuyManager::GetInstance().OnceUpgrade = 2;
  Main::Run().m_isReborn = true;
  // No frame is stepped before the next reading, so this timer is still waiting and must show as
  // one more active timer.
  TimerUtil::In(600.0, [] {});
  // The owner is the test fixture, which outlives the first game, and nothing here unregisters the
  // listener. It can disappear only if the registry itself starts afresh.
  GlobalEventRegistry::Register(EventName::GAMEOVER, EventOwner(this), "left behind", [] {});
  // Shows that the changes really reach the reading. If they did not, the equality at the end of
  // the test would prove little.
  const GameState changed = ReadState();
  EXPECT_EQ(changed.gold, started.gold + 250);
  EXPECT_TRUE(changed.musicOff);
  EXPECT_GT(changed.modes, 0u);
  EXPECT_TRUE(changed.owns1201);
  EXPECT_NE(changed.shownWeapon, started.shownWeapon);
  EXPECT_EQ(changed.timers, started.timers + 1);
  EXPECT_EQ(changed.gameOverListeners, started.gameOverListeners + 1);

  RunRecord second = StartGame([this] {
    // A store of its own: nothing can come back from the first game's save folder.
    engine::PrefsBatch::UseMemory();
    // The new game has made none of the first game's managers yet, and nothing
    // below it remembers the first.
    engine::Context& context = game_->context();
    EXPECT_EQ(context.Find<PlayerDataManager>(), nullptr);
    EXPECT_EQ(context.Find<SaveManager>(), nullptr);
    EXPECT_EQ(context.Find<ItemManager>(), nullptr);
    EXPECT_EQ(context.Find<WeaponDataManager>(), nullptr);
    EXPECT_EQ(context.Find<BuyManager>(), nullptr);
    EXPECT_EQ(TimerUtil::ActiveCount(), 0);
    EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::MUSIC), 0u);
    EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::GAMEOVER), 0u);
    EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::CAN_GET_ENERGY), 1u);  // the new reward service
    EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_EQ(GUIManager::GetMediator(UINames::HALL_UI), nullptr);
    EXPECT_EQ(Main::instance(), nullptr);
  });
  ASSERT_TRUE(second.failures.empty()) << second.failures.front();
  EXPECT_EQ(second.steps, kOrder);
  EXPECT_TRUE(GlobalData::Instance().m_isNewPlayer);
  ASSERT_EQ(second.requests.size(), 4u);
  // The whole state at once: gold, for example, must read as it did after the first start, not 250
  // more.
  EXPECT_EQ(ReadState(), started);
}

TEST_F(StartupE2E, HallTicksOncePerSecondOfGameTime) {
  RunRecord r = StartGame();
  ASSERT_TRUE(r.failures.empty());
  HallMediator* hall = Hall();
  ASSERT_NE(hall, nullptr);
  // The hall may have ticked during the start, so the difference is measured: 120 frames of 1/60
  // second are 2 seconds and give 2 ticks.
  const int before = hall->countdownTicks;
  engine::World::Get().StepFrames(120, 1.0 / 60.0);
  EXPECT_EQ(hall->countdownTicks - before, 2);
}

TEST_F(StartupE2E, MissingStartAssetIsReportedOnTheLoadingScreen) {
  RunRecord r = StartGame([] { engine::Assets::SetFailing("Assets/FGUI/Res/Common_fui.bytes", true); });
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].find("Common_fui.bytes"), std::string::npos);
  EXPECT_EQ(Hall(), nullptr);
  EXPECT_TRUE(r.requests.empty());
  // The bar never reached the end.
  ASSERT_FALSE(r.progress.empty());
  // Progress must have begun, which the line above makes sure of before back() is used, but must
  // stay short of the full bar.
  EXPECT_LT(r.progress.back(), 1.0);
  FGUILoadingView* v = LoadingView::fgui();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->onLayer());
  ASSERT_NE(v->tips(), nullptr);
  EXPECT_NE(v->tips()->text().find("Common_fui.bytes"), std::string::npos);
  EXPECT_TRUE(log_->Contains("start-up failed"));
}

TEST_F(StartupE2E, ADamagedTableIsReportedOnTheLoadingScreenBeforeAnythingIsStored) {
  testing_support::TempDir damaged;
  // The complete data set is copied and one table then replaced, so the broken quote is the one
  // thing that can stop this start.
  std::filesystem::copy(SP_TEST_DATA_DIR, damaged.path(), std::filesystem::copy_options::recursive);
  damaged.Write("tables/initial_info.csv", "new player\nID,gold_nub,diamond_nub\n1,\"5000,100\n");
  RunRecord r = StartGame([&] { engine::DataFiles::SetRoot(damaged.path()); });
  const std::string problem = "table initial_info line 3: unbalanced double quote";
  ASSERT_EQ(r.failures, std::vector<std::string>{problem});
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(r.requests.empty());
  FGUILoadingView* v = LoadingView::fgui();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->onLayer());
  ASSERT_NE(v->tips(), nullptr);
  EXPECT_EQ(v->tips()->text(), "Start-up failed: " + problem);
  // HasKey tells a key that was never written from one stored with a zero or empty value, which
  // reading the value might not.
  for (const char* key : {"Firstgame", "PlayerInfo_m_GoldMoney", "tujiGunlock", "dailyData1"})
    EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
}

using app_test::RecordingNotices;

TEST_F(StartupE2E, ProgressThatIsNotSavedIsToldOnTheLoadingScreenAndOnceInTheHall) {
  testing_support::TempDir elsewhere;
  elsewhere.Write("file", "x");
  const std::string expected = "Progress is not being saved: cannot create the save folder '" +
                               (elsewhere.path() / "file").string() + "': Not a directory";
  app::SaveWatch watch;
  std::vector<std::string> prompts;
  std::vector<std::string> tips;
  RunRecord r = StartGame(
      [&] {
        EXPECT_FALSE(engine::PrefsBatch::UseSqlite(elsewhere.path() / "file"));  // a file where the folder goes
        NoticeManager::SetImpl(std::make_unique<RecordingNotices>(&prompts));
        // Polled once before the scene loads, so the problem is already known when the loading
        // screen first shows.
        watch.Poll();
      },
      [&] {
        watch.Poll();
        // The poll comes first, so a text it puts up is read in the same frame. A text is kept
        // only when it differs from the last one, so a single entry in the list means it did not
        // change while the screen was up.
        if (FGUILoadingView* v = LoadingView::fgui(); v && v->onLayer() && v->tips())
          if (tips.empty() || tips.back() != v->tips()->text()) tips.push_back(v->tips()->text());
      });
  ASSERT_TRUE(r.failures.empty()) << r.failures.front();
  ASSERT_NE(Hall(), nullptr);
  // The watch holds the bare reason; the sentence in front of it belongs to the message shown, so
  // it is cut off before comparing.
  EXPECT_EQ(watch.problem(), expected.substr(std::string("Progress is not being saved: ").size()));
  // On the loading screen from the frame it shows, for as long as it is up.
  EXPECT_EQ(tips, std::vector<std::string>{expected});
  EXPECT_EQ(prompts, std::vector<std::string>{expected});
  // Half a second more in the hall and another poll: the problem persists, but the player must not
  // be told a second time.
  engine::World::Get().StepFrames(30);
  watch.Poll();
  EXPECT_EQ(prompts.size(), 1u);
}

}  // namespace

namespace {
TEST_F(StartupE2E, TheStartSetsUpThePlatformServicesThemselves) {
  // The crash service is made available before the scene loads, so that the start itself finds it
  // and sets up the reporter.
  RunRecord r = StartGame([] { engine::CrashService::Current().status = engine::CrashService::Status::Available; });
  ASSERT_TRUE(r.failures.empty()) << r.failures.front();
  const auto& crash = engine::CrashReporter::Current();
  // The count is fixed first, since front() and back() need a list that is not empty. The two
  // calls in between are not pinned by name.
  ASSERT_EQ(crash.calls.size(), 4u);
  EXPECT_EQ(crash.calls.front(), "debug:0");
  EXPECT_EQ(crash.calls.back(), "handler");
  EXPECT_TRUE(crash.initialised);
  EXPECT_EQ(engine::CrashService::Current().apps, 1);
  // The advert object lives on across scenes and has started its service.
  AdvertManager* adverts = AdvertManager::instance();
  ASSERT_NE(adverts, nullptr);
  EXPECT_TRUE(adverts->object()->persistent());
  EXPECT_TRUE(adverts->_initialized);
  ASSERT_FALSE(engine::AdMediation::Current().calls.empty());
  // The search is tied to position 0, so this asks whether the first call starts with "init:";
  // what follows is left open.
  EXPECT_EQ(engine::AdMediation::Current().calls.front().rfind("init:", 0), 0u);
  // The platform's sound setting reaches the game by name.
  EXPECT_TRUE(engine::PlatformMessages::Current().Send("BuyCallBackManager", "MusicCallBack", "0"));
  EXPECT_FALSE(BuyCallBackManager::Instance().isMusic);
}
}  // namespace
