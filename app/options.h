#pragma once
// Command line of the strikepoint executable.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  std::string dataDir;
  std::string saveDir;
  std::string scene = "Enter";
  uint32_t seed = 0;
  bool seedGiven = false;  // without --seed each run draws a fresh seed
  int64_t frames = -1;  // -1: until the game quits
  int play = 0;         // 0: stop at the open hall; N: play level N from the hall and come back
  int playLast = 0;     // with --play A-B: B, the levels A to B one after the other on one save; else 0
  // --play endless: from the title scene through the older lobby's mode
  // choice and the ranking into the endless battle, fought until death.
  bool playEndless = false;
  bool fast = false;
  bool help = false;
  bool version = false;
  // Server addresses; empty: the configured or default one.
  std::string gameServer;  // "http://host:9300/tenvo"
  std::string dateServer;  // "http://host:8091/"
  std::string giftServer;  // "http://host:8080"
};

// Default save folder: $XDG_DATA_HOME/strikepoint, else ~/.local/share/strikepoint.
std::string DefaultSaveDir();
// The game data installed with the program: the folder at the fixed path from
// the program's own folder (share/strikepoint/data beside its bin folder).
std::string DefaultDataDir();
// A folder that holds the game's scenes and tables.
bool IsGameDataFolder(const std::string& dir);
// "strikepoint 1.2.3"
std::string VersionLine();
// The older road: --play endless, or --play N from scene TitleScene.
inline bool TakesOlderRoad(const Options& o) { return o.playEndless || (o.play > 0 && o.scene == "TitleScene"); }
// None with an error text on unknown options or bad values.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
std::string Usage();

}  // namespace app
