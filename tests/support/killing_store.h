#pragma once
// A store for kill tests: passes everything on to another store, counts the
// writes given to it (each change, and the commit of a group, so that a kill
// also lands between a group's last change and its commit) and, once armed,
// kills the process with SIGKILL right before write number `killAt`.
#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/prefs.h"
#include "engine/prefs_batch.h"

namespace testing_support {

class KillingStore final : public engine::PrefsStore {
 public:
  // One write as the store was given it; a commit has an empty key.
  struct Write {
    char kind;  // 'P' put, 'E' erase, 'C' clear, 'G' commit of a group
    std::string key;
    engine::PrefValue value;
    bool inGroup;  // made between the start of a group and its commit
  };

  // killAt 0: never kill (a dry run that only counts). `afterWrite` is told
  // of each write once the inner store has made it.
  explicit KillingStore(std::unique_ptr<engine::PrefsStore> inner, int killAt = 0,
                        std::function<void(const Write&)> afterWrite = {})
      : inner_(std::move(inner)), killAt_(killAt), afterWrite_(std::move(afterWrite)) {}

  // Counts again from zero, killing before write number killAt of those to come.
  void Arm(int killAt) {
    killAt_ = killAt;
    writes_ = 0;
  }
  int writes() const { return writes_; }

  engine::PrefMap LoadAll() override { return inner_->LoadAll(); }
  bool Put(std::string_view key, const engine::PrefValue& value) override {
    Tick();
    return Done('P', key, value, inner_->Put(key, value));
  }
  bool Erase(std::string_view key) override {
    Tick();
    return Done('E', key, {}, inner_->Erase(key));
  }
  bool Clear() override {
    Tick();
    return Done('C', {}, {}, inner_->Clear());
  }
  bool BeginGroup() override {
    inGroup_ = inner_->BeginGroup();
    return inGroup_;
  }
  bool CommitGroup() override {
    Tick();
    inGroup_ = false;
    return Done('G', {}, {}, inner_->CommitGroup());
  }
  void RollbackGroup() override {
    inGroup_ = false;
    inner_->RollbackGroup();
  }
  bool persistent() const override { return inner_->persistent(); }
  std::string Describe() const override { return inner_->Describe(); }
  std::string problem() const override { return inner_->problem(); }

 private:
  void Tick() {
    if (++writes_ == killAt_) ::raise(SIGKILL);
  }
  bool Done(char kind, std::string_view key, const engine::PrefValue& value, bool ok) {
    if (afterWrite_) afterWrite_(Write{kind, std::string(key), value, inGroup_});
    return ok;
  }

  std::unique_ptr<engine::PrefsStore> inner_;
  int killAt_;
  std::function<void(const Write&)> afterWrite_;
  int writes_ = 0;
  bool inGroup_ = false;
};

// Installs the SQLite preferences of `dir` behind a KillingStore (journaled,
// so groups of writes stay whole) and answers that store; null when the file
// cannot be opened. `afterWrite` is the store's.
inline KillingStore* UseKillingSqlite(const std::filesystem::path& dir,
                                      std::function<void(const KillingStore::Write&)> afterWrite = {}) {
  auto file = engine::SqlitePrefsStore::Open(dir);
  if (!file) return nullptr;
  auto killing = std::make_unique<KillingStore>(std::move(file), 0, std::move(afterWrite));
  KillingStore* store = killing.get();
  engine::Prefs::UseStore(std::make_unique<engine::JournaledPrefsStore>(std::move(killing)));
  return store;
}

}  // namespace testing_support
