/*
 * Pins down how CSVReader turns table text into rows and answers lookups by id, by index and
 * through row objects. Each text has a caption line, a key line and then the rows. Loading builds
 * the id index, while rows appended by ReadText enter it with the next RefreshDataDic. Missing
 * data has fixed answers: "-1" or -1 for an unknown id or an empty cell read by id, no value for a
 * column the row lacks. A LogCapture made after the load sees the messages of the lookups alone.
 */
#include "config/csv_reader.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/log.h"
#include "temp_data.h"

namespace config {
namespace {

using engine::LogCapture;
using engine::LogType;

class CsvReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }

  CSVReader& Make(const std::string& text, const std::string& name = "enemy") {
    reader_.LoadText(name, text);
    return reader_;
  }
  CSVReader reader_;
};

const char* const kEnemy =
    "enemies\r\n"
    "ID,enemy_HP,enemy_speed,pos,tags\r\n"
    "1, 50,1.5,1|2|3,a|b\r\n"
    "2,,0.25,1|2,\r\n"
    "3\r\n"
    ",4,4,4,4\r\n"
    "5,first,1,0|0|1,x\r\n"
    "5,second,2,0|0|2,y\r\n"
    "6,abc,fast,1|x|3,\r\n";

TEST_F(CsvReaderTest, LookupsById) {
  LogCapture log;
  auto& t = Make(kEnemy);
  EXPECT_EQ(t.num(), 6);  // the line starting with a comma is skipped; both 5s count
  EXPECT_EQ(t.keynum(), 5);
  EXPECT_EQ(t.getById("1", "enemy_HP"), " 50");
  EXPECT_EQ(t.getIntById("1", "enemy_HP"), 50);
  EXPECT_FLOAT_EQ(t.getFloatById("1", "enemy_speed"), 1.5f);
  EXPECT_EQ(t.GetVect3ById("1", "pos"), glm::vec3(1, 2, 3));
  EXPECT_EQ(t.getArrayById("1", "tags"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(log.Count(LogType::Warning, "not a number"), 0u);
}

TEST_F(CsvReaderTest, EmptyCellAndUnknownIdAnswerTheFallbacks) {
  auto& t = Make(kEnemy);
  // Created after the load, so the messages about the short row and the repeated id stay out and
  // the lookups themselves must log nothing.
  LogCapture log;
  for (const char* id : {"2", "99"}) {
    EXPECT_EQ(t.getById(id, "enemy_HP"), "-1") << id;
    EXPECT_EQ(t.getIntById(id, "enemy_HP"), -1) << id;
    EXPECT_FLOAT_EQ(t.getFloatById(id, "enemy_HP"), -1.0f) << id;
    EXPECT_TRUE(t.getArrayById(id, "tags").empty()) << id;
    EXPECT_EQ(t.GetVect3ById(id, "tags"), glm::vec3(0.0f)) << id;
  }
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(t.get(1, "enemy_HP"), "");  // by index an empty cell stays empty
}

TEST_F(CsvReaderTest, ShortRowLacksItsTrailingColumns) {
  auto& t = Make(kEnemy);
  LogCapture log;
  // Row 3 has a single cell. A column it does not reach answers no value, unlike an empty cell,
  // which answers "-1" by id. The number lookups turn both into -1, but for the short row they log
  // it.
  EXPECT_EQ(t.getById("3", "enemy_HP"), std::nullopt);
  EXPECT_EQ(t.getIntById("3", "enemy_HP"), -1);
  EXPECT_FLOAT_EQ(t.getFloatById("3", "enemy_HP"), -1.0f);
  EXPECT_TRUE(log.Contains("3 enemy_HP -1"));
  EXPECT_EQ(t.get(2, "enemy_HP"), std::nullopt);
  EXPECT_EQ(t.getById("1", "no_such_column"), std::nullopt);
}

TEST_F(CsvReaderTest, DuplicateIdKeepsTheFirstAndIsLogged) {
  LogCapture log;
  auto& t = Make(kEnemy);
  EXPECT_EQ(t.getById("5", "enemy_HP"), "first");
  EXPECT_EQ(t.get(4, "enemy_HP"), "second");
  EXPECT_EQ(log.Count(LogType::Error, "enemy ID   5  have added"), 1u);
}

TEST_F(CsvReaderTest, NonNumbersAnswerMinusOneAndAreReportedOnce) {
  auto& t = Make(kEnemy);
  LogCapture log;
  // Six reads of one cell, three by id and three by index, must leave one warning between them,
  // whichever way the row was reached.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.getIntById("6", "enemy_HP"), -1);
    EXPECT_FLOAT_EQ(t.getFloatById("6", "enemy_speed"), -1.0f);
    EXPECT_EQ(t.GetVect3ById("6", "pos"), glm::vec3(0.0f));
    EXPECT_EQ(t.getInt(5, "enemy_HP"), -1);
    EXPECT_FLOAT_EQ(t.getFloat(5, "enemy_speed"), -1.0f);
  }
  EXPECT_EQ(log.Count(LogType::Warning, "enemy line 9 column enemy_HP"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "enemy line 9 column enemy_speed"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "enemy line 9 column pos"), 1u);
  EXPECT_EQ(log.Count(LogType::Info, "6 enemy_speed -1"), 1u);
}

TEST_F(CsvReaderTest, VectorNeedsExactlyThreeParts) {
  auto& t = Make("c\nID,v\n1,1|2\n2,1|2|3|4\n3,-1.5|0|2.25\n");
  EXPECT_EQ(t.GetVect3ById("1", "v"), glm::vec3(0.0f));
  EXPECT_EQ(t.GetVect3ById("2", "v"), glm::vec3(0.0f));
  EXPECT_EQ(t.GetVect3ById("3", "v"), glm::vec3(-1.5f, 0.0f, 2.25f));
  EXPECT_EQ(t.getArrayById("2", "v").size(), 4u);
}

TEST_F(CsvReaderTest, ByIndexOutsideTheRows) {
  auto& t = Make(kEnemy);
  // With six rows these are -1, 6 and 11: below the range, just past its end and well past it. The
  // text answer is an empty string here, not the "-1" of an unknown id.
  for (int idx : {-1, t.num(), t.num() + 5}) {
    EXPECT_EQ(t.get(idx, "enemy_HP"), "") << idx;
    EXPECT_EQ(t.getInt(idx, "enemy_HP"), -1) << idx;
  }
  EXPECT_EQ(t.getInt(0, "enemy_HP"), 50);
  EXPECT_FLOAT_EQ(t.getFloat(1, "enemy_speed"), 0.25f);
}

TEST_F(CsvReaderTest, TextWithoutKeysAnswersFallbacks) {
  LogCapture log;
  auto& t = Make("only a caption");
  EXPECT_EQ(t.keynum(), 0);
  EXPECT_EQ(t.num(), 0);
  EXPECT_EQ(t.getById("1", "x"), "-1");
  EXPECT_EQ(t.getIntById("1", "x"), -1);
  EXPECT_TRUE(log.Contains("enemy: table text has no key line"));
}

TEST_F(CsvReaderTest, QuotedCellsStayRaw) {
  auto& t = Make("c\nID,a,b\n7,\"1,2\",3\n8,\"1,2\n");
  EXPECT_EQ(t.getById("7", "a"), "\"1,2\"");
  EXPECT_EQ(t.getById("7", "b"), "3");
  // A comma splits where an even number of quotes follows it. In 8,"1,2 the first comma has one
  // quote after it and stays, the second has none and splits, so the id is 8,"1 and the next cell
  // is 2.
  EXPECT_EQ(t.getById("8,\"1", "a"), "2");
}

TEST_F(CsvReaderTest, MalformedFileIsReportedWithItsLines) {
  LogCapture log;
  auto& t = Make("c\nID,a,b\n1,x,y\n2,\"x\n3,z\n", "broken");
  EXPECT_EQ(t.num(), 3);
  EXPECT_TRUE(log.Contains("broken line 4: unbalanced double quote"));
  EXPECT_TRUE(log.Contains("broken line 4: has 1 of 3 cells"));
  // The lone quote keeps the only comma of the line from splitting, so the whole line becomes the
  // id cell. The row is stored all the same, which is why num() is 3.
  EXPECT_EQ(t.get(1, "ID"), "2,\"x");
  EXPECT_TRUE(log.Contains("broken line 5: has 2 of 3 cells"));
  EXPECT_EQ(t.getById("3", "b"), std::nullopt);
}

TEST_F(CsvReaderTest, LaterReadsAppendRows) {
  auto& t = Make("c\nID,a\n1,x\n");
  t.ReadText("c\nID,a\n2,y\n1,z\n");
  EXPECT_EQ(t.num(), 3);
  EXPECT_EQ(t.getById("2", "a"), "-1");  // the index is rebuilt only on request
  LogCapture log;
  t.RefreshDataDic();
  EXPECT_EQ(t.getById("2", "a"), "y");
  EXPECT_EQ(t.getById("1", "a"), "x");
  // The rebuild takes the rows in list order, so the first row with id 1 stays and the appended
  // one is logged as a repeat.
  EXPECT_EQ(log.Count(LogType::Error, "have added"), 1u);
}

TEST_F(CsvReaderTest, RowObjectsAreOneWhicheverWayTheyAreReached) {
  auto& t = Make("c\nID,a\n1,x\n2,y\n");
  const TableRow* byId = t.FindRow("2");
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(t.DataList()[1].get(), byId);
  EXPECT_EQ(t.Datadic().Find("2")->get(), byId);
  EXPECT_EQ(byId->Cell("a"), "y");
  // Rows read later join the list; the index waits for RefreshDataDic.
  t.ReadText("c\nID,a\n3,z\n");
  ASSERT_EQ(t.DataList().size(), 3u);
  EXPECT_EQ(t.DataList()[2]->Cell("a"), "z");
  EXPECT_EQ(t.Datadic().Find("3"), nullptr);
  t.RefreshDataDic();
  EXPECT_EQ(t.Datadic().Find("3")->get(), t.DataList()[2].get());
  EXPECT_EQ(t.getById("3", "a"), "z");
  // A list changed from outside holds the rows from then on.
  t.DataList().erase(t.DataList().begin());
  // The index follows the list once it is rebuilt: id 1 is gone, and y has moved from index 1 to
  // index 0.
  t.RefreshDataDic();
  EXPECT_EQ(t.num(), 2);
  EXPECT_EQ(t.getById("1", "a"), "-1");
  EXPECT_EQ(t.get(0, "a"), "y");
  EXPECT_EQ(t.Datadic().size(), 2u);
}

TEST_F(CsvReaderTest, ReadsTheTableResourceOfItsName) {
  config_test::TempData data;
  data.Table("sample", "caption\nID,v\n1,2.5\n");
  CSVReader t("sample");
  LogCapture log;
  CSVReader missing("absent");
  EXPECT_EQ(t.FileName(), "sample");
  EXPECT_FLOAT_EQ(t.getFloatById("1", "v"), 2.5f);
  EXPECT_EQ(missing.keynum(), 0);
  EXPECT_EQ(missing.getIntById("1", "v"), -1);
  EXPECT_TRUE(log.Contains("absent: table text \"tables/absent.csv\" not found"));
}

// A large table: every id is found, a repeated id (plain or quoted) keeps its
// first row and a longer id sharing another's start is its own, however the
// index probes, also after the index is built again with rows appended.
TEST_F(CsvReaderTest, EveryIdOfALargeTableIsFoundAndRepeatsKeepTheFirst) {
  std::string text = "c\nID,v\n";
  constexpr int kRows = 20000;
  // The ids are 3, 10, 17, 24, 31 and so on. That leaves 4 unused and makes 30 a new id, though it
  // begins with the repeated 3.
  for (int i = 0; i < kRows; ++i) text += std::to_string(i * 7 + 3) + "," + std::to_string(i) + "\n";
  text += "\"q,1\",quoted\n";
  for (const char* repeat : {"3,again\n", "\"q,1\",again\n", "30,longer\n"}) text += repeat;
  LogCapture log;
  auto& t = Make(text, "big");
  EXPECT_EQ(log.Count(LogType::Error, "have added"), 2u);
  auto check = [&](const char* when) {
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(t.getIntById(std::to_string(i * 7 + 3), "v"), i) << when << " " << i;
    EXPECT_EQ(t.getById("\"q,1\"", "v"), "quoted") << when;
    EXPECT_EQ(t.getById("30", "v"), "longer") << when;
    EXPECT_EQ(t.getById("4", "v"), "-1") << when;
  };
  check("after the load");
  t.ReadText("c\nID,v\n3,appended\n-1,new\n");
  t.RefreshDataDic();
  check("after an append");
  EXPECT_EQ(t.getById("-1", "v"), "new");
  // The rebuild goes through the whole list again and reports the two old repeats once more along
  // with the appended 3, which makes five in all.
  EXPECT_EQ(log.Count(LogType::Error, "have added"), 2u + 3u);
}

// Room for rows is foretold from the start of a text: a text whose lines
// get shorter (more rows than foretold) or longer (fewer) further on still
// gives every row.
TEST_F(CsvReaderTest, RowsAreAllReadWhenLineLengthsChangeAlongTheText) {
  struct Shape {
    const char* name;
    size_t headWidth, tailWidth;
  };
  for (const Shape& shape : {Shape{"shorter", 400, 2}, Shape{"longer", 2, 400}}) {
    std::string text = "c\nID,v\n";
    int rows = 0;
    // Width 400 gives lines of about 404 bytes and width 2 lines of at most 9, so an estimate from
    // the head is far off for the tail: the "shorter" text adds over 50,000 rows after its first
    // 100 KiB.
    auto add = [&](size_t width) { text += std::to_string(++rows) + "," + std::string(width, 'x') + "\n"; };
    while (text.size() < 100 * 1024) add(shape.headWidth);
    while (text.size() < 600 * 1024) add(shape.tailWidth);
    auto& t = Make(text, shape.name);
    EXPECT_EQ(t.num(), rows) << shape.name;
    EXPECT_EQ(t.getById(std::to_string(rows), "v"), std::string(shape.tailWidth, 'x')) << shape.name;
    EXPECT_EQ(t.getById("1", "v"), std::string(shape.headWidth, 'x')) << shape.name;
    reader_.Clear();
  }
}

}  // namespace
}  // namespace config
