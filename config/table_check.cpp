/*
 * Validates table resources in two passes and reports only the first problem as text, with an
 * empty string meaning none. The first pass checks the shape of the text, the second checks chosen
 * columns against numeric ranges. The second runs only when the first found nothing, since it
 * takes the second line as the keys. Both public list checks go through one per-table helper and
 * stop at the first table that fails.
 */
#include "config/table_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <vector>

#include "config/csv_reader.h"
#include "config/csv_text.h"
#include "engine/files.h"

namespace config {

std::string CheckTableText(std::string_view text) {
  std::string problem;
  size_t keyCount = 0;
  size_t rows = 0;
  std::vector<std::string_view> cells;
  ForEachLine(text, [&](std::string_view line, size_t index) {
    // The callback returns nothing, so it cannot end the walk; once a problem is set, later lines
    // are skipped and the first message survives. Line index 0 is never checked.
    if (index == 0 || !problem.empty()) return;
    SplitCells(line, cells);
    const std::string at = "line " + std::to_string(index + 1) + ": ";
    if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
      problem = at + "unbalanced double quote";
    } else if (index == 1) {
      keyCount = cells.size();
    } else if (!cells.front().empty()) {
      ++rows;
      if (cells.size() != keyCount)
        problem = at + std::to_string(cells.size()) + " cells for " + std::to_string(keyCount) + " keys";
    }
  });
  if (!problem.empty()) return problem;
  // The count stays 0 when the text ends before its second line.
  if (keyCount == 0) return "no key line";
  if (rows == 0) return "no rows";
  return {};
}

namespace {

// Ten significant digits keep limits readable: 1000000 prints as is, where plain %g would give
// 1e+06.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The check of one table resource; `rules` may be empty.
std::string CheckTable(std::string_view name, std::span<const ColumnRule> rules) {
  {
    const std::string path = CSVReader::ResourcePath(name);
    std::string problem;
    if (auto text = engine::DataFiles::ReadText(path)) {
      problem = CheckTableText(*text);
      if (problem.empty()) problem = CheckTableValues(*text, rules);
    } else {
      auto file = engine::DataFiles::Resolve(path);
      std::error_code ec;
      // With the error code, a failing existence test does not throw and ends up as "not found".
      problem = file && std::filesystem::exists(*file, ec) ? "\"" + path + "\" cannot be read"
                                                            : "\"" + path + "\" not found";
    }
    if (!problem.empty()) return "table " + std::string(name) + (problem.starts_with("line ") ? " " : ": ") + problem;
  }
  return {};
}

}  // namespace

std::string CheckTableValues(std::string_view text, std::span<const ColumnRule> rules) {
  if (rules.empty()) return {};
  std::string problem;
  std::vector<std::string_view> cells;
  std::vector<size_t> slots;  // the column of each rule
  ForEachLine(text, [&](std::string_view line, size_t index) {
    if (index == 0 || !problem.empty()) return;
    SplitCells(line, cells);
    if (index == 1) {
      for (const ColumnRule& rule : rules) {
        auto it = std::find(cells.begin(), cells.end(), rule.column);
        if (it == cells.end()) {
          problem = "no column " + std::string(rule.column);
          return;
        }
        // Slots are pushed in rule order, so slots[r] belongs to rules[r] for every later row.
        slots.push_back(static_cast<size_t>(it - cells.begin()));
      }
      return;
    }
    if (cells.empty() || cells.front().empty()) return;  // no row
    for (size_t r = 0; r < rules.size() && problem.empty(); ++r) {
      const ColumnRule& rule = rules[r];
      const std::string_view cell = slots[r] < cells.size() ? cells[slots[r]] : std::string_view();
      std::optional<double> value;
      if (rule.decimal) {
        if (auto f = ParseFloat(cell)) value = *f;
      } else if (auto i = ParseInt(cell)) {
        value = *i;
      }
      // Both limits are inclusive, and a cell that did not parse leaves value empty and is
      // refused. With limits -1 to 1000000, -1 passes and -2 is reported.
      if (value && *value >= rule.min && *value <= rule.max) continue;
      problem = "line " + std::to_string(index + 1) + ": " + std::string(rule.column) + " is '" + std::string(cell) +
                "', not a " + (rule.decimal ? "number" : "whole number") + " from " + Number(rule.min) + " to " +
                Number(rule.max);
    }
  });
  return problem;
}

std::string CheckTables(std::span<const std::string_view> names) {
  for (std::string_view name : names)
    if (std::string problem = CheckTable(name, {}); !problem.empty()) return problem;
  return {};
}

std::string CheckTables(std::span<const TableRules> tables) {
  for (const TableRules& t : tables)
    if (std::string problem = CheckTable(t.name, t.columns); !problem.empty()) return problem;
  return {};
}

}  // namespace config
