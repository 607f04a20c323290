/*
 * Plays a range of levels as a state machine driven by Step, which creates a scripted player for
 * the current level, steps it until it is done and then records its summary. A win without a stop
 * moves on to the next level; anything else, or the last level, ends the run with a total line.
 * The record of screens already reported passes from one player to the next.
 */
#include "app/campaign.h"

#include <cstdio>
#include <utility>

namespace app {

Campaign::Campaign(int first, int last, Print print, const ScreenWatch* reported)
    : first_(first), last_(last), next_(first), print_(print ? std::move(print) : Print([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
      })) {
  if (reported) reported_.ContinueFrom(*reported);
}

Campaign::~Campaign() = default;

void Campaign::Step() {
  if (done_) return;
  if (!player_) {
    PlayPlan plan;
    plan.level = next_;
    // The first level starts without upgrading: for levels 3 to 5, the flag is false for 3 and
    // true for 4 and 5.
    plan.upgrade = next_ > first_;
    player_ = std::make_unique<ScriptedPlayer>(plan, print_, &reported_);
  }
  player_->Step();
  if (!player_->done()) return;
  print_(player_->SummaryLine());
  levels_.push_back(player_->summary());
  print_(LevelLine(levels_.back(), player_->problem()));
  problem_ = player_->problem();
  // What is still needed from the player is copied out before the reset below destroys it.
  reported_.ContinueFrom(player_->screens());
  const bool won = problem_.empty() && levels_.back().result == "won";
  player_.reset();
  if (!won || next_ == last_) {
    done_ = true;
    print_(SummaryLine());
    return;
  }
  ++next_;
}

bool Campaign::allWon() const {
  if (static_cast<int>(levels_.size()) != last_ - first_ + 1 || !problem_.empty()) return false;
  for (const auto& l : levels_)
    if (l.result != "won") return false;
  return true;
}

std::string Campaign::LevelLine(const PlaySummary& s, const std::string& problem) {
  std::string line = "campaign: level " + std::to_string(s.level) + " " + (s.mode.empty() ? "-" : s.mode) + " ";
  // A stop reason outranks the result, so the stars, kills and time of a broken-off level are left
  // out.
  if (!problem.empty()) return line + "unfinished (stopped: " + problem + ")";
  line += s.result.empty() ? "unfinished" : s.result;
  if (!s.lostBecause.empty()) line += " (" + s.lostBecause + ")";
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", s.battleSeconds);
  line += ", " + std::to_string(s.stars) + " stars, " + std::to_string(s.kills) + " kills, " + time;
  for (size_t i = 0; i < s.missedStars.size(); ++i) line += (i == 0 ? "; missed: " : ", ") + s.missedStars[i];
  return line;
}

std::string Campaign::SummaryLine() const {
  int won = 0, lost = 0, stopped = 0;
  for (size_t i = 0; i < levels_.size(); ++i) {
    // Only the last road can have stopped: a stop ends the campaign.
    const bool roadStopped = i + 1 == levels_.size() && !problem_.empty();
    (roadStopped ? stopped : levels_[i].result == "won" ? won : lost) += 1;
  }
  // With levels 1 to 5, two wins and a stop in the third, three summaries exist, which leaves 5 -
  // 1 + 1 - 3 = 2 not played.
  const int unplayed = last_ - first_ + 1 - static_cast<int>(levels_.size());
  std::string line = "campaign: levels " + std::to_string(first_) + "-" + std::to_string(last_) + ": " +
                     std::to_string(won) + " won, " + std::to_string(lost) + " lost";
  if (stopped > 0) line += ", " + std::to_string(stopped) + " stopped";
  if (unplayed > 0) line += ", " + std::to_string(unplayed) + " not played";
  return line;
}

}  // namespace app
