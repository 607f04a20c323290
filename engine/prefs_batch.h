#pragma once
// Groups of preference changes that reach the store all together or not at all,
// even when the process is killed halfway (a purchase that takes gold and fills
// the bag must never be stored half done).
//
//   {
//     engine::PrefsBatch batch;        // nests: only the outermost one commits
//     engine::Prefs::SetInt("gold", 10);
//     engine::Prefs::SetString("bag", "401|403");
//   }                                  // both or neither survive a kill
//
// The store must be a JournaledPrefsStore (PrefsBatch::UseSqlite installs one).
// While a batch is open, its store keeps the changes in memory (Prefs reads
// already see them through its cache). On a store with transactions of its own
// (SQLite) the commit is one transaction: one durable write for the whole group.
// On any other store it writes the whole group as one journal value (a single
// durable write), applies it key by key and then erases the journal; a store
// opened with a journal still present finishes that group before anything is
// read. Either way a kill at any point leaves either the state before the group
// or the state after it.
//
// With any other store a batch does nothing: each change is stored at once.
// Main thread only, like the game code that opens batches.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs.h"

namespace engine {

class JournaledPrefsStore final : public PrefsStore {
 public:
  // The reserved key of the journal; Prefs refuses writes to it (logged).
  static constexpr std::string_view kJournalKey = "__prefs.batch";

  // Wraps a store (null means a fresh memory store).
  explicit JournaledPrefsStore(std::unique_ptr<PrefsStore> inner);
  ~JournaledPrefsStore() override;
  JournaledPrefsStore(const JournaledPrefsStore&) = delete;
  JournaledPrefsStore& operator=(const JournaledPrefsStore&) = delete;

  // Finishes a group interrupted by a kill, then answers every pair (without the journal).
  PrefMap LoadAll() override;
  // Kept in memory while a batch is open (answers true), else passed on.
  bool Put(std::string_view key, const PrefValue& value) override;
  bool Erase(std::string_view key) override;
  bool Clear() override;
  bool persistent() const override { return inner_->persistent(); }
  std::string Describe() const override { return inner_->Describe(); }
  // The inner store's problem, else the first group it did not store whole.
  std::string problem() const override;

  // Writes the changes held since the batch opened; true if all were stored.
  bool Commit();
  // Number of changes waiting for the commit.
  size_t pending() const;

  // One change of a group and the journal text of a group (exposed for tests).
  struct Change {
    enum class Kind : char { Put = 'P', Erase = 'E', Clear = 'C' };
    Kind kind = Kind::Put;
    std::string key;
    PrefValue value;
    bool operator==(const Change&) const = default;
  };
  static std::string Encode(const std::vector<Change>& changes);
  // None if the text is not a whole journal.
  static std::optional<std::vector<Change>> Decode(std::string_view text);

 private:
  bool Apply(const std::vector<Change>& changes, PrefMap* values);
  // Inside the inner store's own transaction; stops at the first refusal.
  bool ApplyGroup(const std::vector<Change>& changes);
  // Logs a group not stored whole and keeps the first such reason; false.
  bool Refused(std::string what);

  mutable std::mutex mutex_;
  std::unique_ptr<PrefsStore> inner_;
  std::vector<Change> pending_;
  std::string problem_;  // the first group not stored whole
};

class PrefsBatch {
 public:
  PrefsBatch();
  ~PrefsBatch();
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

  // True while a batch is open.
  static bool Active();

  // Prefs on <saveDir>/prefs.db behind a journal. Like Prefs::UseSqlite: when the
  // file cannot be opened, logs an error, goes on in memory and answers false.
  // `failure` (when given) tells a folder in use by another process apart.
  static bool UseSqlite(const std::filesystem::path& saveDir, SqlitePrefsStore::Failure* failure = nullptr);
  // A fresh journaled memory store (tests).
  static void UseMemory();
};

}  // namespace engine
