#include "app/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/canvas_finger.h"
#include "app/screen_watch.h"
#include "battle/battle_canvas.h"
#include "battle/game_guide_mediator.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "config/guide_step_info.h"
#include "combat/player/player_data.h"
#include "combat/scene_names.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "combat/weapons/weapon_records.h"
#include "combat/ui/battle_widgets.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/assets.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/pointer.h"
#include "engine/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/core/layers.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "meta/ud_act_mgr.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/hall_mediator.h"

namespace app {

namespace {

using engine::ui::GComponent;
using engine::ui::GObject;

// Finger ids: taps on buttons, the held fire button, the look drag.
constexpr int kTapFinger = 1;
constexpr int kFireFinger = 2;
constexpr int kLookFinger = 3;

// Level cells on one chapter page of the hall.
constexpr int kLevelsPerChapter = 5;

// The look finger's resting place on the drag area (screen pixels from the
// bottom left) and how far it drags before it is lifted and put down again.
const glm::vec2 kLookHome{640, 250};
constexpr float kLookReach = 150;

// Hit points (per cent of the bar) under which the medical kit is used.
constexpr double kLowHealth = 40;

double Now() { return engine::Time::realtimeSinceStartup(); }

// The root of an open screen; null while it is not on its layer.
GComponent* ScreenRoot(const FGUIKey& key) {
  auto* manager = dynamic_cast<FGUIManager*>(&GUIManager::impl());
  if (!manager) return nullptr;
  auto proxy = manager->proxy(key);
  if (!proxy || !proxy->onLayer()) return nullptr;
  FGUIMediator* mediator = GUIManager::GetMediator(key);
  return mediator ? mediator->view() : nullptr;
}

GObject* Child(GComponent* root, std::string_view path) { return root ? root->GetChildByPath(path) : nullptr; }

bool Shows(const GObject* o) { return o && o->onStage() && o->visibleInTree(); }

// The page a component's controller shows; -1 without it.
int Page(GObject* o, std::string_view controller) {
  GComponent* c = o ? o->asCom() : nullptr;
  engine::ui::Controller* ctl = c ? c->GetController(controller) : nullptr;
  return ctl ? ctl->selectedIndex() : -1;
}

bool Inside(const GObject* o, const GObject* hit) {
  for (const GObject* p = hit; p; p = p->parent())
    if (p == o) return true;
  return false;
}

// Screen point of a point of a toolkit object, by default its middle.
glm::vec2 ScreenPoint(const GObject& o, std::optional<engine::ui::Vec2> local = std::nullopt) {
  const engine::ui::Vec2 g = o.LocalToGlobal(local.value_or(engine::ui::Vec2{o.width() / 2, o.height() / 2}));
  const engine::ui::Vec2 s = engine::ui::GRoot::inst()->ToScreen(g);
  return {s.x, s.y};
}

// "12/30" -> 12; -1 when the text is no count.
int LeadingCount(const std::string& text) {
  int n = 0;
  bool any = false;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    any = true;
  }
  return any ? n : -1;
}

struct Profile {
  std::int64_t gold = 0, diamonds = 0;
  int level = 0;
  double exp = 0;
  int state = 0, stars = 0, nextState = 0;
  int failures = 0;
};

int StoredFailures() {
  const std::string text = engine::Prefs::GetString("gameFailNum", "0");
  int n = LeadingCount(text);
  return n < 0 ? 0 : n;
}

Profile ReadProfile(int level) {
  Profile p;
  auto& player = PlayerDataManager::GetInstance();
  p.gold = player.GoldMoney();
  p.diamonds = player.Diamonds();
  p.level = player.P_playerData.m_level;
  p.exp = player.P_playerData.m_curExp;
  auto& save = SaveManager::Instance();
  p.state = save.loadLevelStatusForLevel(level);
  p.stars = save.loadLevelStarForLevel(level);
  p.nextState = save.loadLevelStatusForLevel(level + 1);
  p.failures = StoredFailures();
  return p;
}

// Experience between two (level, experience) points of the hero table.
double ExperienceGained(const Profile& a, const Profile& b) {
  if (b.level == a.level) return b.exp - a.exp;
  if (b.level < a.level) return 0;
  auto& player = PlayerDataManager::GetInstance();
  double sum = 0;
  for (int l = a.level; l < b.level; ++l) sum += player.GetHeroDataByLevel(l).hero_MaxEXP;
  return sum - a.exp + b.exp;
}

// A live enemy in front of the camera and the point the player aims at.
struct Target {
  EnemyModel* enemy = nullptr;
  glm::vec3 aim{0};
  glm::vec2 screen{0};
  float distance = 0;
  // Beside a hostage: single aimed head shots only.
  bool careful = false;
  // Released but not yet in the fight: aimed at where it comes in, never shot.
  bool coming = false;
  // The angle the head's radius covers from the camera, in degrees.
  float headDegrees = 0;
};

// The radius of the head's collider; a usual head without one.
float HeadRadius(EnemyModel& m) {
  engine::Object* head = m.m_hitPoint.get();
  const auto* sphere = head ? head->GetComponent<engine::SphereCollider>() : nullptr;
  return sphere ? sphere->radius() : 0.15f;
}

// The points to aim at, best first: the head, the body parts, the middle.
std::vector<glm::vec3> AimPoints(EnemyModel& m) {
  std::vector<glm::vec3> out;
  if (engine::Object* head = m.m_hitPoint.get()) out.push_back(head->transform().position());
  for (const auto& body : m.m_bodys)
    if (engine::Object* b = body.get()) out.push_back(b->transform().position());
  out.push_back(m.transform().position() + glm::vec3(0, 1.0f, 0));
  return out;
}

// Yaw (about the up axis) and pitch of a direction, in degrees.
glm::vec2 Angles(const glm::vec3& v) {
  const glm::vec3 d = glm::normalize(v);
  return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)))};
}

float Wrap(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

bool Under(const engine::Object* root, const engine::Object* o) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace

struct ScriptedPlayer::Impl {
  enum class Phase { Arsenal, Hall, PreBattle, ToBattle, Battle, Result, ToHall, Done };

  PlayPlan plan;
  Print print;
  PlaySummary summary;
  std::string problem;
  Phase phase = Phase::Hall;
  double phaseSince = 0;
  double started = 0;
  ScreenWatch screens;
  Profile before;
  // The profile when the fighting ended, before the result grants anything:
  // what the lobby and the battle spent is not part of the grant.
  Profile atEnd;
  bool profileRead = false, endRead = false, playTapped = false;

  // A tap in flight: down in one frame, up in the next.
  struct PendingTap {
    bool down = false;
    glm::vec2 at{0};
  } tap;
  std::string waitingFor;  // what the last refused tap waited for
  double lastTapAt = -1;

  // Battle.
  bool fireDown = false, lookDown = false;
  glm::vec2 lookAt = kLookHome;
  double fireSince = 0, keptAt = 0, releasedAt = -1e9, blockedSince = -1;
  glm::vec2 gain{0, 0};  // degrees of yaw and pitch per pixel of drag, learned
  static constexpr float kLeastDrag[2] = {1.f, 1.5f};  // pixels: the least drag the touch area takes
  glm::vec2 leastTurn{0, 0};  // degrees the least drag turned the view by, seen
  glm::vec2 lastDrag{0};
  glm::vec2 lastView{0};
  bool haveView = false;
  EnemyModel* aimEnemy = nullptr;
  size_t aimChoice = 0;
  float bestError = 1e9f;
  double bestSince = 0;
  bool emptyCounted = false;
  double unseenSince = -1;
  double lastMoveAt = -1e9, lastKitAt = -1e9;
  int lastWave = 0;
  bool resultKnown = false;
  double lastKillAt = -1e9;
  engine::Subscriptions subscriptions;  // the battle events heard, ended by ~Impl

  Impl(PlayPlan p, Print out, const ScreenWatch* reported)
      : plan(p), print(out ? std::move(out) : Print([](const std::string& line) {
          std::printf("%s\n", line.c_str());
          std::fflush(stdout);
        })),
        screens(std::string(), [this](const std::string& what) { Say(what); }) {
    if (reported) screens.ContinueFrom(*reported);
    summary.level = plan.level;
    started = Now();
    phaseSince = started;
    subscriptions += GlobalEventRegistry::Subscribe(EventName::ENEMYDEAD_SHOW, EventOwner(this), MethodTag("road"),
                                                    [this](engine::Handle<EnemyModel>, int head) { Kill(head); });
    subscriptions += GlobalEventRegistry::Subscribe(EventName::GAME_END, EventOwner(this), MethodTag("road"),
                                                    [this] { FightingEnded(); });
    ListenForTheEnd();
    // A player who finds a battle under way (or its scene loading) fights it;
    // the profile is read now, before anything of it is granted.
    const bool battleScene = engine::SceneManager::ActiveSceneName().rfind(GlobalData::PRE_BATTLESCENE_NAME, 0) == 0;
    if (ScreenRoot(UINames::BATTLE_UI) || battleScene || !ScreenRoot(UINames::HALL_UI)) {
      before = ReadProfile(plan.level);
      profileRead = true;
      phase = Phase::ToBattle;
    } else if (plan.upgrade) {
      phase = Phase::Arsenal;
    }
  }
  ~Impl() { subscriptions.Clear(); }

  void Say(const std::string& line) { print(RoadLine(line)); }

  void Go(Phase next) {
    phase = next;
    phaseSince = Now();
    waitingFor.clear();
  }

  void Stop(const std::string& why) {
    ReleaseBattleFingers();
    problem = why;
    Say("stopped: " + why);
    Go(Phase::Done);
  }

  bool Late(double limit) const { return Now() - phaseSince > limit; }

  void Kill(int head) {
    lastKillAt = Now();
    ++summary.kills;
    summary.headShots += head == 1;
    Say("kill " + std::to_string(summary.kills) + (head == 1 ? " (head shot)" : ""));
  }

  // ---- taps

  // Finishes a tap in flight; true while one was.
  bool FinishTap() {
    if (!tap.down) return false;
    engine::Pointer::Up(kTapFinger, tap.at);
    tap.down = false;
    lastTapAt = Now();
    return true;
  }

  // Puts the finger down on the object (on its middle, or on the given point
  // of it) when it shows and nothing covers it; it goes up in the next step.
  // False when it could not be touched.
  bool Tap(GObject* o, const std::string& label, std::optional<engine::ui::Vec2> local = std::nullopt) {
    if (tap.down) return false;
    if (!Shows(o) || !o->enabledInTree()) {
      waitingFor = label + " to show";
      return false;
    }
    const glm::vec2 at = ScreenPoint(*o, local);
    auto* root = engine::ui::GRoot::inst();
    const engine::ui::Vec2 g = root->FromScreen({at.x, at.y});
    GObject* hit = root->ObjectUnderPoint(g);
    if (!Inside(o, hit)) {
      waitingFor = label + " (covered by " + (hit ? hit->name() : std::string("nothing")) + ")";
      return false;
    }
    engine::Pointer::Down(kTapFinger, at);
    tap = {true, at};
    ++summary.taps;
    waitingFor.clear();
    Say("tap " + label);
    return true;
  }

  // A tap on an element of the older canvas layer, whose buttons share the battle screen.
  bool TapCanvas(engine::Object* o, const std::string& label) {
    if (tap.down || !o || !o->activeInHierarchy()) return false;
    const glm::vec2 at = CanvasPoint(*o);
    if (engine::Pointer::HitTest(at) != o) return false;
    engine::Pointer::Down(kTapFinger, at);
    tap = {true, at};
    ++summary.taps;
    Say("tap " + label);
    return true;
  }

  // ---- tutorial

  // Answers the tutorial overlay when it shows a dialog or a spotlight: the
  // finger taps the dialog's next button or the spotlighted button, through
  // the hole. True when a step is shown (nothing else is touched meanwhile).
  bool Tutorial() {
    std::unique_ptr<GameGuideMediator::Tap> step = GameGuideMediator::PendingTap();
    if (!step || !step->target) return false;
    if (step->step != tutorialStep) {
      tutorialStep = step->step;
      tutorialSince = Now();
    }
    if (!Tap(step->target, "tutorial step " + std::to_string(step->step) + ": " + Asks(*step)) &&
        !tap.down && Now() - tutorialSince > plan.stepLimit)
      Stop("cannot answer tutorial step " + std::to_string(step->step) + ": waiting for " + waitingFor);
    return true;
  }
  int tutorialStep = 0;
  double tutorialSince = 0;

  // What a tutorial step asks: to read its dialog, or to press the button it
  // points at (screen, then the button's path on it).
  static std::string Asks(const GameGuideMediator::Tap& step) {
    if (!step.info) return step.dialog ? "dialog" : "spotlight";
    const auto& info = *step.info;
    if (step.dialog) return "read \"" + WithoutMarkup(info.dialogContent) + "\"";
    return "press " + info.viewId + " " + (info.viewPath.empty() ? "" : info.viewPath + ".") + info.btnName;
  }
  // The text without the toolkit's [tag] markup.
  static std::string WithoutMarkup(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '[')
        if (size_t close = text.find(']', i); close != std::string::npos) {
          i = close;
          continue;
        }
      plain += text[i];
    }
    return plain;
  }

  // ---- the road

  void Step() {
    screens.Poll();
    if (phase == Phase::Done) return;
    Ratios();
    if (FinishTap()) return;
    Follow();
    // Back in the hall the road ends: what the tutorial shows there is the next road's.
    if (phase == Phase::ToHall) return ToHall();
    // A level the hall cannot open is refused before anything is touched.
    if (phase == Phase::Hall && HallReady() && Unreachable()) return;
    // A finger lifts before the next one goes down: one tap per two frames.
    if (phase != Phase::Battle && Tutorial()) return;
    switch (phase) {
      case Phase::Arsenal: return Arsenal();
      case Phase::Hall: return Hall();
      case Phase::PreBattle: return PreBattle();
      case Phase::ToBattle: return ToBattle();
      case Phase::Battle: return Battle();
      case Phase::Result: return Result();
      case Phase::ToHall: return ToHall();
      case Phase::Done: return;
    }
  }

  // The battle's drop and experience ratios, as the game server's open
  // activities raise them: said when they change.
  void Ratios() {
    const GlobalData& global = GlobalData::Instance();
    if (global.m_dropRatio == dropRatio && global.m_expRatio == expRatio) return;
    dropRatio = global.m_dropRatio;
    expRatio = global.m_expRatio;
    std::string from;
    for (const UDAct& act : UDActMgr::Instance().m_openActList)
      if (act.m_dropRatio > 1 || act.m_expRatio > 1) from += (from.empty() ? " (activity '" : ", '") + act.m_name + "'";
    if (!from.empty()) from += ")";
    Say("reward ratios: drop x" + Ratio(dropRatio) + ", experience x" + Ratio(expRatio) + from);
  }
  static std::string Ratio(float r) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", r);
    return text;
  }
  float dropRatio = 1, expRatio = 1;

  // The HUD's hit-point bar, said when its whole percent changes.
  void Health(GComponent* hud) {
    const std::optional<double> hp = HealthPercent(hud);
    if (!hp) return;
    const int percent = static_cast<int>(std::lround(*hp));
    if (percent == shownHealth) return;
    shownHealth = percent;
    Say("health " + std::to_string(percent) + "%");
  }
  int shownHealth = -1;

  // The road goes by what the screen shows, whoever's tap (the tutorial's
  // spotlight included) moved it on.
  void Follow() {
    if (phase == Phase::Hall && !profileRead && HallReady()) {
      before = ReadProfile(plan.level);
      profileRead = true;
    }
    // The tutorial may lead from the arsenal on to the pre-battle screen itself.
    const bool beforeHall = phase == Phase::Hall || phase == Phase::Arsenal;
    const bool toBattle = (beforeHall || phase == Phase::PreBattle) && (ScreenRoot(UINames::BATTLE_UI) || screens.loading());
    const bool toPreBattle = beforeHall && ScreenRoot(UINames::READYBATTLE_UI);
    if ((toBattle || toPreBattle) && !profileRead) {
      before = ReadProfile(plan.level);
      profileRead = true;
    }
    if (toBattle) return Go(Phase::ToBattle);
    if (toPreBattle) return Go(Phase::PreBattle);
  }

  bool HallReady() const {
    return ScreenRoot(UINames::HALL_UI) && !screens.loading() && engine::Assets::runningCount() == 0;
  }

  void Hall() {
    if (!HallReady()) {
      if (Late(plan.stepLimit))
        Stop(playTapped ? "the hall's play button did not open the pre-battle screen" : "the hall did not open");
      return;
    }
    GComponent* hall = ScreenRoot(UINames::HALL_UI);
    if (!profileRead) {
      before = ReadProfile(plan.level);
      profileRead = true;
    }
    if (CloseOffer()) return;
    if (!SelectLevel(hall)) return;
    if (Tap(Child(hall, "playBtn"), "hall play")) {
      playTapped = true;
      phaseSince = Now();
      return;
    }
    if (Late(plan.stepLimit)) Stop("cannot press the hall's play button: waiting for " + waitingFor);
  }

  // The offer the hall pops up by itself covers it: a finger on the dimmed
  // background beside the offer card closes it. True while the offer shows.
  bool CloseOffer() {
    GComponent* offer = ScreenRoot(UINames::POPINFO_UI);
    if (!offer) return false;
    GObject* background = Child(offer, "bgBtn");
    const bool tapped =
        background && Tap(background, "offer close", engine::ui::Vec2{background->width() / 20, background->height() / 2});
    if (!tapped && !tap.down && Late(plan.stepLimit))
      Stop("cannot close the offer pop-up" + (waitingFor.empty() ? std::string() : ": waiting for " + waitingFor));
    return true;
  }

  // Stops the road when the plan's level is past the campaign or past the
  // hall's frontier (the hall draws the cells of such levels locked).
  bool Unreachable() {
    auto* hall = dynamic_cast<HallMediator*>(GUIManager::GetMediator(UINames::HALL_UI));
    GObject* chapterObject = Child(ScreenRoot(UINames::HALL_UI), "levelInfoCom.chapterList");
    engine::ui::GList* chapters = chapterObject ? chapterObject->asList() : nullptr;
    if (!hall || !chapters) return false;
    const std::string name = "level " + std::to_string(plan.level);
    const int last = chapters->numItems() * kLevelsPerChapter;
    if (plan.level > last) {
      Stop(name + " is not in the campaign: the hall has levels 1 to " + std::to_string(last));
      return true;
    }
    if (plan.level > hall->maxLevel) {
      Stop(name + " is not reached yet: the hall opens levels 1 to " + std::to_string(hall->maxLevel));
      return true;
    }
    return false;
  }

  // The level's chapter, then its cell: the arrows page the chapter list
  // until the level's chapter shows, then a tap on the level's cell selects
  // it. True once the hall shows the level selected; a level not reached yet
  // stops the road.
  bool SelectLevel(GComponent* hall) {
    const int level = plan.level;
    const int chapter = (level - 1) / kLevelsPerChapter + 1;
    const std::string name = "level " + std::to_string(level);
    GObject* chapterObject = Child(hall, "levelInfoCom.chapterList");
    engine::ui::GList* chapters = chapterObject ? chapterObject->asList() : nullptr;
    GObject* cellObject = Child(hall, "levelsCom.levelList");
    engine::ui::GList* cells = cellObject ? cellObject->asList() : nullptr;
    GObject* nameObject = Child(hall, "chapterName");
    if (!chapters || !cells || !nameObject || !nameObject->asTextField()) {
      Stop("the hall shows no chapters or level cells to choose " + name + " from");
      return false;
    }
    // A page still moving: the hall shows its chapter once it settled.
    if (chapters->scrollPane()->tweening()) return false;
    const std::string shownName = nameObject->asTextField()->text();
    const int shown = LeadingCount(shownName.substr(shownName.rfind(' ') + 1));
    if (shown < 1) {
      if (Late(plan.stepLimit)) Stop("the hall names no chapter ('" + shownName + "')");
      return false;
    }
    if (shown != chapter) {
      const bool right = shown < chapter;
      if (!Tap(Child(hall, right ? "rightBtn" : "leftBtn"), right ? "hall right arrow" : "hall left arrow") &&
          Late(plan.stepLimit))
        Stop("cannot page the hall to chapter " + std::to_string(chapter) + ": waiting for " + waitingFor);
      return false;
    }
    const int index = (level - 1) % kLevelsPerChapter;
    GObject* cell = index < cells->numItems() ? cells->GetChildAt(index) : nullptr;
    const int look = Page(cell, "c1");  // 0 locked, 1 open, 2 selected
    if (look == 2) return true;
    if (look == 0 || Page(Child(hall, "levelsCom"), "c1") == 1) {
      Stop(name + " is not reached yet: its cell in the hall is locked");
      return false;
    }
    if (!Tap(cell, "hall " + name) && Late(plan.stepLimit))
      Stop("cannot select " + name + " in the hall: waiting for " + waitingFor);
    return false;
  }

  void PreBattle() {
    GComponent* bottom = ScreenRoot(UINames::BOTTOMMENU_UI);
    if (ScreenRoot(UINames::READYBATTLE_UI) && bottom) {
      if (Tap(Child(bottom, "bottomTab.fightBtn"), "fight")) return;
    }
    if (Late(plan.stepLimit))
      Stop(ScreenRoot(UINames::READYBATTLE_UI) ? "cannot press the bottom bar's fight button: waiting for " +
                                                     (waitingFor.empty() ? std::string("the bottom bar") : waitingFor)
                                               : "the hall's play button did not open the pre-battle screen");
  }

  void ToBattle() {
    // The older battle canvas takes the place of the battle screen in the scenes that carry it.
    onCanvas = !ScreenRoot(UINames::BATTLE_UI) && SceneUI::Live() && CanvasControl();
    if ((ScreenRoot(UINames::BATTLE_UI) || onCanvas) && !screens.loading() && engine::Assets::runningCount() == 0) {
      Say((GlobalData::CurModeType() == EN_MODETYPE::E_Infinite ? std::string("endless battle")
                                                                 : "battle of level " + std::to_string(plan.level)) +
          " in scene " + engine::SceneManager::ActiveSceneName() + (onCanvas ? " on the canvas controls" : ""));
      summary.mode = ModeName(GameModeManager::GameMode());
      ReadGoals();
      battleStartedAt = engine::Time::time();
      return Go(Phase::Battle);
    }
    if (Late(plan.stepLimit)) Stop("the fight button did not start the battle");
  }

  void ToHall() {
    if (HallReady() && engine::SceneManager::ActiveSceneName() == "Menu") {
      Granted();
      summary.realSeconds = Now() - started;
      return Go(Phase::Done);
    }
    if (Late(plan.stepLimit)) Stop("the result screen did not lead back to the hall");
  }

  void FightingEnded() {
    if (endRead || phase != Phase::Battle) return;
    atEnd = ReadProfile(plan.level);
    endRead = true;
  }

  void Granted() {
    const Profile after = ReadProfile(plan.level);
    const Profile& from = endRead ? atEnd : before;
    summary.gold = after.gold - from.gold;
    summary.diamonds = after.diamonds - from.diamonds;
    summary.experience = static_cast<std::int64_t>(std::llround(ExperienceGained(from, after)));
    summary.playerLevelBefore = from.level;
    summary.playerLevelAfter = after.level;
    summary.stars = after.stars;
    summary.passed = after.state == 2;
    summary.nextUnlocked = before.nextState == 0 && after.nextState >= 1;
    summary.failures = after.failures - before.failures;
    Say("granted gold " + Signed(summary.gold) + ", diamonds " + Signed(summary.diamonds) + ", experience " +
        Signed(summary.experience) + " (player level " + std::to_string(from.level) + " -> " +
        std::to_string(after.level) + ")");
    Say("level " + std::to_string(plan.level) + (summary.passed ? " passed" : " not passed") + " with " +
        std::to_string(summary.stars) + " stars" +
        (summary.nextUnlocked ? ", level " + std::to_string(plan.level + 1) + " unlocked" : "") +
        (summary.failures ? ", failures counted " + std::to_string(summary.failures) : ""));
  }

  static std::string Signed(std::int64_t n) { return (n >= 0 ? "+" : "") + std::to_string(n); }

  // ---- the arsenal

  // Before the level the gold goes on part upgrades of the main weapon: the
  // bottom bar's weapon tab (only while its red point says something can be
  // upgraded), the main slot, the weapon's upgrade button, then on the upgrade
  // screen the parts with a red point, best part first, each while its button
  // offers the gold path; then back out to the hall.
  void Arsenal() {
    if (screens.loading() || engine::Assets::runningCount() > 0) return ArsenalLate();
    if (CloseOffer()) return;
    if (GComponent* up = ScreenRoot(UINames::UPGRADEINFO_UI)) return Settling(up) ? ArsenalLate() : UpgradeParts(up);
    if (GComponent* info = ScreenRoot(UINames::WEAPONINFO_UI)) {
      if (Settling(info)) return ArsenalLate();
      GObject* pageObject = Child(info, "attributeScaleCom.attributeCom");
      GComponent* page = pageObject ? pageObject->asCom() : nullptr;
      if (!ArsenalTap(Child(page, arsenalDone ? "btnClose" : "upgradeBtn"),
                      arsenalDone ? "weapon info close" : "weapon upgrade"))
        ArsenalLate();
      return;
    }
    GComponent* bottom = ScreenRoot(UINames::BOTTOMMENU_UI);
    if (GComponent* weapon = ScreenRoot(UINames::WEAPON_UI)) {
      if (!ArsenalTap(arsenalDone ? Child(bottom, "bottomTab.mapTabBtn") : Child(weapon, "mainGun"),
                      arsenalDone ? "hall tab" : "arsenal main weapon"))
        ArsenalLate();
      return;
    }
    if (!HallReady()) return ArsenalLate();
    GObject* tab = Child(bottom, "bottomTab.weaponTabBtn");
    if (arsenalDone || (tab && !Shows(Child(tab->asCom(), "redPoint")))) {
      if (!arsenalDone) Say("arsenal: nothing to upgrade");
      return Go(Phase::Hall);
    }
    if (!ArsenalTap(tab, "arsenal tab")) ArsenalLate();
  }

  // A screen still playing its opening (a tutorial step may follow it): the
  // finger waits until it has stood still for a few frames.
  bool Settling(GComponent* root) {
    engine::ui::Transition* t0 = root->GetTransition("t0");
    if (root != settlingScreen || (t0 && t0->playing())) {
      settlingScreen = root;
      settledSteps = 0;
      return true;
    }
    return ++settledSteps < 3;
  }
  GComponent* settlingScreen = nullptr;
  int settledSteps = 0;

  // A tap of the arsenal road; each one that lands gives the next step its time again.
  bool ArsenalTap(GObject* o, const std::string& label) {
    if (!Tap(o, label)) return false;
    phaseSince = Now();
    return true;
  }

  void ArsenalLate() {
    if (Late(plan.stepLimit))
      Stop("cannot spend the gold in the arsenal" + (waitingFor.empty() ? std::string() : ": waiting for " + waitingFor));
  }

  // The part buttons in the order a player upgrades them: the barrel (damage),
  // the clip, the trigger (fire rate), the grip (reload), the body (critical
  // hits), the sight, the stock.
  static constexpr int kPartOrder[] = {1, 2, 6, 7, 3, 5, 4};
  // Part levels one visit buys at most (seven parts of 40 levels).
  static constexpr int kVisitLimit = 7 * 40;

  void UpgradeParts(GComponent* up) {
    GObject* infoObject = Child(up, "upgradeInfoScaleCom.upgradeInfoCom");
    GComponent* info = infoObject ? infoObject->asCom() : nullptr;
    GObject* tabs = Child(info, "partTabCom");
    if (!info || !tabs) return Stop("the upgrade screen shows no parts");
    if (!arsenalDone && summary.upgrades < kVisitLimit) {
      const int selected = Page(tabs, "c1") + 1;
      for (int part : kPartOrder) {
        GObject* button = Child(tabs->asCom(), "partBtn" + std::to_string(part));
        if (!button || !Shows(Child(button->asCom(), "redPoint"))) continue;
        if (part != selected) {
          if (!ArsenalTap(button, "upgrade part " + std::to_string(part))) ArsenalLate();
          return;
        }
        GObject* levelUp = Child(info, "levelUpBtn");
        engine::ui::GButton* b = levelUp ? levelUp->asButton() : nullptr;
        if (b && b->title() == "GOLD UP") {
          if (ArsenalTap(levelUp, "level up part " + std::to_string(part)))
            ++summary.upgrades;
          else
            ArsenalLate();
          return;
        }
      }
    }
    if (!arsenalDone) {
      arsenalDone = true;
      Say("arsenal: " + std::to_string(summary.upgrades) + " part levels bought");
    }
    if (!ArsenalTap(Child(info, "btnClose"), "upgrade close")) ArsenalLate();
  }
  bool arsenalDone = false;

  // ---- how the battle ended

  static std::string ModeName(int mode) {
    using M = GameModeManager::E_MODE;
    switch (static_cast<M>(mode)) {
      case M::NORMAL: return "normal";
      case M::BUST: return "bust";
      case M::SAVE_PEOPLE: return "save people";
      case M::DARK_KILL: return "dark kill";
      case M::GUARD: return "guard";
      case M::BOSS: return "boss";
      case M::NONE: break;
    }
    return "mode " + std::to_string(mode);
  }

  // The end events of the battle, heard as they come: the first that ends the
  // fighting tells why a lost battle was lost.
  void ListenForTheEnd() {
    using R = GlobalEventRegistry;
    subscriptions +=
        R::Subscribe(EventName::GAMEFAIL_MODE, EventOwner(this), MethodTag("road"), [this](engine::Handle<EnemyModel> h) {
      EnemyModel* m = h.get();
      if (!modeFailure.empty() || !m) return;
      // Modes that end on a hostage or a target; the others ignore the event.
      using M = GameModeManager::E_MODE;
      const auto mode = static_cast<M>(GameModeManager::GameMode());
      if (mode != M::BUST && mode != M::SAVE_PEOPLE && mode != M::GUARD && mode != M::DARK_KILL) return;
      modeFailure = m->m_IsEscaped || m->enemy_type == EnemyModel::ESCAPEENMEY ? "target escaped" : "hostage killed";
    });
    subscriptions += R::Subscribe(EventName::NO_REBORN, EventOwner(this), MethodTag("road"), [this] { bombed = true; });
    subscriptions += R::Subscribe(EventName::GAMEFAIL_NODEAD, EventOwner(this), MethodTag("road"), [this] {
      if (endRoad.empty()) endRoad = "no death";
    });
    subscriptions += R::Subscribe(EventName::GAMEFAIL_ROLEDEAD, EventOwner(this), MethodTag("road"), [this] {
      if (endRoad.empty()) endRoad = "death";
    });
  }
  std::string LossReason() const {
    if (bombed) return "bomb";
    if (endRoad == "death") return "player dead";
    if (!modeFailure.empty()) return modeFailure;
    return "time up";  // the HUD's countdown is the other failure without death
  }
  std::string modeFailure, endRoad;
  bool bombed = false;
  double battleStartedAt = 0;

  // ---- stars

  // The level's three objectives as the pre-battle screen lists them (table
  // `level`); each one met when the level is won is a star. The road plays
  // for them: kills chained into a combo, head-shot kills, hit points kept.
  struct Goal {
    int type = -1;
    float param = 0;
    std::string text;
  };
  std::vector<Goal> goals;
  int comboGoal = 0, headGoal = 0, healthGoal = 0;
  // The combo count the HUD shows now, and the best it showed in this battle.
  int comboShown = 0, bestCombo = 0;

  void ReadGoals() {
    const config::CSVReader& level = config::ConfigManager::GetCsvData("level");
    const std::string row = std::to_string(plan.level);
    std::string said;
    for (int n = 1; n <= 3; ++n) {
      Goal g;
      g.type = level.getIntById(row, "obj_" + std::to_string(n) + "_type");
      g.param = static_cast<float>(level.getIntById(row, "obj_" + std::to_string(n) + "_param"));
      g.text = MissionInfo::GetMissionText(g.type, g.param);
      const int p = static_cast<int>(std::ceil(g.param));
      if (g.type == 2) comboGoal = std::max(comboGoal, p);
      if (g.type == 3) headGoal = std::max(headGoal, p);
      if (g.type == 7) healthGoal = std::max(healthGoal, p);
      if (!g.text.empty()) said += (said.empty() ? "" : "; ") + g.text;
      goals.push_back(std::move(g));
    }
    // The older tutorial leads the first battle step by step (its soldier's
    // shots never miss): the road fights it as it comes, not for the stars.
    if (config::FunctionSwitch::Instance().m_isGuide && plan.level == 1) {
      comboGoal = headGoal = healthGoal = 0;
      said += " (not played for: the tutorial leads)";
    }
    Say("objectives: " + (said.empty() ? std::string("none") : said));
  }

  bool ComboWanted() const { return comboGoal > 0 && bestCombo < comboGoal; }
  bool HeadsWanted() const { return headGoal > 0 && summary.headShots < headGoal; }

  // The HUD's combo counter: the kills chained so far while it shows, else 0.
  void ReadCombo(GComponent* hud) {
    GObject* combo = Child(hud, "commboKillCom");
    GObject* count = Shows(combo) ? Child(combo->asCom(), "killCount") : nullptr;
    const int before = comboShown;
    comboShown = count && count->asTextField() ? std::max(0, LeadingCount(count->asTextField()->text())) : 0;
    if (comboShown == 0 && before > 0 && before == bestCombo && ComboWanted())
      comboCut = "its chain of " + std::to_string(before) + " ran out with no kill in its window";
    if (comboShown > bestCombo) {
      bestCombo = comboShown;
      if (comboGoal > 0 && bestCombo == comboGoal) Say("combo of " + std::to_string(bestCombo) + " kills: objective met");
    }
  }

  // Seconds left on the HUD's countdown ("m : ss"); -1 when unreadable.
  static int SecondsLeft(GComponent* hud) {
    GObject* text = Child(hud, "battleTopCom.timeCountDown");
    if (!text || !text->asTextField()) return -1;
    const std::string t = text->asTextField()->text();
    const size_t colon = t.find(':');
    if (colon == std::string::npos) return -1;
    const int m = LeadingCount(t), s = LeadingCount(t.substr(t.find_first_not_of(' ', colon + 1)));
    return m < 0 || s < 0 ? -1 : 60 * m + s;
  }

  // The level-complete screen's objective rows, ticked or not: each row not
  // ticked is a star missed, said with what the road saw of it.
  void ReadStars(GComponent* win) {
    if (starsRead) return;
    starsRead = true;
    for (int n = 0; n < 3; ++n) {
      GObject* row = Child(win, "target" + std::to_string(n + 1));
      GObject* text = row && row->asCom() ? Child(row->asCom(), "missionTxt") : nullptr;
      GObject* tick = row && row->asCom() ? Child(row->asCom(), "targetFinish") : nullptr;
      const std::string shown = text && text->asTextField() ? text->asTextField()->text() : std::string();
      if (shown.empty() || Shows(tick)) continue;
      const Goal* goal = n < static_cast<int>(goals.size()) ? &goals[static_cast<size_t>(n)] : nullptr;
      const std::string why = goal ? MissedBecause(*goal) : std::string();
      summary.missedStars.push_back(shown + (why.empty() ? "" : " (" + why + ")"));
      Say("star missed: " + summary.missedStars.back());
    }
  }
  bool starsRead = false;

  std::string MissedBecause(const Goal& g) const {
    const auto of = [&g](int n) { return std::to_string(n) + " of " + MissionInfo::NumberText(g.param); };
    switch (g.type) {
      case 1: return "not every enemy was killed";
      case 2: return "best combo " + of(bestCombo) + (comboCut.empty() ? "" : "; " + comboCut);
      case 3: return "head-shot kills " + of(summary.headShots) + ", in " + std::to_string(summary.kills) + " kills";
      case 7: return shownHealth < 0 ? std::string() : "hit points at the end " + std::to_string(shownHealth) + "%";
      default: return {};
    }
  }
  // Why the chain that came nearest the combo objective broke.
  std::string comboCut;

  // ---- playing for the stars

  // The live enemies (hostages aside) in the fight, and those released that
  // come in after their spawn delay.
  struct Field {
    int fighting = 0, coming = 0;
  };
  // Without `last`, those whose death ends the battle are not counted.
  // One released that has not come in a while (a tutorial step holds it) is not counted as coming.
  Field CountField(const EnemyModel* except = nullptr, bool last = true) const {
    Field f;
    const double now = Now();
    if (EnemyBornManager* spawner = EnemyBornManager::instance())
      for (const auto& h : spawner->m_enemys) {
        const EnemyModel* m = h.get();
        if (!m || m == except || m->m_dead || Hostage(*m) || (!last && m->WinsByDeath())) continue;
        const auto seen = comingSince.find(m);
        if (!m->m_loaded && seen != comingSince.end() && now - seen->second > kComingAtMost) continue;
        if (!m->m_loaded) ++f.coming;
        else if (m->Enemy_CurrentHp() > 0) ++f.fighting;
      }
    return f;
  }

  // An enemy whose death ends the battle (a dark kill's runner, a boss level's
  // boss) is left for last while a star still asks for kills of the others
  // and others stand or come in; a runner only while it is far from its way out.
  bool LeftForLast(const EnemyModel& m) {
    if (!(ComboWanted() || HeadsWanted()) || !m.WinsByDeath()) return false;
    if (m.enemy_type == EnemyModel::ESCAPEENMEY && RunnerSecondsLeft(m) < kRunnerMargin) return false;
    const Field others = CountField(&m);
    return others.fighting + others.coming > 0;
  }
  // Seconds of a runner's way that the road keeps in hand to bring it down.
  static constexpr double kRunnerMargin = 5;

  // Seconds a runner still needs, at its pace, along its way: the enemy covers
  // its sheet row names, in order, the last one its way out.
  double RunnerSecondsLeft(const EnemyModel& m) {
    std::vector<glm::vec3> way;
    for (const std::string& pos : m.attack_pos)
      if (engine::Object* cover = engine::Object::FindByName(scene_names::kEnemyCoverPrefix + pos))
        way.push_back(cover->transform().position());
    if (way.empty()) return 0;
    const auto flat = [](glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); };
    const glm::vec3 at = m.transform().position();
    size_t& leg = runnerLeg[&m];
    while (leg + 1 < way.size() && flat(way[leg] - at) < 1.0f) ++leg;
    float left = flat(way[leg] - at);
    for (size_t i = leg; i + 1 < way.size(); ++i) left += flat(way[i + 1] - way[i]);
    return left / std::max(m.enemy_speed, 0.5f);
  }
  std::map<const EnemyModel*, size_t> runnerLeg;

  // Why the fire is held now; empty when the road fires. While a star asks
  // for a combo and no chain runs, the first kill waits for the enemies
  // coming in, so that the chain can run through them; an enemy left for last
  // waits for the others. Never when the player is low on hit points or
  // short of time, and never more than a few seconds in a row.
  std::string HoldFire(const Target& t, GComponent* hud, double now) {
    std::string why;
    // The enemies a chain can run through: the battle's last kill is not counted.
    const Field field = CountField(nullptr, false);
    const int needed = comboGoal - comboShown;
    if (LeftForLast(*t.enemy)) {
      why = "the others first";
    } else if (ComboWanted() && !Urgent(*t.enemy) && field.coming > 0 && field.fighting < needed) {
      // A chain running waits only while its window has time left for the next kill.
      if (comboShown == 0) why = "waiting for the enemies coming in, to chain a combo";
      else if (now - lastKillAt < kChainWait) why = "the chain waits for the enemies coming in";
    }
    GObject* bar = Child(hud, "battleTopCom.hpProg");
    const double health = bar && bar->asProgress() ? bar->asProgress()->value() : 100;
    const int left = SecondsLeft(hud);
    if (why.empty() || health < std::max<double>(kHoldHealth, healthGoal + 10) || (left >= 0 && left < 30)) {
      holdSince = -1;
      return {};
    }
    if (holdSince < 0) holdSince = now;
    if (now - holdSince > kLongestHold) return {};
    if (why != holdSaid) Say("hold fire on " + t.enemy->object()->name() + ": " + why);
    holdSaid = why;
    return why;
  }
  static constexpr double kLongestHold = 8;
  // Hit points (per cent) under which the fire is never held: a player under fire shoots back.
  static constexpr double kHoldHealth = 75;
  // Seconds after a kill that a running chain may wait for the next enemy
  // (the HUD's combo window is 5 s; a kill takes the rest).
  static constexpr double kChainWait = 3.8;
  double holdSince = -1;
  // Since when the aim has waited for one coming in rather than turn to one left for last.
  double comingAimSince = -1;
  std::string holdSaid;

  // ---- the result screens

  void Result() {
    if (GComponent* up = ScreenRoot(UINames::GAMELEVELUP_UI)) {
      Tap(Child(up, "continueBtn"), "level-up continue");
      return;
    }
    if (GComponent* reward = ScreenRoot(UINames::GETREWARD_UI)) {
      Tap(Child(reward, "closeBtn"), "reward close");
      return;
    }
    if (GComponent* win = ScreenRoot(UINames::GAMESUCCESS_UI)) {
      ReadStars(win);
      if (Tap(Child(win, "btnsCom.quitBtn"), "level complete quit")) Go(Phase::ToHall);
    } else if (GComponent* fail = ScreenRoot(UINames::GAMEFAIL_UI)) {
      // The revive offer runs out by itself; the board's exit leads home.
      if (Page(fail, "c1") == 1 && Tap(Child(fail, "btnCom.exitBtn"), "fail exit")) Go(Phase::ToHall);
    } else if (!screens.loading()) {
      return Stop("the result screen closed by itself");
    }
    if (phase == Phase::Result && Late(plan.stepLimit))
      Stop("cannot leave the result screen: waiting for " + waitingFor);
  }

  // ---- the battle

  void ReleaseBattleFingers() {
    if (fireDown) engine::Pointer::Up(kFireFinger, FireSpot());
    if (lookDown) engine::Pointer::Up(kLookFinger, lookAt);
    fireDown = lookDown = false;
  }

  glm::vec2 fireSpot{0};
  glm::vec2 FireSpot() const { return fireSpot; }

  void Battle() {
    Waves();
    if (onCanvas) return CanvasBattle();
    const bool won = ScreenRoot(UINames::GAMESUCCESS_UI) != nullptr;
    const bool lost = ScreenRoot(UINames::GAMEFAIL_UI) != nullptr;
    if (won || lost) {
      Ended(won);
      return Go(Phase::Result);
    }
    if (Now() - phaseSince > plan.battleLimit) return Stop("the battle did not end");
    GComponent* hud = ScreenRoot(UINames::BATTLE_UI);
    if (!hud) {
      // A camera sequence holds the screen: the fingers wait off the glass.
      ReleaseBattleFingers();
      return;
    }
    Health(hud);
    if (Tutorial()) return;
    // The fade that ends the introductory level takes a tap once it has faded in.
    if (GObject* fade = Child(hud, "battleFade"); Shows(fade)) {
      engine::ui::Transition* in = fade->asCom() ? fade->asCom()->GetTransition("t0") : nullptr;
      if (!(in && in->playing()) && Tap(fade, "battle fade")) ReleaseBattleFingers();
      return;
    }
    Fight(hud);
  }

  // ---- the older battle canvas

  bool onCanvas = false;
  int endlessPassed = 0;  // the endless waves passed, as last said

  // The canvas battle controls ("joyStickControl"); null without them.
  static engine::Object* CanvasControl() {
    engine::Object* control = engine::Object::FindByName(BattleWidget::kControlName);
    return control && control->activeInHierarchy() ? control : nullptr;
  }
  static engine::Object* CanvasWidget(std::string_view name) {
    engine::Object* control = CanvasControl();
    return control ? control->FindDescendant(name) : nullptr;
  }
  static bool Showing(std::string_view name) {
    engine::Object* o = engine::Object::FindByName(name);
    return o && o->activeInHierarchy();
  }

  // The canvas battle ends on its boards: the level-complete board, the fail
  // board, or in the endless mode its score board. The road of such a battle
  // ends at the board; what leads on from it is the caller's.
  void CanvasBattle() {
    if (const int passed = GlobalData::Instance().InfiniteLevelCount;
        GlobalData::CurModeType() == EN_MODETYPE::E_Infinite && passed > endlessPassed) {
      endlessPassed = passed;
      Say("endless wave " + std::to_string(passed) + " passed");
    }
    const bool won = Showing("resultSucessImage");
    const bool lost = Showing("resultFail") || Showing("resultSucessImage2");
    if (won || lost) {
      Ended(won);
      summary.realSeconds = Now() - started;
      return Go(Phase::Done);
    }
    if (Now() - phaseSince > plan.battleLimit) return Stop("the battle did not end");
    // The revive offer runs out by itself: the fingers stay off the glass meanwhile.
    if (Showing("rebornBoard") || !CanvasControl()) return ReleaseBattleFingers();
    Health(nullptr);
    Fight(nullptr);
  }

  // The battle's end as its result screen or board shows it.
  void Ended(bool won) {
    // A loss ends no fighting: what follows the fail screen is its grant.
    FightingEnded();
    ReleaseBattleFingers();
    summary.result = won ? "won" : "lost";
    summary.battleSeconds = engine::Time::time() - battleStartedAt;
    if (!won) summary.lostBecause = LossReason();
    if (comboShown > 0 && comboShown == bestCombo && ComboWanted())
      comboCut = "the kill that ended the battle came next, and the last kill is not counted";
    Say("result: " +
        (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite ? std::string("endless battle ended")
                                                               : "level " + std::to_string(plan.level) + " " + summary.result) +
        " after " + std::to_string(summary.kills) + " kills");
  }

  // When each enemy waiting to come in was first seen released.
  std::map<const EnemyModel*, double> comingSince;
  static constexpr double kComingAtMost = 5;

  void Waves() {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!spawner) return;
    for (const auto& h : spawner->m_enemys)
      if (const EnemyModel* m = h.get()) {
        if (m->m_loaded) comingSince.erase(m);
        else comingSince.emplace(m, Now());
      }
    int wave = 0;
    for (const auto& h : spawner->m_enemys)
      if (EnemyModel* m = h.get()) wave = std::max(wave, m->m_wave);
    if (wave > lastWave) {
      for (int w = lastWave + 1; w <= wave; ++w) Say("wave " + std::to_string(w) + " released");
      summary.waves = wave;
      lastWave = wave;
    }
  }

  // Hostages are never shot; enemies that end the level by themselves (a
  // kidnapper's or a bomber's countdown, a runner making for the exit) are
  // shot before the others.
  static bool Hostage(const EnemyModel& m) {
    return m.enemy_type == EnemyModel::PEOPLE || m.enemy_type == EnemyModel::FLEEPEOPLE ||
           m.enemy_type == EnemyModel::SURRENDERPEOPLE;
  }
  static bool Urgent(const EnemyModel& m) {
    return m.enemy_type == EnemyModel::KIDNAP || m.enemy_type == EnemyModel::ESCAPEENMEY;
  }

  // Enemies whose every aim point stayed out of the view's reach, until when
  // they are left for the others.
  std::map<const EnemyModel*, double> givenUp;

  std::optional<Target> Nearest() {
    const double now = Now();
    std::erase_if(givenUp, [now](const auto& e) { return e.second <= now; });
    std::optional<Target> best = Nearest(true);
    if (!best) best = Nearest(false);
    // Nothing in the fight but what is left for last: the aim waits where the
    // next one comes in (for what is left for last, a few seconds at most).
    if (!best || LeftForLast(*best->enemy)) {
      if (std::optional<Target> next = Nearest(false, true)) {
        if (best && comingAimSince < 0) comingAimSince = Now();
        if (!best || Now() - comingAimSince <= kLongestHold) best = next;
      }
    } else {
      comingAimSince = -1;
    }
    return best;
  }

  std::optional<Target> Nearest(bool skipGivenUp, bool coming = false) {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    engine::Camera* camera = engine::Camera::main();
    if (!spawner || !camera) return std::nullopt;
    const glm::vec3 eye = camera->transform().position();
    std::optional<Target> best;
    for (const auto& h : spawner->m_enemys) {
      EnemyModel* m = h.get();
      if (!m || m->m_dead || Hostage(*m)) continue;
      if (coming ? m->m_loaded : !m->m_loaded || m->Enemy_CurrentHp() <= 0) continue;
      if (skipGivenUp && givenUp.count(m)) continue;
      Target t;
      t.enemy = m;
      t.coming = coming;
      std::vector<glm::vec3> points = AimPoints(*m);
      t.careful = NearHostage(*m, eye);
      // Beside a hostage the first aim is the part of the head that shows past
      // it: its middle, its crown or one of its sides, well inside its collider.
      if (t.careful) points.insert(points.begin(), VisibleHead(t, eye));
      // The aim point given up on is the aimed-at enemy's only.
      t.aim = points[std::min(m == aimEnemy ? aimChoice : 0, points.size() - 1)];
      const glm::vec3 s = camera->WorldToScreenPoint(t.aim);
      if (s.z <= 0) continue;
      t.screen = {s.x, s.y};
      t.distance = glm::length(t.aim - eye);
      t.headDegrees = glm::degrees(std::atan2(HeadRadius(*m), std::max(t.distance, 0.1f)));
      // The one nearest the crosshair first (the aim assist pulls there too),
      // then the nearer; of the urgent ones, the one under the aim keeps it
      // against others about as near.
      const engine::Transform* line = ShotLine();
      const auto rank = [this, line](const Target& c) {
        const float turn = line ? glm::length(AimError(c, *line)) : 0.f;
        const float r = turn + 2 * c.distance;
        return c.enemy == aimEnemy && Urgent(*c.enemy) ? r * 0.6f : r;
      };
      // First those that end the level by themselves, last those left for last.
      const auto order = [this](const EnemyModel& e) { return LeftForLast(e) ? 0 : Urgent(e) ? 2 : 1; };
      const int urgent = order(*m), bestUrgent = best ? order(*best->enemy) : -1;
      if (!best || urgent > bestUrgent || (urgent == bestUrgent && rank(t) < rank(*best))) best = t;
    }
    return best;
  }

  // Where the shots leave from and go: the gun's line ("MuzzleFlashOwer"
  // under the main camera; pooled effects of an earlier battle may carry the
  // name too), else the camera's.
  static const engine::Transform* ShotLine() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    if (engine::Object* gun = camera->object()->Find("MuzzleFlashOwer")) return &gun->transform();
    return &camera->transform();
  }

  // The shot line's yaw and pitch in degrees.
  static glm::vec2 View(const engine::Transform& line) { return Angles(line.rotation() * glm::vec3(0, 0, 1)); }

  // Yaw and pitch in degrees from the shot line to the aim point.
  glm::vec2 AimError(const Target& t, const engine::Transform& line) {
    const glm::vec2 view = View(line);
    const glm::vec2 want = Angles(t.aim - line.position());
    return {Wrap(want.x - view.x), want.y - view.y};
  }

  // The enemy whose body an object is part of; null for anything else.
  static EnemyModel* BodyOf(engine::Object* o) {
    for (; o; o = o->parent())
      if (auto* m = o->GetComponent<EnemyModel>()) return m;
    return nullptr;
  }

  // Whether a straight line from the camera reaches the target's aim point;
  // never through a hostage.
  static bool InSight(const Target& t) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Linecast(camera->transform().position(), t.aim, &hit)) return true;
    engine::Object* o = hit.collider ? hit.collider->attachedObject() : nullptr;
    if (EnemyModel* body = BodyOf(o); body && Hostage(*body)) return false;
    return Under(t.enemy->object(), o) || (o && o->layer() == t.enemy->object()->layer());
  }

  // The middle of the target's head, or the first of its crown and its sides
  // that a straight line from the eye reaches past a hostage.
  static glm::vec3 VisibleHead(Target t, const glm::vec3& eye) {
    const float half = 0.5f * HeadRadius(*t.enemy);
    const glm::vec3 head = AimPoints(*t.enemy).front();
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), head - eye);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) * half : glm::vec3(half, 0, 0);
    for (const glm::vec3& p : {head, head + glm::vec3(0, half, 0), head + side, head - side}) {
      t.aim = p;
      if (InSight(t)) return p;
    }
    return head;
  }

  // Whether a live hostage stands within reach of a burst's spread around the
  // enemy, or near the line from the eye to it (before or behind it: a shot
  // that misses flies on).
  static bool NearHostage(const EnemyModel& enemy, const glm::vec3& eye) {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!spawner) return false;
    const glm::vec3 at = enemy.transform().position();
    for (const auto& h : spawner->m_peoples) {
      const EnemyModel* p = h.get();
      if (!p || p->m_dead || p->Enemy_CurrentHp() <= 0) continue;
      const glm::vec3 hostage = p->transform().position();
      if (glm::length(hostage - at) < 2.5f) return true;
      const glm::vec2 a = Angles(at - eye), b = Angles(hostage - eye);
      if (std::abs(Wrap(a.x - b.x)) < 4) return true;
    }
    return false;
  }

  // Whether the shot line, as the gun points now, first meets a hostage, or a
  // shot spread off it could. The bullets leave the character's gun
  // ("MuzzleFireOwer" under "Police") for the point the sight line meets:
  // both lines are checked.
  bool HostageInFire() const {
    const engine::Transform* line = ShotLine();
    if (!line) return false;
    const auto hostageFirst = [](const glm::vec3& from, const glm::vec3& to, glm::vec3* at) {
      engine::RaycastHit hit;
      if (!engine::Physics::Linecast(from, to, &hit)) return false;
      if (at) *at = hit.point;
      EnemyModel* body = BodyOf(hit.collider ? hit.collider->attachedObject() : nullptr);
      return body && Hostage(*body);
    };
    const glm::vec3 from = line->position();
    glm::vec3 meets = from + line->rotation() * glm::vec3(0, 0, 200);
    if (hostageFirst(from, meets, &meets)) return true;
    engine::Object* police = engine::Object::FindByName("Police");
    engine::Object* muzzle = police ? police->FindDescendant("MuzzleFireOwer") : nullptr;
    if (!muzzle) return false;
    const glm::vec3 gun = muzzle->transform().position();
    // A little short of the point met, so that the target itself is not what stops the line.
    if (hostageFirst(gun, gun + (meets - gun) * 0.98f, nullptr)) return true;
    return HostageInSpread(*line) || RunningHostageNear(*line);
  }

  // Each live hostage where it was last seen, and its pace since.
  struct Seen {
    glm::vec3 at{0}, velocity{0};
    double when = 0;
  };
  std::map<const EnemyModel*, Seen> hostages;

  void WatchHostages() {
    std::map<const EnemyModel*, Seen> next;
    const double now = engine::Time::time();
    if (EnemyBornManager* spawner = EnemyBornManager::instance())
      for (const auto& h : spawner->m_peoples) {
        const EnemyModel* p = h.get();
        if (!p || !p->m_loaded || p->m_dead || p->Enemy_CurrentHp() <= 0) continue;
        Seen seen{p->transform().position(), glm::vec3(0), now};
        if (auto it = hostages.find(p); it != hostages.end() && now > it->second.when)
          seen.velocity = (seen.at - it->second.at) / static_cast<float>(now - it->second.when);
        next[p] = seen;
      }
    hostages.swap(next);
  }

  // Whether a hostage on the run (a freed one runs off) is, or is about to be,
  // within a body's width of the spread round the shot line: a bullet on its
  // way meets it where it runs to.
  bool RunningHostageNear(const engine::Transform& line) const {
    const glm::vec3 from = line.position(), forward = line.rotation() * glm::vec3(0, 0, 1);
    const float spread = std::sqrt(2.f) * SpreadDegrees() + 0.2f;
    for (const auto& [p, seen] : hostages) {
      if (glm::length(seen.velocity) < 0.3f) continue;
      for (float ahead : {0.f, 0.25f, 0.5f})
        for (float height : {0.45f, 1.2f, 1.7f}) {  // legs, body, head
          const glm::vec3 to = seen.at + seen.velocity * ahead + glm::vec3(0, height, 0) - from;
          const float d = glm::length(to);
          if (d < 0.5f) return true;
          const float off = glm::degrees(std::acos(std::clamp(glm::dot(to / d, forward), -1.f, 1.f)));
          if (off - glm::degrees(std::atan2(0.4f, d)) < spread) return true;
        }
    }
    return false;
  }

  // How far from the aim, in degrees of yaw and of pitch, a shot may land
  // now: the crosshair's spread, which opens as the shots follow each other.
  static float SpreadDegrees() {
    if (GlobalEventRegistry::ListenerCount(EventName::GETCROSSHAIRDISTANCE) == 0 ||
        GlobalEventRegistry::ListenerCount(EventName::GETPLAYERDATA) == 0)
      return 0;
    PlayerData* player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
    HeroWeaponData* w = player ? player->WeaponData() : nullptr;
    if (!w) return 0;
    const float k = GlobalEventRegistry::Ask(EventName::GETCROSSHAIRDISTANCE);
    return w->accuracy_angle * (1.f - w->Weapon_accuracy()) * (k * w->para_1 + 1.f);
  }

  // Whether a shot within the spread round the shot line (a little wider, to
  // spare) could first meet a live hostage: rays over the spread's square.
  static bool HostageInSpread(const engine::Transform& line) {
    const uint32_t kPastEnemies = engine::kAllLayers & ~(1u << Layers::Enemy()) & ~(1u << Layers::PlayerCover());
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!spawner || std::none_of(spawner->m_peoples.begin(), spawner->m_peoples.end(), [](const auto& h) {
          const EnemyModel* p = h.get();
          return p && p->m_loaded && !p->m_dead && p->Enemy_CurrentHp() > 0;
        }))
      return false;
    const float spread = SpreadDegrees() + 0.2f;
    const glm::vec3 from = line.position();
    const glm::vec3 euler = engine::Transform::ToEuler(line.rotation());
    constexpr int kRays = 5;  // a side of the square
    for (int i = 0; i < kRays; ++i)
      for (int j = 0; j < kRays; ++j) {
        const float dx = spread * (2.f * i / (kRays - 1) - 1), dy = spread * (2.f * j / (kRays - 1) - 1);
        const glm::vec3 dir = engine::Transform::FromEuler(euler + glm::vec3(dx, dy, 0)) * glm::vec3(0, 0, 1);
        // Through the enemies too: a shot that misses its target flies on.
        engine::RaycastHit hit;
        if (!engine::Physics::Linecast(from, from + dir * 200.f, &hit, kPastEnemies)) continue;
        EnemyModel* body = BodyOf(hit.collider ? hit.collider->attachedObject() : nullptr);
        if (body && Hostage(*body)) return true;
      }
    return false;
  }

  void Fight(GComponent* hud) {
    const double now = Now();
    ReadCombo(hud);
    WatchHostages();
    std::optional<Target> target = Nearest();
    Look(target);
    Medical(hud, now);

    const bool fire = FireButton(hud);
    const int bullets = Magazine(hud);
    if (bullets == 0 && !emptyCounted) {
      emptyCounted = true;
      ++summary.reloads;
      Say("magazine empty: reload");
    }
    if (bullets > 0) emptyCounted = false;

    const bool seen = target && !target->coming && InSight(*target);
    // A target the view cannot turn to from this cover is as good as unseen: the player moves.
    const bool outOfReach = target && givenUp.count(target->enemy);
    if ((!seen || outOfReach) && target && !target->coming) {
      if (unseenSince < 0) unseenSince = now;
    } else {
      unseenSince = -1;
    }
    const engine::Transform* line = ShotLine();
    const float error = target && line ? glm::length(AimError(*target, *line)) : 1e9f;
    // On target within the head's size seen from here (at least a degree).
    const float size = target ? std::max(1.f, glm::degrees(std::atan2(0.25f, target->distance))) : 0.f;
    // Beside a hostage the shots are few and only on the head, each held for
    // an aim well inside the head: the spread of a long burst would hit the
    // hostage.
    const bool careful = target && target->careful;
    // A runner does not stand still for an aimed head shot: a burst on its way is worth more.
    const bool running = target && target->enemy->enemy_type == EnemyModel::ESCAPEENMEY;
    const float window = careful ? 0.7f * target->headDegrees : running ? std::max(4.f, 3 * size) : 1.5f * size;
    const bool onTarget = seen && error < window && now - releasedAt > (careful ? 0.3 : 0);
    const bool keep = seen && error < (careful ? 0.8f * target->headDegrees : std::max(4.f, 4 * size));
    if (fireDown) {
      // A burst lasts while the aim stays on the target, at most 2.5 s; it ends
      // on an empty magazine (the release reloads in cover) or once the aim has
      // been off the target for a moment. Standing up takes the first 0.2 s.
      if (keep) keptAt = now;
      // A burst ends when nothing is left to shoot at or the target turns to one to be held
      // (the aim may pass from one enemy to the next within a burst).
      const bool otherTarget = !target || target->coming;
      if (bullets == 0 || now - keptAt > (careful ? 0.05 : 0.4) || now - fireSince > (careful ? 0.4 : 2.5) ||
          otherTarget || !HoldFire(*target, hud, now).empty() || HostageInFire()) {
        engine::Pointer::Up(kFireFinger, fireSpot);
        fireDown = false;
        releasedAt = now;
      }
    } else if (plan.fire && onTarget && !HoldFire(*target, hud, now).empty()) {
      // Held for a star.
    } else if (plan.fire && onTarget && bullets != 0 && fire && HostageInFire()) {
      // The hostage stands in the line of fire: from another cover, if it lasts.
      if (blockedSince < 0) blockedSince = now;
    } else if (plan.fire && onTarget && bullets != 0 && fire) {
      blockedSince = -1;
      engine::Pointer::Down(kFireFinger, fireSpot);
      fireDown = true;
      fireSince = keptAt = now;
      ++summary.presses;
    }
    // Blocked a while: the others are fought meanwhile, and from another cover if it can.
    const bool blocked = blockedSince >= 0 && now - blockedSince > 1.5;
    if (blocked) {
      Say("hold fire on " + target->enemy->object()->name() + ": a hostage stands in the line of fire");
      givenUp[target->enemy] = now + 2;
      blockedSince = -1;
    }
    // Where the next enemy comes in is out of sight from here: a cover that sees it, before it comes.
    const bool comingUnseen = target && target->coming && !InSight(*target) && CountField(nullptr, false).fighting == 0;
    if (!fireDown && ((unseenSince >= 0 && now - unseenSince > 2.5) || blocked || comingUnseen) && now - lastMoveAt > 4) {
      Move(hud, *target);
    } else if (!fireDown && urgentOutOfReach && now - lastMoveAt > 2.5) {
      Move(hud, urgentLeft);
      urgentOutOfReach = false;
    }
  }

  // Where the fire button is, when it shows.
  bool FireButton(GComponent* hud) {
    if (onCanvas) {
      engine::Object* fire = CanvasWidget("fireButton");
      if (!fire || !fire->activeInHierarchy()) return false;
      fireSpot = CanvasPoint(*fire);
      return true;
    }
    GObject* fire = Child(hud, "firePressBtn");
    if (fire) fireSpot = ScreenPoint(*fire);
    return fire && Shows(fire);
  }

  // The hit points in per cent of the HUD's bar (the canvas shows "hp/max").
  std::optional<double> HealthPercent(GComponent* hud) const {
    if (onCanvas) {
      engine::Object* o = engine::Object::FindByName("hpProgressText");
      auto* text = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
      const size_t slash = text ? text->text.find('/') : std::string::npos;
      if (slash == std::string::npos) return std::nullopt;
      const int hp = LeadingCount(text->text), max = LeadingCount(text->text.substr(slash + 1));
      if (hp < 0 || max <= 0) return std::nullopt;
      return 100.0 * hp / max;
    }
    GObject* bar = Child(hud, "battleTopCom.hpProg");
    engine::ui::GProgressBar* hp = bar ? bar->asProgress() : nullptr;
    if (!hp) return std::nullopt;
    return hp->value();
  }

  // The count of the selected gun's button ("12/30"); -1 when unreadable.
  int Magazine(GComponent* hud) const {
    if (onCanvas) {
      engine::Object* count = CanvasWidget("reloadbulletNum");
      auto* text = count ? count->GetComponent<engine::canvas::Text>() : nullptr;
      return text ? LeadingCount(text->text) : -1;
    }
    for (const char* gun : {"mainGunCom", "subGunCom"}) {
      GObject* button = Child(hud, gun);
      if (button && Page(button, "c1") == 1)
        if (GObject* text = Child(button->asCom(), "bullets"); text && text->asTextField())
          return LeadingCount(text->asTextField()->text());
    }
    return -1;
  }

  // Low on hit points: the HUD's medical-kit button, or the canvas layer's
  // when the HUD's one did not heal the last time.
  void Medical(GComponent* hud, double now) {
    const std::optional<double> hp = HealthPercent(hud);
    if (!hp) return;
    if (kitTapped && *hp > kitFrom + 1) kitWorked = true;
    if (*hp >= kLowHealth || *hp <= 0 || now - lastKitAt < 3) return;
    if (onCanvas || (kitTapped && !kitWorked)) useCanvasKit = true;
    const std::string label = "medical kit at " + std::to_string(static_cast<int>(*hp)) + "% hit points";
    bool tapped = false;
    if (useCanvasKit) {
      engine::Object* kit = engine::Object::FindByName("addHpButton");
      engine::Object* count = kit ? kit->Find("Text") : nullptr;
      auto* text = count ? count->GetComponent<engine::canvas::Text>() : nullptr;
      if (text && LeadingCount(text->text) == 0) return;
      tapped = TapCanvas(kit, label);
    } else {
      // No count on the button: no kit left (a tap would open the purchase).
      GObject* kit = Child(hud, "hpBtn");
      auto* button = kit ? kit->asButton() : nullptr;
      if (button && LeadingCount(button->title()) <= 0) return;
      tapped = Tap(kit, label);
    }
    if (tapped) {
      ++summary.medicalKits;
      lastKitAt = now;
      kitTapped = true;
      kitWorked = false;
      kitFrom = *hp;
    }
  }
  bool kitTapped = false, kitWorked = false, useCanvasKit = false;
  // How many of the last moves went one way (- left, + right).
  int movesTowards = 0;
  // An urgent enemy was out of the view's reach, on that side.
  bool urgentOutOfReach = false, urgentLeft = false;
  double kitFrom = 0;

  void Move(GComponent* hud, const Target& t) {
    const engine::Transform* line = ShotLine();
    Move(hud, line && AimError(t, *line).x < 0);
  }

  void Move(GComponent* hud, bool left) {
    // After two moves one way the next goes the other way (the field ends, or
    // the target is out of reach from there).
    if (movesTowards == (left ? -2 : 2)) left = !left;
    movesTowards = std::clamp(movesTowards + (left ? -1 : 1), -2, 2);
    if (onCanvas) {
      for (bool way : {left, !left}) {
        engine::Object* arrow = CanvasWidget(way ? "leftDirection" : "rightDirection");
        auto* press = arrow ? arrow->GetComponent<DirectionButtonPress>() : nullptr;
        if (press && press->m_isShow && TapCanvas(arrow, way ? "move left" : "move right")) return Moved();
      }
      return;
    }
    GObject* first = Child(hud, left ? "leftArrowBtn" : "rightArrowBtn");
    GObject* other = Child(hud, left ? "rightArrowBtn" : "leftArrowBtn");
    for (GObject* arrow : {first, other})
      if (arrow && arrow->enabled() && Tap(arrow, std::string("move ") + (arrow == Child(hud, "leftArrowBtn") ? "left" : "right")))
        return Moved();
  }

  void Moved() {
    ++summary.moves;
    lastMoveAt = Now();
    unseenSince = -1;
    aimEnemy = nullptr;  // from the next cover every aim point is tried again
  }

  // Drags the look finger so that the target comes under the crosshair (the
  // camera's forward line). What a pixel of drag turns the view by is learned
  // from the last drag, per axis; until then a small drag probes it.
  void Look(const std::optional<Target>& target) {
    const engine::Transform* line = ShotLine();
    if (!target || !line) return;
    const glm::vec2 view = View(*line);
    if (lookDown && haveView) {
      const glm::vec2 turned{Wrap(view.x - lastView.x), view.y - lastView.y};
      for (int a = 0; a < 2; ++a)
        if (std::abs(lastDrag[a]) == kLeastDrag[a] && std::abs(turned[a]) > 0.01f) {
          leastTurn[a] = std::abs(turned[a]);
        } else if (std::abs(lastDrag[a]) >= 3 && std::abs(turned[a]) > 0.05f) {
          const float g = turned[a] / lastDrag[a];
          if (std::abs(g) < 5) gain[a] = gain[a] == 0 ? g : 0.7f * gain[a] + 0.3f * g;
        }
    }
    lastView = view;
    haveView = true;
    const glm::vec2 error = AimError(*target, *line);
    // A point the view cannot reach (the look is held at its limits) gives
    // way to the next one lower on the body.
    if (target->enemy != aimEnemy) {
      aimEnemy = target->enemy;
      aimChoice = 0;
      bestError = 1e9f;
      bestSince = Now();
    }
    if (glm::length(error) < bestError * 0.9f) {
      bestError = glm::length(error);
      bestSince = Now();
    } else if (Now() - bestSince > 0.75 && bestError > 1) {
      ++aimChoice;
      bestError = 1e9f;
      bestSince = Now();
      if (aimChoice >= AimPoints(*aimEnemy).size()) {
        // An enemy that ends the level by itself is worth a move to a cover that reaches it.
        if (Urgent(*aimEnemy)) {
          urgentOutOfReach = true;
          urgentLeft = error.x < 0;
        }
        givenUp[aimEnemy] = Now() + 4;
        aimEnemy = nullptr;
        aimChoice = 0;
      }
    }
    glm::vec2 drag{0};
    // Beside a hostage the aim settles within a fraction of the head. The touch area takes no drag under a thousandth of its width (720) and
    // height (1280): the least drag turns the view by a step, and an error
    // under half a step is as near as the finger gets.
    for (int a = 0; a < 2; ++a) {
      const float step = std::max(std::abs(gain[a]) * kLeastDrag[a], leastTurn[a]);
      const float still = target->careful ? std::max(std::min(0.2f, 0.3f * target->headDegrees), 0.55f * step) : 0.2f;
      if (std::abs(error[a]) < still) continue;
      const float d = gain[a] == 0 ? (error[a] > 0 ? 15.f : -15.f) : 0.5f * error[a] / gain[a];
      drag[a] = std::clamp(d, -80.f, 80.f);
      if (std::abs(drag[a]) < kLeastDrag[a]) drag[a] = drag[a] < 0 ? -kLeastDrag[a] : kLeastDrag[a];
    }
    if (!lookDown) {
      engine::Pointer::Down(kLookFinger, kLookHome);
      lookDown = true;
      lookAt = kLookHome;
      lastDrag = {0, 0};
      return;
    }
    if (glm::length(lookAt + drag - kLookHome) > kLookReach) {
      // Out of reach: the finger lifts; it goes down at home in the next step.
      engine::Pointer::Up(kLookFinger, lookAt);
      lookDown = false;
      lastDrag = {0, 0};
      return;
    }
    if (drag != glm::vec2(0)) {
      lookAt += drag;
      engine::Pointer::Move(kLookFinger, lookAt);
    }
    lastDrag = drag;
  }
};

std::string RoadLine(const std::string& what) {
  char time[32];
  std::snprintf(time, sizeof time, "[%.2f s] ", engine::World::Get().time());
  return "road: " + (time + what);
}

ScriptedPlayer::ScriptedPlayer(PlayPlan plan, Print print, const ScreenWatch* reported)
    : impl_(std::make_unique<Impl>(plan, std::move(print), reported)) {}
ScriptedPlayer::~ScriptedPlayer() = default;
void ScriptedPlayer::Step() { impl_->Step(); }
bool ScriptedPlayer::done() const { return impl_->phase == Impl::Phase::Done; }
const std::string& ScriptedPlayer::problem() const { return impl_->problem; }
const PlaySummary& ScriptedPlayer::summary() const { return impl_->summary; }
const ScreenWatch& ScriptedPlayer::screens() const { return impl_->screens; }

std::string ScriptedPlayer::SummaryLine() const {
  const PlaySummary& s = impl_->summary;
  std::string line = "play: level " + std::to_string(s.level) + " " + (s.result.empty() ? "unfinished" : s.result);
  if (!impl_->problem.empty()) line += " (stopped: " + impl_->problem + ")";
  line += ", " + std::to_string(s.stars) + " stars, " + std::to_string(s.waves) + " waves, " +
          std::to_string(s.kills) + " kills (" + std::to_string(s.headShots) + " head shots), " +
          std::to_string(s.presses) + " fire presses, " + std::to_string(s.reloads) + " reloads, " +
          std::to_string(s.moves) + " moves, " + std::to_string(s.medicalKits) + " medical kits, gold " +
          Impl::Signed(s.gold) + ", diamonds " + Impl::Signed(s.diamonds) + ", experience " +
          Impl::Signed(s.experience);
  return line;
}

}  // namespace app
