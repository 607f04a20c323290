// Loading a 20 MB table beside a plain read and newline count of the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/csv_reader.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

// A wave-table-like text of about 20 MB in a temp data folder, made once.
const std::filesystem::path& BigTable() {
  static const std::filesystem::path root = [] {
    auto dir = std::filesystem::temp_directory_path() / "sp_config_bench";
    std::filesystem::create_directories(dir / "tables");
    std::ofstream out(dir / "tables" / "big.csv", std::ios::binary);
    out << "big table\nID,enemy_ID,wave,spawn_pos,attack_pos,spawn_delay,enemy_number,pm_ID,name,BattleGroundCenter\n";
    size_t written = 0;
    for (int row = 1; written < 20u * 1024 * 1024; ++row) {
      std::string line = std::to_string(row) + ",100" + std::to_string(row % 10) + "," + std::to_string(row % 7) +
                         ",1|2|3,2|3|4,0.5,3,-1,\"Soldier, grade " + std::to_string(row % 5) + "\",0|0|20\n";
      written += line.size();
      out << line;
    }
    return dir;
  }();
  return root;
}

void BM_PlainReadAndCountLines(benchmark::State& state) {
  const auto path = BigTable() / "tables" / "big.csv";
  for (auto _ : state) {
    auto text = engine::ReadFile(path);
    benchmark::DoNotOptimize(std::count(text->begin(), text->end(), '\n'));
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(text->size()));
  }
}
BENCHMARK(BM_PlainReadAndCountLines)->Unit(benchmark::kMillisecond);

void BM_LoadTable(benchmark::State& state) {
  engine::Context run;
  engine::DataFiles::SetRoot(BigTable());
  engine::Log::SetEcho(false);
  for (auto _ : state) {
    auto reader = std::make_unique<config::CSVReader>("big");
    benchmark::DoNotOptimize(reader->num());
    state.PauseTiming();
    reader.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

}  // namespace
