#pragma once
// Rows of a table written by a test in place of the shipped ones, for tests
// whose case needs rows the shipped data does not have (or no rows at all).
//
//   testing_support::SetTable("allAudio", "ID", {{{"ID", "1"}, {"name", "shot"}, {"path", "shot.wav"}}});
//
// The reader is given the text a resource of these rows would hold: a caption
// line, the column keys (the id column first, then the others in name order)
// and one line per row, a missing cell left empty.
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_manager.h"
#include "config/csv_reader.h"
#include "engine/files.h"
#include "engine/log.h"

namespace testing_support {

using TableRow = std::map<std::string, std::string, std::less<>>;

// Replaces every row of `table` (named `name` in its messages); no rows leave
// it empty, without keys.
inline void SetRows(config::CSVReader& table, std::string_view name, const std::string& idColumn,
                    const std::vector<TableRow>& rows) {
  table.Clear();
  if (rows.empty()) return;
  std::vector<std::string> keys{idColumn};
  std::set<std::string, std::less<>> others;
  for (const TableRow& row : rows)
    for (const auto& [key, cell] : row)
      if (key != idColumn) others.insert(key);
  keys.insert(keys.end(), others.begin(), others.end());
  std::string text = std::string(name) + "\n";
  for (size_t k = 0; k < keys.size(); ++k) text += (k ? "," : "") + keys[k];
  text += "\n";
  for (const TableRow& row : rows) {
    for (size_t k = 0; k < keys.size(); ++k) {
      auto it = row.find(keys[k]);
      const std::string cell = it == row.end() ? std::string() : it->second;
      if (cell.find_first_of(",\"\r\n") != std::string::npos)
        throw std::invalid_argument("table " + std::string(name) + ": cell \"" + cell + "\" needs quoting");
      text += (k ? "," : "") + cell;
    }
    text += "\n";
  }
  table.LoadText(name, std::move(text));
}

// The same for the reader `get` answers. Its first use reads the table's
// resource, which a test's own data folder need not have: the rows are
// replaced anyway, so what that read logs is not written.
template <class Get>
void SetRowsOf(Get get, std::string_view name, const std::string& idColumn, const std::vector<TableRow>& rows) {
  const bool logging = engine::Log::enabled();
  engine::Log::SetEnabled(false);
  config::CSVReader& table = get();
  engine::Log::SetEnabled(logging);
  SetRows(table, name, idColumn, rows);
}

// The same for a table of the registry, by name.
inline void SetTable(std::string_view name, const std::string& idColumn, const std::vector<TableRow>& rows) {
  SetRowsOf([name]() -> config::CSVReader& { return config::ConfigManager::GetCsvData(name); }, name, idColumn, rows);
}

// The table data/tables/<name>.csv of the current data folder, read afresh;
// null when the file is missing.
inline std::shared_ptr<config::CSVReader> ShippedTable(const std::string& name) {
  if (!engine::DataFiles::ReadText(config::CSVReader::ResourcePath(name))) return nullptr;
  return std::make_shared<config::CSVReader>(name);
}

}  // namespace testing_support
