// Loading a table of 1, 20 and 100 MB beside a raw read() and newline scan of
// the same file, each timed with its clean-up (the reader's destruction, the
// buffer's release). BM_LoadTable also reports the heap a loaded table holds as a
// multiple of its file size (counter "heap_x"), and both report the time per MB.
// BM_FreshBufferWrite shows what the memory alone costs at each size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "config/csv_reader.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// A data folder with tables/big_<MB>.csv: wave-table-like rows, made once per
// size and removed at exit.
class BigTables {
 public:
  BigTables() : root_(fs::temp_directory_path() / ("sp_config_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "tables");
  }
  ~BigTables() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  std::string Name(int mb) {
    std::string name = "big_" + std::to_string(mb);
    if (made_.emplace(mb, true).second) Write(root_ / "tables" / (name + ".csv"), size_t(mb) * 1024 * 1024);
    return name;
  }
  fs::path File(int mb) { return root_ / "tables" / (Name(mb) + ".csv"); }

 private:
  static void Write(const fs::path& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "big table\nID,enemy_ID,wave,spawn_pos,attack_pos,spawn_delay,enemy_number,pm_ID,name,BattleGroundCenter\n";
    size_t written = 0;
    for (int row = 1; written < bytes; ++row) {
      std::string line = std::to_string(row) + ",100" + std::to_string(row % 10) + "," + std::to_string(row % 7) +
                         ",1|2|3,2|3|4,0.5,3,-1,\"Soldier, grade " + std::to_string(row % 5) + "\",0|0|20\n";
      written += line.size();
      out << line;
    }
  }
  fs::path root_;
  std::map<int, bool> made_;
};

BigTables& Tables() {
  static BigTables tables;
  return tables;
}

void PerMegabyte(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  // Seconds per MB (shown with its unit prefix: "4m" is 4 ms).
  state.counters["s_per_MB"] = benchmark::Counter(double(bytes) / double(1024 * 1024),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

size_t HeapInUse() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The raw side: open, one read() of the whole file into a fresh buffer, count
// the lines with memchr, free the buffer.
void BM_RawReadAndScanLines(benchmark::State& state) {
  const fs::path file = Tables().File(int(state.range(0)));
  const size_t size = fs::file_size(file);
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    const ssize_t got = ::read(fd, buffer.get(), size + 1);
    ::close(fd);
    if (got != ssize_t(size)) {
      state.SkipWithError("short read");
      break;
    }
    size_t lines = 1;
    for (const char *p = buffer.get(), *end = p + size;
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  PerMegabyte(state, size);
}
BENCHMARK(BM_RawReadAndScanLines)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// What the memory alone costs: a buffer of the file's size taken from the
// heap, written once and freed. Where the allocator hands out fresh pages each
// time (large blocks) this is the price of faulting them in, which both sides
// above pay as well.
void BM_FreshBufferWrite(benchmark::State& state) {
  const size_t size = size_t(state.range(0)) * 1024 * 1024;
  for (auto _ : state) {
    std::unique_ptr<char[]> buffer(new char[size]);
    std::memset(buffer.get(), 'x', size);
    benchmark::DoNotOptimize(buffer.get());
  }
  PerMegabyte(state, size);
}
BENCHMARK(BM_FreshBufferWrite)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadTable(benchmark::State& state) {
  engine::Context run;
  const std::string name = Tables().Name(int(state.range(0)));
  const size_t size = fs::file_size(Tables().File(int(state.range(0))));
  engine::DataFiles::SetRoot(Tables().root());
  engine::Log::SetEcho(false);
  for (auto _ : state) {
    config::CSVReader reader(name);
    benchmark::DoNotOptimize(reader.num());
  }  // destroyed inside the timed loop
  PerMegabyte(state, size);
  // The heap one loaded table holds, beside its file size.
  const size_t before = HeapInUse();
  {
    config::CSVReader reader(name);
    state.counters["heap_x"] = double(HeapInUse() - before) / double(size);
    state.counters["rows"] = reader.num();
  }
}
BENCHMARK(BM_LoadTable)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// A looked-up cell of a loaded table by id, the common read of the game.
void BM_LookupById(benchmark::State& state) {
  engine::Context run;
  engine::DataFiles::SetRoot(Tables().root());
  engine::Log::SetEcho(false);
  config::CSVReader reader(Tables().Name(1));
  const auto rows = static_cast<uint64_t>(reader.num());
  uint64_t i = 0;
  for (auto _ : state) {
    const std::string id = std::to_string(1 + (i++ * 7919) % rows);
    benchmark::DoNotOptimize(reader.getIntById(id, "wave"));
  }
}
BENCHMARK(BM_LookupById);

}  // namespace
