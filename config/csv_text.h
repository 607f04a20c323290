#pragma once
// Splitting core of the configuration tables: line and cell splitting, number
// parsing and the parsed form of one table text. Free of engine dependencies so
// that it builds on its own (fuzz target).
//
// Text form of a table:
//   line 0      caption, ignored
//   line 1      column keys
//   line 2...   rows; the row id is the cell under the first key
// Lines end at "\r\n", "\n\r", "\n" or "\r" (tried in that order). A comma splits
// cells only when the rest of the line holds an even number of double quotes.
// Cells are kept raw: quotes stay, nothing is trimmed or unescaped.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace config {

// Calls fn(line, lineIndex) for every line of text, lineIndex counting from 0.
// A text that ends in a line break has an empty last line.
template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  const char* const base = text.data();
  const size_t n = text.size();
  // Next "\n" and "\r" at or after the scan position (n when none is left).
  auto next = [&](char c, size_t from) -> size_t {
    if (from >= n) return n;
    const void* hit = std::memchr(base + from, c, n - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : n;
  };
  size_t lf = next('\n', 0);
  size_t cr = next('\r', 0);
  size_t start = 0;
  size_t index = 0;
  while (true) {
    const size_t i = lf < cr ? lf : cr;
    if (i >= n) break;
    fn(text.substr(start, i - start), index++);
    const char c = base[i];
    size_t width = 1;
    if (i + 1 < n && ((c == '\r' && base[i + 1] == '\n') || (c == '\n' && base[i + 1] == '\r'))) width = 2;
    start = i + width;
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
  }
  fn(text.substr(start), index);
}

std::vector<std::string_view> SplitLines(std::string_view text);

// Appends the cells of one line to out (out is cleared first).
void SplitCells(std::string_view line, std::vector<std::string_view>& out);
std::vector<std::string_view> SplitCells(std::string_view line);

// Parts of an array cell, split at every "|" (empty parts kept).
std::vector<std::string_view> SplitArray(std::string_view cell);

// Decimal parses independent of the locale. Surrounding white space and a
// leading '+' or '-' are accepted; anything else left over fails.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// One table text split into keys and rows. Cells point into the owned text.
struct TableBlock {
  struct Cell {
    uint32_t offset = kAbsent;
    uint32_t length = 0;
  };
  static constexpr uint32_t kAbsent = UINT32_MAX;

  struct Issue {
    size_t line;  // 0-based line index in the text
    std::string what;
  };

  struct Row {
    uint32_t firstCell;  // index into cells; slotCount cells follow
    uint32_t line;       // 0-based line index in the text
  };

  std::string text;
  std::vector<std::string> keys;                            // as read, in order
  std::unordered_map<std::string_view, uint32_t> slots;    // key -> cell slot
  uint32_t slotCount = 0;
  std::vector<Cell> cells;
  std::vector<Row> rows;
  std::vector<Issue> issues;  // unbalanced quotes, short rows, oversize text
  bool hasKeys = false;

  // Slot of a column, or none when the table has no such key.
  std::optional<uint32_t> Slot(std::string_view column) const;
  // Cell of a row in a slot; none when the row lacks it.
  std::optional<std::string_view> CellAt(const Row& row, uint32_t slot) const;
};

// Splits text into a block. Never fails: a text of fewer than two lines gives a
// block without keys.
std::shared_ptr<TableBlock> ParseTableText(std::string text);

}  // namespace config
