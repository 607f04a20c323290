#include "engine/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "engine/clock.h"
#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// SQLite reads a null pointer as SQL NULL, so empty views need a real address.
const char* TextPointer(std::string_view s) { return s.data() != nullptr ? s.data() : ""; }

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

// ---------------------------------------------------------------------------
// MemoryPrefsStore

bool MemoryPrefsStore::Put(std::string_view key, const PrefValue& value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  return true;
}

bool MemoryPrefsStore::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  return true;
}

bool MemoryPrefsStore::Clear() {
  values_.clear();
  return true;
}

// ---------------------------------------------------------------------------
// SqlitePrefsStore

struct SqliteStatements {
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* selectAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  SqliteStatements() = default;
  SqliteStatements(const SqliteStatements&) = delete;
  SqliteStatements& operator=(const SqliteStatements&) = delete;
  ~SqliteStatements() {
    for (sqlite3_stmt* s : {upsert, erase, clear, selectAll, begin, commit, rollback}) sqlite3_finalize(s);
  }
};

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

enum class Verdict {
  Ok,
  Unusable,     // the file is there but is not a usable store: move it aside
  Unavailable,  // the store cannot be used right now (I/O, permissions, locks)
};

Verdict Classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Verdict::Unusable
                                                               : Verdict::Unavailable;
}

struct Opened {
  Verdict verdict = Verdict::Unavailable;
  std::string reason;
  DbHandle db;
  std::string journalMode;
  bool busy = false;  // another connection holds the file
};

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

// Runs a statement that answers one row and hands over its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = text != nullptr ? text : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(s);
  return rc;
}

// Opens the file and checks that it is a usable store; prepares the statements.
Opened TryOpen(const std::filesystem::path& file,
               std::unique_ptr<SqliteStatements>& statements) {
  Opened result;
  int rc = SQLITE_OK;
  auto fail = [&](Verdict verdict, std::string reason) {
    statements.reset();
    result.db.reset();
    result.verdict = verdict;
    result.reason = std::move(reason);
    result.busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    // Read-only although the file and its folder take writes: its header says
    // so (a write version SQLite does not know), so the file is damaged.
    if (verdict == Verdict::Unavailable && (rc & 0xff) == SQLITE_READONLY &&
        ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK) == 0)
      result.verdict = Verdict::Unusable;
    return std::move(result);
  };

  sqlite3* raw = nullptr;
  rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  result.db.reset(raw);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(raw, rc));
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Closing the last connection normally checkpoints the WAL into the file and
  // deletes it; a file that turns out unusable must be left as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file: garbage shows up here as "not a database".
  std::string check;
  rc = QueryText(db, "PRAGMA quick_check", check);
  // A plain error at the first read is a header SQLite cannot use ("unsupported
  // file format"): a damaged file too.
  if (rc != SQLITE_OK)
    return fail((rc & 0xff) == SQLITE_ERROR ? Verdict::Unusable : Classify(rc), ErrorText(db, rc));
  if (check != "ok") return fail(Verdict::Unusable, "quick check failed: " + check);

  // Everything up to the journal mode only reads, so a file found unusable is
  // moved aside exactly as it was found.
  std::string versionText;
  rc = QueryText(db, "PRAGMA user_version", versionText);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  const long version = std::strtol(versionText.c_str(), nullptr, 10);
  if (version > SqlitePrefsStore::kSchemaVersion) {
    return fail(Verdict::Unusable, "schema version " + versionText + " is newer than " +
                                       std::to_string(SqlitePrefsStore::kSchemaVersion));
  }
  std::string tables;
  rc = QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", tables);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  const bool hasTable = tables != "0";
  // The table is made with the version: a versioned file without it lost it.
  if (!hasTable && version >= 1) return fail(Verdict::Unusable, "its table 'prefs' is missing");

  // Preparing checks the table's shape: the columns exist and key is unique.
  auto prepare = [&]() -> std::optional<Opened> {
    statements = std::make_unique<SqliteStatements>();
    const std::pair<sqlite3_stmt**, const char*> toPrepare[] = {
        {&statements->upsert, SqlitePrefsStore::kUpsertSql},
        {&statements->erase, "DELETE FROM prefs WHERE key = ?1"},
        {&statements->clear, "DELETE FROM prefs"},
        {&statements->selectAll, "SELECT key, type, value FROM prefs"},
        {&statements->begin, SqlitePrefsStore::kBeginSql},
        {&statements->commit, SqlitePrefsStore::kCommitSql},
        {&statements->rollback, SqlitePrefsStore::kRollbackSql},
    };
    for (const auto& [target, sql] : toPrepare) {
      const int prc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
      if (prc == SQLITE_ERROR)
        return fail(Verdict::Unusable, "table 'prefs' is unusable: " + ErrorText(db, prc));
      if (prc != SQLITE_OK) return fail(Classify(prc), ErrorText(db, prc));
    }
    return std::nullopt;
  };
  if (hasTable) {
    if (auto failed = prepare()) return std::move(*failed);
  }

  // A brand-new file holds nothing a crash could lose: its switch to WAL needs
  // no journal file (that would cost three syncs of its own). Any other file
  // switches through its rollback journal as usual.
  std::string pages;
  rc = QueryText(db, "PRAGMA page_count", pages);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  const bool brandNew = pages == "0";
  if (brandNew) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  }
  rc = QueryText(db, SqlitePrefsStore::kJournalModeSql, result.journalMode);
  if (rc == SQLITE_OK && brandNew && result.journalMode != "wal")
    rc = QueryText(db, "PRAGMA journal_mode=DELETE", result.journalMode);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  if (result.journalMode != "wal") {
    Log::Warning("prefs: " + Quoted(file) + " runs in journal mode '" + result.journalMode +
                 "' (no WAL on this file system); writes stay durable but slower");
  }
  rc = sqlite3_exec(db, SqlitePrefsStore::kSynchronousSql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));

  // The table and the schema version: one transaction, one sync.
  if (!hasTable || version < SqlitePrefsStore::kSchemaVersion) {
    std::string sql = "BEGIN IMMEDIATE; ";
    if (!hasTable) sql += std::string(SqlitePrefsStore::kCreateTableSql) + "; ";
    if (version < SqlitePrefsStore::kSchemaVersion)
      sql += "PRAGMA user_version=" + std::to_string(SqlitePrefsStore::kSchemaVersion) + "; ";
    sql += "COMMIT";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));  // closing undoes it
    if (!hasTable) {
      if (auto failed = prepare()) return std::move(*failed);
    }
  }
  // A file that reads but cannot be written (read-only, or another process
  // holds the write lock) is no store for a game: found now, not at the first save.
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail(Verdict::Unavailable, "cannot write to it: the file is read-only");
  rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Verdict::Unavailable, "cannot write to it: " + ErrorText(db, rc));
  rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(db, rc));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  result.verdict = Verdict::Ok;
  return result;
}

std::string Stamp(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// Renames the store file and the journal files that belong to it (a stale WAL or
// rollback journal beside a fresh file would be read into it) to a name not yet taken.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error) {
  static constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
  const std::string base = file.string() + ".corrupt-" + Stamp(Clock::UtcNow());
  auto taken = [](const std::string& name) {
    if (Exists(name)) return true;
    for (const char* s : kSidecars)
      if (Exists(name + s)) return true;
    return false;
  };
  std::string target = base;
  for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it to " + Quoted(target) + ": " + ec.message();
    return std::nullopt;
  }
  for (const char* s : kSidecars) {
    const std::string side = file.string() + s;
    if (!Exists(side)) continue;
    std::filesystem::rename(side, target + s, ec);
    if (ec) {
      error = "moved it to " + Quoted(target) + " but cannot move " + Quoted(side) + ": " +
              ec.message();
      return std::nullopt;
    }
  }
  return std::filesystem::path(target);
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& saveDir,
                                                         std::string* error, Failure* failure) {
  if (failure) *failure = Failure::Unavailable;
  auto failed = [error](std::string text) -> std::unique_ptr<SqlitePrefsStore> {
    Log::Error("prefs: " + text);
    if (error) *error = std::move(text);
    return nullptr;
  };
  std::error_code ec;
  std::filesystem::create_directories(saveDir, ec);
  if (ec) return failed("cannot create the save folder " + Quoted(saveDir) + ": " + ec.message());
  // Taken before the file is read: a second process must not even load what
  // the first one is about to overwrite.
  bool busy = false;
  std::string lockError;
  std::unique_ptr<FileLock> lock = FileLock::Take(saveDir / kLockFileName, &lockError, &busy);
  if (!lock) {
    if (busy && failure) *failure = Failure::InUse;
    return failed(busy ? "the save folder " + Quoted(saveDir) + " is in use: " + lockError
                       : "cannot use the save folder " + Quoted(saveDir) + ": " + lockError);
  }
  const std::filesystem::path file = saveDir / kFileName;
  std::unique_ptr<SqliteStatements> statements;
  Opened opened = TryOpen(file, statements);

  std::filesystem::path movedTo;
  if (opened.verdict == Verdict::Unusable) {
    std::string moveError;
    auto moved = MoveAside(file, moveError);
    if (!moved) {
      return failed("the store file " + Quoted(file) + " is unusable (" + opened.reason +
                    ") and was left in place: " + moveError);
    }
    movedTo = *moved;
    Log::Error("prefs: the store file " + Quoted(file) + " is unusable (" + opened.reason +
               "); moved it to " + Quoted(movedTo) + " and started a fresh store");
    opened = TryOpen(file, statements);
  }
  if (opened.verdict != Verdict::Ok) {
    if (opened.busy && failure) *failure = Failure::InUse;
    return failed("cannot open the store file " + Quoted(file) + ": " + opened.reason);
  }
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(
      opened.db.release(), file, std::move(opened.journalMode), std::move(statements)));
  store->movedAside_ = std::move(movedTo);
  store->lock_ = std::move(lock);
  if (failure) *failure = Failure::None;
  return store;
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, std::filesystem::path path,
                                   std::string journalMode,
                                   std::unique_ptr<SqliteStatements> statements)
    : db_(db),
      path_(std::move(path)),
      journalMode_(std::move(journalMode)),
      statements_(std::move(statements)) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  statements_.reset();
  sqlite3_close(db_);  // the last connection checkpoints and removes the WAL
  lock_.reset();
}

bool SqlitePrefsStore::Run(sqlite3_stmt* statement, std::string_view what,
                           std::string_view key) {
  const int rc = sqlite3_step(statement);
  std::string error;
  if (rc != SQLITE_DONE) error = ErrorText(db_, rc);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) return true;
  std::string line = "prefs: cannot ";
  line.append(what);
  if (!key.empty() || statement == statements_->upsert || statement == statements_->erase)
    line.append(" '").append(key).append("'");
  line += " in " + Quoted(path_) + ": " + error;
  Log::Error(line);
  if (problem_.empty()) problem_ = line.substr(std::string_view("prefs: ").size());
  return false;
}

bool SqlitePrefsStore::Put(std::string_view key, const PrefValue& value) {
  sqlite3_stmt* s = statements_->upsert;
  sqlite3_bind_text64(s, 1, TextPointer(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int(s, 2, kTypeInt);
    sqlite3_bind_int(s, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, 2, kTypeFloat);
    // SQLite keeps no NaN: NULL in a float row stands for it.
    if (std::isnan(*f))
      sqlite3_bind_null(s, 3);
    else
      sqlite3_bind_double(s, 3, static_cast<double>(*f));
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_int(s, 2, kTypeString);
    sqlite3_bind_text64(s, 3, TextPointer(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  return Run(s, "store", key);
}

bool SqlitePrefsStore::Erase(std::string_view key) {
  sqlite3_stmt* s = statements_->erase;
  sqlite3_bind_text64(s, 1, TextPointer(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  return Run(s, "delete", key);
}

bool SqlitePrefsStore::Clear() { return Run(statements_->clear, "delete all values", {}); }

bool SqlitePrefsStore::BeginGroup() {
  // A transaction left open by a failed commit is undone first.
  if (!sqlite3_get_autocommit(db_)) RollbackGroup();
  return Run(statements_->begin, "start a group of changes", {});
}

bool SqlitePrefsStore::CommitGroup() {
  if (Run(statements_->commit, "store a group of changes", {})) return true;
  // A failed COMMIT can leave the transaction open (a busy lock): undo it, so
  // that none of the group is stored and later changes autocommit again.
  RollbackGroup();
  return false;
}

void SqlitePrefsStore::RollbackGroup() {
  if (sqlite3_get_autocommit(db_)) return;  // SQLite already undid it
  Run(statements_->rollback, "undo a group of changes", {});
}

PrefMap SqlitePrefsStore::LoadAll() {
  PrefMap values;
  sqlite3_stmt* s = statements_->selectAll;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) == SQLITE_NULL) continue;
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(s, 0));
    std::string key(keyText != nullptr ? keyText : "",
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    const int type = sqlite3_column_int(s, 1);
    const int storage = sqlite3_column_type(s, 2);
    std::optional<PrefValue> value;
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max())
        value = static_cast<std::int32_t>(v);
    } else if (type == kTypeFloat && storage == SQLITE_NULL) {
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      const double v = sqlite3_column_double(s, 2);
      if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) value = static_cast<float>(v);
    } else if (type == kTypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 2));
      value = std::string(text != nullptr ? text : "",
                          static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    }
    if (!value) {
      Log::Warning("prefs: skipping '" + key + "' in " + Quoted(path_) +
                   ": its stored value does not fit its type");
      continue;
    }
    values.insert_or_assign(std::move(key), std::move(*value));
  }
  if (rc != SQLITE_DONE)
    Log::Error("prefs: reading " + Quoted(path_) + " stopped early: " + ErrorText(db_, rc));
  sqlite3_reset(s);
  return values;
}

// ---------------------------------------------------------------------------
// Prefs

namespace {

struct CacheEntry {
  PrefValue value;
  bool stored;  // false if the store refused the last write of it
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Cache = std::unordered_map<std::string, CacheEntry, KeyHash, std::equal_to<>>;

struct PrefsState {
  std::mutex mutex;
  std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
  Cache cache;
  std::string refused;  // the first change the store answered false to
  std::set<std::string, std::less<>> mistyped;  // keys read as another type, reported once
};

const char* TypeName(size_t index) {
  static constexpr const char* kNames[] = {"a whole number", "a decimal number", "text"};
  return kNames[index];
}

PrefsState& State() { return Slot<PrefsState>(); }

// Bitwise for floats, so -0 differs from 0 and a NaN equals itself.
bool Same(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Caller holds the mutex.
void NoteRefused(PrefsState& s, std::string_view what, std::string_view key) {
  if (!s.refused.empty()) return;
  s.refused = s.store->Describe() + " refused to " + std::string(what);
  if (!key.empty()) s.refused += " '" + std::string(key) + "'";
}

// Caller holds the mutex and has dropped the previous store.
void Install(PrefsState& s, std::unique_ptr<PrefsStore> store) {
  s.store = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
  s.cache.clear();
  s.refused.clear();
  s.mistyped.clear();
  for (auto& [key, value] : s.store->LoadAll())
    s.cache.emplace(key, CacheEntry{std::move(value), true});
}

void Set(std::string_view key, PrefValue value) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find(key);
  // Unchanged values are not written again (games tend to save the same setting often).
  if (it != s.cache.end() && it->second.stored && Same(it->second.value, value)) return;
  const bool stored = s.store->Put(key, value);
  if (!stored) NoteRefused(s, "store", key);
  if (it == s.cache.end()) {
    s.cache.emplace(std::string(key), CacheEntry{std::move(value), stored});
  } else {
    it->second.value = std::move(value);
    it->second.stored = stored;
  }
}

template <typename T, typename D>
T Get(std::string_view key, D&& defaultValue) {
  auto& s = State();
  std::string report;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find(key);
    if (it != s.cache.end()) {
      if (const T* v = std::get_if<T>(&it->second.value)) return *v;
      if (s.mistyped.insert(it->first).second)
        report = "prefs: '" + it->first + "' in " + s.store->Describe() + " holds " +
                 TypeName(it->second.value.index()) + ", not " + TypeName(PrefValue(T{}).index()) +
                 "; it reads as the default";
    }
  }
  // Logged outside the lock: a log listener may read preferences.
  if (!report.empty()) Log::Warning(report);
  return T(std::forward<D>(defaultValue));
}

}  // namespace

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Get<std::int32_t>(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Get<float>(key, defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.cache.find(key) != s.cache.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find(key);
  if (it == s.cache.end()) return;
  if (!s.store->Erase(key)) NoteRefused(s, "delete", key);
  s.cache.erase(it);
}

void Prefs::DeleteAll() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.store->Clear()) NoteRefused(s, "delete all values", {});
  s.cache.clear();
}

bool Prefs::UseSqlite(const std::filesystem::path& saveDir) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.store.reset();  // close any earlier file before opening, perhaps the same one
  std::string error;
  std::unique_ptr<PrefsStore> store = SqlitePrefsStore::Open(saveDir, &error);
  const bool opened = store != nullptr;
  if (!opened) {
    Log::Error("prefs: no store in " + Quoted(saveDir) +
               "; preferences are kept in memory and will be lost at exit");
    store = std::make_unique<MemoryPrefsStore>(std::move(error));
  }
  Install(s, std::move(store));
  return opened;
}

void Prefs::UseMemory() { UseStore(nullptr); }

void Prefs::UseStore(std::unique_ptr<PrefsStore> store) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.store.reset();
  Install(s, std::move(store));
}

bool Prefs::IsPersistent() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.store->persistent();
}

std::string Prefs::StoreProblem() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::string problem = s.store->problem();
  return problem.empty() ? s.refused : problem;
}

}  // namespace engine
