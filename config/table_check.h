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

}  // namespace config
