// Whole-process times of the strikepoint executable: the start from "Enter"
// up to the open hall, beside one frame of an empty scene (the process's own
// set-up and tear-down) in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path Executable() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "app" / "strikepoint";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void RunProcess(benchmark::State& state, const std::string& args) {
  const auto exe = Executable();
  if (!std::filesystem::exists(exe)) {
    state.SkipWithError("strikepoint executable not built");
    return;
  }
  const auto save = std::filesystem::temp_directory_path() / "sp-bench-startup";
  const std::string command = Quote(exe.string()) + " --fast --data " + Quote(SP_TEST_DATA_DIR) + " --save " +
                              Quote(save.string()) + " " + args + " >/dev/null 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("strikepoint failed");
      break;
    }
  }
  std::filesystem::remove_all(save);
}

void BM_StartFromEnterToHall(benchmark::State& state) { RunProcess(state, "Enter"); }
void BM_OneFrameOfAnEmptyScene(benchmark::State& state) { RunProcess(state, "--frames 1 PlayScene_1"); }

BENCHMARK(BM_StartFromEnterToHall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneFrameOfAnEmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
