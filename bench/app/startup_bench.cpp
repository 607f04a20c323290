// Whole-process times of the strikepoint executable, side by side in one run:
// the start from "Enter" up to the open hall for a new player (an empty save
// folder, made anew before each run) and for a returning player (a save folder
// that a first start filled), the whole road of level 1 for a new player
// (`--play 1`: the start, the hall, the battle, the result, back to the hall),
// the whole campaign on one save (`--play 1-40`, one run), beside one frame of
// an empty scene (the process's own set-up and tear-down). Each reports the
// process's peak resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Executable() {
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "app" / "strikepoint";
}

// The process's exit status (-1 when it did not exit normally) and its peak
// resident memory in kibibytes.
struct Ran {
  int status = -1;
  long peakKiB = 0;
};

// Runs the executable with its output thrown away, and waits for it.
Ran Spawn(const fs::path& save, const std::vector<std::string>& args) {
  std::vector<std::string> words{Executable().string(), "--fast", "--data", SP_TEST_DATA_DIR, "--save", save.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  Ran r;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int raw = 0;
    rusage usage{};
    if (::wait4(pid, &raw, 0, &usage) == pid) {
      r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      r.peakKiB = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&files);
  return r;
}

fs::path SaveFolder(const char* name) {
  return fs::temp_directory_path() / ("sp-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
}

// Runs the process once per iteration; `fresh` empties the save folder before
// each run (outside the timing). A run that does not end with status 0 stops
// the benchmark, unless `anyEnd` (its status is then reported).
void RunProcess(benchmark::State& state, const char* name, const std::vector<std::string>& args, bool fresh,
                bool anyEnd = false) {
  if (!fs::exists(Executable())) {
    state.SkipWithError("strikepoint executable not built");
    return;
  }
  const fs::path save = SaveFolder(name);
  fs::remove_all(save);
  fs::create_directories(save);
  if (!fresh && Spawn(save, {"Enter"}).status != 0) {  // the first start fills the folder
    state.SkipWithError("strikepoint failed");
    return;
  }
  Ran last;
  long peak = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(save);
      fs::create_directories(save);
      state.ResumeTiming();
    }
    last = Spawn(save, args);
    peak = std::max(peak, last.peakKiB);
    if (last.status != 0 && !anyEnd) {
      state.SkipWithError("strikepoint failed");
      break;
    }
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
  if (anyEnd) state.counters["exit_status"] = last.status;
  fs::remove_all(save);
}

void BM_NewPlayerStartToHall(benchmark::State& state) { RunProcess(state, "new", {"Enter"}, true); }
void BM_ReturningPlayerStartToHall(benchmark::State& state) { RunProcess(state, "returning", {"Enter"}, false); }
void BM_NewPlayerPlaysLevelOne(benchmark::State& state) { RunProcess(state, "play", {"--play", "1"}, true); }
// Exit status 1 when a level was lost or could not be played: the time is then
// that of the levels up to it.
void BM_NewPlayerPlaysTheCampaign(benchmark::State& state) {
  RunProcess(state, "campaign", {"--play", "1-40"}, true, true);
}
void BM_OneFrameOfAnEmptyScene(benchmark::State& state) {
  RunProcess(state, "empty", {"--frames", "1", "PlayScene_1"}, true);
}

BENCHMARK(BM_NewPlayerStartToHall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReturningPlayerStartToHall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewPlayerPlaysLevelOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewPlayerPlaysTheCampaign)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OneFrameOfAnEmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
