#include "config/table_check.h"

#include <algorithm>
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
  if (keyCount == 0) return "no key line";
  if (rows == 0) return "no rows";
  return {};
}

std::string CheckTables(std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    const std::string path = CSVReader::ResourcePath(name);
    std::string problem;
    if (auto text = engine::DataFiles::ReadText(path)) {
      problem = CheckTableText(*text);
    } else {
      auto file = engine::DataFiles::Resolve(path);
      std::error_code ec;
      problem = file && std::filesystem::exists(*file, ec) ? "\"" + path + "\" cannot be read"
                                                            : "\"" + path + "\" not found";
    }
    if (!problem.empty()) return "table " + std::string(name) + (problem.starts_with("line ") ? " " : ": ") + problem;
  }
  return {};
}

}  // namespace config
