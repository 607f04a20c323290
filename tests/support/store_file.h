#pragma once
// The SQLite preferences file of a save folder read with SQLite itself, not
// with the store's code: its integrity check and its pairs.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/prefs.h"

namespace testing_support {

// The stored pairs as the file holds them: key -> "<type>:<value as text>".
using StoredPairs = std::map<std::string, std::string>;

struct StoreFile {
  std::string integrity;  // "ok" for a sound file
  StoredPairs pairs;
};

inline StoreFile ReadStoreFile(const std::filesystem::path& dir) {
  StoreFile r;
  const std::filesystem::path file = dir / engine::SqlitePrefsStore::kFileName;
  if (!std::filesystem::exists(file)) {
    r.integrity = "no file";
    return r;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    r.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return r;
  }
  auto each = [db, &r](const char* sql, auto&& row) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      r.integrity += std::string(" ") + sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(s) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
  };
  auto text = [](sqlite3_stmt* s, int column) {
    const auto* t = sqlite3_column_text(s, column);
    return std::string(t != nullptr ? reinterpret_cast<const char*>(t) : "<null>");
  };
  each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { r.integrity += text(s, 0); });
  each("SELECT key, type, value FROM prefs",
       [&](sqlite3_stmt* s) { r.pairs[text(s, 0)] = text(s, 1) + ":" + text(s, 2); });
  sqlite3_close(db);
  return r;
}

inline std::optional<std::string> Lookup(const StoredPairs& p, const std::string& key) {
  auto it = p.find(key);
  if (it == p.end()) return std::nullopt;
  return it->second;
}

// The keys on which two files differ, with both values; empty if none.
inline std::string Diff(const StoredPairs& a, const StoredPairs& b) {
  std::set<std::string> keys;
  for (const auto* p : {&a, &b})
    for (const auto& [key, value] : *p) keys.insert(key);
  std::string out;
  for (const std::string& key : keys)
    if (Lookup(a, key) != Lookup(b, key))
      out += key + ": " + Lookup(a, key).value_or("-") + " vs " + Lookup(b, key).value_or("-") + "\n";
  return out;
}

inline bool SameOn(const StoredPairs& a, const StoredPairs& b, const std::set<std::string>& keys) {
  for (const std::string& key : keys)
    if (Lookup(a, key) != Lookup(b, key)) return false;
  return true;
}

}  // namespace testing_support
