#pragma once
// The check of the tables a battle of the campaign reads, made before the
// level starts: each is there, every row lines up with its keys, and the
// values the battle counts with (waves, enemy numbers, rewards, drops) lie in
// the ranges it can handle. A level whose tables are refused is not played.
#include <string>

namespace config {

// What is wrong with the tables level `level` reads, as "table <name>[ line
// <n>]: <reason>"; empty when they are sound.
std::string CheckLevelTables(int level);

}  // namespace config
