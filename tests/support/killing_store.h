#pragma once
// A preference store for kill tests: passes everything on to another store and
// kills the process with SIGKILL right before write number killAt, counted
// once armed. The commit of a group counts as a write, so a kill also lands
// between a group's last change and its commit.
#include <signal.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace testing_support {

class KillingStore final : public engine::PrefsStore {
 public:
  KillingStore(std::unique_ptr<engine::PrefsStore> inner, int killAt) : inner_(std::move(inner)), killAt_(killAt) {}
  engine::PrefMap LoadAll() override { return inner_->LoadAll(); }
  bool Put(std::string_view key, const engine::PrefValue& value) override {
    Tick();
    return inner_->Put(key, value);
  }
  bool Erase(std::string_view key) override {
    Tick();
    return inner_->Erase(key);
  }
  bool Clear() override { return inner_->Clear(); }
  bool BeginGroup() override { return inner_->BeginGroup(); }
  bool CommitGroup() override {
    Tick();
    return inner_->CommitGroup();
  }
  void RollbackGroup() override { inner_->RollbackGroup(); }
  bool persistent() const override { return true; }
  std::string Describe() const override { return inner_->Describe(); }
  static inline bool armed = false;

 private:
  void Tick() {
    if (armed && ++writes_ == killAt_) ::raise(SIGKILL);
  }
  std::unique_ptr<engine::PrefsStore> inner_;
  int killAt_;
  int writes_ = 0;
};

}  // namespace testing_support
