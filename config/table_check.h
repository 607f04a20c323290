#pragma once
// The check of a table the game cannot start without: its text is there and
// every row lines up with the keys, so that no row is ever read with its
// cells under the wrong columns.
#include <span>
#include <string>
#include <string_view>

namespace config {

// What is wrong with the text of a table, or empty when it is sound: a key
// line, at least one row, and in every row (lines 3 on; a line whose first
// cell is empty is no row) exactly one cell per key and balanced double quotes.
// Messages read "line <n>: <reason>" (1-based) or just "<reason>".
std::string CheckTableText(std::string_view text);

// The first of `names` whose resource "tables/<name>.csv" is missing,
// unreadable or malformed, as "table <name>[ line <n>]: <reason>"; empty when
// all are sound.
std::string CheckTables(std::span<const std::string_view> names);

// What a reader needs of one column: it is there and every row holds in it a
// number (whole unless `decimal`) from `min` to `max`.
struct ColumnRule {
  std::string_view column;
  double min;
  double max;
  bool decimal = false;
};
// A table and the rules of its columns.
struct TableRules {
  std::string_view name;
  std::span<const ColumnRule> columns;
};

// What is wrong with the values of a sound table text (see CheckTableText):
// "no column <c>" or "line <n>: <c> is '<cell>', not <what is allowed>".
std::string CheckTableValues(std::string_view text, std::span<const ColumnRule> rules);

// As CheckTables, then the values of each table by its rules.
std::string CheckTables(std::span<const TableRules> tables);

}  // namespace config
