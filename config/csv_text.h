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

// The hash of a row id, as the readers' id index uses it.
uint32_t HashId(std::string_view id);

// How many double quotes a line holds, as far as splitting it is concerned.
enum class QuoteCount : uint8_t { None, Even, Odd };

// One table text split into keys and rows. A row is its line of the owned
// text; its cells are found in the line when asked for (no copy, no per-cell
// index), so a block takes little more memory than its text.
struct TableBlock {
  struct Issue {
    size_t line;  // 0-based line index in the text
    std::string what;
  };

  struct Row {
    // Flags in the high bits of size: the line holds double quotes, an odd number of them.
    static constexpr uint32_t kQuoted = 0x80000000u;
    static constexpr uint32_t kOddQuotes = 0x40000000u;
    uint32_t offset;  // first byte of the line in the text
    uint32_t size;    // bytes of the line, with the flags
    uint32_t line;    // 0-based line index in the text
    uint32_t length() const { return size & ~(kQuoted | kOddQuotes); }
    QuoteCount quotes() const {
      return (size & kOddQuotes) ? QuoteCount::Odd : (size & kQuoted) ? QuoteCount::Even : QuoteCount::None;
    }
  };
  // Texts up to this size are split; a larger one gives a block without keys.
  static constexpr size_t kMaxTextSize = 0x3fffffff;

  TableBlock() = default;
  TableBlock(const TableBlock&) = delete;  // rows and keys point into the text it holds
  TableBlock& operator=(const TableBlock&) = delete;

  std::string_view text;  // held by textString or textBytes
  std::string textString;
  std::unique_ptr<char[]> textBytes;
  std::vector<std::string> keys;                            // as read, in order
  std::unordered_map<std::string_view, uint32_t> slots;    // key -> cell slot
  std::vector<uint32_t> slotOfKey;                          // key position -> slot
  uint32_t slotCount = 0;  // slotCount < keys.size() when a key repeats
  std::vector<Row> rows;
  std::vector<uint32_t> firstCellHashes;  // per row: HashId of its first cell, made while the line is read
  std::vector<Issue> issues;  // unbalanced quotes, short rows, oversize text
  bool hasKeys = false;

  // Slot of a column, or none when the table has no such key.
  std::optional<uint32_t> Slot(std::string_view column) const;
  // Cell of a row in a slot; none when the row lacks it. A repeated key takes
  // the cell of its last position the row has.
  std::optional<std::string_view> CellAt(const Row& row, uint32_t slot) const;
  std::string_view Line(const Row& row) const { return {text.data() + row.offset, row.length()}; }

 private:
  std::optional<std::string_view> CellOfRepeatedKey(const Row& row, uint32_t slot) const;
};

namespace detail {
// The next comma at or after p that splits cells, or end. With an even number
// of quotes in the line a comma splits exactly when it lies outside the spans
// between an opening and a closing quote; `quoted` says whether there are any.
// Cells are short: a plain loop beats a library search per cell.
inline const char* NextSplit(const char* p, const char* end, bool quoted) {
  if (!quoted) {
    while (p < end && *p != ',') ++p;
    return p;
  }
  for (; p < end; ++p) {
    if (*p == ',') return p;
    if (*p == '"') {
      const auto* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
      if (!close) return end;
      p = close;
    }
  }
  return end;
}
std::optional<std::string_view> NthCellOddQuotes(std::string_view line, size_t index);

// The ways a text is read into a block; each gives the same block. Wide
// reads 64 bytes at a time where the processor has AVX2, else it is Portable.
enum class Scan : uint8_t { Portable, Wide };
bool HasWideScan();
}  // namespace detail

// Cell `index` (from 0) of a line; none when the line has fewer cells.
inline std::optional<std::string_view> NthCell(std::string_view line, size_t index, QuoteCount quotes) {
  if (quotes == QuoteCount::Odd) return detail::NthCellOddQuotes(line, index);
  const bool quoted = quotes == QuoteCount::Even;
  const char* p = line.data();
  const char* const end = p + line.size();
  for (size_t k = 0; k < index; ++k) {
    p = detail::NextSplit(p, end, quoted);
    if (p == end) return std::nullopt;
    ++p;
  }
  return std::string_view(p, static_cast<size_t>(detail::NextSplit(p, end, quoted) - p));
}

inline std::optional<std::string_view> TableBlock::CellAt(const Row& row, uint32_t slot) const {
  if (slot >= slotCount) return std::nullopt;
  // Without a repeated key a slot is the key's position.
  if (slotCount == slotOfKey.size()) return NthCell(Line(row), slot, row.quotes());
  return CellOfRepeatedKey(row, slot);
}

// Splits text into a block. Never fails: a text of fewer than two lines gives a
// block without keys.
std::shared_ptr<TableBlock> ParseTableText(std::string text);
// The same from a block of `size` bytes, which the answer then holds.
std::shared_ptr<TableBlock> ParseTableText(std::unique_ptr<char[]> bytes, size_t size);
namespace detail {
std::shared_ptr<TableBlock> ParseTableTextWith(std::string text, Scan scan);
}

}  // namespace config
