#include "config/csv_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  for (const char c : s) n += c == '"';
  return n;
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line, size_t) { lines.push_back(line); });
  return lines;
}

namespace {

// Calls cell(view) for each cell of a line until it answers false. `quotes` is
// the number of double quotes in the line: a comma splits when an even number
// of them follows it.
template <class Cell>
void ForEachCell(std::string_view line, size_t quotes, Cell&& cell) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* start = begin;
  if (quotes % 2 == 0) {
    for (const char* p = begin; (p = detail::NextSplit(p, end, quotes != 0)) != end;) {
      if (!cell(std::string_view(start, static_cast<size_t>(p - start)))) return;
      start = p = p + 1;
    }
  } else {
    // An odd count (a stray quote): the parity flips at every quote.
    size_t quotesAfter = quotes;
    for (const char* p = begin; p < end; ++p) {
      if (*p == '"') {
        --quotesAfter;
      } else if (*p == ',' && quotesAfter % 2 == 0) {
        if (!cell(std::string_view(start, static_cast<size_t>(p - start)))) return;
        start = p + 1;
      }
    }
  }
  cell(std::string_view(start, static_cast<size_t>(end - start)));
}

// Splits line into out; answers the number of double quotes in the line.
size_t SplitCellsCounting(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  const size_t quotes = CountQuotes(line);
  ForEachCell(line, quotes, [&](std::string_view c) {
    out.push_back(c);
    return true;
  });
  return quotes;
}

// One line of a text as ScanLines finds it.
struct LineMarks {
  size_t begin, end;  // the line, without its break
  uint32_t commas;    // all of them
  uint32_t outside;   // those outside quoted spans (the splitting ones when quotes is even)
  uint32_t quotes;
  size_t index;
};

// Width of the line break at i: "\r\n" and "\n\r" are one break.
size_t BreakWidth(const char* base, size_t n, size_t i) {
  const char c = base[i];
  return i + 1 < n && ((c == '\r' && base[i + 1] == '\n') || (c == '\n' && base[i + 1] == '\r')) ? 2 : 1;
}

// Counts up to a position: commas after an even and after an odd number of
// quotes from the start of the text, and quotes.
struct Marks {
  uint64_t even = 0, odd = 0, quotes = 0;
};

// What a scan keeps from block to block. The block loops find the breaks and
// count up to them; Emit hands each line on, Finish reads the rest byte by byte.
template <class Line>
struct LineScan {
  const char* base;
  size_t n;
  Line& line;
  size_t start = 0;  // of the current line
  size_t index = 0;  // of the current line
  Marks at;          // before the block being read
  Marks before;      // before the current line

  [[gnu::always_inline]] void Emit(size_t end, const Marks& m) {
    const uint64_t even = m.even - before.even, odd = m.odd - before.odd;
    // Inside the line, "outside quotes" means after an even number of its own quotes.
    const uint64_t outside = (before.quotes % 2 == 0) ? even : odd;
    line(LineMarks{start, end, static_cast<uint32_t>(even + odd), static_cast<uint32_t>(outside),
                   static_cast<uint32_t>(m.quotes - before.quotes), index++});
    if (end < n) start = end + BreakWidth(base, n, end);
    before = m;  // a break holds neither commas nor quotes
  }

  void Finish(size_t i) {
    for (; i < n; ++i) {
      const char c = base[i];
      if (c == ',') {
        ++(at.quotes % 2 == 0 ? at.even : at.odd);
      } else if (c == '"') {
        ++at.quotes;
      } else if ((c == '\n' || c == '\r') && i >= start) {
        Emit(i, at);
      }
    }
    Emit(n, at);
  }
};

// Bit j of the answer: whether bits 0..j of a block's quote mask hold an odd
// number of quotes.
template <int Width, class Bits>
[[gnu::always_inline]] inline Bits PrefixParity(Bits quotes) {
  for (int shift = 1; shift < Width; shift *= 2) quotes ^= quotes << shift;
  return quotes;
}

#if defined(__SSE2__)
// Bits set in a 16-bit mask, by table (the baseline instruction set has no popcount).
constexpr auto kBits = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(std::popcount(i));
  return t;
}();
inline uint32_t Bits16(uint32_t x) { return uint32_t{kBits[x & 0xff]} + kBits[(x >> 8) & 0xff]; }

// Adds the commas and quotes of block masks to m; `parity` has bit j set
// when an odd number of quotes lies before position j of the text.
inline void AddMarks(Marks& m, uint32_t commaBits, uint32_t quoteBits, uint32_t parity) {
  if ((quoteBits | parity) == 0) {  // the common case: no quote anywhere near
    m.even += Bits16(commaBits);
    return;
  }
  m.even += Bits16(commaBits & ~parity);
  m.odd += Bits16(commaBits & parity);
  m.quotes += Bits16(quoteBits);
}
#endif

// Calls line(marks) for every line of a text (as ForEachLine splits it), with
// the commas and double quotes it holds, in one pass over the text: 16 bytes
// at a time where SSE2 is there, else byte by byte.
template <class Line>
void ScanLines(std::string_view text, Line&& line) {
  LineScan<Line> s{text.data(), text.size(), line};
  size_t i = 0;
#if defined(__SSE2__)
  const char* const base = text.data();
  const size_t n = text.size();
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
  uint32_t carry = 0;  // 0xffff while an odd number of quotes lies before the block
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    uint32_t breaks = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    const auto commaBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)));
    const auto quoteBits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
    uint32_t parity = carry;
    if (quoteBits != 0) parity = (PrefixParity<16>(quoteBits) ^ carry) & 0xffff;
    if (breaks != 0) {
      // The second character of a two-character break before this block.
      if (s.start > i) breaks &= ~((uint32_t{1} << (s.start - i)) - 1);
      while (breaks != 0) {
        const auto bit = static_cast<unsigned>(std::countr_zero(breaks));
        const uint32_t below = (uint32_t{1} << bit) - 1;
        Marks m = s.at;
        AddMarks(m, commaBits & below, quoteBits & below, parity);
        s.Emit(i + bit, m);
        breaks &= ~((uint32_t{1} << (s.start > i + 16 ? 16 : s.start - i)) - 1);
      }
    }
    AddMarks(s.at, commaBits, quoteBits, parity);
    carry = (parity & 0x8000) ? 0xffff : 0;
  }
#endif
  s.Finish(i);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same scan 64 bytes at a time with AVX2, counting with popcnt: most
// blocks hold about one line, which then costs a few instructions.
#define SP_WIDE_SCAN 1
#define SP_WIDE_TARGET gnu::target("avx2,popcnt,bmi")

// The bits of the bytes equal to c in the 64 bytes lo, hi.
[[SP_WIDE_TARGET, gnu::always_inline]] inline uint64_t Equal64(__m256i lo, __m256i hi, char c) {
  const __m256i v = _mm256_set1_epi8(c);
  const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, v)));
  const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, v)));
  return low | uint64_t{high} << 32;
}

[[SP_WIDE_TARGET, gnu::always_inline]] inline void AddMarks64(Marks& m, uint64_t commaBits, uint64_t quoteBits,
                                                             uint64_t parity) {
  if ((quoteBits | parity) == 0) {
    m.even += static_cast<uint64_t>(_mm_popcnt_u64(commaBits));
    return;
  }
  m.even += static_cast<uint64_t>(_mm_popcnt_u64(commaBits & ~parity));
  m.odd += static_cast<uint64_t>(_mm_popcnt_u64(commaBits & parity));
  m.quotes += static_cast<uint64_t>(_mm_popcnt_u64(quoteBits));
}

template <class Line>
[[SP_WIDE_TARGET]] void ScanLinesWide(std::string_view text, Line&& line) {
  LineScan<Line> s{text.data(), text.size(), line};
  const char* const base = text.data();
  const size_t n = text.size();
  uint64_t carry = 0;  // all ones while an odd number of quotes lies before the block
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + 32));
    uint64_t breaks = Equal64(lo, hi, '\n') | Equal64(lo, hi, '\r');
    const uint64_t commaBits = Equal64(lo, hi, ',');
    const uint64_t quoteBits = Equal64(lo, hi, '"');
    uint64_t parity = carry;
    if (quoteBits != 0) parity = PrefixParity<64>(quoteBits) ^ carry;
    // Breaks at or after the current line's start (the second character of a
    // two-character break is none).
    while (breaks != 0) {
      if (s.start > i) breaks &= s.start - i >= 64 ? 0 : ~uint64_t{0} << (s.start - i);
      if (breaks == 0) break;
      const auto bit = static_cast<unsigned>(_tzcnt_u64(breaks));
      const uint64_t below = (uint64_t{1} << bit) - 1;
      Marks m = s.at;
      AddMarks64(m, commaBits & below, quoteBits & below, parity);
      s.Emit(i + bit, m);
    }
    AddMarks64(s.at, commaBits, quoteBits, parity);
    carry = (parity >> 63) ? ~uint64_t{0} : 0;
  }
  s.Finish(i);
}

bool HasWideScanCpu() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("bmi");
  return has;
}
#endif

// Lines of a text: its "\n" count and one.
size_t CountLines(std::string_view text) {
  size_t lines = 1;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (i + 16 <= text.size()) {
    __m128i lanes = zero;
    for (int k = 0; k < 255 && i + 16 <= text.size(); ++k, i += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)), lf));
    const __m128i sum = _mm_sad_epu8(lanes, zero);
    lines += static_cast<size_t>(_mm_cvtsi128_si32(sum) + _mm_extract_epi16(sum, 4));
  }
#endif
  return lines + static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), '\n'));
}

}  // namespace

std::optional<std::string_view> detail::NthCellOddQuotes(std::string_view line, size_t index) {
  std::optional<std::string_view> found;
  size_t n = 0;
  ForEachCell(line, CountQuotes(line), [&](std::string_view c) {
    if (n++ != index) return true;
    found = c;
    return false;
  });
  return found;
}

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

// The index's hash: eight bytes at a time, then mixed so that its high bits
// (where a probe starts) differ for ids that differ only in their last characters.
uint32_t HashId(std::string_view id) {
  const char* p = id.data();
  size_t n = id.size();
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
  }
  if (n > 0) {
    // The last 1 to 7 bytes without a byte-wise copy: two overlapping 4-byte
    // reads, or three single bytes (together they fix the bytes, n being known).
    uint64_t word;
    if (n >= 4) {
      uint32_t first, last;
      std::memcpy(&first, p, 4);
      std::memcpy(&last, p + n - 4, 4);
      word = first | uint64_t{last} << 32;
    } else {
      const auto byte = [&](size_t k) { return uint64_t{static_cast<unsigned char>(p[k])}; };
      word = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
  }
  h ^= h >> 32;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 29;
  return static_cast<uint32_t>(h >> 32);
}

std::optional<uint32_t> TableBlock::Slot(std::string_view column) const {
  auto it = slots.find(column);
  if (it == slots.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string_view> TableBlock::CellOfRepeatedKey(const Row& row, uint32_t slot) const {
  const std::string_view line = Line(row);
  for (size_t j = slotOfKey.size(); j-- > 0;) {
    if (slotOfKey[j] != slot) continue;
    if (auto cell = NthCell(line, j, row.quotes())) return cell;
  }
  return std::nullopt;
}

namespace {

// The key line (line 1).
[[gnu::noinline]] void ReadKeys(TableBlock& b, std::string_view line, std::string_view rest) {
  std::vector<std::string_view> cells;
  SplitCellsCounting(line, cells);
  b.hasKeys = true;
  for (std::string_view key : cells) {
    b.keys.emplace_back(key);
    auto [it, added] = b.slots.emplace(key, b.slotCount);
    if (added) ++b.slotCount;
    b.slotOfKey.push_back(it->second);
  }
  // Room for the rows, as many as the first 64 KB foretell (and a sixteenth
  // more): a large table is not scanned twice. A table that runs over grows
  // its arrays; spare room is given back once it is read.
  constexpr size_t kSample = 64 * 1024;
  size_t lines = CountLines(rest.substr(0, kSample));
  if (rest.size() > kSample) {
    const double perByte = double(lines) / double(kSample);
    lines = static_cast<size_t>(perByte * double(rest.size()));
    lines += lines / 16 + 16;
  }
  b.rows.reserve(lines);
  b.firstCellHashes.reserve(lines);
}

void AddRow(TableBlock& b, std::string_view line, uint32_t offset, uint32_t size, size_t index) {
  const TableBlock::Row row{offset, size, static_cast<uint32_t>(index)};
  b.rows.push_back(row);
  b.firstCellHashes.push_back(HashId(*NthCell(line, 0, row.quotes())));
}

// A row line that needs more than the common path: a stray quote, or too
// few cells. Adds its issues and its row (unless its first cell is empty).
[[gnu::noinline]] void AddUnusualRow(TableBlock& b, std::string_view line, const LineMarks& m, uint32_t offset) {
  const size_t keyCount = b.keys.size();
  if (m.quotes % 2 != 0) b.issues.push_back({m.index, "unbalanced double quote"});
  size_t cellCount = size_t{m.outside} + 1;
  bool idEmpty = line.empty() || line.front() == ',';
  if (m.quotes % 2 != 0) {
    cellCount = 0;
    ForEachCell(line, m.quotes, [&](std::string_view c) {
      if (cellCount++ == 0) idEmpty = c.empty();
      return true;
    });
  }
  if (idEmpty) return;
  if (cellCount < keyCount) {
    b.issues.push_back({m.index, "has " + std::to_string(cellCount) + " of " + std::to_string(keyCount) + " cells"});
  }
  auto size = static_cast<uint32_t>(line.size());
  if (m.quotes != 0) size |= TableBlock::Row::kQuoted;
  if (m.quotes % 2 != 0) size |= TableBlock::Row::kOddQuotes;
  AddRow(b, line, offset, size, m.index);
}


// Enters each line of a text into its block, as the scan hands it on.
struct RowReader {
  TableBlock& b;
  std::string_view all;

  void operator()(const LineMarks& m) const {
    const std::string_view line(all.data() + m.begin, m.end - m.begin);
    const auto offset = static_cast<uint32_t>(m.begin);
    if (m.index < 2) [[unlikely]] {
      if (m.index == 0) return;
      if (m.quotes % 2 != 0) b.issues.push_back({m.index, "unbalanced double quote"});
      ReadKeys(b, line, all.substr(m.end));
      return;
    }
    // Without a stray quote the first cell is empty exactly when the line
    // starts with a comma, and the commas outside quoted spans split.
    if (m.quotes % 2 != 0 || m.outside + 1 < b.keys.size()) [[unlikely]] {
      AddUnusualRow(b, line, m, offset);
      return;
    }
    if (line.empty() || line.front() == ',') return;
    AddRow(b, line, offset, static_cast<uint32_t>(line.size()) | (m.quotes != 0 ? TableBlock::Row::kQuoted : 0u),
           m.index);
  }
};

}  // namespace

bool detail::HasWideScan() {
#if defined(SP_WIDE_SCAN)
  return HasWideScanCpu();
#else
  return false;
#endif
}

namespace {

// Reads the rows of the text a block holds.
void ReadBlockText(TableBlock& b, detail::Scan scan) {
  if (b.text.size() > TableBlock::kMaxTextSize) {
    b.issues.push_back({0, "text too large"});
    b.text = {};
    std::string().swap(b.textString);
    b.textBytes.reset();
    return;
  }
  const RowReader reader{b, b.text};
#if defined(SP_WIDE_SCAN)
  if (scan == detail::Scan::Wide && HasWideScanCpu())
    ScanLinesWide(reader.all, reader);
  else
#endif
    ScanLines(reader.all, reader);
  if (b.rows.capacity() - b.rows.size() > b.rows.size() / 8 + 64) {
    b.rows.shrink_to_fit();
    b.firstCellHashes.shrink_to_fit();
  }
}

}  // namespace

std::shared_ptr<TableBlock> detail::ParseTableTextWith(std::string text, Scan scan) {
  auto block = std::make_shared<TableBlock>();
  block->textString = std::move(text);
  block->text = block->textString;
  ReadBlockText(*block, scan);
  return block;
}

std::shared_ptr<TableBlock> ParseTableText(std::string text) {
  return detail::ParseTableTextWith(std::move(text), detail::Scan::Wide);
}

std::shared_ptr<TableBlock> ParseTableText(std::unique_ptr<char[]> bytes, size_t size) {
  auto block = std::make_shared<TableBlock>();
  block->textBytes = std::move(bytes);
  block->text = std::string_view(block->textBytes.get(), size);
  ReadBlockText(*block, detail::Scan::Wide);
  return block;
}

}  // namespace config
