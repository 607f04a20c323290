#pragma once
// Edits of a table file of a copied data folder, for tests that plant content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app_test {

// Sets one cell of a table file: the row whose first cell is `id`, the column named `column`.
inline void SetCell(const std::filesystem::path& file, const std::string& id, const std::string& column, const std::string& value) {
  auto cells = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
      if (c == ',')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  };
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  ASSERT_GE(lines.size(), 3u) << file;
  const std::vector<std::string> keys = cells(lines[1]);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), column) - keys.begin());
  ASSERT_LT(at, keys.size()) << column << " in " << file;
  bool found = false;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> row = cells(lines[i]);
    if (row.empty() || row[0] != id) continue;
    ASSERT_LT(at, row.size()) << file << " row " << id;
    row[at] = value;
    std::string joined;
    for (size_t k = 0; k < row.size(); ++k) joined += (k ? "," : "") + row[k];
    lines[i] = joined;
    found = true;
  }
  ASSERT_TRUE(found) << "row " << id << " of " << file;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\n";
}

}  // namespace app_test
