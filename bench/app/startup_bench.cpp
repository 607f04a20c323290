// Whole-process times of the strikepoint executable, side by side in one run:
// the start from "Enter" up to the open hall for a new player (an empty save
// folder, made anew before each run) and for a returning player (a save folder
// that a first start filled), the whole road of level 1 for a new player
// (`--play 1`: the start, the hall, the battle, the result, back to the hall),
// beside one frame of an empty scene (the process's own set-up and tear-down).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Executable() {
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "app" / "strikepoint";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Command(const fs::path& save, const std::string& args) {
  return Quote(Executable().string()) + " --fast --data " + Quote(SP_TEST_DATA_DIR) + " --save " +
         Quote(save.string()) + " " + args + " >/dev/null 2>&1";
}

fs::path SaveFolder(const char* name) {
  return fs::temp_directory_path() / ("sp-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
}

// Runs the command once per iteration; `fresh` empties the save folder before
// each run (outside the timing).
void RunProcess(benchmark::State& state, const char* name, const std::string& args, bool fresh) {
  if (!fs::exists(Executable())) {
    state.SkipWithError("strikepoint executable not built");
    return;
  }
  const fs::path save = SaveFolder(name);
  fs::remove_all(save);
  fs::create_directories(save);
  const std::string command = Command(save, args);
  if (!fresh && std::system(command.c_str()) != 0) {  // the first start fills the folder
    state.SkipWithError("strikepoint failed");
    return;
  }
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(save);
      fs::create_directories(save);
      state.ResumeTiming();
    }
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("strikepoint failed");
      break;
    }
  }
  fs::remove_all(save);
}

void BM_NewPlayerStartToHall(benchmark::State& state) { RunProcess(state, "new", "Enter", true); }
void BM_ReturningPlayerStartToHall(benchmark::State& state) { RunProcess(state, "returning", "Enter", false); }
void BM_NewPlayerPlaysLevelOne(benchmark::State& state) { RunProcess(state, "play", "--play 1", true); }
void BM_OneFrameOfAnEmptyScene(benchmark::State& state) { RunProcess(state, "empty", "--frames 1 PlayScene_1", true); }

BENCHMARK(BM_NewPlayerStartToHall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReturningPlayerStartToHall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewPlayerPlaysLevelOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneFrameOfAnEmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
