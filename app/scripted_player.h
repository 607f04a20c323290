#pragma once
// A scripted player: from the open hall it opens a level, fights it and comes
// back through the result screen, touching the screen only as a finger would
// (engine::Pointer downs, moves and ups on the buttons it sees and on the
// look-drag area). It reads what a player reads: the screens that are open,
// the buttons that show, the HUD's hit-point bar and magazine text, and where
// the enemies stand in the camera's view. It prints the road as it goes
// (taps, screens, waves released, kills, the player's health, reward ratios
// raised by the game server's activities, the result, what was granted), each
// line led by the game time: "road: [12.35 s] tap hall play".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ScreenWatch;

struct PlayPlan {
  int level = 1;
  // False: the fire button is never touched, so the battle is lost.
  bool fire = true;
  // Real seconds a step of the road may wait for the screen it needs.
  double stepLimit = 30;
  // Real seconds the battle may take before the road gives up.
  double battleLimit = 600;
  // Before the level: the gold on hand goes on the main weapon's part
  // upgrades in the arsenal (bottom bar weapon tab, main slot, upgrade).
  bool upgrade = false;
};

// What the road did and what the profile gained on it.
struct PlaySummary {
  int level = 0;
  std::string result;  // "won", "lost"; empty until the result screen opened
  int waves = 0, kills = 0, headShots = 0;
  int presses = 0, reloads = 0, moves = 0, medicalKits = 0, taps = 0;
  int stars = 0;
  std::int64_t gold = 0, diamonds = 0, experience = 0;
  int playerLevelBefore = 0, playerLevelAfter = 0;
  bool passed = false, nextUnlocked = false;
  int failures = 0;  // failed battles counted by the profile on this road
  double realSeconds = 0;
  // The level's mode ("normal", "bust", "save people", "dark kill", "guard",
  // "boss") and the game seconds from the battle's first frame to its result.
  std::string mode;
  double battleSeconds = 0;
  // Why a lost battle was lost: "time up", "player dead", "hostage killed",
  // "target escaped" or "bomb"; empty for a won one.
  std::string lostBecause;
  int upgrades = 0;  // part levels bought in the arsenal before the level
  // The objectives of a won level left unticked on the level-complete screen,
  // each with what the road saw of it: "Head shot 3 enemies (head-shot kills 2 of 3, in 5 kills)".
  std::vector<std::string> missedStars;
};

// A road line, led by the game time: "road: [12.35 s] tap hall play".
std::string RoadLine(const std::string& what);

class ScriptedPlayer {
 public:
  using Print = std::function<void(const std::string&)>;
  // `print` gets each road line without its end of line; by default standard
  // output. The screens `reported` open already (by the start-up's watch, or
  // the road before) are not reported again.
  explicit ScriptedPlayer(PlayPlan plan, Print print = {}, const ScreenWatch* reported = nullptr);
  ~ScriptedPlayer();
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  // Looks at the game and moves the fingers; call once after every frame.
  void Step();
  // Back in the hall after the result, or stopped by a problem.
  bool done() const;
  // Why the road stopped before its end; empty while it goes or once it ended well.
  const std::string& problem() const;
  const PlaySummary& summary() const;
  // The screens as this road last reported them.
  const ScreenWatch& screens() const;
  // "play: level 1 won, 3 stars, 5 kills ... , gold +100, ..."
  std::string SummaryLine() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
