/*
 * Drives the older menus as a state machine: a Step runs the handler of the current phase, which
 * looks up the live objects, waits while they are missing and puts the finger down once one can be
 * touched. The following Step lifts the finger before any phase runs, so a tap takes two calls. Go
 * changes the phase and restarts the wait clock, Stop ends the road with a problem, and the battle
 * phase passes its steps on to a ScriptedPlayer.
 */
#include "app/older_road.h"

#include <cstdio>
#include <cstdlib>

#include "app/canvas_finger.h"
#include "app/scripted_player.h"
#include "battle/endless_calculation.h"
#include "engine/assets.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/pointer.h"
#include "framework/data/global_data.h"
#include "profile/save_manager.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/rank_ui.h"

namespace app {

namespace {

constexpr int kFinger = 1;

double Now() { return engine::Time::realtimeSinceStartup(); }

engine::Object* Named(std::string_view name) { return engine::Object::FindByName(name); }

bool Active(const engine::Object* o) { return o && o->activeInHierarchy(); }

// A missing object or one without a Text gives an empty string, which Board's atoi turns into 0.
std::string TextOf(const engine::Object* o) {
  const auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
  return t ? t->text : std::string();
}

// The scene is the active one and nothing it asked for is still loading.
bool Settled(std::string_view scene) {
  return engine::SceneManager::ActiveSceneName() == scene && engine::Assets::runningCount() == 0;
}

}  // namespace

struct OlderRoad::Impl {
  // A level runs Title, Lobby, LevelMap, Battle, Done; an endless run goes Title, Lobby, Ranking,
  // Battle, Board, BackToLobby, Done. A stop jumps to Done from wherever it happens.
  enum class Phase { Title, Lobby, LevelMap, Ranking, Battle, Board, BackToLobby, Done };

  OlderPlan plan;
  Print print;
  Phase phase = Phase::Title;
  // Start of the current wait. Taps move it too, so it measures the time since the last progress
  // and not since the phase began.
  double phaseSince = Now();
  std::string problem;
  std::string waitingFor;
  EndlessSummary endless;
  std::unique_ptr<ScriptedPlayer> player;
  bool tapDown = false;
  // Kept from the press so that the release lands on the same point even if the element has moved
  // meanwhile.
  glm::vec2 tapAt{0};
  // Calls of Still since the last tap or phase change: the first three answer false, the fourth
  // and later ones true until it is reset.
  int settledSteps = 0;

  // An empty print function falls back to standard output, flushed per line so that the road can
  // be followed live through a pipe.
  Impl(OlderPlan p, Print out)
      : plan(p), print(out ? std::move(out) : Print([](const std::string& line) {
          std::printf("%s\n", line.c_str());
          std::fflush(stdout);
        })) {}

  void Say(const std::string& line) { print(RoadLine(line)); }

  void Go(Phase next) {
    phase = next;
    phaseSince = Now();
    waitingFor.clear();
    settledSteps = 0;
  }

  // The problem text is what tells a failed end from a good one, as both finish in phase Done.
  void Stop(const std::string& why) {
    problem = why;
    Say("stopped: " + why);
    Go(Phase::Done);
  }

  // Gives up on the step once it waited too long.
  void Wait(const std::string& what) {
    waitingFor = what;
    // Waiting does not restart the clock, so waits for different things within a phase share one
    // limit. With a limit of 30 the road stops once more than 30 seconds have passed.
    if (Now() - phaseSince > plan.stepLimit) Stop("waiting for " + what);
  }

  // A few steps of standing still after a screen changed (slides, openings).
  bool Still() { return ++settledSteps > 3; }

  // Puts the finger on the canvas element; it goes up in the next step.
  bool Tap(engine::Object* o, const std::string& label) {
    if (!o || !CanvasTouchable(*o)) {
      // The hit test serves only the message: a missing or hidden element is waited for "to show",
      // while an active one that cannot be touched is reported with the name of what lies at its
      // point.
      engine::Object* over = o && Active(o) ? engine::Pointer::HitTest(CanvasPoint(*o)) : nullptr;
      Wait(label + (!Active(o) ? " to show" : " (covered by " + (over ? over->name() : std::string("nothing")) + ")"));
      return false;
    }
    tapAt = CanvasPoint(*o);
    engine::Pointer::Down(kFinger, tapAt);
    tapDown = true;
    Say("tap " + label);
    // A tap counts as progress, and the new count of still steps gives the screen time to react
    // before the phase looks again.
    phaseSince = Now();
    settledSteps = 0;
    return true;
  }

  void Step() {
    if (phase == Phase::Done) return;
    // The release comes before the phase handler, even when the tap has already changed the phase.
    // After the fight button, for example, this finger is up before the scripted player takes its
    // first step.
    if (tapDown) {
      engine::Pointer::Up(kFinger, tapAt);
      tapDown = false;
      return;
    }
    switch (phase) {
      case Phase::Title: return Title();
      case Phase::Lobby: return Lobby();
      case Phase::LevelMap: return LevelMap();
      case Phase::Ranking: return Ranking();
      case Phase::Battle: return Battle();
      case Phase::Board: return Board();
      case Phase::BackToLobby: return BackToLobby();
      case Phase::Done: return;
    }
  }

  void Title() {
    if (!Settled("TitleScene") || !Still()) return Wait("the title scene");
    engine::Object* start = Named("StartButton");
    if (Tap(start, "title start")) Go(Phase::Lobby);
  }

  // The older main menu with its mode choice.
  void Lobby() {
    if (!Settled("MenuScene") || !Active(Named("selectMode")) || !MainFunc::mainIsCurrent()) {
      // Starts the count again, so the menu has to stay ready over successive steps before the
      // mode is tapped.
      settledSteps = 0;
      return Wait("the older main menu");
    }
    if (!Still()) return;
    engine::Object* mode = Named("selectMode");
    const bool endlessMode = plan.endless;
    if (Tap(mode->FindChild(endlessMode ? "endlessBtn" : "adventureBtn"), endlessMode ? "mode endless" : "mode adventure"))
      Go(endlessMode ? Phase::Ranking : Phase::LevelMap);
  }

  // The level map: pages to the level's page with the arrows, taps its cell, then the fight button.
  void LevelMap() {
    engine::Object* map = MainFunc::current();
    if (!map || !map->GetComponent<LevelCanvasManager>() || !Active(map)) return Wait("the level map");
    if (!Still()) return;
    const int half = LevelManager::LevelsPerDifficulty();
    if (plan.level > 2 * half) return Stop("level " + std::to_string(plan.level) + " is not on the level map");
    const bool simple = plan.level <= half;
    // From here on one call makes at most one tap and returns; the next calls read the map's state
    // afresh and go on from there, so no progress is stored in the road itself.
    if (GlobalData::Instance().m_isSimple != simple) {
      Tap(map->Find(simple ? "difficulty/simpleButton" : "difficulty/hardButton"),
          simple ? "level map normal" : "level map difficult");
      return;
    }
    engine::Object* buttons = map->FindDescendant("directionButton");
    auto* pages = buttons ? buttons->GetComponent<DirectionButtonEvent>() : nullptr;
    engine::Object* strip = map->Find("scollNode/allMap/level");
    auto* levels = strip ? strip->GetComponent<LevelManager>() : nullptr;
    if (!pages || !levels) return Stop("the level map has no pages or level strip");
    const int inDifficulty = simple ? plan.level : plan.level - half;
    // Pages count from 0 and places from 1. If a difficulty had 40 levels and a page 10, level 57
    // would be level 17 of the hard half: page 16 / 10 = 1, place 16 % 10 + 1 = 7.
    const int page = (inDifficulty - 1) / LevelManager::kLevelsPerPage;
    const int place = (inDifficulty - 1) % LevelManager::kLevelsPerPage + 1;
    if (pages->currentPage() != page) {
      const bool right = pages->currentPage() < page;
      Tap(buttons->FindChild(right ? "rightButton" : "leftButton"), right ? "level map right" : "level map left");
      return;
    }
    if (levels->selectedLevel() != plan.level) {
      // Asked before tapping, because a tap restarts the wait clock: a cell that stayed unselected
      // would be tapped again and again without reaching the step limit.
      if (SaveManager::Instance().loadLevelStatusForLevel(plan.level) == 0)
        return Stop("level " + std::to_string(plan.level) + " is not reached yet: its cell on the level map is locked");
      Tap(strip->FindChild("level_" + std::to_string(place)), "level map level " + std::to_string(plan.level));
      return;
    }
    if (Tap(map->FindChild("fightButton"), "level map fight")) StartBattle();
  }

  // The ranking: its battle button (the first battle's for a player without an endless run).
  void Ranking() {
    engine::Object* rank = MainFunc::current();
    if (!rank || !rank->GetComponent<RankUI>() || !Active(rank)) return Wait("the ranking");
    if (!Still()) return;
    // The score before the battle; BackToLobby overwrites it with the one shown afterwards.
    endless.rankingScore = TextOf(rank->Find("root/highestScore/scoreText"));
    Say("ranking: highest score " + endless.rankingScore + ", best wave " +
        std::to_string(SaveManager::Instance().GetMaxInfinite()));
    engine::Object* first = rank->Find("root/notice/firstBattleButton");
    engine::Object* button = Active(first) ? first : rank->Find("root/notice/battleButton");
    if (Tap(button, "ranking battle")) StartBattle();
  }

  void StartBattle() {
    PlayPlan battle;
    // An endless plan drops its level number here, so a level set beside it has no effect on the
    // battle.
    battle.level = plan.endless ? 0 : plan.level;
    battle.stepLimit = plan.stepLimit;
    battle.battleLimit = plan.battleLimit;
    // The player gets a copy of the same print function, so its lines and the road's go to one
    // place. From here on SummaryLine can build on the player's own line.
    player = std::make_unique<ScriptedPlayer>(battle, print);
    Go(Phase::Battle);
  }

  void Battle() {
    player->Step();
    if (!player->done()) return;
    if (!player->problem().empty()) {
      // The player has said why it stopped.
      problem = player->problem();
      return Go(Phase::Done);
    }
    if (!plan.endless) {
      // The battle's result screen led back to the hall: the road ends there.
      return Go(Phase::Done);
    }
    // Kills and the cause of the end come from the player, while score and waves are read from the
    // board phase onwards.
    endless.kills = player->summary().kills;
    endless.endedBy = player->summary().lostBecause;
    Go(Phase::Board);
  }

  // The endless score board: its count, then its button back to the older lobby.
  void Board() {
    engine::Object* board = Named("resultSucessImage2");
    if (!Active(board)) return Wait("the endless score board");
    if (!Still()) return;
    // The results are read before the button is tapped, since that tap leads away to the lobby.
    // Text that does not start with a number counts as 0.
    endless.score = std::atoi(TextOf(board->Find("endCounts/allCount")).c_str());
    endless.wave = GlobalData::Instance().InfiniteLevelCount;
    endless.bestWave = SaveManager::Instance().GetMaxInfinite();
    Say("endless score " + std::to_string(endless.score) + ", wave " + std::to_string(endless.wave) +
        ", best wave " + std::to_string(endless.bestWave));
    if (Tap(board->FindChild("ok"), "endless board ok")) Go(Phase::BackToLobby);
  }

  // Back in the older lobby the ranking shows again.
  void BackToLobby() {
    engine::Object* rank = MainFunc::current();
    // The object test alone is not enough: the lobby scene must also be active with no loads
    // running before the score is read.
    if (!Settled("MenuScene") || !rank || !rank->GetComponent<RankUI>() || !Active(rank))
      return Wait("the ranking back in the older lobby");
    if (!Still()) return;
    endless.rankingScore = TextOf(rank->Find("root/highestScore/scoreText"));
    Say("ranking: highest score " + endless.rankingScore + ", best wave " + std::to_string(endless.bestWave));
    Go(Phase::Done);
  }
};

OlderRoad::OlderRoad(OlderPlan plan, Print print) : impl_(std::make_unique<Impl>(plan, std::move(print))) {}
// Defined here because the unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
OlderRoad::~OlderRoad() = default;
void OlderRoad::Step() { impl_->Step(); }
bool OlderRoad::done() const { return impl_->phase == Impl::Phase::Done; }
const std::string& OlderRoad::problem() const { return impl_->problem; }
const EndlessSummary& OlderRoad::endless() const { return impl_->endless; }

std::string OlderRoad::SummaryLine() const {
  const Impl& r = *impl_;
  if (!r.plan.endless) {
    // A player exists only once the battle was started; a road that stopped earlier has no battle
    // line to extend and reports the level as unfinished.
    if (r.player) return r.player->SummaryLine() + (r.problem.empty() ? "" : " (road stopped: " + r.problem + ")");
    return "play: level " + std::to_string(r.plan.level) + " unfinished (stopped: " + r.problem + ")";
  }
  const EndlessSummary& e = r.endless;
  // Values of stages that were not reached keep their zeros, so a run that stopped before the
  // board still prints score 0 and wave 0.
  std::string line = "play: endless " + std::string(r.problem.empty() ? "ended" : "unfinished (stopped: " + r.problem + ")");
  line += ", score " + std::to_string(e.score) + ", wave " + std::to_string(e.wave) + ", best wave " +
          std::to_string(e.bestWave) + ", " + std::to_string(e.kills) + " kills";
  if (!e.endedBy.empty()) line += ", ended by " + e.endedBy;
  return line;
}

}  // namespace app
