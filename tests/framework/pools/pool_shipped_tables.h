#pragma once
// The shipped tables read into memory for data tests of the framework, which
// sits below the table readers. Handles the plain form these tables use:
// line 0 a caption, line 1 the column keys, then one row per line; no quoted
// cells.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "framework/data/table_view.h"

namespace testing_support {

inline std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// The table data/tables/<name>.csv of the current data folder, keyed by its
// first column; null when the file is missing.
inline std::shared_ptr<MemoryTable> ShippedTable(const std::string& name) {
  auto text = engine::DataFiles::ReadText("tables/" + name + ".csv");
  if (!text) return nullptr;
  std::istringstream in(*text);
  std::string line;
  std::getline(in, line);  // caption
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> keys = SplitCells(line);
  if (keys.empty()) return nullptr;
  std::vector<MemoryTable::Row> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == ',') continue;
    const std::vector<std::string> cells = SplitCells(line);
    MemoryTable::Row row;
    for (size_t i = 0; i < keys.size() && i < cells.size(); ++i) row[keys[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return std::make_shared<MemoryTable>(keys[0], std::move(rows));
}

}  // namespace testing_support
