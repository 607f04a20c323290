#include "config/csv_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace config {
namespace {

using Cells = std::vector<std::string>;

// The splitters return views into the text they are given. Copying them into strings allows a
// plain comparison with the expected cells, but the text must still be alive when this is called.
Cells ToStrings(const std::vector<std::string_view>& views) { return Cells(views.begin(), views.end()); }

struct SplitCase {
  const char* name;
  std::string line;
  Cells cells;
};

// A comma ends a cell when the number of quotes after it in the line is even. In x"y,z"w,v the
// first comma has one quote after it and stays, the second has none and splits. Quotes are never
// removed from a cell.
TEST(CsvSplitCells, CasesOfTheQuoteParityRule) {
  const std::vector<SplitCase> cases = {
      {"plain", "a,b,c", {"a", "b", "c"}},
      {"empty cells", ",,", {"", "", ""}},
      {"trailing comma", "7,", {"7", ""}},
      {"empty line", "", {""}},
      {"quoted comma stays", "7,\"1,2\",3", {"7", "\"1,2\"", "3"}},
      {"unbalanced quote", "7,\"1,2", {"7,\"1", "2"}},
      {"blanks kept", " 50 , x", {" 50 ", " x"}},
      {"doubled quotes", "1,\"a \"\"b\"\", c\",2", {"1", "\"a \"\"b\"\", c\"", "2"}},
      {"two quoted cells", "\"a,b\",\"c,d\"", {"\"a,b\"", "\"c,d\""}},
      {"quote mid cell", "x\"y,z\"w,v", {"x\"y,z\"w", "v"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToStrings(SplitCells(c.line)), c.cells) << c.name;
  }
}

struct LineCase {
  const char* name;
  std::string text;
  Cells lines;
};

// At each position a two-character break is tried before a single one. So LF CR LF is LFCR
// followed by LF, two breaks with an empty line between them, and not LF followed by CRLF.
TEST(CsvSplitLines, BreaksAreTriedInOrder) {
  const std::vector<LineCase> cases = {
      {"LF", "a\nb", {"a", "b"}},
      {"CRLF", "a\r\nb", {"a", "b"}},
      {"LFCR is one break", "a\n\rb", {"a", "b"}},
      {"LFCR then LF", "a\n\r\nb", {"a", "", "b"}},
      {"CRLF then CR", "a\r\n\rb", {"a", "", "b"}},
      {"CR", "a\rb", {"a", "b"}},
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      {"final break", "a\n", {"a", ""}},
      {"empty between", "a\n\nb", {"a", "", "b"}},
      {"empty text", "", {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToStrings(SplitLines(c.text)), c.lines) << c.name;
  }
}

TEST(CsvSplitArray, KeepsEmptyParts) {
  EXPECT_EQ(ToStrings(SplitArray("1|2|3")), (Cells{"1", "2", "3"}));
  EXPECT_EQ(ToStrings(SplitArray("1||3")), (Cells{"1", "", "3"}));
  EXPECT_EQ(ToStrings(SplitArray("7")), (Cells{"7"}));
  EXPECT_EQ(ToStrings(SplitArray("|")), (Cells{"", ""}));
}

// Blanks around the number and one sign are accepted, and the rest of the cell must be digits. A
// value outside 32 bits gives no value instead of being clamped: 2147483647 passes, 2147483648
// does not.
TEST(CsvNumbers, IntegerSyntax) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const std::vector<Case> cases = {
      {"50", 50},        {" 50", 50},         {"50 \t", 50},          {"-7", -7},
      {"+7", 7},         {"", std::nullopt},  {" ", std::nullopt},    {"1.5", std::nullopt},
      {"12a", std::nullopt}, {"a", std::nullopt}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN}, {"+-1", std::nullopt}, {"--1", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(CsvNumbers, DecimalSyntax) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const std::vector<Case> cases = {
      {"0.5", 0.5f},   {" 0.5 ", 0.5f}, {"-1.25", -1.25f}, {"+2", 2.0f},  {".5", 0.5f},
      {"3", 3.0f},     {"1e2", 100.0f}, {"0,5", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}, {"1e99", std::nullopt}, {"x1", std::nullopt}, {"-", std::nullopt},
  };
  // Exact comparison works here because the expected values, such as 0.5, 1.25 and 100, have exact
  // float forms. 1e99 is beyond the float range and gives no value.
  for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

// A locale with comma decimals must not change how table numbers read.
TEST(CsvNumbers, IndependentOfTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied, because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = previous ? previous : "C";
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no locale with comma decimals installed";
  // These are EXPECT checks and not ASSERT, so a failure still reaches the line that restores the
  // locale for the tests that follow.
  EXPECT_EQ(ParseFloat("0.5"), 0.5f);
  EXPECT_EQ(ParseFloat("0,5"), std::nullopt);
  EXPECT_EQ(ParseInt("1000"), 1000);
  std::setlocale(LC_ALL, saved.c_str());
}

// The C++ global locale (iostreams) with comma decimals changes nothing either.
TEST(CsvNumbers, IndependentOfTheGlobalCppLocale) {
  struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: with this locale active, a stream would take 1.000 for one thousand,
    // which ParseInt must not do.
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it, so there is no delete here. The call returns the
  // former global locale, which is put back at the end.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
  EXPECT_EQ(ParseInt("1.000"), std::nullopt);
  std::locale::global(saved);
}

TEST(CsvTableText, KeysRowsAndAbsentCells) {
  auto block = ParseTableText("caption\nID,a,b\n1,x\n,skipped,line\n2,y,z,extra\n");
  ASSERT_TRUE(block->hasKeys);
  EXPECT_EQ(block->keys, (Cells{"ID", "a", "b"}));
  ASSERT_EQ(block->rows.size(), 2u);
  EXPECT_EQ(block->CellAt(block->rows[0], 1), "x");
  EXPECT_EQ(block->CellAt(block->rows[0], 2), std::nullopt);  // absent, not empty
  EXPECT_EQ(block->CellAt(block->rows[1], 2), "z");
  // Skipped lines still count: caption 0, keys 1, the short row 2, the line with the empty first
  // cell 3, this row 4. Its surplus fourth cell raises no issue.
  EXPECT_EQ(block->rows[1].line, 4u);
  ASSERT_EQ(block->issues.size(), 1u);  // the short row
  EXPECT_EQ(block->issues[0].line, 2u);
}

TEST(CsvTableText, RepeatedKeyTakesTheLaterCell) {
  auto block = ParseTableText("c\nID,v,v\n1,first,second\n2,only\n");
  ASSERT_EQ(block->slotCount, 2u);
  auto v = block->Slot("v");
  ASSERT_TRUE(v);
  EXPECT_EQ(block->CellAt(block->rows[0], *v), "second");
  // The row ends before the second v column, so the cell of the first one stays in the slot. A
  // later column replaces an earlier one where the row has a cell for it.
  EXPECT_EQ(block->CellAt(block->rows[1], *v), "only");
}

TEST(CsvTableText, OneLineHasNoKeys) {
  EXPECT_FALSE(ParseTableText("caption only")->hasKeys);
  EXPECT_FALSE(ParseTableText("")->hasKeys);
  auto keysOnly = ParseTableText("caption\nID,a");
  EXPECT_TRUE(keysOnly->hasKeys);
  EXPECT_TRUE(keysOnly->rows.empty());
}

TEST(CsvTableText, UnbalancedQuoteIsReported) {
  auto block = ParseTableText("c\nID,a\n7,\"1,2\n");
  ASSERT_EQ(block->rows.size(), 1u);
  // The line splits into 7,"1 and 2, two cells for two keys, so the quote is the one thing to
  // report.
  ASSERT_EQ(block->issues.size(), 1u);
  EXPECT_EQ(block->issues[0].line, 2u);
  EXPECT_EQ(block->issues[0].what, "unbalanced double quote");
}


// The table splitter reads a whole text in blocks; its rows, cells and issues
// must be those that the line and cell splitters give line by line, wherever
// lines, quotes and two-character breaks fall against the blocks.
TEST(CsvTableText, AgreesWithTheLineAndCellSplittersOnAnyText) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  const char pieces[] = {'a', '7', ',', ',', '"', '\n', '\r', 'x'};
  for (int round = 0; round < 3000; ++round) {
    std::string text = "caption\nID,a,b,a\n";  // a repeated key too
    const size_t length = rng() % 300;
    for (size_t i = 0; i < length; ++i) text += pieces[rng() % sizeof pieces];
    const auto block = ParseTableText(text);
    SCOPED_TRACE(text);

    // The same text line by line.
    const auto lines = SplitLines(text);
    ASSERT_TRUE(block->hasKeys);
    const size_t keyCount = SplitCells(lines[1]).size();
    std::vector<std::vector<std::string_view>> rows;
    std::vector<std::pair<size_t, std::string>> issues;
    for (size_t index = 1; index < lines.size(); ++index) {
      const auto cells = SplitCells(lines[index]);
      const size_t quotes = static_cast<size_t>(std::count(lines[index].begin(), lines[index].end(), '"'));
      if (quotes % 2 != 0) issues.emplace_back(index, "unbalanced double quote");
      // The quote check comes before this line, so a skipped line can still raise an issue without
      // giving a row. front() is valid because even an empty line splits into one empty cell.
      if (index == 1 || cells.front().empty()) continue;
      // Added after the quote issue of the same line. The issues are compared by position, so this
      // order is part of what is checked.
      if (cells.size() < keyCount)
        issues.emplace_back(index, "has " + std::to_string(cells.size()) + " of " + std::to_string(keyCount) + " cells");
      rows.push_back(cells);
    }
    ASSERT_EQ(block->rows.size(), rows.size());
    ASSERT_EQ(block->issues.size(), issues.size());
    for (size_t k = 0; k < issues.size(); ++k) {
      EXPECT_EQ(block->issues[k].line, issues[k].first);
      EXPECT_EQ(block->issues[k].what, issues[k].second);
    }
    const uint32_t slotA = *block->Slot("a"), slotB = *block->Slot("b"), slotId = *block->Slot("ID");
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& cells = rows[r];
      auto cell = [&](size_t j) { return j < cells.size() ? std::optional<std::string_view>(cells[j]) : std::nullopt; };
      const TableBlock::Row& row = block->rows[r];
      EXPECT_EQ(block->CellAt(row, slotId), cell(0));
      EXPECT_EQ(block->CellAt(row, slotB), cell(2));
      EXPECT_EQ(block->CellAt(row, slotA), cells.size() > 3 ? cell(3) : cell(1));  // the later "a" wins
    }
  }
}

// Both ways of reading a text give the same block: its rows (where, how
// long, which line, quote flags), first-cell hashes, keys and issues, wherever
// breaks, quotes and commas fall against the 16- and 64-byte blocks. Texts
// are long enough to span many blocks and mix stray quotes into quoted rows.
TEST(CsvTableText, WideAndPortableScansGiveTheSameBlock) {
  if (!detail::HasWideScan()) GTEST_SKIP() << "this processor has no wide scan";
  std::mt19937 rng(7001);
  // The last alphabet is built with its length, 6, because a plain literal would end at the zero
  // byte and drop it from the pieces.
  const std::vector<std::string> alphabets = {"a7,,\"\n\rx", "ab,\n", "a,\"\"\r\n", std::string("x,\n\r\"\0", 6)};
  for (int round = 0; round < 2000; ++round) {
    // Four alphabets and a CRLF header every fifth round meet in every combination within 20
    // rounds.
    const std::string& pieces = alphabets[size_t(round) % alphabets.size()];
    std::string text = round % 5 == 0 ? "caption\r\nID,a\r\n" : "caption\nID,a,b,a\n";
    const size_t length = rng() % 700;
    for (size_t i = 0; i < length; ++i) text += pieces[rng() % pieces.size()];
    const auto wide = detail::ParseTableTextWith(text, detail::Scan::Wide);
    const auto portable = detail::ParseTableTextWith(text, detail::Scan::Portable);
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(wide->keys, portable->keys);
    ASSERT_EQ(wide->rows.size(), portable->rows.size());
    for (size_t r = 0; r < wide->rows.size(); ++r) {
      EXPECT_EQ(wide->rows[r].offset, portable->rows[r].offset) << r;
      EXPECT_EQ(wide->rows[r].size, portable->rows[r].size) << r;
      EXPECT_EQ(wide->rows[r].line, portable->rows[r].line) << r;
    }
    EXPECT_EQ(wide->firstCellHashes, portable->firstCellHashes);
    ASSERT_EQ(wide->issues.size(), portable->issues.size());
    for (size_t k = 0; k < wide->issues.size(); ++k) {
      EXPECT_EQ(wide->issues[k].line, portable->issues[k].line);
      EXPECT_EQ(wide->issues[k].what, portable->issues[k].what);
    }
  }
}

// A block made from bytes read holds them: rows and cells point into them.
TEST(CsvTableText, ABlockOfBytesHoldsItsText) {
  const std::string text = "caption\nID,name\n1,\"Soldier, grade 1\"\n2,Sniper\n";
  std::unique_ptr<char[]> bytes(new char[text.size()]);
  std::memcpy(bytes.get(), text.data(), text.size());
  // Noted before the move empties the pointer. The same address afterwards shows that the block
  // took over the buffer instead of copying it.
  const char* const at = bytes.get();
  const auto block = ParseTableText(std::move(bytes), text.size());
  EXPECT_EQ(block->text, text);
  EXPECT_EQ(block->text.data(), at);
  ASSERT_EQ(block->rows.size(), 2u);
  EXPECT_EQ(block->CellAt(block->rows[0], 1), "\"Soldier, grade 1\"");
  EXPECT_EQ(block->CellAt(block->rows[1], 0), "2");
  EXPECT_EQ(block->firstCellHashes, ParseTableText(text)->firstCellHashes);
}

}  // namespace
}  // namespace config
