#pragma once
// The table registry of the current context: every configuration table by
// name, each loaded from "tables/<name>.csv" on its first use and kept for the
// life of the context. Tables may be read from several threads once the
// registry exists (it is made by the first use, on the main thread).
//
//   auto& weapons = config::tables::wpnConfig::Instance();   // by class
//   auto& wave = config::ConfigManager::GetCsvData("level_3"); // by computed name
//   int hp = weapons.getIntById("1101", "fire_power");
#include <cstddef>
#include <span>
#include <string_view>

#include "config/csv_reader.h"

namespace config {

namespace detail {
// The number of each table: its place in config/table_names.inc.
enum class TableIndex : std::size_t {
#define SP_TABLE(table_name) table_name,
#include "config/table_names.inc"
#undef SP_TABLE
};
// The current context's table of that number, loaded on first use.
CSVReader& TableInstance(TableIndex index);
}  // namespace detail

// One class per table, named like the table; adds nothing to CSVReader.
namespace tables {
#define SP_TABLE(table_name)                                                                  \
  class table_name : public CSVReader {                                                       \
   public:                                                                                    \
    static constexpr std::string_view kName = #table_name;                                    \
    static table_name& Instance() {                                                           \
      return static_cast<table_name&>(detail::TableInstance(detail::TableIndex::table_name)); \
    }                                                                                         \
  };
#include "config/table_names.inc"
#undef SP_TABLE
}  // namespace tables

class ConfigManager {
 public:
  // The table named csvfile, loaded on first use. A name that is not a table of
  // the game answers an empty reader (its lookups give the fallbacks) and logs an
  // error once; nothing is cached for it.
  static CSVReader& GetCsvData(std::string_view csvfile);
  static bool IsTableName(std::string_view name);
  // Every table name of the registry, in registry order.
  static std::span<const std::string_view> TableNames();

  // Fills the endless scratch table `endless_level_all2` with the rows
  // "<levelCount>_1" .. "<levelCount>_20" of `endless_level_all` (shared, not
  // copied), in that order, and indexes them.
  static tables::endless_level_all2& GetEndLessLevelData(int levelCount);
};

}  // namespace config
