#include "config/csv_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace config {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

size_t CountQuotes(std::string_view s) {
  size_t n = 0;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const void* hit = std::memchr(p, '"', static_cast<size_t>(end - p));
    if (!hit) break;
    ++n;
    p = static_cast<const char*>(hit) + 1;
  }
  return n;
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line, size_t) { lines.push_back(line); });
  return lines;
}

namespace {

// Splits line into out; answers the number of double quotes in the line.
size_t SplitCellsCounting(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const size_t quotes = CountQuotes(line);
  const char* start = begin;
  if (quotes == 0) {
    // No quotes: every comma splits.
    for (const char* p = begin; p < end;) {
      const void* hit = std::memchr(p, ',', static_cast<size_t>(end - p));
      if (!hit) break;
      const char* comma = static_cast<const char*>(hit);
      out.emplace_back(start, static_cast<size_t>(comma - start));
      start = p = comma + 1;
    }
  } else {
    // Between two quotes the parity of the quotes after a comma is constant:
    // split at every comma of a segment with an even count after it.
    size_t quotesAfter = quotes;
    const char* p = begin;
    while (p <= end) {
      const void* q = p < end ? std::memchr(p, '"', static_cast<size_t>(end - p)) : nullptr;
      const char* segEnd = q ? static_cast<const char*>(q) : end;
      if (quotesAfter % 2 == 0) {
        for (const char* c = p; c < segEnd;) {
          const void* hit = std::memchr(c, ',', static_cast<size_t>(segEnd - c));
          if (!hit) break;
          const char* comma = static_cast<const char*>(hit);
          out.emplace_back(start, static_cast<size_t>(comma - start));
          start = c = comma + 1;
        }
      }
      if (!q) break;
      --quotesAfter;
      p = segEnd + 1;
    }
  }
  out.emplace_back(start, static_cast<size_t>(end - start));
  return quotes;
}

}  // namespace

void SplitCells(std::string_view line, std::vector<std::string_view>& out) { SplitCellsCounting(line, out); }

std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> cells;
  SplitCells(line, cells);
  return cells;
}

std::vector<std::string_view> SplitArray(std::string_view cell) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= cell.size(); ++i) {
    if (i == cell.size() || cell[i] == '|') {
      parts.push_back(cell.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.size() >= 2 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.size() >= 2 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  // Plain decimal syntax only: a digit or a point must lead (no "inf", "nan").
  size_t lead = (!s.empty() && s.front() == '-') ? 1 : 0;
  if (s.size() <= lead) return std::nullopt;
  const char c = s[lead];
  if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<uint32_t> TableBlock::Slot(std::string_view column) const {
  auto it = slots.find(column);
  if (it == slots.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string_view> TableBlock::CellAt(const Row& row, uint32_t slot) const {
  if (slot >= slotCount) return std::nullopt;
  const Cell& cell = cells[row.firstCell + slot];
  if (cell.offset == kAbsent) return std::nullopt;
  return std::string_view(text).substr(cell.offset, cell.length);
}

std::shared_ptr<TableBlock> ParseTableText(std::string text) {
  auto block = std::make_shared<TableBlock>();
  if (text.size() >= TableBlock::kAbsent) {
    block->issues.push_back({0, "text too large"});
    return block;
  }
  block->text = std::move(text);
  TableBlock& b = *block;
  const std::string_view all(b.text);

  std::vector<uint32_t> slotOfKey;  // key position -> slot
  std::vector<std::string_view> cells;
  cells.reserve(64);
  const size_t lineCount = static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1;

  ForEachLine(all, [&](std::string_view line, size_t index) {
    if (index == 0) return;
    if (SplitCellsCounting(line, cells) % 2 != 0) b.issues.push_back({index, "unbalanced double quote"});
    if (index == 1) {
      b.hasKeys = true;
      for (std::string_view key : cells) {
        b.keys.emplace_back(key);
        auto [it, added] = b.slots.emplace(key, b.slotCount);
        if (added) ++b.slotCount;
        slotOfKey.push_back(it->second);
      }
      b.rows.reserve(lineCount);
      b.cells.reserve(lineCount * b.slotCount);
      return;
    }
    if (cells.front().empty()) return;
    const size_t keyCount = slotOfKey.size();
    if (cells.size() < keyCount) {
      b.issues.push_back({index, "has " + std::to_string(cells.size()) + " of " + std::to_string(keyCount) + " cells"});
    }
    const auto first = static_cast<uint32_t>(b.cells.size());
    b.cells.resize(b.cells.size() + b.slotCount);
    const size_t used = std::min(keyCount, cells.size());
    for (size_t j = 0; j < used; ++j) {
      TableBlock::Cell& cell = b.cells[first + slotOfKey[j]];
      cell.offset = static_cast<uint32_t>(cells[j].data() - all.data());
      cell.length = static_cast<uint32_t>(cells[j].size());
    }
    b.rows.push_back({first, static_cast<uint32_t>(index)});
  });
  return block;
}

}  // namespace config
