#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/random.h"

namespace app {

int Run(const Options& options) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();

  engine::DataFiles::SetRoot(options.dataDir);
  engine::Application::SetDataPath(options.dataDir);
  engine::Application::SetPersistentDataPath(options.saveDir);
  engine::Random::InitState(static_cast<int>(options.seed));
  engine::Prefs::UseSqlite(options.saveDir);

  engine::World& world = engine::World::Get();
  if (!engine::SceneManager::LoadScene(options.scene)) {
    std::fprintf(stderr, "strikepoint: cannot load scene '%s'\n", options.scene.c_str());
    return 1;
  }

  auto next = Clock::now();
  int64_t frames = 0;
  while (!engine::Application::quitRequested() && (options.frames < 0 || frames < options.frames)) {
    int rate = engine::Application::targetFrameRate();
    double dt = 1.0 / (rate > 0 ? rate : 60);
    if (!options.fast) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
      std::this_thread::sleep_until(next);
    }
    world.Step(dt);
    ++frames;
  }
  world.SendQuit();

  const double real = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("strikepoint: %lld frames, game time %.3f s, real time %.3f s\n", static_cast<long long>(frames),
              world.time(), real);
  std::fflush(stdout);
  int code = engine::Application::exitCode();
  engine::World::Reset();
  engine::Prefs::Reset();
  return code;
}

}  // namespace app
