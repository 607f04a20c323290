// Preference writes through Prefs on the SQLite store, beside the same upserts
// made straight on SQLite (same pragmas, table and statement): single changes
// (one transaction each), and batches of 10 and 100 changes beside one raw
// transaction of the same changes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePrefsStore;

// Owns one uniquely named folder for the length of a benchmark. An empty path() means the folder
// could not be made, so callers test it before use. Copying is deleted because two owners would
// remove the same folder.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "sp-prefs-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string. path_ is set only on
    // success, which keeps the destructor from removing a folder that was never created.
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The keys both benchmarks cycle through, built before timing.
const std::vector<std::string>& Keys() {
  // Built once, on the first call, and unchanged afterwards. The raw benchmarks bind pointers into
  // these strings, so they must outlive every statement.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < 1024; ++i) k.push_back("settings.slot." + std::to_string(i));
    return k;
  }();
  return keys;
}

void PrefsSetInt(benchmark::State& state) {
  TempDir dir;
  engine::Context run;  // its store closes before the folder goes
  if (dir.path().empty() || !engine::Prefs::UseSqlite(dir.path())) {
    state.SkipWithError("cannot open a store in a temp folder");
    return;
  }
  const auto& keys = Keys();
  int32_t i = 0;
  for (auto _ : state) {
    // Each value differs from the one the key holds, so every call writes.
    engine::Prefs::SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
    // With 1024 keys, slot 0 receives 0, then 1024, then 2048.
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall-clock time includes waiting on the disk, which CPU time would leave out.
BENCHMARK(PrefsSetInt)->Name("Prefs/SetInt")->UseRealTime();

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void RawSqliteUpsert(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  const fs::path file = dir.path() / SqlitePrefsStore::kFileName;
  // The checks run left to right, so nothing is opened when the folder is missing. A failed
  // sqlite3_open can still leave a handle to release, and closing a null one does nothing.
  if (dir.path().empty() || sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      !Exec(db, SqlitePrefsStore::kJournalModeSql) ||
      !Exec(db, SqlitePrefsStore::kSynchronousSql) ||
      !Exec(db, SqlitePrefsStore::kCreateTableSql)) {
    sqlite3_close(db);
    state.SkipWithError("cannot set up the raw database");
    return;
  }
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v2(db, SqlitePrefsStore::kUpsertSql, -1, &upsert, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("cannot prepare the upsert");
    return;
  }
  const auto& keys = Keys();
  int32_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<size_t>(i) % keys.size()];
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, which works because
    // the key list is never changed.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, 0);
    sqlite3_bind_int(upsert, 3, i);
    // No transaction is open, so each step commits on its own.
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    // A statement must be reset before its parameters can be bound again.
    sqlite3_reset(upsert);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  // The statement goes first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(RawSqliteUpsert)->Name("RawSqlite/Upsert")->UseRealTime();

// A batch of n changes, each to a value its key does not hold yet.
void PrefsBatchOf(benchmark::State& state) {
  TempDir dir;
  engine::Context run;  // its store closes before the folder goes
  engine::Log::SetEcho(false);
  if (dir.path().empty() || !engine::PrefsBatch::UseSqlite(dir.path())) {
    state.SkipWithError("cannot open a store in a temp folder");
    return;
  }
  const auto& keys = Keys();
  const auto n = static_cast<size_t>(state.range(0));
  int32_t value = 0;
  for (auto _ : state) {
    // The batch is scoped to one pass, so its destructor runs inside the timed loop.
    engine::PrefsBatch batch;
    // value keeps rising across passes: with n = 10, the first key gets 1, then 11, then 21.
    for (size_t k = 0; k < n; ++k) engine::Prefs::SetInt(keys[k], ++value);
  }
  // Counts changes, not batches, so the rates for 10 and 100 can be compared.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PrefsBatchOf)->Name("Prefs/BatchOf")->Arg(10)->Arg(100)->UseRealTime();

// The same n upserts as one raw transaction.
void RawSqliteTransactionOf(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  const fs::path file = dir.path() / SqlitePrefsStore::kFileName;
  sqlite3_stmt* upsert = nullptr;
  // Preparing comes last because the upsert compiles only once its table exists. If any check
  // fails there is no statement to finalize, only the connection to close.
  if (dir.path().empty() || sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      !Exec(db, SqlitePrefsStore::kJournalModeSql) || !Exec(db, SqlitePrefsStore::kSynchronousSql) ||
      !Exec(db, SqlitePrefsStore::kCreateTableSql) ||
      sqlite3_prepare_v2(db, SqlitePrefsStore::kUpsertSql, -1, &upsert, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("cannot set up the raw database");
    return;
  }
  const auto& keys = Keys();
  const auto n = static_cast<size_t>(state.range(0));
  int32_t value = 0;
  for (auto _ : state) {
    bool ok = Exec(db, SqlitePrefsStore::kBeginSql);
    // The first failed step ends the batch, and the test below then skips the commit.
    for (size_t k = 0; k < n && ok; ++k) {
      sqlite3_bind_text(upsert, 1, keys[k].data(), static_cast<int>(keys[k].size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, 0);
      sqlite3_bind_int(upsert, 3, ++value);
      ok = sqlite3_step(upsert) == SQLITE_DONE;
      sqlite3_reset(upsert);
    }
    if (!ok || !Exec(db, SqlitePrefsStore::kCommitSql)) {
      state.SkipWithError(sqlite3_errmsg(db));
      // A transaction may still be open here; closing the connection rolls it back.
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(RawSqliteTransactionOf)->Name("RawSqlite/TransactionOf")->Arg(10)->Arg(100)->UseRealTime();

}  // namespace
