#pragma once
// The older road of a scripted finger: from the title scene "TitleScene"
// through its start button to the older lobby "MenuScene", the mode choice,
// then either the level map (a level chosen and fought, the battle's result
// leading back to the hall) or the ranking and its battle button into the
// endless battle, fought until the player falls, the endless score board's
// button back to the older lobby's ranking. The battle itself is fought by
// a ScriptedPlayer. Road lines are printed as the scripted player prints
// them ("road: [12.35 s] tap title start").
#include <functional>
#include <memory>
#include <string>

namespace app {

struct OlderPlan {
  int level = 0;         // the level to fight from the level map (1 to 80)
  bool endless = false;  // instead: the endless mode from the ranking
  double stepLimit = 30;     // real seconds a step may wait for what it needs
  double battleLimit = 900;  // real seconds the battle may take
};

// What the endless run came to.
struct EndlessSummary {
  int score = 0;       // the score board's count
  int wave = 0;        // the endless levels passed in this run
  int bestWave = 0;    // the stored best wave after the run
  int kills = 0;
  std::string endedBy;  // "player dead", ...
  std::string rankingScore;  // the ranking's highest score once back in the lobby
};

class OlderRoad {
 public:
  using Print = std::function<void(const std::string&)>;
  explicit OlderRoad(OlderPlan plan, Print print = {});
  ~OlderRoad();
  OlderRoad(const OlderRoad&) = delete;
  OlderRoad& operator=(const OlderRoad&) = delete;

  // Looks at the game and moves the finger; call once after every frame.
  void Step();
  bool done() const;
  // Why the road stopped before its end; empty while it goes or once it ended well.
  const std::string& problem() const;
  const EndlessSummary& endless() const;
  // "play: endless ..." or the scripted player's line of the level.
  std::string SummaryLine() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
