#pragma once
// A road through several levels on one save: the scripted player plays them
// in order, each from the hall, and between two levels it spends the gold on
// hand in the arsenal. Each level ends with one line (level, mode, result,
// stars, kills, battle time); a lost level or a stopped road ends the
// campaign, since the next level is not open then.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scripted_player.h"
#include "app/screen_watch.h"

namespace app {

class Campaign {
 public:
  using Print = ScriptedPlayer::Print;
  // Levels `first` to `last`; `print` gets each line (the roads' too), by default standard output.
  // The screens `reported` open already (by the start-up's watch) are not reported again.
  Campaign(int first, int last, Print print = {}, const ScreenWatch* reported = nullptr);
  ~Campaign();
  Campaign(const Campaign&) = delete;
  Campaign& operator=(const Campaign&) = delete;

  // Call once after every frame.
  void Step();
  bool done() const { return done_; }
  // Every level of the range was played and won.
  bool allWon() const;
  // The levels played so far, in order.
  const std::vector<PlaySummary>& levels() const { return levels_; }
  // Why the last road stopped before its end; empty when none did.
  const std::string& problem() const { return problem_; }
  // "campaign: level 3 save people won, 2 stars, 11 kills, 95.3 s; missed: Head shot 3 enemies (...)"
  static std::string LevelLine(const PlaySummary& s, const std::string& problem);
  // "campaign: levels 1-40: 40 won, 0 lost"
  std::string SummaryLine() const;

 private:
  int first_, last_, next_;
  Print print_;
  std::unique_ptr<ScriptedPlayer> player_;
  ScreenWatch reported_{"road"};  // the screens as the last road (or the start-up) reported them
  std::vector<PlaySummary> levels_;
  std::string problem_;
  bool done_ = false;
};

}  // namespace app
