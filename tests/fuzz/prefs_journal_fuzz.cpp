// Fuzz target for the stored preferences as a start finds them. The first
// byte picks the input: 'F' the rest is the store's file, opened as at start
// (a damaged file is moved aside, never a crash); anything else, the rest is
// the change journal an interrupted group left behind. Either way the store
// then finishes or drops the journal: the answer never holds the journal key,
// a readable journal is applied exactly, and an encoded group decodes back to
// the same encoding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"

namespace {

namespace fs = std::filesystem;
using engine::JournaledPrefsStore;
using engine::PrefMap;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The pairs a start has before the journal is applied.
PrefMap Base() { return {{"gold", std::int32_t{5000}}, {"name", std::string("player")}, {"speed", 1.5f}}; }

// What applying a group to `values` gives, by the journal's own rules.
PrefMap Applied(PrefMap values, const std::vector<JournaledPrefsStore::Change>& changes) {
  using Kind = JournaledPrefsStore::Change::Kind;
  for (const auto& c : changes) {
    if (c.kind == Kind::Put) values[c.key] = c.value;
    if (c.kind == Kind::Erase) values.erase(c.key);
    if (c.kind == Kind::Clear) values.clear();
  }
  return values;
}

// Equal, a NaN equal to itself.
bool SameMaps(const PrefMap& a, const PrefMap& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.index() != j->second.index()) return false;
    const auto* f = std::get_if<float>(&i->second);
    if (f ? std::memcmp(f, &std::get<float>(j->second), sizeof(float)) != 0 : i->second != j->second) return false;
  }
  return true;
}

void Journal(std::string_view text) {
  const auto changes = JournaledPrefsStore::Decode(text);
  if (changes) {
    const std::string again = JournaledPrefsStore::Encode(*changes);
    const auto back = JournaledPrefsStore::Decode(again);
    Check(back.has_value() && JournaledPrefsStore::Encode(*back) == again);
  }
  auto inner = std::make_unique<engine::MemoryPrefsStore>();
  for (const auto& [key, value] : Base()) inner->Put(key, value);
  inner->Put(JournaledPrefsStore::kJournalKey, std::string(text));
  engine::MemoryPrefsStore* file = inner.get();
  JournaledPrefsStore store(std::move(inner));
  PrefMap values = store.LoadAll();
  Check(values.count(JournaledPrefsStore::kJournalKey) == 0);
  Check(file->LoadAll().count(JournaledPrefsStore::kJournalKey) == 0);
  // Applied as written, or dropped leaving the pairs as they were.
  PrefMap expected = changes ? Applied(Base(), *changes) : Base();
  expected.erase(std::string(JournaledPrefsStore::kJournalKey));
  Check(SameMaps(values, expected));
  Check(SameMaps(file->LoadAll(), expected));
}

void File(std::string_view bytes) {
  static const fs::path dir = fs::temp_directory_path() / ("prefs-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / engine::SqlitePrefsStore::kFileName, std::ios::binary).write(bytes.data(),
                                                                                   static_cast<std::streamsize>(bytes.size()));
  {
    auto sqlite = engine::SqlitePrefsStore::Open(dir);
    Check(sqlite != nullptr);  // a damaged file is moved aside and a fresh one made
    JournaledPrefsStore store(std::move(sqlite));
    const PrefMap values = store.LoadAll();
    Check(values.count(JournaledPrefsStore::kJournalKey) == 0);
    Check(store.LoadAll().count(JournaledPrefsStore::kJournalKey) == 0);
    // The store takes writes after it.
    Check(store.Put("fuzz", std::int32_t{1}));
    Check(std::get<std::int32_t>(store.LoadAll().at("fuzz")) == 1);
  }
  fs::remove_all(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 'F')
    File(rest);
  else
    Journal(rest);
  return 0;
}
