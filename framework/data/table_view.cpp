/*
 * Answers table lookups by name from a per-context cache, filled by explicit installs or by asking
 * the provider on first use. A name that yields nothing is cached as null and served by a shared
 * empty table, so callers of Get receive a reference in either case. MemoryTable keeps its cells
 * as text and converts them on each read, turning bad input into fallback values.
 */
#include "framework/data/table_view.h"

#include <charconv>
#include <cstdlib>

#include "engine/context.h"

namespace {

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole cell must be a number: "12a", "1.5", an empty cell and an out-of-range value are all
  // rejected.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // strtof needs a terminated string, which a string_view does not guarantee.
  std::string t(s);
  char* end = nullptr;
  float v = std::strtof(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return std::nullopt;
  return v;
}

struct TablesState {
  FrameworkTables::Provider provider;
  std::map<std::string, std::shared_ptr<TableView>, std::less<>> tables;
  MemoryTable empty;  // the answer for a name nobody answers
};

TablesState& State() { return engine::Slot<TablesState>(); }

}  // namespace

MemoryTable::MemoryTable(std::string idColumn, std::vector<Row> rows)
    : idColumn_(std::move(idColumn)), rows_(std::move(rows)) {}

// Scans in order, so the first of several rows with the same id wins; rows without the id column
// are passed over.
const MemoryTable::Row* MemoryTable::FindRow(std::string_view id) const {
  for (const auto& r : rows_) {
    auto it = r.find(idColumn_);
    if (it != r.end() && it->second == id) return &r;
  }
  return nullptr;
}

std::string MemoryTable::get(int i, std::string_view c) const {
  if (i < 0 || i >= num()) return "";
  auto it = rows_[static_cast<size_t>(i)].find(c);
  return it == rows_[static_cast<size_t>(i)].end() ? "" : it->second;
}
int MemoryTable::getInt(int i, std::string_view c) const { return ParseInt(get(i, c)).value_or(0); }
float MemoryTable::getFloat(int i, std::string_view c) const { return ParseFloat(get(i, c)).value_or(0); }

std::string MemoryTable::getById(std::string_view id, std::string_view c) const {
  const Row* r = FindRow(id);
  if (!r) return "-1";
  auto it = r->find(c);
  if (it == r->end() || it->second.empty()) return "-1";
  return it->second;
}
int MemoryTable::getIntById(std::string_view id, std::string_view c) const {
  // A missing row, an empty cell, unparsable text and a stored -1 all come back as -1.
  return ParseInt(getById(id, c)).value_or(-1);
}
float MemoryTable::getFloatById(std::string_view id, std::string_view c) const {
  return ParseFloat(getById(id, c)).value_or(-1);
}
// Expects three parts split by '|': "1|2|3" gives (1, 2, 3), "1|x|3" gives (1, -1, 3), and "1|2"
// gives the zero vector.
glm::vec3 MemoryTable::GetVect3ById(std::string_view id, std::string_view c) const {
  std::string s = getById(id, c);
  if (s == "-1") return glm::vec3(0);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t p; (p = s.find('|', start)) != std::string::npos; start = p + 1) parts.push_back(s.substr(start, p - start));
  parts.push_back(s.substr(start));
  if (parts.size() != 3) return glm::vec3(0);
  return glm::vec3(ParseFloat(parts[0]).value_or(-1), ParseFloat(parts[1]).value_or(-1),
                   ParseFloat(parts[2]).value_or(-1));
}

void FrameworkTables::SetProvider(Provider provider) {
  State().provider = std::move(provider);
  // Forgets the names nobody answered so that the new provider is asked for them; tables already
  // found stay.
  std::erase_if(State().tables, [](const auto& kv) { return kv.second == nullptr; });
}

void FrameworkTables::Set(std::string_view name, std::shared_ptr<TableView> table) {
  State().tables[std::string(name)] = std::move(table);
}

const TableView& FrameworkTables::Get(std::string_view name) {
  auto& s = State();
  auto it = s.tables.find(name);
  if (it == s.tables.end()) {
    std::shared_ptr<TableView> t = s.provider ? s.provider(name) : nullptr;
    // A null answer is stored too, which keeps the provider from being asked again.
    it = s.tables.emplace(std::string(name), std::move(t)).first;
  }
  if (!it->second) return s.empty;
  return *it->second;
}
