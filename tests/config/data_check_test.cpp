// Loads every table of the shipped data folder and checks that the ids one
// table names exist in the table they point to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/function_switch.h"
#include "config/row_binding.h"
#include "config/table_check.h"
#include "engine/files.h"
#include "engine/log.h"

namespace config {
namespace {

using engine::LogType;
using namespace config::tables;

// Points the engine at the shipped data before each test, so the table singletons and readers that
// the tests use find their texts there. The helpers below report a broken reference with its
// table, row and column.
class DataCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  }

  static bool Has(const CSVReader& t, const std::string& id) { return t.FindRow(id) != nullptr; }
  static std::string Cell(const CSVReader& t, int idx, const char* col) { return t.get(idx, col).value_or("<none>"); }
  // Every row of `t`: `column` is "-1" or a row id of `target`.
  static void ExpectRefs(const CSVReader& t, const std::string& column, const CSVReader& target,
                         bool allowNone = true) {
    // With allowNone false, "-1" gets no exemption and has to be a row id of the target like any
    // other value.
    for (int i = 0; i < t.num(); ++i) {
      const std::string v = Cell(t, i, column.c_str());
      if (allowNone && v == "-1") continue;
      EXPECT_TRUE(Has(target, v)) << t.FileName() << " row " << i << " " << column << "=" << v << " not in "
                                  << target.FileName();
    }
  }
};

TEST_F(DataCheck, EveryTableLoadsCleanly) {
  engine::LogCapture log;
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SP_TEST_DATA_DIR) / "tables")) {
    ASSERT_EQ(entry.path().extension(), ".csv") << entry.path();
    files.insert(entry.path().stem().string());
  }
  for (const std::string& name : files) {
    // These three are read directly by name instead of through ConfigManager, and having rows is
    // all that is asked of them here.
    if (name == "BUILD_CONFIG" || name == "GAME_CONFIG" || name == "PREFEB_CONFIG") {
      CSVReader reader(name);
      EXPECT_GT(reader.num(), 0) << name;
      continue;
    }
    ASSERT_TRUE(ConfigManager::IsTableName(name)) << name << " is not a table of the game";
    const CSVReader& t = ConfigManager::GetCsvData(name);
    EXPECT_GT(t.keynum(), 0) << name;
    // This table ships with its keys alone, so it may be empty. It still has to pass the key check
    // above and the duplicate check below.
    if (name != "endless_level_all2") {
      EXPECT_GT(t.num(), 0) << name;
    }
    // The index keeps one entry per distinct id, so a repeated id makes it smaller than the row
    // count.
    EXPECT_EQ(static_cast<size_t>(t.num()), t.Datadic().size()) << name << " has duplicate ids";
  }
  // Every fixed table ships (level and sign-in tables only where content exists).
  for (std::string_view name : ConfigManager::TableNames()) {
    const std::string n(name);
    // rfind with position 0 tests for a prefix. Names such as level_7 may lack a text, while
    // level_title shares the prefix and must have one.
    if (n.rfind("level_", 0) == 0 && n != "level_title") continue;
    EXPECT_TRUE(files.contains(n)) << n << " has no text";
  }
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // Any entry at all fails the test, whatever its type, and its text goes into the report. That is
  // stricter than the two counts above, which show warnings and errors apart.
  for (const auto& e : log.entries()) ADD_FAILURE() << e.text;
}

TEST_F(DataCheck, SwitchesAndStartTables) {
  auto& s = FunctionSwitch::Instance();
  EXPECT_FALSE(s.m_isGuide);
  EXPECT_EQ(s.SDK, 0);
  EXPECT_EQ(s.VERSION, "1.0.0");
  EXPECT_GE(tips::Instance().num(), 2);
  EXPECT_GE(language::Instance().num(), 65);
  EXPECT_EQ(tables::level_title::Instance().num(), 8);
  for (const char* id : {"401", "402", "403", "801", "901"}) EXPECT_TRUE(Has(item_use::Instance(), id)) << id;
  // Tables read by id "1".."N" after counting rows.
  for (CSVReader* t : {static_cast<CSVReader*>(&mode::Instance()), static_cast<CSVReader*>(&online_time_reward::Instance()),
                       static_cast<CSVReader*>(&level::Instance()), static_cast<CSVReader*>(&mission::Instance())}) {
    // Keys()[0] is the id column. Row 0 must have id 1, row 1 id 2 and so on, or code that counts
    // the rows and then asks for ids up to that count would miss some.
    for (int i = 0; i < t->num(); ++i) EXPECT_EQ(Cell(*t, i, t->Keys()[0].c_str()), std::to_string(i + 1)) << t->FileName();
  }
  EXPECT_EQ(level::Instance().num(), 80);
  EXPECT_EQ(mode::Instance().getIntById("1", "LevelCount"), 80);
  auto sample = tables::Sample::Instance().get(0, "Sample");
  ASSERT_TRUE(sample);
  // Quotes stay part of a cell, so this text must still begin and end with one after loading.
  EXPECT_EQ(sample->front(), '"');
  EXPECT_EQ(sample->back(), '"');
}

TEST_F(DataCheck, WeaponIdentifiersAndParts) {
  auto& wc = wpnConfig::Instance();
  auto& parts = wpn_parts::Instance();
  auto& up = wpn_up::Instance();
  std::set<std::string> sounds;
  for (int i = 0; i < allAudio::Instance().num(); ++i) sounds.insert(Cell(allAudio::Instance(), i, "name"));
  CSVReader prefabs("PREFEB_CONFIG");
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 6; ++i) {
      // Three groups of six: 1101 to 1106, 1201 to 1206 and 1301 to 1306. The hundreds digit is
      // the weapon type, c + 1, which is checked right below.
      const int w = 1101 + 100 * c + i;
      const std::string id = std::to_string(w);
      ASSERT_TRUE(Has(wc, id)) << id;
      EXPECT_EQ(wc.getIntById(id, "wpn_type"), c + 1) << id;
      const int star = wc.getIntById(id, "highest_star");
      EXPECT_TRUE(star >= 3 && star <= 6) << id;
      EXPECT_GT(wc.getFloatById(id, "fire_rate"), 0.0f) << id;
      EXPECT_LT(wc.getFloatById(id, "accuracy"), 1.0f) << id;
      EXPECT_TRUE(sounds.contains(*wc.getById(id, "sound_fire"))) << id;
      EXPECT_TRUE(sounds.contains(*wc.getById(id, "sound_reload"))) << id;
      EXPECT_TRUE(Has(prefabs, *wc.getById(id, "fire_effect"))) << id;
      EXPECT_TRUE(Has(goods::Instance(), *wc.getById(id, "wpn_shop_ID"))) << id;
      for (int p = 1; p <= 7; ++p) {
        // By id both an empty cell and a stored "-1" answer "-1", so this one comparison asks that
        // the column names something.
        EXPECT_NE(wc.getById(id, "wpn_parts_" + std::to_string(p)), "-1") << id;
        for (int lv = 1; lv <= 40; ++lv) {
          // The part id joins weapon, part and level: weapon 1101, part 2, level 5 gives 1101205.
          // Levels end at 40 and so fit in the two digits below the part number.
          const std::string pid = std::to_string(w * 1000 + p * 100 + lv);
          ASSERT_TRUE(Has(parts, pid)) << pid;
          EXPECT_EQ(parts.getIntById(pid, "wpn_parts_type"), p);
          EXPECT_EQ(parts.getIntById(pid, "wpn_parts_lv"), lv);
          EXPECT_TRUE(Has(cost::Instance(), *parts.getById(pid, "cost_ID"))) << pid;
          const int success = parts.getIntById(pid, "wpn_success");
          EXPECT_TRUE(success == 0 || success == 1) << pid;
        }
        // Icons and stats of every weapon level exist.
      }
      // The upgrade id leaves three digits for the level: weapon 1101 at level 1 is 1101001, the
      // id expected in the first row of wpn_up below.
      for (int lv = 1; lv <= 40; ++lv) EXPECT_TRUE(Has(up, std::to_string(w * 1000 + lv))) << w << " lv " << lv;
    }
  }
  // 5040 rows. The loops have already found that many different ids, so an equal count means the
  // table holds no row beyond them.
  EXPECT_EQ(parts.num(), 18 * 7 * 40);
  EXPECT_EQ(Cell(up, 0, "wpn_all_ID"), "1101001");
  ExpectRefs(up, "wpn_ID", wc, false);
  auto& costs = cost::Instance();
  for (int i = 0; i < costs.num(); ++i) {
    // cost_type serves as the number of item pairs in the row: 2 means obj_ID_1 and obj_ID_2 with
    // their obj_nub columns are read. A value of 0 or -1 reads none.
    const int k = costs.getInt(i, "cost_type");
    for (int n = 1; n <= k; ++n) {
      const std::string item = Cell(costs, i, ("obj_ID_" + std::to_string(n)).c_str());
      // An id that is not in items answers -1 here, so the type check also catches a cost item
      // that does not exist.
      EXPECT_EQ(items::Instance().getIntById(item, "items_type"), 2) << "cost item " << item;
      EXPECT_GT(costs.getInt(i, ("obj_nub_" + std::to_string(n)).c_str()), 0);
    }
  }
  auto& sb = item_special_bullet::Instance();
  std::set<std::string> bulletWeapons;
  for (int i = 0; i < sb.num(); ++i) {
    // insert reports false in second when the weapon is already in the set, which means that two
    // rows claim it.
    EXPECT_TRUE(bulletWeapons.insert(Cell(sb, i, "wpn_ID")).second) << "two special clips for one weapon";
    EXPECT_EQ(items::Instance().getIntById(Cell(sb, i, "item_ID"), "items_type"), 4);
  }
  ExpectRefs(sb, "wpn_ID", wc, false);
}

TEST_F(DataCheck, EnemiesLevelsAndItems) {
  auto& en = enemy::Instance();
  ExpectRefs(en, "enemyAI_ID", enemyAI::Instance(), false);
  ExpectRefs(en, "wpn_all_ID", wpn_up::Instance());
  ExpectRefs(en, "item_ID", item_use::Instance());
  ExpectRefs(en, "drop_ID", drop::Instance());
  for (const char* col : {"skill_1", "skill_2", "skill_3"}) ExpectRefs(enemyAI::Instance(), col, boss_skill::Instance());
  // Ids that a drop may name although they are not items. The loop after the drop tables makes
  // sure that no item takes one of them, since the same number would then have two meanings.
  const std::set<std::string> reserved = {"1234", "5001", "5002", "7777", "8888", "9999"};
  // A braced list needs one element type for the range loop, and the singletons are of different
  // classes, hence the casts to the common base pointer.
  for (CSVReader* t : {static_cast<CSVReader*>(&drop::Instance()), static_cast<CSVReader*>(&drop_bless::Instance())}) {
    for (int i = 0; i < t->num(); ++i) {
      for (int n = 1; n <= 10; ++n) {
        auto v = t->get(i, "drop_ID" + std::to_string(n));
        // A missing column or cell and "-1" both mean no drop in this place. An empty cell read by
        // index is "", which is not skipped and fails the check below.
        if (!v || *v == "-1") continue;
        EXPECT_TRUE(reserved.contains(*v) || Has(items::Instance(), *v)) << t->FileName() << " drop " << *v;
      }
    }
  }
  for (const std::string& r : reserved) EXPECT_FALSE(Has(items::Instance(), r)) << r;
  auto& iu = item_use::Instance();
  for (int i = 0; i < iu.num(); ++i) {
    const std::string wpn = Cell(iu, i, "shot_wpn");
    if (wpn != "-1") {
      EXPECT_TRUE(Has(wpn_up::Instance(), wpn)) << "turret weapon " << wpn;
      // Tests that the cell parses, not its value: "0" passes, while "1.5" gives no value and
      // fails.
      EXPECT_TRUE(ParseInt(Cell(iu, i, "shot_gap"))) << "shot_gap is whole seconds";
    }
  }
  auto& lv = level::Instance();
  ExpectRefs(lv, "unlock_1_param", lv);
  ExpectRefs(lv, "cannon_ID", iu, false);
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "level_" + std::to_string(n);
    const CSVReader& sheet = ConfigManager::GetCsvData(name);
    ASSERT_GT(sheet.num(), 0) << name;
    // Waves are numbered from 1 in order; the level's own cells are rows of table level, not of its sheet.
    for (int i = 0; i < sheet.num(); ++i) EXPECT_EQ(Cell(sheet, i, "ID"), std::to_string(i + 1)) << name;
    ExpectRefs(sheet, "enemy_ID", en, false);
    ExpectRefs(sheet, "cannon_ID", iu, false);
    for (int i = 0; i < sheet.num(); ++i) {
      const std::string kidnap = Cell(sheet, i, "kidnap_ID");
      if (kidnap != "-1") {
        // The cell holds the word enemy followed by a row id of the same sheet: for enemy3,
        // substr(5) leaves 3, which must be a wave of this level.
        EXPECT_TRUE(kidnap.rfind("enemy", 0) == 0 && Has(sheet, kidnap.substr(5))) << kidnap;
      }
      // The parts are views into a temporary string that ends with this statement, so nothing but
      // their count is used.
      EXPECT_EQ(SplitArray(Cell(sheet, i, "BattleGroundCenter")).size(), 3u);
    }
  }
  EXPECT_EQ(lv.getIntById("5", "level_mode"), 6);
  // A boss level holds a boss: one whose death wins it (kinds 13 to 15) or
  // the zombie king (22), whose level is won with its last enemy.
  for (int i = 0; i < lv.num(); ++i) {
    if (lv.getInt(i, "level_mode") != 6) continue;
    // The sheet of a level is found by the level's id: the row with ID 5 leads to level_5.
    const CSVReader& sheet = ConfigManager::GetCsvData("level_" + Cell(lv, i, "ID"));
    bool boss = false;
    for (int r = 0; r < sheet.num(); ++r) {
      // An enemy id without a row answers -1, which is no boss kind and so cannot satisfy the
      // check by accident.
      const int kind = en.getIntById(Cell(sheet, r, "enemy_ID"), "enemy_type");
      boss = boss || (kind >= 13 && kind <= 15) || kind == 22;
    }
    EXPECT_TRUE(boss) << "level_" << Cell(lv, i, "ID") << " has no boss";
  }
  ExpectRefs(endless_level_all::Instance(), "enemy_ID", en, false);
  ExpectRefs(enemy_endless::Instance(), "enemy_ID", en, false);
  // The second table gets its rows from the first at run time, so both need the same columns in
  // the same order.
  EXPECT_EQ(endless_level_all2::Instance().Keys(), endless_level_all::Instance().Keys());
  // Every endless level has its rows (at most 20), and none brings fewer enemies than the one before.
  int before = 0;
  // Inside the loop, level is the number and hides the table class of the same name.
  for (int level = 1; level <= endless_level::Instance().num(); ++level) {
    const int rows = ConfigManager::GetEndLessLevelData(level).num();
    // The first level needs at least one row because before starts at 0. After a level with 4 rows
    // the next one needs 4 or more.
    EXPECT_GE(rows, std::max(1, before)) << "endless level " << level;
    EXPECT_LE(rows, 20) << "endless level " << level;
    before = rows;
  }
  ExpectRefs(item_shop::Instance(), "item_ID", items::Instance(), false);
  ExpectRefs(levelGuide::Instance(), "ID", levelGuide::Instance(), false);
  for (int i = 0; i < effectConfig::Instance().num(); ++i) {
    const std::string voice = Cell(effectConfig::Instance(), i, "effectVoice");
    if (voice == "-1") continue;
    bool found = false;
    // effectVoice refers to a sound by its name column and not by its row id, so the rows are
    // searched one by one.
    for (int a = 0; a < allAudio::Instance().num(); ++a) found |= Cell(allAudio::Instance(), a, "name") == voice;
    EXPECT_TRUE(found) << voice;
  }
}

// A reward or goods content names a weapon (type 3) or an item (type 4) that exists.
void ExpectContent(const CSVReader& t, int row, const std::string& type, const std::string& id) {
  // A column or cell that is not there counts as "-1" and is left alone, so callers can loop over
  // a fixed number of places. Types other than 3 and 4 are not checked here.
  const std::string ty = t.get(row, type).value_or("-1");
  const std::string v = t.get(row, id).value_or("-1");
  if (ty == "3") {
    EXPECT_NE(wpnConfig::Instance().FindRow(v), nullptr) << t.FileName() << " weapon " << v;
  }
  if (ty == "4") {
    EXPECT_NE(items::Instance().FindRow(v), nullptr) << t.FileName() << " item " << v;
  }
}

TEST_F(DataCheck, RewardsGoodsAndProfile) {
  auto& rw = reward::Instance();
  EXPECT_TRUE(Has(rw, "10100"));
  EXPECT_TRUE(Has(rw, "10500"));
  for (int i = 0; i < rw.num(); ++i) {
    const int n = rw.getInt(i, "reward_nub");
    for (int k = 1; k <= n; ++k)
      ExpectContent(rw, i, "reward_type" + std::to_string(k), "reward_ID" + std::to_string(k));
  }
  auto& gd = goods::Instance();
  ExpectRefs(gd, "reward_ID", rw);
  for (int i = 0; i < gd.num(); ++i)
    for (int k = 1; k <= 5; ++k) ExpectContent(gd, i, "object_type_" + std::to_string(k), "object_ID_" + std::to_string(k));
  ExpectRefs(shop::Instance(), "goods_ID", gd, false);
  ExpectRefs(gifts::Instance(), "goods_ID", gd, false);
  for (int i = 0; i < shop::Instance().num(); ++i) EXPECT_NE(Cell(shop::Instance(), i, "goods_ID"), "14");
  ExpectRefs(online_time_reward::Instance(), "reward_ID", rw, false);
  for (const char* col : {"reward_ID1", "reward_ID2"}) {
    ExpectRefs(ranking_list::Instance(), col, rw);
    ExpectRefs(endless_reward::Instance(), col, rw);
  }
  // The count of Reward lists the server sends for the activity at that position.
  for (int i = 0; i < active::Instance().num(); ++i) {
    const int n = active::Instance().getInt(i, "reward_nub");
    EXPECT_TRUE(n >= 0 && n <= 8) << "active row " << i << " reward_nub=" << n;
  }
  auto& ms = mission::Instance();
  for (int i = 0; i < ms.num(); ++i)
    for (int k = 1; k <= 3; ++k)
      ExpectContent(ms, i, "mission_reward_type" + std::to_string(k), "mission_reward_ID" + std::to_string(k));
  for (int days = 28; days <= 31; ++days) {
    // One table for each possible length of a month, with exactly one row per day.
    const CSVReader& s = ConfigManager::GetCsvData("sign_in_" + std::to_string(days));
    EXPECT_EQ(s.num(), days);
    for (int i = 0; i < s.num(); ++i) ExpectContent(s, i, "items_type", "items_ID");
  }
  auto& init = initial_info::Instance();
  // Stops the test if it fails, because all that follows reads row 0.
  ASSERT_EQ(init.num(), 1);
  EXPECT_TRUE(Has(hero_up::Instance(), Cell(init, 0, "hero_all_ID")));
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Has(equip_up::Instance(), Cell(init, 0, ("equip_all_ID" + std::to_string(n)).c_str())));
  for (int n = 1; n <= 3; ++n) {
    const std::string item = Cell(init, 0, ("item_ID" + std::to_string(n)).c_str());
    EXPECT_TRUE(Has(items::Instance(), item) && Has(item_use::Instance(), item)) << item;
    const std::string w = Cell(init, 0, ("wpn_all_ID" + std::to_string(n)).c_str());
    if (w != "-1") {
      EXPECT_TRUE(Has(wpn_up::Instance(), w)) << w;
    }
    // Outside the condition above, so the level must be at least 1 even where the weapon is "-1".
    EXPECT_GE(init.getInt(0, "wpn_lv" + std::to_string(n)), 1);
  }
  ExpectRefs(hero_up::Instance(), "hero_ID", hero::Instance(), false);
  ExpectRefs(equip_up::Instance(), "equip_ID", equip::Instance(), false);
  ExpectRefs(equip_up::Instance(), "cost_ID", cost::Instance(), false);
  EXPECT_EQ(Cell(equip_up::Instance(), 0, "equip_all_ID"), "201001");
  EXPECT_EQ(physical_strength_renew::Instance().getInt(0, "store_max"), 100);
  EXPECT_EQ(physical_strength::Instance().num(), 10);
}

// Every column the game code reads as a number (getIntById, getFloatById,
// getInt, getFloat, GetVect3ById with a literal column, or a literal family
// such as "obj_ID_" + n; or a field of a row binding, config::Int(&R::m,
// "column") and the like, with "#" for the number of a family) holds numbers
// in every shipped table that has it. The code is scanned, so a new numeric
// read is checked against the data too.
struct NumericRead {
  enum Kind { Int, Int64, Float, Double, Vector } kind;
  bool byIndex;  // getInt / getFloat: an empty cell is not a number either
  std::string where;
};

// The lookups scanned for. A binding may read its row by id or by index, so
// its number columns are held to the rule of both: no empty cells.
struct Lookup {
  const char* name;
  NumericRead::Kind kind;
  bool byIndex;
  // The name is that of a binding field function such as config::Int, a short word that needs the
  // extra tests in IsLookupCall.
  bool bindingField;
};
// Each name is searched for with its opening parenthesis, so getInt does not match getIntById. The
// short Int does match inside getInt, and IsLookupCall turns that down by the letter before it.
// Bool is held to the rule of whole numbers.
constexpr Lookup kLookups[] = {
    {"getIntById", NumericRead::Int, false, false},   {"getFloatById", NumericRead::Float, false, false},
    {"getInt", NumericRead::Int, true, false},        {"getFloat", NumericRead::Float, true, false},
    {"GetVect3ById", NumericRead::Vector, false, false}, {"Int", NumericRead::Int, true, true},
    {"Int64", NumericRead::Int64, true, true},        {"Bool", NumericRead::Int, true, true},
    {"Float", NumericRead::Float, true, true},        {"Double", NumericRead::Double, true, true},
    {"Vect3", NumericRead::Vector, true, true},
};

// Whether the call at `at` is the lookup itself: not the tail of a longer
// name; a binding field kind neither a member call nor of another namespace.
bool IsLookupCall(const std::string& text, size_t at, const Lookup& lookup) {
  const char before = at > 0 ? text[at - 1] : ' ';
  if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') return false;
  if (!lookup.bindingField) return true;
  if (before == '.' || before == '>') return false;
  // The eight characters before the name must be config::, so std::Int( would be turned down while
  // config::Int( counts. The test on at keeps the subtraction from going below zero.
  if (before == ':') return at >= 8 && text.compare(at - 8, 8, "config::") == 0;
  return true;
}

// The last top-level argument of the call whose arguments start at `open` + 1.
std::string LastArgument(const std::string& text, size_t open, size_t* end) {
  // Scanning starts on the opening parenthesis, which raises depth to 1, so commas at depth 1
  // separate the arguments of this call. For (id, "obj_ID_" + std::to_string(n)) the result is the
  // text from after the comma to the final parenthesis; commas in nested calls lie deeper and are
  // passed over.
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    // Brackets and commas inside a string literal do not count. The inner loop runs to the closing
    // quote, and a backslash makes it step over the next character, so an escaped quote does not
    // end the literal.
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        *end = i;
        return text.substr(start, i - start);
      }
    }
    if (c == ',' && depth == 1) start = i + 1;
  }
  *end = text.size();
  // The call is never closed. An empty argument has no quote in it, so ColumnPattern answers with
  // no pattern and the call is dropped.
  return {};
}

// A column expression as a pattern: literals as they stand, every other operand
// of a "+" a decimal number. Empty when the expression names no literal column.
std::string ColumnPattern(const std::string& arg) {
  // A conditional may name more than one column, and an argument without a quote has its name in a
  // variable. Neither gives a pattern.
  if (arg.find('?') != std::string::npos || arg.find('"') == std::string::npos) return {};
  std::string pattern;
  std::string operand;
  bool literalSeen = false;
  // Ends the operand collected so far. Take "obj_ID_" + std::to_string(n): at the plus sign the
  // operand is a blank and adds nothing, at the end it is the to_string call and adds [0-9]+, so
  // the pattern becomes obj_ID_[0-9]+.
  auto flush = [&] {
    std::string t = operand;
    t.erase(0, t.find_first_not_of(" \t\n"));
    t.erase(t.find_last_not_of(" \t\n") + 1);
    if (!t.empty()) pattern += "[0-9]+";
    operand.clear();
  };
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '"') {
      size_t close = arg.find('"', i + 1);
      if (close == std::string::npos) return {};
      const std::string lit = arg.substr(i + 1, close - i - 1);
      // Letters, digits, underscore and # are all a literal may contain. This also lets the text
      // go into a regular expression without escaping.
      for (char c : lit)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '#') return {};
      operand.clear();
      // A binding family numbers its columns at "#".
      for (char c : lit) pattern += c == '#' ? std::string("[0-9]+") : std::string(1, c);
      literalSeen = true;
      // Goes on from the closing quote; the loop's own increment then steps past it.
      i = close;
    } else if (arg[i] == '+') {
      flush();
    } else {
      operand += arg[i];
    }
  }
  flush();
  return literalSeen ? pattern : std::string();
}

using NumericReads = std::map<std::string, std::vector<NumericRead>>;

// Adds the numeric reads of one source text.
void ScanText(const std::string& text, const std::string& where, NumericReads& reads) {
  for (const Lookup& lookup : kLookups) {
    const std::string fn = lookup.name;
    for (size_t at = text.find(fn + "("); at != std::string::npos; at = text.find(fn + "(", at + 1)) {
      if (!IsLookupCall(text, at, lookup)) continue;
      size_t end = 0;
      const size_t open = at + fn.size();
      const std::string pattern = ColumnPattern(LastArgument(text, open, &end));
      if (pattern.empty()) continue;
      // Reads of the same column from different places gather under one pattern, each with its own
      // kind and rule, and a cell must satisfy all of them.
      reads[pattern].push_back({lookup.kind, lookup.byIndex, where + " " + fn});
    }
  }
}

NumericReads NumericReadsOfTheCode() {
  NumericReads reads;
  const std::filesystem::path root(SP_SOURCE_DIR);
  for (const char* folder :
       {"app", "battle", "combat", "config", "enemies", "framework", "meta", "profile", "screens"}) {
    // A folder that does not exist is passed over, since the directory iterator would throw on it.
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream buffer;
      buffer << in.rdbuf();
      ScanText(buffer.str(), std::filesystem::relative(entry.path(), root).string(), reads);
    }
  }
  return reads;
}

bool HoldsNumber(const NumericRead& r, const std::string& cell) {
  if (cell.empty()) return !r.byIndex;  // by id an empty cell answers -1
  // Each kind goes through the parser of its own width, so a cell beyond 32 bits can be right for
  // an Int64 read and wrong for an Int read.
  if (r.kind == NumericRead::Int) return ParseInt(cell).has_value();
  if (r.kind == NumericRead::Int64) return ParseInt64(cell).has_value();
  if (r.kind == NumericRead::Float) return ParseFloat(cell).has_value();
  if (r.kind == NumericRead::Double) return ParseDouble(cell).has_value();
  // A vector cell may be "-1" as a whole. Otherwise it is split at the bars and each part must be
  // a decimal number.
  if (cell == "-1") return true;
  for (std::string_view part : SplitArray(cell))
    if (!ParseFloat(part)) return false;
  return true;
}

// The scan reads a binding declaration as the binding reads its row: every
// column it reads as a number, of the kind it reads.
struct SampleRecord {
  std::int32_t i = 0;
  std::int64_t wide = 0;
  float f = 0;
  double d = 0;
  bool flag = false;
  std::string text;
  std::vector<std::string> parts;
  glm::vec3 v{};
  std::array<std::int32_t, 2> family{};
  std::vector<SampleRecord> group;
};
// A macro, so that the same declaration can be compiled as a real binding and also turned into
// text for the scan. Written out twice, the two could drift apart.
#define SP_SAMPLE_BINDING                                                                                         \
  config::Bind<SampleRecord>(                                                                                     \
      config::Int(&SampleRecord::i, "s_int"), config::Int64(&SampleRecord::wide, "s_wide"),                     \
      config::Float(&SampleRecord::f, "s_float").AtLeast(0), config::Double(&SampleRecord::d, "s_double"),       \
      config::Bool(&SampleRecord::flag, "s_flag"), config::Text(&SampleRecord::text, "s_text"),                  \
      config::Array(&SampleRecord::parts, "s_parts"), config::Vect3(&SampleRecord::v, "s_vector"),               \
      config::Int(&SampleRecord::family, "s_family_#"),                                                           \
      config::Group(&SampleRecord::group, &SampleRecord::i,                                                       \
                    config::Keep(config::Int(&SampleRecord::i, "s_#_count"), [](std::int32_t n) { return n > 0; }), \
                    config::Float(&SampleRecord::f, "s_#_float")))
#define SP_TEXT_OF(x) #x
// Two steps are needed: this macro expands its argument first, and SP_TEXT_OF then makes the
// result a string. With # applied directly, the text would be the name SP_SAMPLE_BINDING and the
// scan would find nothing.
#define SP_TEXT(x) SP_TEXT_OF(x)

TEST(DataCheckScan, FindsEveryNumberFieldOfABinding) {
  const auto binding = SP_SAMPLE_BINDING;
  NumericReads scanned;
  ScanText(SP_TEXT(SP_SAMPLE_BINDING), "sample", scanned);
  // A multiset, so a column found twice but declared once makes the comparison fail.
  std::multiset<std::pair<std::string, NumericRead::Kind>> found;
  for (const auto& [pattern, list] : scanned)
    for (const NumericRead& r : list) {
      EXPECT_TRUE(r.byIndex) << pattern << ": a bound number is held to the by-index rule";
      found.insert({pattern, r.kind});
    }
  std::multiset<std::pair<std::string, NumericRead::Kind>> declared;
  for (const NumberColumn& c : binding.NumberColumns()) {
    std::string pattern;
    // Follows the spelling used by ColumnPattern, so s_family_# becomes s_family_[0-9]+ on both
    // sides.
    for (char ch : c.column) pattern += ch == '#' ? std::string("[0-9]+") : std::string(1, ch);
    const NumericRead::Kind kind = c.kind == CellKind::Int64    ? NumericRead::Int64
                                   : c.kind == CellKind::Float  ? NumericRead::Float
                                   : c.kind == CellKind::Double ? NumericRead::Double
                                   : c.kind == CellKind::Vect3  ? NumericRead::Vector
                                                                : NumericRead::Int;
    declared.insert({pattern, kind});
  }
  EXPECT_EQ(found, declared);
  // The text and array fields are left out; six single columns, the family and the two columns of
  // the group remain. The fixed number keeps two empty sets from passing as equal.
  EXPECT_EQ(declared.size(), 9u);
}

TEST_F(DataCheck, ColumnsReadAsNumbersHoldNumbers) {
  const auto reads = NumericReadsOfTheCode();
  // Guards against a scan that finds little or nothing, in which case the loops below would pass
  // without testing anything. The next checks ask for one plain column and two families that must
  // be among the reads.
  ASSERT_GT(reads.size(), 100u) << "the scan of the code found too few reads";
  ASSERT_TRUE(reads.contains("hero_model"));
  ASSERT_TRUE(reads.contains("obj_ID_[0-9]+"));
  ASSERT_TRUE(reads.contains("obj_nub_[0-9]+"));
  // Literal columns by name; families ("obj_ID_[0-9]+") as patterns.
  std::vector<std::pair<std::regex, const std::vector<NumericRead>*>> families;
  // Column literals cannot contain a bracket, so one in the pattern marks a family. The pointers
  // to the lists stay valid because reads is not changed any more.
  for (const auto& [pattern, list] : reads)
    if (pattern.find('[') != std::string::npos) families.emplace_back(std::regex(pattern), &list);
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SP_TEST_DATA_DIR) / "tables")) {
    const std::string name = entry.path().stem().string();
    CSVReader t(name);
    // The first column holds the row ids, which are looked up as text.
    for (size_t k = 1; k < t.Keys().size(); ++k) {
      const std::string& column = t.Keys()[k];
      std::vector<const std::vector<NumericRead>*> matching;
      if (auto exact = reads.find(column); exact != reads.end()) matching.push_back(&exact->second);
      // regex_match needs the whole name to fit: obj_ID_12 belongs to obj_ID_[0-9]+, while
      // obj_ID_1x does not. A column can match its exact name and a family, and then both lists
      // apply.
      for (const auto& [re, list] : families)
        if (std::regex_match(column, re)) matching.push_back(list);
      for (const auto* list : matching) {
        ++checked;
        for (const NumericRead& r : *list) {
          for (int i = 0; i < t.num(); ++i) {
            const auto cell = t.get(i, column);
            if (!cell) continue;  // a short row: the fallback, not a misread
            EXPECT_TRUE(HoldsNumber(r, *cell)) << name << " line " << t.DataList()[static_cast<size_t>(i)]->LineNumber()
                                               << " " << column << " = \"" << *cell << "\" is read by " << r.where;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 200u);
}

// Rewards drawn from a range reward_ID1..reward_ID2 (ranking and endless stages):
// the range is not empty and every id in it is a reward.
TEST_F(DataCheck, RewardRangesNameOnlyRewards) {
  for (CSVReader* t :
       {static_cast<CSVReader*>(&ranking_list::Instance()), static_cast<CSVReader*>(&endless_reward::Instance())}) {
    for (int i = 0; i < t->num(); ++i) {
      const int lo = t->getInt(i, "reward_ID1");
      const int hi = t->getInt(i, "reward_ID2");
      if (lo == -1) continue;
      // Both ends belong to the range: 5 to 7 checks 5, 6 and 7. A reversed pair would skip the
      // loop below and pass unseen, so it stops the test here.
      ASSERT_LE(lo, hi) << t->FileName() << " row " << i;
      for (int id = lo; id <= hi; ++id)
        EXPECT_TRUE(Has(reward::Instance(), std::to_string(id))) << t->FileName() << " " << id;
    }
  }
}

// Every shipped table lines up with its keys: the rule the start holds its tables to.
TEST_F(DataCheck, EveryShippedTableRowLinesUpWithItsKeys) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SP_TEST_DATA_DIR) / "tables")) {
    if (entry.path().extension() != ".csv") continue;
    const std::string name = entry.path().stem().string();
    if (name == "endless_level_all2") continue;  // keys only: filled at run time from endless_level_all
    const std::string_view names[] = {name};
    // CheckTables answers with a message, and an empty one means the table passed. Giving it one
    // name per call ties a failure to a single table.
    EXPECT_EQ(CheckTables(names), "");
    ++checked;
  }
  // Without this, a folder with no tables in it would let the test pass.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace config
