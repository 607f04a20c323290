/*
 * Turns the command line into an Options value and supplies the default folders and the help and
 * version texts. ParseOptions sets the defaults, walks the arguments once and gives up at the
 * first bad one with an error text. Rules that join several options are checked after the walk, so
 * the order of options on the line does not matter to them. Whether the data folder is usable is
 * left to IsGameDataFolder, which the caller asks separately.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include <filesystem>
#include <system_error>

#ifndef SP_DATA_FROM_BIN
// Taken relative to the program's own folder, so an installed tree can be moved as a whole. A
// build may define another path.
#define SP_DATA_FROM_BIN "../share/strikepoint/data"
#endif
#ifndef SP_VERSION
// Must be a string literal, because VersionLine joins it to the text before it at compile time.
#define SP_VERSION "0"
#endif

namespace app {
namespace {
// Options that take no value.
bool IsFlag(std::string_view name) {
  // Options listed here refuse an inline value, so --fast=1 is an error. A new option without a
  // value has to be added here as well.
  return name == "--help" || name == "-h" || name == "--version" || name == "--fast";
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // The whole text has to be used up: "12x", "+5", " 5" and an empty text fail, as does a number
  // too large for T. After a failure out may still have changed, as "12x" leaves 12 in it.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// "N" (last stays 0) or "A-B" (A <= B), every number 1 or more.
bool ParsePlay(std::string_view text, int& first, int& last) {
  // "3-5" gives 3 and 5, and "4-4" is a range of one level with last 4. "-3" fails because the
  // part before its dash is empty, and "5-3" because the range runs backwards.
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    last = 0;
    return ParseNumber(text, first) && first >= 1;
  }
  return ParseNumber(text.substr(0, dash), first) && ParseNumber(text.substr(dash + 1), last) && first >= 1 &&
         last >= first;
}
}  // namespace

std::string DefaultSaveDir() {
  // A variable that is set but empty counts as unset; with neither variable the folder is relative
  // to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/strikepoint";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/strikepoint";
  return ".strikepoint";
}

std::string DefaultDataDir() {
  std::error_code ec;
  // This link to the running program exists on Linux; where it cannot be read, the folder "data"
  // in the working directory is used.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "data";
  // With the default path, /usr/bin/strikepoint gives /usr/share/strikepoint/data once the ".." is
  // resolved.
  return (program.parent_path() / SP_DATA_FROM_BIN).lexically_normal().string();
}

bool IsGameDataFolder(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path root(dir);
  // The error code overload makes a missing or unreadable folder answer false instead of throwing.
  return std::filesystem::is_directory(root / "scenes", ec) && std::filesystem::is_directory(root / "tables", ec);
}

std::string VersionLine() { return "strikepoint " SP_VERSION; }

std::string Usage() {
  // The data folder is worked out at run time, so the help shows the path this program would
  // really use. The text is kept by hand and must follow changes in ParseOptions and the exit
  // statuses.
  return "usage: strikepoint [options] [--] [SCENE]\n"
         "  --data DIR    game data folder (default: " + DefaultDataDir() + ")\n"
         "  --save DIR    save folder (default: $XDG_DATA_HOME/strikepoint or ~/.local/share/strikepoint)\n"
         "  --seed N      seed of the random source (default: a fresh one per run, printed at the start)\n"
         "  --frames N    stop after N frames\n"
         "  --play N      from the open hall, play level N through touches, back to the hall\n"
         "  --play endless  from scene TitleScene (the default for it): the older lobby's mode choice,\n"
         "                the ranking and the endless battle, fought until the player falls\n"
         "  --play A-B    play levels A to B in order on one save, spending the gold earned on\n"
         "                weapon upgrades in the arsenal between levels\n"
         "  --fast        step frames as fast as possible instead of at the target frame rate\n"
         "  --game-server URL  the game server (activities, server clock), e.g. http://127.0.0.1:9300/tenvo\n"
         "  --date-server URL  the date server (default http://127.0.0.1:8091/)\n"
         "  --gift-server URL  the gift-code server (default http://127.0.0.1:8080)\n"
         "  --help        show this text\n"
         "  --version     show the program's version\n"
         "Options also take their value as --name=value; -- ends the options.\n"
         "SCENE is the first scene to load (default: Enter). Without --frames the run ends once the hall\n"
         "is open, which needs the main object of scene Enter; it fails after 3600 frames without the hall.\n"
         "With --play N the run goes on from the hall: a scripted finger opens level N, fights it and\n"
         "returns through the result screen to the hall, printing the road and a summary line.\n"
         "From scene TitleScene, --play N goes the older road instead: the title, the older lobby's\n"
         "mode choice, the level map, the level N battle and back to the hall.\n"
         "With --play A-B each level prints one line (level, mode, result, stars, kills, time) and the\n"
         "run ends with a line that counts the wins and losses.\n"
         "Exit status:\n"
         "  0  done (with --play: every level won)\n"
         "  1  the start or the road failed, or a level was lost\n"
         "  2  bad options, or the data folder is missing or is not a game data folder\n"
         "  3  progress was not saved (the save store refused a change)\n"
         "  4  another game runs on the save folder\n"
         "  5  the save folder cannot be written\n"
         "  6  content of the data folder is refused\n";
}

// The error text is written without a null check, so the caller must pass a string; it is left
// untouched on success.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  o.dataDir = DefaultDataDir();
  o.saveDir = DefaultSaveDir();
  bool sceneSet = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // "--name=value" is "--name value"; after "--" every argument is a scene.
    std::optional<std::string_view> inlineValue;
    // "--seed=7" splits into --seed and 7, and "--save=a=b" at the first sign into --save and a=b.
    // "--=x" has no name, stays whole and ends as an unknown option.
    if (!optionsEnded && a.rfind("--", 0) == 0)
      if (auto eq = a.find('='); eq != std::string_view::npos && eq > 2) {
        inlineValue = a.substr(eq + 1);
        a = a.substr(0, eq);
      }
    // Without an inline value this takes the next argument, whatever it looks like, and moves i
    // past it, so a branch may call it just once.
    auto value = [&](std::string_view name) -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    // The empty test comes first because a[0] needs a character. An empty argument therefore
    // counts as a scene, while a lone "-" goes on to the unknown options.
    if (optionsEnded || a.empty() || a[0] != '-') {
      if (sceneSet) {
        *error = "unexpected argument '" + std::string(a) + "'";
        return std::nullopt;
      }
      o.scene = a;
      sceneSet = true;
      continue;
    }
    if (inlineValue && IsFlag(a)) {
      *error = std::string(a) + " takes no value";
      return std::nullopt;
    }
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--data") {
      auto v = value("--data");
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--save") {
      auto v = value("--save");
      if (!v) return std::nullopt;
      o.saveDir = *v;
    } else if (a == "--game-server" || a == "--date-server" || a == "--gift-server") {
      auto v = value(a);
      if (!v) return std::nullopt;
      // Only the lower-case scheme at the start is tested; the rest of the address is taken as it
      // is.
      if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
        *error = std::string(a) + " needs an http:// or https:// address, not '" + std::string(*v) + "'";
        return std::nullopt;
      }
      (a == "--game-server" ? o.gameServer : a == "--date-server" ? o.dateServer : o.giftServer) = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.seed)) {
        *error = "--seed needs a whole number from 0 to 4294967295, not '" + std::string(*v) + "'";
        return std::nullopt;
      }
      // A separate flag is needed because 0 is a valid seed and cannot stand for "none given".
      o.seedGiven = true;
    } else if (a == "--frames") {
      auto v = value("--frames");
      if (!v) return std::nullopt;
      // Negative numbers are refused because -1 is the mark for no frame limit.
      if (!ParseNumber(*v, o.frames) || o.frames < 0) {
        *error = "--frames needs a whole number of 0 or more, not '" + std::string(*v) + "'";
        return std::nullopt;
      }
    } else if (a == "--play") {
      auto v = value("--play");
      if (!v) return std::nullopt;
      o.playEndless = *v == "endless";
      if (o.playEndless) {
        // A later --play replaces an earlier one completely: endless clears the level numbers, and
        // a number turns endless off.
        o.play = o.playLast = 0;
      } else if (!ParsePlay(*v, o.play, o.playLast)) {
        *error = "--play needs a level number of 1 or more, a range A-B with 1 <= A <= B, or endless, not '" +
                 std::string(*v) + "'";
        return std::nullopt;
      }
    } else {
      *error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    }
  }
  const bool playing = o.play > 0 || o.playEndless;
  if (playing && o.frames >= 0) {
    *error = "--play and --frames do not go together: the road ends by itself";
    return std::nullopt;
  }
  // Only an omitted scene is replaced; naming another scene, even Enter, runs into the refusal
  // below.
  if (o.playEndless && !sceneSet) o.scene = "TitleScene";
  if (o.playEndless && o.scene != "TitleScene") {
    *error = "--play endless starts at scene TitleScene, not '" + o.scene + "'";
    return std::nullopt;
  }
  // Any range is refused here, even "3-3", since a range of one level still sets playLast.
  if (o.play > 0 && o.scene == "TitleScene" && o.playLast > 0) {
    *error = "--play A-B starts at scene Enter: from TitleScene --play takes one level";
    return std::nullopt;
  }
  // Without --play any scene name passes, and whether it exists is not checked here.
  if (o.play > 0 && o.scene != "Enter" && o.scene != "TitleScene") {
    *error = "--play starts at scene Enter or TitleScene, not '" + o.scene + "'";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
