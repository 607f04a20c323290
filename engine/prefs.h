#pragma once
// Stored preferences: small typed key/value pairs (settings, progress flags) that
// outlive the process. Game code uses the static Prefs facade; the values live in
// a PrefsStore (an SQLite file in the save folder, or memory for tests).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SqliteStatements;  // prepared statements of an open store

// One stored value; the alternative held is its type. Text is UTF-8.
using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Where preferences are kept. Not thread-safe by itself: Prefs serialises calls.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  // Every stored pair.
  virtual PrefMap LoadAll() = 0;
  // Each change is durable when it returns true; false means it was not stored
  // (the reason is logged).
  virtual bool Put(std::string_view key, const PrefValue& value) = 0;
  virtual bool Erase(std::string_view key) = 0;
  virtual bool Clear() = 0;

  // A group of changes that the store itself keeps all together or not at all
  // (one transaction, one durable write). BeginGroup answers false when the store
  // cannot do that; the caller then keeps a journal of its own. Between a true
  // BeginGroup and CommitGroup or RollbackGroup, changes are made but not yet
  // durable. CommitGroup answers false, with the group undone and the reason
  // logged, when it could not store the group.
  virtual bool BeginGroup() { return false; }
  virtual bool CommitGroup() { return false; }
  virtual void RollbackGroup() {}

  // True if the values outlive the process.
  virtual bool persistent() const = 0;
  // For log lines: "memory" or the file path.
  virtual std::string Describe() const = 0;
  // Why changes given to this store may not outlive the process although they
  // were meant to (the first refused write, or a store standing in for one
  // that could not be opened); empty while there is no such reason.
  virtual std::string problem() const { return {}; }
};

class MemoryPrefsStore final : public PrefsStore {
 public:
  MemoryPrefsStore() = default;
  // Stands in for a store that could not be opened: `problem` says why.
  explicit MemoryPrefsStore(std::string problem) : problem_(std::move(problem)) {}
  PrefMap LoadAll() override { return values_; }
  bool Put(std::string_view key, const PrefValue& value) override;
  bool Erase(std::string_view key) override;
  bool Clear() override;
  bool persistent() const override { return false; }
  std::string Describe() const override { return "memory"; }
  std::string problem() const override { return problem_; }

 private:
  PrefMap values_;
  std::string problem_;
};

// One SQLite file, <saveDir>/prefs.db, in WAL mode with synchronous=FULL, one
// autocommit transaction per change; a group is one explicit transaction.
class SqlitePrefsStore final : public PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // The connection settings and table, shared with the raw-SQLite benchmark so
  // both measure the same thing.
  //
  // synchronous=FULL: with WAL, NORMAL already survives the process being killed
  // (a commit is in the WAL file, in the OS page cache, when the call returns) but
  // can lose the last commits on power loss or an OS crash, which on a phone means a
  // flat battery or a hard reset. FULL syncs the WAL at every commit, so a write
  // that returned survives those too. Preference writes are rare (settings,
  // progress), so the sync per write is affordable.
  static constexpr const char* kJournalModeSql = "PRAGMA journal_mode=WAL";
  static constexpr const char* kSynchronousSql = "PRAGMA synchronous=FULL";
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS prefs("
      "key TEXT PRIMARY KEY NOT NULL, "
      "type INTEGER NOT NULL, "  // 0 int, 1 float, 2 text
      "value"                    // no declared type: kept as stored (INTEGER, REAL, TEXT)
      ") WITHOUT ROWID";
  static constexpr const char* kUpsertSql =
      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
  // A group: the write lock is taken at the start, so no change of it waits.
  static constexpr const char* kBeginSql = "BEGIN IMMEDIATE";
  static constexpr const char* kCommitSql = "COMMIT";
  static constexpr const char* kRollbackSql = "ROLLBACK";
  static constexpr int kSchemaVersion = 1;

  // Opens or creates <saveDir>/prefs.db (creating the folder too). A file that is
  // not an SQLite database, fails its quick check or has an unusable table is
  // logged as an error naming it, renamed to prefs.db.corrupt-<UTC time> (never
  // overwritten or deleted) and replaced by a fresh store. Null, with an error
  // logged (and given in `error`), if no store that takes writes can be opened
  // there (folder not writable, the file read-only or locked by another process...).
  // While open, the store holds the lock on <saveDir>/prefs.lock: a second
  // process (or a second store) on the same folder is refused, as InUse.
  static constexpr const char* kLockFileName = "prefs.lock";
  enum class Failure { None, InUse, Unavailable };
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& saveDir,
                                                std::string* error = nullptr, Failure* failure = nullptr);

  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  PrefMap LoadAll() override;
  bool Put(std::string_view key, const PrefValue& value) override;
  bool Erase(std::string_view key) override;
  bool Clear() override;
  bool BeginGroup() override;
  bool CommitGroup() override;
  void RollbackGroup() override;
  bool persistent() const override { return true; }
  std::string Describe() const override { return path_.string(); }
  std::string problem() const override { return problem_; }

  const std::filesystem::path& path() const { return path_; }
  // Where an unusable file found by Open was moved; empty if there was none.
  const std::filesystem::path& movedAside() const { return movedAside_; }
  // As SQLite reports it ("wal" unless the file system cannot do WAL).
  const std::string& journalMode() const { return journalMode_; }

 private:
  SqlitePrefsStore(sqlite3* db, std::filesystem::path path, std::string journalMode,
                   std::unique_ptr<SqliteStatements> statements);
  bool Run(sqlite3_stmt* statement, std::string_view what, std::string_view key);

  sqlite3* db_;
  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  std::string journalMode_;
  std::unique_ptr<SqliteStatements> statements_;
  std::string problem_;  // the first refused write
  std::unique_ptr<FileLock> lock_;  // released after the file is closed
};

// The game's preferences. Reads come from a cache loaded when a store is chosen;
// every change goes to the cache and straight through to the store. A key holds
// one value of one type: reading it as another type answers the default.
// The store and its cache belong to the current context, which starts with an
// empty memory store; the store closes with the context. Thread-safe.
class Prefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Nothing to do: every change is already durable when its call returns.
  static void Save() {}

  // Switches to <saveDir>/prefs.db and loads it. If it cannot be opened, logs an
  // error and goes on with an empty memory store (whose problem says why);
  // returns false then.
  static bool UseSqlite(const std::filesystem::path& saveDir);
  // A fresh, empty memory store.
  static void UseMemory();
  // Any store (tests); null means a fresh memory store.
  static void UseStore(std::unique_ptr<PrefsStore> store);
  // True while the values outlive the process.
  static bool IsPersistent();
  // Why changes made since the store was chosen may be lost: the store could
  // not be opened, or it refused a change (each is logged as it happens).
  // Empty while every change was stored.
  static std::string StoreProblem();
};

}  // namespace engine
