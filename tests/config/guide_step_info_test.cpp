/*
 * Builds packed dictionary tables byte by byte and checks how DictManager loads, indexes and
 * decodes them. A table is a row count followed by rows that each carry their own byte length.
 * LoadConfigs reads the framing and the keys, while the fields of a row are decoded on its first
 * read and then kept. Damage to the framing therefore fails the load, but damage inside a row
 * shows only when that row is asked for. The later tests cover the read-only list interface, the
 * enumerator and the single field decoders.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstring>
#include <filesystem>
#include <functional>

#include "config/guide_step_info.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/packed_fields.h"

using config::guidestep::GuideStepInfo;
using Dict::DictManager;

namespace {

constexpr auto Int = testing_support::PackInt;
constexpr auto Text = testing_support::PackText;
// Packs one row in the field order the decoder expects, so a change to the order of
// GuideStepInfo's fields must be repeated here. The key is written twice, first for the index and
// then as the row's own id field. The padding is added before the length is taken, so the length
// prefix covers it and a reader can step over bytes it does not know.
std::string Row(int32_t key, const std::string& dialog, const std::string& sendEvent, size_t padding = 0) {
  std::string r;
  Int(r, key);
  Int(r, key);  // id
  Int(r, 1);
  Text(r, dialog);
  Int(r, 5);
  Int(r, 0);
  Text(r, "hall");
  Text(r, "a.b");
  Text(r, "playBtn");
  Int(r, 1);
  Int(r, 0);
  Text(r, sendEvent);
  r.append(padding, '\x7f');
  std::string out;
  Int(out, int32_t(r.size()));
  return out + r;
}
engine::AssetPtr Asset(const std::string& name, const std::string& bytes) {
  auto a = std::make_shared<engine::Asset>();
  a->address = "Assets/Config/Dict/" + name + ".bytes";
  a->name = name;
  a->bytes.assign(bytes.begin(), bytes.end());
  return a;
}
// The rows already carry their length prefixes, so only the count goes in front. An empty list
// gives a valid table of just a zero count.
std::string Table(const std::vector<std::string>& rows) {
  std::string out;
  Int(out, int32_t(rows.size()));
  for (const auto& r : rows) out += r;
  return out;
}

class GuideStepTest : public ::testing::Test {};

TEST_F(GuideStepTest, ShippedTableReadsRowByRow) {
  auto bytes = engine::ReadFile(std::filesystem::path(SP_TEST_DATA_DIR) / "assets/Config/Dict/GuideStepInfo.bytes");
  ASSERT_TRUE(bytes);
  DictManager::LoadConfigs({Asset("GuideStepInfo", *bytes)});
  auto* list = DictManager::GetList<GuideStepInfo>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 36);
  EXPECT_EQ(list->decodedCount(), 0);  // only keys are read up front
  auto first = DictManager::Get<GuideStepInfo>(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->viewId, "hall");
  EXPECT_EQ(first->beDialog, 1);
  // With 36 rows, index 35 is the last one. ReadAt goes by position in the file, Get by key.
  auto last = list->ReadAt(35);
  EXPECT_EQ(last->savaId, 888);
  EXPECT_EQ(last->btnName, "leftArrowBtn");
  EXPECT_EQ(last->needWaitEvent, 1);
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(26)->sendEvent, "scrollView");
  // Compares pointers, not contents: a second Get must hand out the same decoded object.
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(1), first);  // decoded once, same row
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(77), nullptr);
  EXPECT_EQ(list->ReadAt(-1), nullptr);
}

TEST_F(GuideStepTest, DuplicateKeysPaddedRowsAndEmptyTexts) {
  // Two rows share key 7. Both count and both can be reached by position, but a lookup by key
  // answers with the earlier one.
  DictManager::LoadConfigs({Asset("GuideStepInfo", Table({Row(7, "first", "", 9), Row(7, "second", "E"), Row(8, "", "")}))});
  auto* list = DictManager::GetList<GuideStepInfo>();
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(7)->dialogContent, "first");
  EXPECT_EQ(list->ReadAt(1)->dialogContent, "second");  // the padding of row 0 is skipped
  EXPECT_EQ(list->ReadAt(2)->dialogContent, "");
  EXPECT_EQ(list->ReadAt(2)->sendEvent, "");
  EXPECT_EQ(list->All().size(), 3u);
}

TEST_F(GuideStepTest, EmptyAndMissingTablesAnswerNothing) {
  DictManager::LoadConfigs({Asset("GuideStepInfo", Table({}))});
  // A table with no rows still has a list, unlike a table that was not among the loaded assets.
  EXPECT_EQ(DictManager::GetList<GuideStepInfo>()->Count(), 0);
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(1), nullptr);
  engine::LogCapture log;
  DictManager::LoadConfigs({Asset("Other", "x")});
  EXPECT_TRUE(log.Contains("Dict file not found! GuideStepInfo"));
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(1), nullptr);
}

TEST_F(GuideStepTest, LookupBeforeTheStartUpLoadDoesNotHideTheData) {
  engine::LogCapture log;
  // This failed lookup must not be remembered as the final answer, or the load below would leave
  // key 7 unfound.
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(7), nullptr);
  EXPECT_TRUE(log.Contains("Dict file not found! GuideStepInfo"));
  DictManager::LoadConfigs({Asset("GuideStepInfo", Table({Row(7, "hello", "")}))});
  auto row = DictManager::Get<GuideStepInfo>(7);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dialogContent, "hello");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Broken {
  const char* name;
  std::string bytes;
};

class BrokenTables : public GuideStepTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenTables, AreReportedNamingTheTableAndNeverHang) {
  engine::Log::SetEcho(false);
  engine::LogCapture log;
  // The load both logs the table's name and throws, and afterwards the list exists but is empty,
  // so later lookups answer null instead of touching half-read rows.
  EXPECT_THROW(DictManager::LoadConfigs({Asset("GuideStepInfo", GetParam().bytes)}), std::runtime_error);
  EXPECT_TRUE(log.Contains("GuideStepInfo"));
  engine::Log::SetEcho(true);
  auto* list = DictManager::GetList<GuideStepInfo>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(DictManager::Get<GuideStepInfo>(7), nullptr);
}

// Counts are four bytes, low byte first: hugeCount is 2147483647 and negativeCount is -1. Cutting
// a table at 20 bytes leaves the count, the row length and the first three numbers of the row;
// cutting at 8 leaves the count and a row length with no row behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTables,
    ::testing::Values(Broken{"empty", ""}, Broken{"halfCount", "\x02\x00"},
                      Broken{"hugeCount", std::string("\xff\xff\xff\x7f", 4)},
                      Broken{"negativeCount", std::string("\xff\xff\xff\xff", 4)},
                      Broken{"truncatedRow", Table({Row(7, "abc", "")}).substr(0, 20)},
                      Broken{"rowLongerThanFile", Table({Row(7, "abc", "")}) .substr(0, 8)}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(GuideStepTest, RowWithABadTextLengthFailsOnItsFirstRead) {
  std::string r;
  Int(r, 9);
  Int(r, 9);
  Int(r, 1);
  Int(r, 1000);  // text longer than the row
  std::string t;
  Int(t, 1);
  // The row length is the true 16 bytes, so the framing holds and the load succeeds. The text
  // length of 1000 is met only when Get decodes the row, and it must throw there instead of
  // reading past the row.
  Int(t, int32_t(r.size()));
  DictManager::LoadConfigs({Asset("GuideStepInfo", t + r)});
  EXPECT_THROW(DictManager::Get<GuideStepInfo>(9), std::runtime_error);
}

// The packed table is a read-only list: it reads by position, by any key and
// by enumeration, and every change refuses.
TEST_F(GuideStepTest, ReadOnlyListWithEnumeratorAndUntypedKeys) {
  DictManager::LoadConfigs({Asset("GuideStepInfo", Table({Row(7, "a", ""), Row(9, "b", "go"), Row(7, "c", "")}))});
  auto* list = DictManager::GetList<GuideStepInfo>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsReadOnly());
  Dict::DictList<GuideStepInfo>& rows = *list;
  GuideStepInfo row = *rows[1];
  using Refusal = std::function<void()>;
  // CopyTo is refused as well, although it would not change the table. An exception of another
  // type is not caught here and fails the test.
  for (const auto& [name, refuse] : std::vector<std::pair<std::string, Refusal>>{
           {"Add", [&] { rows.Add(row); }},
           {"Clear", [&] { rows.Clear(); }},
           {"CopyTo", [&] { std::vector<Dict::DictList<GuideStepInfo>::Row> out; rows.CopyTo(out, 0); }},
           {"Insert", [&] { rows.Insert(0, row); }},
           {"Remove", [&] { rows.Remove(row); }},
           {"RemoveAt", [&] { rows.RemoveAt(0); }},
           {"set", [&] { rows.Set(0, row); }}}) {
    try {
      refuse();
      ADD_FAILURE() << name << " changed a read-only table";
    } catch (const Dict::NotImplementedError& e) {
      EXPECT_NE(std::string(e.what()).find("not implemented"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(rows.Count(), 3);

  // Untyped keys: the key type of the table, or nothing.
  Dict::DictListBase& base = *list;
  // The untyped Get returns a pointer without its row type, and the static cast does not check it,
  // so the caller has to name the table's real row type. The key must hold exactly an int32_t: the
  // text "9" finds nothing although key 9 exists.
  auto found = std::static_pointer_cast<const GuideStepInfo>(base.Get(std::any(int32_t{9})));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->dialogContent, "b");
  EXPECT_EQ(base.Get(std::any(int32_t{8})), nullptr);
  EXPECT_EQ(base.Get(std::any(std::string("9"))), nullptr);
  EXPECT_EQ(base.Get(std::any()), nullptr);

  // The enumerator walks the file order, duplicates included; Reset starts over.
  auto e = list->GetEnumerator();
  std::string seen;
  while (e.MoveNext()) seen += e.Current->dialogContent;
  EXPECT_EQ(seen, "abc");
  EXPECT_FALSE(e.MoveNext());
  e.Reset();
  // After Reset there is no current row until MoveNext is called again.
  EXPECT_EQ(e.Current, nullptr);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current, list->ReadAt(0));  // the row decoded once is the row handed out
  e.Dispose();
  // Rows 1 and 2 were still ahead, so it is Dispose that ends the walk here, not the end of the
  // table.
  EXPECT_FALSE(e.MoveNext());
}

// The field decoders: int32, float and text, arrays of them, none for other types.
TEST_F(GuideStepTest, ValueReadersDecodeFieldsAndRefuseBadArrays) {
  // One buffer is read by one advancing reader, so the reads below must follow the order of these
  // writes: an array of two numbers, a float, an array of two texts, then a lone array count.
  std::string b;
  Int(b, 2);
  Int(b, -5);
  Int(b, 12);
  float f = 1.5f;
  int32_t bits;
  // Copies the bit pattern of 1.5 into an integer so that it can be packed like any other
  // four-byte value.
  std::memcpy(&bits, &f, 4);
  Int(b, bits);
  Int(b, 2);
  Text(b, "x");
  Text(b, "");
  Int(b, 1000000);  // an array count the bytes cannot hold
  Dict::BinaryReader r(std::make_shared<const std::vector<uint8_t>>(b.begin(), b.end()));
  EXPECT_EQ(Dict::ValueReader::ReadArray<int32_t>(r), (std::vector<int32_t>{-5, 12}));
  EXPECT_FLOAT_EQ(Dict::ValueReader::Read<float>(r), 1.5f);
  EXPECT_EQ(Dict::ValueReader::ReadArray<std::string>(r), (std::vector<std::string>{"x", ""}));
  // A million numbers would need 4,000,000 bytes and none are left, so the count has to be
  // refused.
  EXPECT_THROW(Dict::ValueReader::ReadArray<int32_t>(r), std::runtime_error);
  EXPECT_EQ(Dict::ValueReader::GetReader<double>(), nullptr);
  EXPECT_NE(Dict::ValueReader::GetReader<std::string>(), nullptr);
  // An unsupported type has a null reader, and reading it throws invalid_argument, which keeps it
  // apart from the runtime_error for bad data.
  EXPECT_THROW(Dict::ValueReader::Read<double>(r), std::invalid_argument);
}

}  // namespace
