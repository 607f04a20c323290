#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/campaign.h"
#include "app/platform_focus.h"
#include "app/content_check.h"
#include "app/older_road.h"
#include "app/save_folder.h"
#include "app/save_watch.h"
#include "app/screen_watch.h"
#include "app/scripted_player.h"
#include "config/function_switch.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "meta/cd_key_manager.h"
#include "meta/net_time.h"

namespace app {

namespace {

// Frames a start from "Enter" may take to reach the hall before the run gives up.
constexpr int64_t kStartupFrameLimit = 60 * 60;

// The seed of this run: --seed's, else a fresh one, printed so that the run
// can be repeated with --seed.
uint32_t RunSeed(const Options& options) {
  if (options.seedGiven) return options.seed;
  const uint32_t seed = std::random_device{}();
  std::printf("strikepoint: seed %u (repeat the run with --seed %u)\n", seed, seed);
  std::fflush(stdout);
  return seed;
}

// The start from "Enter" has reached the hall and nothing it asked for is still loading.
bool HallReached(const ScreenWatch& watch) {
  Main* main = Main::instance();
  return main && main->startupDone() && watch.open(UINames::HALL_UI) && engine::Assets::runningCount() == 0;
}

}  // namespace

int Run(const Options& options, GameContext& game) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();

  engine::DataFiles::SetRoot(options.dataDir);
  engine::Application::SetDataPath(options.dataDir);
  engine::Application::SetPersistentDataPath(options.saveDir);
  engine::Random::InitState(static_cast<int>(RunSeed(options)));
  // Journaled (a purchase reaches the store whole or not at all) and held by this process alone.
  if (int refused = OpenSaveFolder(options.saveDir)) return refused;
  if (int refused = CheckContent()) return refused;
  if (!options.gameServer.empty()) config::FunctionSwitch::Instance().SetServerUrl(options.gameServer);
  if (!options.dateServer.empty()) DateServerUrl() = options.dateServer;
  if (!options.giftServer.empty()) giftcode::Server() = options.giftServer;
  SaveWatch save;
  save.Poll();

  GameStartupServices& services = game.startup();
  bool failed = false;
  services.onStep = [](std::string_view name) {
    std::printf("start-up: init %.*s\n", static_cast<int>(name.size()), name.data());
    std::fflush(stdout);
  };
  services.onProgress = [](double fraction) {
    std::printf("start-up: loading %.2f\n", fraction);
    std::fflush(stdout);
  };
  services.onFailed = [&failed](std::string_view text) {
    std::printf("start-up: failed: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    failed = true;
  };

  engine::World& world = engine::World::Get();
  if (!engine::SceneManager::LoadScene(options.scene)) {
    std::fprintf(stderr, "strikepoint: cannot load scene '%s'\n", options.scene.c_str());
    return 1;
  }
  // Without a frame count the run ends once the hall is open, which only the
  // main object leads to: a first scene without it would run for ever.
  std::unique_ptr<OlderRoad> road;  // the older road, from the title scene
  if (TakesOlderRoad(options)) {
    OlderPlan plan;
    plan.level = options.play;
    plan.endless = options.playEndless;
    road = std::make_unique<app::OlderRoad>(plan);
  }
  if (!road && options.frames < 0 && Main::instance() == nullptr) {
    std::fprintf(stderr,
                 "strikepoint: scene '%s' has no main object, so the hall never opens; "
                 "give --frames N to run it for N frames\n",
                 options.scene.c_str());
    return 1;
  }
  const bool untilHall = options.frames < 0 && !road;

  ScreenWatch watch("start-up");
  auto next = Clock::now();
  int64_t frames = 0;
  int code = 0;
  bool hallAnnounced = false;
  std::unique_ptr<ScriptedPlayer> player;  // with --play N, from the open hall on
  std::unique_ptr<Campaign> campaign;      // with --play A-B
  PlatformFocus focus;
  // Steps a scripted road; once it is done, prints its summary and tells so.
  auto roadEnded = [&code](auto& r) {
    r.Step();
    if (!r.done()) return false;
    std::printf("%s\n", r.SummaryLine().c_str());
    if (!r.problem().empty()) code = 1;
    return true;
  };
  while (!engine::Application::quitRequested() && (options.frames < 0 || frames < options.frames)) {
    int rate = engine::Application::targetFrameRate();
    double dt = 1.0 / (rate > 0 ? rate : 60);
    if (!options.fast) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
      std::this_thread::sleep_until(next);
    }
    focus.Poll(world);
    world.Step(dt);
    ++frames;
    if (!player && !campaign && !road) watch.Poll();
    save.Poll();
    if (road) {
      if (roadEnded(*road)) break;
      continue;
    }
    if (!hallAnnounced && HallReached(watch)) {
      hallAnnounced = true;
      std::printf("start-up: hall open after %lld frames\n", static_cast<long long>(frames));
      std::fflush(stdout);
      focus.Started(world);
      if (options.play > 0 && options.playLast > 0) {
        campaign = std::make_unique<Campaign>(options.play, options.playLast, Campaign::Print{}, &watch);
      } else if (options.play > 0) {
        PlayPlan plan;
        plan.level = options.play;
        // The road goes on from what the start-up reported open.
        player = std::make_unique<ScriptedPlayer>(plan, ScriptedPlayer::Print{}, &watch);
      } else if (untilHall) {
        break;
      }
    }
    if (campaign) {
      campaign->Step();
      if (campaign->done()) {
        if (!campaign->allWon()) code = 1;
        break;
      }
    }
    if (player && roadEnded(*player)) break;
    if (failed && untilHall) {
      code = 1;
      break;
    }
    if (untilHall && !hallAnnounced && frames >= kStartupFrameLimit) {
      std::printf("start-up: failed: the hall did not open within %lld frames\n",
                  static_cast<long long>(kStartupFrameLimit));
      code = 1;
      break;
    }
  }
  world.SendQuit();

  const double real = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("strikepoint: %lld frames, game time %.3f s, real time %.3f s\n", static_cast<long long>(frames),
              world.time(), real);
  std::fflush(stdout);
  if (code == 0) code = engine::Application::exitCode();
  save.Poll();
  if (!save.problem().empty()) {
    std::printf("strikepoint: progress was not saved: %s\n", save.problem().c_str());
    std::fflush(stdout);
    code = kExitNotSaved;
  }
  return code;
}

}  // namespace app
