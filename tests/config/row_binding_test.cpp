/*
 * Checks the declarative bindings that copy one row of a CSV table into a struct, using a small
 * table whose rows are well formed, empty, non-numeric and short. A binding is built once as a
 * constant and then applied by row ID with Read or by position with ReadAt; the two differ in how
 * they treat and log empty or missing cells. Further tests compare the bindings with the reader's
 * own lookups, values and log lines alike. The rest cover the options of single fields, grouped
 * columns, base bindings and the wide number parsers.
 */
#include "config/row_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"

namespace config {
namespace {

using engine::LogCapture;
using engine::LogType;

// Line 3: every kind well formed; line 4: empty cells; line 5: cells that are
// not numbers; line 6: a short row.
const char* const kGuns =
    "guns\n"
    "ID,count,big,rate,precise,flag,name,tags,pos,n,obj_ID_1,obj_ID_2,obj_ID_3,obj_nub_1,obj_nub_2,obj_nub_3\n"
    "1,7,9000000000,1.5,0.1234567890123,1,alpha,a|b,1|2|3,3,11,12,13,1,2,3\n"
    "2,,,,,,,,,,,,,,,\n"
    "3,x,y,z,w,v,beta,c,1|q|3,2,bad,22,23,0,5,6\n"
    "4\n";

// The defaults are 0 while an unreadable number gives -1, so a comparison shows whether a cell was
// read and failed or was not read at all.
struct Material {
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool operator==(const Material&) const = default;
};

// Several defaults differ on purpose from the fallbacks: flag starts true and pos at 9, while
// empty cells must give false and 0. A field the binding skipped would therefore show up in the
// tests.
struct Gun {
  std::int32_t count = 0;
  std::int64_t big = 0;
  float rate = 0;
  double precise = 0;
  bool flag = true;
  std::string name;
  std::vector<std::string> tags;
  glm::vec3 pos{9.0f};
  std::int32_t n = 0;
  std::array<std::int32_t, 3> ids{};
  std::vector<Material> materials;
};

// The mark # stands for the element number, counted from 1. The array ids has three elements and
// so reads obj_ID_1 to obj_ID_3. The group takes its element count from Gun::n, so n is bound
// ahead of it; with n = 3 it reads three pairs of obj_ID and obj_nub cells.
constexpr auto kGunRow = Bind<Gun>(Int(&Gun::count, "count"), Int64(&Gun::big, "big"), Float(&Gun::rate, "rate"),
                                   Double(&Gun::precise, "precise"), Bool(&Gun::flag, "flag"), Text(&Gun::name, "name"),
                                   Array(&Gun::tags, "tags"), Vect3(&Gun::pos, "pos"), Int(&Gun::n, "n"),
                                   Int(&Gun::ids, "obj_ID_#"),
                                   Group(&Gun::materials, &Gun::n, Int(&Material::id, "obj_ID_#"),
                                         Int(&Material::count, "obj_nub_#")));

class RowBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    table_.LoadText("guns", kGuns);
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  // Starts from a fresh Gun each time, so no value of an earlier read can pass for a new one.
  Gun ById(std::string_view id) const {
    Gun g;
    kGunRow.Read(table_, id, g);
    return g;
  }

  CSVReader table_;
};

TEST_F(RowBindingTest, ReadsEveryFieldKindById) {
  LogCapture log;
  const Gun g = ById("1");
  EXPECT_EQ(g.count, 7);
  // 9000000000 does not fit into 32 bits, which is why this column needs Int64.
  EXPECT_EQ(g.big, 9000000000LL);
  EXPECT_FLOAT_EQ(g.rate, 1.5f);
  EXPECT_DOUBLE_EQ(g.precise, 0.1234567890123);
  EXPECT_TRUE(g.flag);
  EXPECT_EQ(g.name, "alpha");
  EXPECT_EQ(g.tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g.pos, glm::vec3(1, 2, 3));
  EXPECT_EQ(g.ids, (std::array<std::int32_t, 3>{11, 12, 13}));
  EXPECT_EQ(g.materials, (std::vector<Material>{{11, 1}, {12, 2}, {13, 3}}));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(RowBindingTest, MissingRowAndEmptyCellsGiveTheFallbacksQuietly) {
  // Row 2 exists with empty cells and row 99 does not exist. Read by ID, both give the same
  // fallbacks and log nothing.
  for (const char* id : {"2", "99"}) {
    LogCapture log;
    const Gun g = ById(id);
    EXPECT_EQ(g.count, -1) << id;
    EXPECT_EQ(g.big, -1) << id;
    EXPECT_FLOAT_EQ(g.rate, -1.0f) << id;
    EXPECT_DOUBLE_EQ(g.precise, -1.0) << id;
    EXPECT_FALSE(g.flag) << id;
    EXPECT_EQ(g.name, "-1") << id;
    EXPECT_TRUE(g.tags.empty()) << id;
    EXPECT_EQ(g.pos, glm::vec3(0.0f)) << id;
    EXPECT_EQ(g.ids, (std::array<std::int32_t, 3>{-1, -1, -1})) << id;
    EXPECT_TRUE(g.materials.empty()) << id;  // a count of -1 reads no element
    EXPECT_TRUE(log.entries().empty()) << id;
  }
}

TEST_F(RowBindingTest, NonNumbersGiveMinusOneAndAreLoggedOncePerColumn) {
  LogCapture log;
  Gun g = ById("3");
  // The second read gives the same values but must not add to the log.
  g = ById("3");
  EXPECT_EQ(g.count, -1);
  EXPECT_EQ(g.big, -1);
  EXPECT_FLOAT_EQ(g.rate, -1.0f);
  EXPECT_DOUBLE_EQ(g.precise, -1.0);
  EXPECT_FALSE(g.flag);
  EXPECT_EQ(g.pos, glm::vec3(0.0f));
  // Here n is 2, so the third pair (23, 6) is left out. The first pair keeps its good count of 0
  // although its ID cell "bad" became -1.
  EXPECT_EQ(g.materials, (std::vector<Material>{{-1, 0}, {22, 5}}));
  for (const char* column : {"count", "big", "rate", "precise", "flag", "pos", "obj_ID_1"})
    EXPECT_EQ(log.Count(LogType::Warning, std::string("guns line 5 column ") + column + ":"), 1u) << column;
  EXPECT_TRUE(log.Contains("guns line 5 column count: \"x\" is not a number"));
  EXPECT_TRUE(log.Contains("guns line 5 column pos: \"1|q|3\" is not a number"));
  // Seven columns are bad. obj_ID_1 is read by both the array and the group, in two passes, and
  // still counts once.
  EXPECT_EQ(log.Count(LogType::Warning), 7u);
}

// The binding answers exactly what the reader's own lookups answer, and logs
// exactly what they log, for every kind of row: well formed, empty, not
// numbers, short, missing; and for a column the table does not have.
struct Probe {
  // The absent members are bound to a column the table does not have, so each probe also compares
  // the missing-column answers.
  std::int32_t i = 0, absentInt = 0;
  float f = 0, absentFloat = 0;
  std::string text, absentText;
  std::vector<std::string> tags;
  glm::vec3 pos{};
  bool operator==(const Probe&) const = default;
};
constexpr auto kProbeRow =
    Bind<Probe>(Int(&Probe::i, "count"), Int(&Probe::absentInt, "absent"), Float(&Probe::f, "rate"),
                Float(&Probe::absentFloat, "absent"), Text(&Probe::text, "name"), Text(&Probe::absentText, "absent"),
                Array(&Probe::tags, "tags"), Vect3(&Probe::pos, "pos"));

// The probe filled by hand with the reader's lookups.
Probe DirectById(const CSVReader& t, std::string_view id) {
  Probe p;
  p.i = t.getIntById(id, "count");
  p.absentInt = t.getIntById(id, "absent");
  p.f = t.getFloatById(id, "rate");
  p.absentFloat = t.getFloatById(id, "absent");
  p.text = t.getById(id, "name").value_or("-1");
  p.absentText = t.getById(id, "absent").value_or("-1");
  p.tags = t.getArrayById(id, "tags");
  p.pos = t.GetVect3ById(id, "pos");
  return p;
}
// By index the reader has no array or vector lookup: those stay as read.
Probe DirectAt(const CSVReader& t, int index, const Probe& bound) {
  Probe p = bound;
  p.i = t.getInt(index, "count");
  p.absentInt = t.getInt(index, "absent");
  p.f = t.getFloat(index, "rate");
  p.absentFloat = t.getFloat(index, "absent");
  p.text = t.get(index, "name").value_or("-1");
  p.absentText = t.get(index, "absent").value_or("-1");
  return p;
}

// Log lines without their time stamp.
std::vector<std::pair<LogType, std::string>> Lines(const std::vector<engine::LogEntry>& entries) {
  std::vector<std::pair<LogType, std::string>> out;
  // Cuts everything up to and including the first "] ", because two passes at different times
  // would otherwise never compare equal.
  for (const auto& e : entries) out.emplace_back(e.type, e.text.substr(e.text.find("] ") + 2));
  return out;
}

// Runs the bound read first, since the direct one may need its result, and copies its log lines
// out before the direct lookup can log anything. The direct lines are read only after direct(b)
// has run, so the order of the two checks matters.
template <class Bound, class Direct>
void ExpectSameAnswersAndLog(Bound bound, Direct direct, const std::string& where) {
  LogCapture boundLog;
  const Probe b = bound();
  const auto boundLines = Lines(boundLog.entries());
  LogCapture directLog;
  EXPECT_EQ(b, direct(b)) << where;
  EXPECT_EQ(boundLines, Lines(directLog.entries())) << where;
}

TEST_F(RowBindingTest, AnswersAndLogsWhatTheReaderLookupsDo) {
  // A second reader over the same text is needed because a bad cell is reported once per reader.
  // With a shared one the bound pass would use up the warnings and the direct pass would log fewer
  // lines.
  CSVReader direct;
  direct.LoadText("guns", kGuns);
  for (const char* id : {"1", "2", "3", "4", "99"}) {
    ExpectSameAnswersAndLog(
        [&] {
          Probe p;
          kProbeRow.Read(table_, id, p);
          return p;
        },
        [&](const Probe&) { return DirectById(direct, id); }, std::string("id ") + id);
  }
  // The four rows have the indexes 0 to 3; 4 and -1 lie just outside on either side.
  for (int index : {0, 1, 2, 3, 4, -1}) {
    ExpectSameAnswersAndLog(
        [&] {
          Probe p;
          kProbeRow.ReadAt(table_, index, p);
          return p;
        },
        [&](const Probe& bound) { return DirectAt(direct, index, bound); }, "index " + std::to_string(index));
  }
}

TEST_F(RowBindingTest, ReadsByIndex) {
  Gun first;
  kGunRow.ReadAt(table_, 0, first);
  const Gun byId = ById("1");
  EXPECT_EQ(first.count, byId.count);
  EXPECT_EQ(first.big, byId.big);
  EXPECT_EQ(first.name, byId.name);
  EXPECT_EQ(first.tags, byId.tags);
  EXPECT_EQ(first.pos, byId.pos);
  EXPECT_EQ(first.materials, byId.materials);

  // By index an empty cell stays empty text and is no number.
  LogCapture log;
  Gun empty;
  kGunRow.ReadAt(table_, 1, empty);
  // Read by ID, the same empty cell gives "-1", so the two ways of reading are not interchangeable
  // for texts.
  EXPECT_EQ(empty.name, "");
  EXPECT_EQ(empty.count, -1);
  EXPECT_EQ(empty.big, -1);
  EXPECT_DOUBLE_EQ(empty.precise, -1.0);
  EXPECT_TRUE(empty.tags.empty());
  EXPECT_EQ(empty.pos, glm::vec3(0.0f));
  EXPECT_TRUE(log.Contains("guns line 4 column count: \"\" is not a number"));
  EXPECT_TRUE(log.Contains("guns line 4 column big: \"\" is not a number"));

  // A vector that is no numbers is reported by index as by id.
  Gun bad;
  kGunRow.ReadAt(table_, 2, bad);
  // One bad part spoils the whole vector: "1|q|3" gives all zeros, not (1, 0, 3).
  EXPECT_EQ(bad.pos, glm::vec3(0.0f));
  EXPECT_TRUE(log.Contains("guns line 5 column pos: \"1|q|3\" is not a number"));

  // Outside the rows: empty text, -1 numbers, reported as no row.
  Gun outside;
  kGunRow.ReadAt(table_, 9, outside);
  EXPECT_EQ(outside.name, "");
  EXPECT_EQ(outside.count, -1);
  EXPECT_TRUE(log.Contains("guns no row column count"));
}

TEST_F(RowBindingTest, MissingColumnTakesTheTextFallback) {
  struct Named {
    std::string dash, empty;
    std::int32_t number = 0;
  };
  // Both text fields name the same missing column, so the only difference is Or(""), which
  // replaces the usual "-1".
  constexpr auto row = Bind<Named>(Text(&Named::dash, "absent"), Text(&Named::empty, "absent").Or(""),
                                   Int(&Named::number, "absent"));
  LogCapture log;
  Named n;
  row.Read(table_, "1", n);
  EXPECT_EQ(n.dash, "-1");
  EXPECT_EQ(n.empty, "");
  EXPECT_EQ(n.number, -1);
  row.ReadAt(table_, 0, n);
  // A missing column gives the fallback by index too, unlike an empty cell, which stays empty
  // text.
  EXPECT_EQ(n.dash, "-1");
  EXPECT_EQ(n.empty, "");
  // A short row lacks the column: the same fallback.
  row.Read(table_, "4", n);
  EXPECT_EQ(n.empty, "");
  // Only the number read by index reports the missing cell.
  EXPECT_EQ(log.Count(LogType::Warning, "absent"), 1u);
  EXPECT_TRUE(log.Contains("guns line 3 column absent: no such cell"));
}

TEST_F(RowBindingTest, AtLeastRaisesLowValues) {
  struct Bounded {
    std::int32_t count = 0;
    float rate = 0;
  };
  // The bound is applied after the fallback. In row 1 the rate 1.5 is raised to 2 and the count 7
  // stays; in row 2 the empty cells first become -1 and are then raised to 0 and 2.
  constexpr auto row = Bind<Bounded>(Int(&Bounded::count, "count").AtLeast(0), Float(&Bounded::rate, "rate").AtLeast(2));
  Bounded b;
  row.Read(table_, "1", b);
  EXPECT_EQ(b.count, 7);
  EXPECT_FLOAT_EQ(b.rate, 2.0f);
  row.Read(table_, "2", b);
  EXPECT_EQ(b.count, 0);
  EXPECT_FLOAT_EQ(b.rate, 2.0f);
}

TEST_F(RowBindingTest, NumberIntoFloatAndEnumMembers) {
  enum class Kind : std::int32_t { None = 0, Seven = 7 };
  struct Converted {
    float count = 0;
    Kind kind = Kind::None;
  };
  // One column may feed several fields, and the whole number 7 is converted to each member's own
  // type.
  constexpr auto row = Bind<Converted>(Int(&Converted::count, "count"), Int(&Converted::kind, "count"));
  Converted c;
  row.Read(table_, "1", c);
  EXPECT_FLOAT_EQ(c.count, 7.0f);
  EXPECT_EQ(c.kind, Kind::Seven);
}

TEST_F(RowBindingTest, GroupWithFixedCountKeepsTheElementsItAccepts) {
  struct Kept {
    std::vector<Material> materials;
  };
  // The count is read first; an element with a count below 2 is dropped and
  // its id is not read (so the bad id of row 3 element 1 is not reported).
  constexpr auto row = Bind<Kept>(Group(&Kept::materials, 3,
                                        Keep(Int(&Material::count, "obj_nub_#"), [](std::int32_t v) { return v >= 2; }),
                                        Int(&Material::id, "obj_ID_#")));
  LogCapture log;
  Kept k;
  row.Read(table_, "1", k);
  // The counts are 1, 2 and 3, so element 1 is dropped. The kept ones still read the IDs of their
  // own numbers, 12 and 13, as dropping does not shift the columns.
  EXPECT_EQ(k.materials, (std::vector<Material>{{12, 2}, {13, 3}}));
  row.Read(table_, "3", k);  // the vector is refilled, not appended to
  EXPECT_EQ(k.materials, (std::vector<Material>{{22, 5}, {23, 6}}));
  EXPECT_TRUE(log.entries().empty());
}

struct Base {
  std::int32_t count = 0;
};
struct Derived : Base {
  std::string name;
};
constexpr auto kBaseRow = Bind<Base>(Int(&Base::count, "count"));
// Includes the base binding as its first entry, so the inherited count is filled before name.
constexpr auto kDerivedRow = Bind<Derived>(kBaseRow, Text(&Derived::name, "name"));

TEST_F(RowBindingTest, BaseBindingOpensTheDerivedList) {
  Derived d;
  kDerivedRow.Read(table_, "1", d);
  EXPECT_EQ(d.count, 7);
  EXPECT_EQ(d.name, "alpha");
  Derived viaBase;
  kBaseRow.Read(table_, "3", viaBase);
  EXPECT_EQ(viaBase.count, -1);
  // The base binding fills only the base's fields: row 3 has the name "beta", but name keeps its
  // default.
  EXPECT_EQ(viaBase.name, "");
}

// Text and text-array columns are left out because any cell is valid for them. Numbered columns
// keep their # and are not expanded, and obj_ID_# appears twice since both the array and the group
// bind it.
TEST(RowBindingColumns, NumberColumnsListTheNumbersInDeclarationOrder) {
  const std::vector<NumberColumn> expected = {
      {"count", CellKind::Int},     {"big", CellKind::Int64}, {"rate", CellKind::Float},
      {"precise", CellKind::Double}, {"flag", CellKind::Bool}, {"pos", CellKind::Vect3},
      {"n", CellKind::Int},          {"obj_ID_#", CellKind::Int}, {"obj_ID_#", CellKind::Int},
      {"obj_nub_#", CellKind::Int}};
  EXPECT_EQ(kGunRow.NumberColumns(), expected);
  EXPECT_EQ(kDerivedRow.NumberColumns(), (std::vector<NumberColumn>{{"count", CellKind::Int}}));
}

// The mark may stand in the middle or at the end, the number may have several digits, and a name
// without a mark comes back unchanged.
TEST(RowBindingColumns, NumberedColumnReplacesTheMark) {
  EXPECT_EQ(NumberedColumn("obj_#_type", 3), "obj_3_type");
  EXPECT_EQ(NumberedColumn("reward_ID#", 12), "reward_ID12");
  EXPECT_EQ(NumberedColumn("plain", 2), "plain");
}

// An empty optional means the parser must refuse the text, which is different from parsing it as
// 0.
struct WideCase {
  const char* text;
  std::optional<std::int64_t> whole;
  std::optional<double> number;
};

class WideParse : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideParse, FollowsTheReaderRules) {
  const WideCase& c = GetParam();
  EXPECT_EQ(ParseInt64(c.text), c.whole) << c.text;
  EXPECT_EQ(ParseDouble(c.text), c.number) << c.text;
}

// Spaces around a number and one leading sign are allowed, but "+-1" and "inf" are not. The twenty
// nines exceed the largest 64-bit integer, 9223372036854775807, so only the double accepts them,
// rounded to 1e20; 1e400 is beyond a double as well and both refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideParse,
    ::testing::Values(WideCase{" 42 ", 42, 42.0}, WideCase{"+7", 7, 7.0}, WideCase{"-9000000000", -9000000000LL, -9e9},
                      WideCase{"1.5", std::nullopt, 1.5}, WideCase{".5", std::nullopt, 0.5},
                      WideCase{"", std::nullopt, std::nullopt}, WideCase{"  ", std::nullopt, std::nullopt},
                      WideCase{"x", std::nullopt, std::nullopt}, WideCase{"+-1", std::nullopt, std::nullopt},
                      WideCase{"inf", std::nullopt, std::nullopt}, WideCase{"1e400", std::nullopt, std::nullopt},
                      WideCase{"99999999999999999999", std::nullopt, 1e20}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so other characters become
      // underscores: " 42 " turns into "text__42__0". The index at the end keeps names apart when
      // different texts reduce to the same one.
      std::string name = "text_";
      // The cast to unsigned char is needed because isalnum is undefined for negative values,
      // which a plain char can have.
      for (char c : std::string(info.param.text)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name + "_" + std::to_string(info.index);
    });

}  // namespace
}  // namespace config
