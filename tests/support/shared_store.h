#pragma once
// A memory store over a map the test owns: the test can look at what Prefs
// stored, and the values outlive the context that stored them (the next run
// of a test reads them again).
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace testing_support {

struct SharedStore final : engine::PrefsStore {
  explicit SharedStore(engine::PrefMap* m, bool persists = true) : map(m), persists(persists) {}
  engine::PrefMap LoadAll() override { return *map; }
  bool Put(std::string_view k, const engine::PrefValue& v) override {
    (*map)[std::string(k)] = v;
    ++writes;
    return true;
  }
  bool Erase(std::string_view k) override {
    map->erase(std::string(k));
    return true;
  }
  bool Clear() override {
    map->clear();
    return true;
  }
  bool persistent() const override { return persists; }
  std::string Describe() const override { return "shared"; }
  engine::PrefMap* map;
  bool persists;
  int writes = 0;
};

}  // namespace testing_support
