#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#ifndef SP_DEFAULT_DATA_DIR
#define SP_DEFAULT_DATA_DIR "data"
#endif

namespace app {
namespace {
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

std::string DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/strikepoint";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/strikepoint";
  return ".strikepoint";
}

std::string Usage() {
  return "usage: strikepoint [options] [SCENE]\n"
         "  --data DIR    game data folder (default: " SP_DEFAULT_DATA_DIR ")\n"
         "  --save DIR    save folder (default: $XDG_DATA_HOME/strikepoint or ~/.local/share/strikepoint)\n"
         "  --seed N      seed of the random source (default 0)\n"
         "  --frames N    stop after N frames\n"
         "  --play N      from the open hall, play level N through touches, back to the hall\n"
         "  --fast        step frames as fast as possible instead of at the target frame rate\n"
         "  --game-server URL  the game server (activities, server clock), e.g. http://127.0.0.1:9300/tenvo\n"
         "  --date-server URL  the date server (default http://127.0.0.1:8091/)\n"
         "  --gift-server URL  the gift-code server (default http://127.0.0.1:8080)\n"
         "  --help        show this text\n"
         "SCENE is the first scene to load (default: Enter). Without --frames the run ends once the hall\n"
         "is open, which needs the main object of scene Enter; it fails after 3600 frames without the hall.\n"
         "With --play N the run goes on from the hall: a scripted finger opens level N, fights it and\n"
         "returns through the result screen to the hall, printing the road and a summary line.\n"
         "Exit status: 0 done, 1 the start or the road failed, 2 bad options or no data folder,\n"
         "3 progress was not saved (the save store refused a change), 4 another game runs on the save\n"
         "folder, 5 the save folder cannot be written, 6 content of the data folder is refused.\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  o.dataDir = SP_DEFAULT_DATA_DIR;
  o.saveDir = DefaultSaveDir();
  bool sceneSet = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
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
      auto v = value(argv[i]);
      if (!v) return std::nullopt;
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
    } else if (a == "--frames") {
      auto v = value("--frames");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.frames) || o.frames < 0) {
        *error = "--frames needs a whole number of 0 or more, not '" + std::string(*v) + "'";
        return std::nullopt;
      }
    } else if (a == "--play") {
      auto v = value("--play");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.play) || o.play < 1) {
        *error = "--play needs a level number of 1 or more, not '" + std::string(*v) + "'";
        return std::nullopt;
      }
    } else if (!a.empty() && a[0] == '-') {
      *error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    } else if (!sceneSet) {
      o.scene = a;
      sceneSet = true;
    } else {
      *error = "unexpected argument '" + std::string(a) + "'";
      return std::nullopt;
    }
  }
  if (o.play > 0 && o.frames >= 0) {
    *error = "--play and --frames do not go together: the road ends by itself";
    return std::nullopt;
  }
  if (o.play > 0 && o.scene != "Enter") {
    *error = "--play starts at scene Enter, not '" + o.scene + "'";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
