/*
 * Runs the battle's canvas and the scene scripts around it. SceneUI builds the alert widgets and,
 * in endless mode, the score and wave displays; it then reacts to events by popping boards and
 * score tips. It also listens to the engine log: messages are queued as they arrive, and each
 * Update appends the queue to a file and redraws the error lines on screen. SceneUIManager locks
 * controls according to the saved level status, and LevelLockManager turns them on again by
 * numeric code. The remaining scripts leave or retry the battle through the loading scene and fill
 * the pause panel with the level's objectives.
 */
#include "battle/battle_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "battle/game_statistics.h"
#include "battle/older_guide.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/battle_widgets.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/application.h"
#include "engine/canvas_ui.h"
#include "engine/files.h"
#include "engine/live_instance.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "framework/time/timer_util.h"
#include "framework/effects/effect_components.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/energy_mgr.h"
#include "meta/item_manager.h"
#include "meta/guide_step_lock.h"
#include "profile/save_manager.h"

namespace {
using R = GlobalEventRegistry;

// Looked up by name on every call and may be null, so each caller has to cope with a scene that
// has no controls.
engine::Object* Controls() { return engine::Object::FindByName(BattleWidget::kControlName); }

// Accepts null, which lets callers pass a failed instantiation straight in. It also resets x and z
// to 0, so a caller that wants another x must set it afterwards.
void Place(engine::Object* o, float y) {
  if (!o) return;
  if (auto* rect = o->GetComponent<engine::canvas::RectTransform>()) rect->anchoredPosition = {0, y};
  o->transform().SetLocalPosition({0, y, 0});
}
}  // namespace

// ---- SceneUI -----------------------------------------------------------------------------

SceneUI* SceneUI::Live() { return engine::LiveInstance<SceneUI>::Get(); }

// The order matters: outpath must be set before TrimLogFile reads it, and the file is trimmed
// before the listener starts to queue new lines for it.
void SceneUI::Awake() {
  m_trans = engine::Handle<engine::Object>(object());
  m_canvas = engine::Handle<engine::Object>(object()->FindChild("Canvas"));
  const std::string folder = engine::Application::persistentDataPath();
  // With no persistent folder outpath stays empty. Trimming is then skipped and WriteLog leaves
  // its lines queued, up to kWriteQueueLimit.
  outpath = folder.empty() ? std::string() : folder + "/" + kLogFile;
  TrimLogFile();
  // The listener captures a handle instead of `this`, so a message that arrives once the object is
  // gone is ignored and does not reach a dead pointer.
  m_logListener = engine::Log::AddListener(
      [self = engine::Handle<SceneUI>(this)](std::string_view message, std::string_view stack, engine::LogType type) {
        if (SceneUI* ui = self.get()) ui->HandleLog(message, stack, type);
      });
  engine::LiveInstance<SceneUI>::Set(this);
  // This canvas is the battle's HUD: the toolkit's would count each kill again.
  GUIManager::Hold(UINames::BATTLE_UI, true);
  m_subscriptions += R::Subscribe(EventName::POPFAILBOARD, EventOwner(this), MethodTag("PopFailBoard"),
                                  [this] { PopFailBoard(); });
  BuildWidgets();
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) BuildEndless();
  // Both buttons share one handler, because the panel is toggled and not explicitly opened or
  // closed. A button missing from the canvas is skipped.
  for (const char* name : {"pauseButton", "resumeGame"}) {
    engine::Object* o = object()->FindDescendant(name);
    if (auto* button = o ? o->GetComponent<engine::canvas::Button>() : nullptr) button->AddListener(this, &SceneUI::OpenPausePanel);
  }
}

void SceneUI::OpenPausePanel() {
  engine::Object* panel = object()->FindDescendant("pausePanel");
  if (auto* toggler = panel ? panel->GetComponent<ActiveStateToggler>() : nullptr) toggler->ToggleActive();
}

void SceneUI::OnDestroy() {
  // Without a current engine context there is no log, live slot or GUI manager left to unhook
  // from.
  if (!engine::Context::HasCurrent()) return;
  // The listener goes before the last WriteLog, so a warning raised by that write is not queued on
  // an object that is being destroyed.
  engine::Log::RemoveListener(m_logListener);
  m_logListener = 0;
  // The battle's last lines, which the next frame would have written.
  WriteLog();
  // The hold taken in Awake is released only if this object was cleared as the live SceneUI;
  // otherwise the hold is left as it is.
  if (engine::LiveInstance<SceneUI>::Clear(this)) {
    GUIManager::Hold(UINames::BATTLE_UI, false);
  }
  m_subscriptions.Clear();
  m_endless = false;
}

// ---- the endless score --------------------------------------------------------------------

std::int32_t SceneUI::StartScore(int endlessLevel) {
  const config::CSVReader& table = config::ConfigManager::GetCsvData("endless_point");
  const int last = table.num() > 0 ? table.getInt(table.num() - 1, "endless_level") : 0;
  // Rounds down to a multiple of ten and caps at the table's last row: level 37 gives row 30, and
  // with a last row of 50, level 87 gives 80 and then 50. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  const int row = std::clamp(endlessLevel / 10 * 10, 0, std::max(0, last));
  return std::max(0, table.getIntById(std::to_string(row), "level_point"));
}

// Boss wins over headshot, so a boss killed by a headshot shows the boss text. Points are cut, not
// rounded: 12.9 shows as 12, the same amount ScoreShow adds to the total.
std::string SceneUI::ScoreText(bool boss, int head, float score) {
  const std::string points = std::to_string(static_cast<long long>(std::trunc(score)));
  if (boss) return "Kill BOSS Score +" + points;
  if (head == 1) return "Headshot Score +" + points;
  return "Continuous Kill Score +" + points;
}

// The spawner's level id is preferred; the global endless count stands in when the scene has no
// spawner.
std::string SceneUI::CurrentEndlessLevel() const {
  EnemyBornManager* spawner = EnemyBornManager::instance();
  return spawner ? spawner->GetLevelId() : std::to_string(GlobalData::Instance().InfiniteLevelCount);
}

void SceneUI::BuildEndless() {
  engine::Object* canvas = Canvas();
  auto make = [canvas](const char* path, glm::vec2 at) {
    // A template that does not exist yields null, and every use below checks for it, so a missing
    // display does not stop the endless mode from starting.
    engine::Object* o = engine::Resources::Exists(path) ? engine::Resources::Instantiate(path, canvas) : nullptr;
    if (o) Place(o, at.y);
    // Set after Place, which has just forced x to 0. Without this line ScoreDes would lose its x
    // of 317.
    if (auto* rect = o ? o->GetComponent<engine::canvas::RectTransform>() : nullptr) rect->anchoredPosition = at;
    return o;
  };
  make("battleui/endlessui/ScoreDes", {317, -88});
  // Hidden until ShowNewLevel turns it on for kBannerTime.
  if (engine::Object* banner = make("battleui/endlessui/nextLevelBegin", {0, 100})) banner->SetActive(false);
  if (engine::Object* wave = make("battleui/endlessui/waveDes", {0, -76}))
    if (auto* t = wave->GetComponentInChildren<engine::canvas::Text>(true)) t->text = "1";
  if (engine::Object* drops = object()->FindDescendant("DropBg")) Place(drops, -26);
  m_endless = true;
  m_subscriptions +=
      R::Subscribe(EventName::SCORE_SHOW, EventOwner(this), MethodTag("ScoreShow"),
                   [this](engine::Handle<EnemyModel> e, int head, float score) { ScoreShow(e, head, score); });
  m_subscriptions += R::Subscribe(EventName::NEWLEVEL, EventOwner(this), MethodTag("ShowNewLevel"),
                                  [this] { ShowNewLevel(); });
  // atoi gives 0 for an id that does not start with a number, which leads to the row for level 0.
  m_score = StartScore(std::atoi(CurrentEndlessLevel().c_str()));
  ShowScore();
  // Announces the starting total once. Later gains are added in ScoreShow, which does not send
  // this event.
  R::Send(EventName::SETSCORE, static_cast<int>(m_score));
}

void SceneUI::ShowScore() {
  engine::Object* des = object()->FindDescendant("ScoreDes");
  if (auto* t = des ? des->GetComponentInChildren<engine::canvas::Text>(true) : nullptr) t->text = std::to_string(m_score);
}

void SceneUI::ScoreShow(engine::Handle<EnemyModel> enemy, int head, float score) {
  // The enemy may already be gone when the event arrives. The model is then null and the kill is
  // worded as a non-boss one, but its score still counts.
  const EnemyModel* model = enemy.get();
  engine::Object* tip = engine::Object::Create("scoreTip", Canvas());
  tip->AddComponent<engine::canvas::RectTransform>();
  auto* text = tip->AddComponent<engine::canvas::Text>();
  text->text = ScoreText(model && model->IsBoss(), head, score);
  engine::tween::LocalMoveY(tip->transform(), 100, static_cast<float>(kScoreTextTime));
  engine::tween::Fade(*text, 0, static_cast<float>(kScoreTextTime));
  // The timer holds a handle because the tip can be destroyed with its canvas before the time is
  // up. The delay equals the length of the move and the fade, so the tip goes when it has become
  // invisible.
  engine::Handle<engine::Object> h(tip);
  TimerUtil::In(kScoreTextTime, TimerUtil::Callback(EventOwner(this), "RemoveScoreTip", [h] {
                  if (engine::Object* o = h.get()) engine::Object::Destroy(o);
                }));
  // Each kill is truncated before it is added, so the total matches the tips shown: two kills of
  // 1.6 add 1 + 1 = 2, not 3.
  m_score += static_cast<std::int32_t>(std::trunc(score));
  ShowScore();
}

void SceneUI::ShowNewLevel() {
  const std::string wave = CurrentEndlessLevel();
  if (engine::Object* des = object()->FindDescendant("waveDes"))
    if (auto* t = des->GetComponentInChildren<engine::canvas::Text>(true)) t->text = wave;
  engine::Object* banner = nullptr;
  // Looks at direct children of the canvas, which is where BuildEndless puts the banner. The wave
  // number above is updated even when there is no banner.
  for (engine::Object* child : Canvas()->children())
    if (child->name() == "nextLevelBegin") banner = child;
  if (!banner) return;
  banner->SetActive(true);
  if (auto* t = banner->GetComponentInChildren<engine::canvas::Text>(true)) t->text = "Wave " + wave;
  engine::Handle<engine::Object> h(banner);
  TimerUtil::In(kBannerTime, TimerUtil::Callback(EventOwner(this), "HideNewLevel", [h] {
                  if (engine::Object* o = h.get()) o->SetActive(false);
                }));
}

// Falls back to this object when there is no "Canvas" child or it has been destroyed, so callers
// use the result without a null check.
engine::Object* SceneUI::Canvas() const {
  engine::Object* c = m_canvas.get();
  return c ? c : object();
}

void SceneUI::BuildWidgets() {
  // The alert widgets of the battle canvas, from their templates.
  engine::Object* canvas = Canvas();
  auto make = [canvas](const char* path, float y) {
    engine::Object* o = engine::Resources::Exists(path) ? engine::Resources::Instantiate(path, canvas) : nullptr;
    Place(o, y);
    return o;
  };
  make("battleui/hitHead", -200);
  make("battleui/hitDead", -200);
  make("battleui/waring", 208);
  // The boss display starts hidden. Its name, like that of ZombieAttack below, is set explicitly
  // so that a lookup by name does not depend on what the template is called.
  if (engine::Object* boss = make("battleui/BossUI", 0)) {
    boss->SetName("BossUI");
    boss->SetActive(false);
  }
  if (engine::Object* zombie = make("battleui/ZombieAttack", 0)) zombie->SetName("ZombieAttack");
}

void SceneUI::PopFailBoard() {
  // One fail board per battle.
  if (m_go.get()) return;
  engine::Object* board = engine::Resources::Instantiate(kFailBoard, Canvas());
  // m_go is still empty here, so a failed instantiation does not use up the battle's one board and
  // a later event can try again.
  if (!board) return;
  m_go = engine::Handle<engine::Object>(board);
  board->transform().SetLocalPosition({0, 0, -1000});
  board->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  board->transform().SetLocalScale(glm::vec3(1));
  if (auto* rect = board->GetComponent<engine::canvas::RectTransform>()) {
    const auto* parent = Canvas()->GetComponent<engine::canvas::RectTransform>();
    rect->anchoredPosition = {0, 0};
    // Takes the canvas's own size so that the board covers it. Without a parent rect the
    // template's size stays.
    if (parent) rect->sizeDelta = parent->sizeDelta;
  }
  if (auto* hud = engine::Service<combat::BattleHud>()) hud->HideEventMask(false, BattleUIManager::E_commom);
}

void SceneUI::ShowSuccessBoard() {
  // The holder must be findable by name in the scene; what gets switched on is its child image,
  // not the holder itself.
  engine::Object* result = engine::Object::FindByName("resultSucess");
  if (engine::Object* board = result ? result->FindChild("resultSucessImage") : nullptr) board->SetActive(true);
}

void SceneUI::ShowReviveBoard() {
  if (m_reborn.get()) return;
  engine::Object* holder = engine::Resources::Instantiate(kReviveBoard, Canvas());
  if (!holder) return;
  // Stored only after a successful instantiation. While this board exists further calls do
  // nothing; once it is destroyed the handle is empty and a new one can be shown.
  m_reborn = engine::Handle<engine::Object>(holder);
}

void SceneUI::HandleLog(std::string_view message, std::string_view stack, engine::LogType type) {
  // One line each: a text that ends its own line gets no second break.
  for (std::string_view* text : {&message, &stack})
    if (!text->empty() && text->back() == '\n') text->remove_suffix(1);
  // When the file cannot be written the queue would grow without end, so at the limit the oldest
  // line makes room and is counted. WriteLog reports that count in the file.
  if (mWriteTxt.size() >= kWriteQueueLimit) {
    mWriteTxt.erase(mWriteTxt.begin());
    ++m_droppedLines;
  }
  // Messages of every type go to the file, but without their stack. Errors continue below and show
  // both message and stack on screen.
  mWriteTxt.emplace_back(message);
  // The engine logs exceptions caught in the frame loop as errors.
  if (type != engine::LogType::Error) return;
  auto show = [this](std::string_view line) {
    // Drops the oldest line once kScreenLines are held, so the new one brings the deque back to
    // that number and not past it.
    if (mLines.size() > kScreenLines - 1) mLines.pop_front();
    mLines.emplace_back(line);
  };
  show(message);
  if (!stack.empty()) show(stack);  // the engine's own lines carry none
  m_linesChanged = true;
}

// Returns true when nothing is left to write. On false the unwritten text stays queued, and Update
// tries again next frame.
bool SceneUI::WriteLog() {
  if (mWriteTxt.empty() && m_droppedLines == 0) return true;
  if (outpath.empty()) return false;
  if (m_droppedLines > 0) {
    // The notice goes to the front because the lost lines were older than those still queued. From
    // here on it is an ordinary queued line, so the counter can restart.
    mWriteTxt.insert(mWriteTxt.begin(), "(" + std::to_string(m_droppedLines) + " log lines lost: " + kLogFile +
                                            " could not be written)");
    m_droppedLines = 0;
  }
  std::string text;
  for (const std::string& line : mWriteTxt) (text += line) += '\n';
  // The append may be partial. With "ab" and "cdef" queued the text is "ab\ncdef\n", 8 bytes. If 5
  // are written, the first line takes 3 and leaves the queue; the remaining 2 do not cover the
  // second line's 5.
  size_t written = engine::AppendFile(outpath, text);
  // What was written leaves the queue; a line cut short keeps its rest.
  size_t whole = 0;
  while (whole < mWriteTxt.size() && written >= mWriteTxt[whole].size() + 1) written -= mWriteTxt[whole++].size() + 1;
  mWriteTxt.erase(mWriteTxt.begin(), mWriteTxt.begin() + static_cast<std::ptrdiff_t>(whole));
  // In that example "cd" is removed and "ef" waits, so the next append completes the line in the
  // file. If just the line break was missing, an empty string remains and the next write adds the
  // break alone.
  if (!mWriteTxt.empty() && written > 0) mWriteTxt.front().erase(0, written);
  if (mWriteTxt.empty()) {
    m_writeFailing = false;
    return true;
  }
  // Warns once per run of failures; a complete write resets the flag. The warning itself passes
  // through the log listener into this queue, so warning each frame would push out the lines that
  // are waiting.
  if (!m_writeFailing) {
    m_writeFailing = true;
    engine::Log::Warning(std::string("cannot append to ") + outpath + "; its lines wait for the next frame");
  }
  return false;
}

// Called once from Awake, so the file can grow past kLogFileLimit during a battle and is cut back
// when the next one starts.
void SceneUI::TrimLogFile() const {
  if (outpath.empty()) return;
  const std::optional<std::string> text = engine::ReadFile(outpath);
  if (!text || text->size() <= kLogFileLimit) return;
  // Keeps roughly the newest half of the limit, so that trimming is not due again after a few more
  // lines.
  size_t from = text->size() - kLogFileLimit / 2;
  // Starting one character earlier keeps a line that begins exactly at the cut. With a limit of
  // 100 and 130 bytes the cut is at 80: a break at 79 keeps everything from 80, while one at 90
  // keeps from 91. With no break at all nothing is kept.
  const size_t lineStart = text->find('\n', from - 1);
  from = lineStart == std::string::npos ? text->size() : lineStart + 1;
  engine::WriteFileAtomic(outpath, std::string_view(*text).substr(from));
}

void SceneUI::DrawLines() {
  if (!m_linesChanged) return;
  m_linesChanged = false;
  engine::Object* panel = object()->FindChild("logLines");
  if (!panel) {
    panel = engine::Object::Create("logLines", object());
    panel->AddComponent<engine::canvas::RectTransform>();
  }
  // A copy of the list, so destroying the labels cannot disturb the loop that walks over them.
  const std::vector<engine::Object*> old = panel->children();
  for (engine::Object* label : old) engine::Object::Destroy(label);
  float y = 0;
  for (const std::string& line : mLines) {
    engine::Object* label = engine::Object::Create("logLine", panel);
    label->AddComponent<engine::canvas::RectTransform>()->anchoredPosition = {0, y};
    auto* text = label->AddComponent<engine::canvas::Text>();
    text->text = line;
    text->color = {1, 0, 0, 1};
    // Rows go downwards from 0 in the order of mLines, so the oldest line stands on top.
    y -= kLogLineHeight;
  }
}

void SceneUI::Update() {
  WriteLog();
  DrawLines();
}

// ---- SceneUIManager -------------------------------------------------------------------------

std::vector<std::string> SceneUIManager::ControlsOfLevel(int level) {
  // Entries are paths for Object::Find, which is why the items are reached through itemManager.
  // Levels without a case have no controls of their own to lock.
  switch (level) {
    case 1: return {"joystick", "addBulletButton", "fireButton", "crouchButton"};
    case 2: return {"leftDirection", "rightDirection"};
    case 3: return {"itemManager/item_2"};
    case 6: return {"wp_change"};
    case 7: return {"itemManager/item_1"};
    case 8: return {"addHpButton"};
    default: return {};
  }
}

void SceneUIManager::Enable(const std::string& child, bool enabled) {
  engine::Object* root = Controls();
  // The path is resolved from the controls object, or from this script's own object when the scene
  // has none.
  engine::Object* o = (root ? root : object())->Find(child);
  if (!o) return;
  for (auto& c : o->components())
    if (auto* widget = dynamic_cast<BattleWidget*>(c.get())) widget->SetButtonStatus(enabled);
}

void SceneUIManager::Update() {
  // After the first frame's start of the controls, which apply their own looks.
  if (m_applied) return;
  // Set before the guide check, so the decision is taken once per instance, even if the switch
  // changes later.
  m_applied = true;
  // Only the older tutorial unlocks the controls again, so without it
  // nothing is locked (a first battle could not be played).
  if (!config::FunctionSwitch::Instance().m_isGuide) return;
  SaveManager& save = SaveManager::Instance();
  for (int level : {1, 2, 3, 6, 7, 8}) {
    // A level's controls are locked while its saved status is 1 or less. With status 2 for level 1
    // and 1 for level 2, the joystick and fire button stay usable and the two direction buttons
    // are disabled.
    if (save.loadLevelStatusForLevel(level) > 1) continue;
    for (const std::string& child : ControlsOfLevel(level)) Enable(child, false);
  }
}

void SceneUIManager::unLockUIButton(std::int32_t finishConditions) {
  // These codes are separate from those of LevelLockManager::unLockUIButton: the joystick is 6
  // here and 1 there.
  switch (finishConditions) {
    case 6: Enable("joystick", true); break;
    case 7: Enable("fireButton", true); break;
    case 8: Enable("crouchButton", true); break;
    case 9: Enable("addBulletButton", true); break;
    default: break;
  }
}

// ---- LevelLockManager ---------------------------------------------------------------------

LevelLockManager& LevelLockManager::Instance() { return engine::Slot<LevelLockManager>(); }

bool LevelLockManager::GetInterfaceIsLock(std::int32_t interfaceType) const {
  return meta::GuideStepLock([] {
           // A guide running in the scene knows the current step; without one the saved step is
           // used.
           const battle::GuideManager* guide = battle::GuideManager::Live();
           return guide ? guide->GetCurrentID() : SaveManager::Instance().loadGuide(1);
         })
      .GetInterfaceIsLock(interfaceType);
}

namespace {
// Unlike SceneUIManager::Enable, this takes a bare name and searches all descendants, and it does
// nothing when there is no controls object.
void EnableControl(const char* name, bool enabled) {
  engine::Object* root = Controls();
  engine::Object* o = root ? root->FindDescendant(name) : nullptr;
  if (!o) return;
  for (auto& c : o->components())
    if (auto* widget = dynamic_cast<BattleWidget*>(c.get())) widget->SetButtonStatus(enabled);
}

void RemoveShade(const char* board) {
  engine::Object* b = engine::Object::FindByName(board);
  if (engine::Object* shade = b ? b->FindChild("greyShader") : nullptr) shade->SetActive(false);
}

// An item button faded in or out, its input with it.
void ShowItemButton(const char* name, bool show) {
  engine::Object* root = Controls();
  engine::Object* o = root ? root->FindDescendant(name) : nullptr;
  if (!o) return;
  const float alpha = show ? 1.0f : 0.0f;
  // The object stays active and is hidden by alpha alone, so the buttons and the widget flag below
  // must be switched too, or an invisible button would still take input.
  for (auto* image : o->GetComponentsInChildren<engine::canvas::Image>(true)) image->color.w = alpha;
  for (auto* text : o->GetComponentsInChildren<engine::canvas::Text>(true)) text->color.w = alpha;
  for (auto* button : o->GetComponentsInChildren<engine::canvas::Button>(true)) button->interactable = show;
  for (auto& c : o->components())
    if (auto* widget = dynamic_cast<BattleWidget*>(c.get())) widget->m_isShowButton = show;
}
}  // namespace

void LevelLockManager::unLockUIButton(std::int32_t startUI) {
  // Codes without a case, such as 11 and 15, are ignored.
  switch (startUI) {
    case 1: EnableControl("joystick", true); break;
    case 2: EnableControl("fireButton", true); break;
    case 3: EnableControl("crouchButton", true); break;
    case 4: EnableControl("addBulletButton", true); break;
    case 5: EnableControl("rightDirection", true); break;
    case 6: EnableControl("leftDirection", true); break;
    case 7: RemoveShade("itemChooseBoard_4"); break;
    case 8: EnableControl("item_2", true); break;
    case 9: EnableControl("addHpButton", true); break;
    case 10: EnableControl("item_1", true); break;
    case 12: RemoveShade("itemChooseBoard_2"); break;
    case 13: RemoveShade("itemChooseBoard_3"); break;
    case 14: RemoveShade("itemChooseBoard_1"); break;
    case 16:
      ItemManager::instance().AddItem(901, 1);
      // Sent after the item is added, so listeners that read the count see the new one.
      R::Send(EventName::PLAYSKILLUPDATE);
      break;
    case 17: {
      engine::Object* root = Controls();
      auto* special = root ? root->GetComponentInChildren<SpecialBulletButtonPress>(true) : nullptr;
      // One round is granted only if the button has special ammo; the button is shown in either
      // case.
      if (special && special->HasSpecialAmmo()) ItemManager::instance().AddItem(special->m_item.item_ID, 1);
      setReloadSpecialBullet(true);
      break;
    }
    default: break;
  }
}

void LevelLockManager::setReloadSpecialBullet(bool show) { ShowItemButton("ReloadSpecialBullet", show); }
void LevelLockManager::setMedikitButton(bool show) { ShowItemButton("addHpButton", show); }
void LevelLockManager::setBazookaButton(bool show) { ShowItemButton("item_1", show); }

// ---- RsetScene ------------------------------------------------------------------------------

std::int32_t RsetScene::RetryEnergy() {
  // Endless battles are free to retry; the level table is not consulted for them.
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) return 0;
  const std::int32_t energy =
      config::ConfigManager::GetCsvData("level").getIntById(std::to_string(GlobalData::levelNum()), "energy");
  // A negative table value counts as free, so a retry cannot hand out energy.
  return energy < 0 ? 0 : energy;
}

void RsetScene::Awake() {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->AddListener(this, &RsetScene::Choose);
}

void RsetScene::Choose() {
  // Any choice other than the three named ones, including an empty one, leads to the adventure
  // menu.
  if (choice == "retry") Retry();
  else if (choice == "weapon") GoMenu(MenuKind::WeaponUpgrade);
  else if (choice == "success") SuccessReturn();
  else GoMenu(MenuKind::Adventure);
}

void RsetScene::Start() {
  engine::Object* label = object()->FindDescendant("energyCost");
  auto* text = label ? label->GetComponent<engine::canvas::Text>() : nullptr;
  if (!text) return;
  const std::int32_t cost = RetryEnergy();
  // A free retry hides the label, so the "-0" set below does not show.
  label->SetActive(cost > 0);
  text->text = "-" + std::to_string(cost);
}

bool RsetScene::Retry() {
  GameStatistics::ResetData();
  const std::int32_t cost = RetryEnergy();
  // A cost of 0 skips the energy manager altogether. On a refusal the method returns before the
  // scene load and the resume, so the player stays in the current scene with its pause state
  // unchanged.
  if (cost > 0 && !EnergyMgr::Instance().UseEnergy(cost)) {
    EnergyMgr::Instance().ShowBuyBoard("Insufficient motivation");
    return false;
  }
  engine::SceneManager::LoadScene(kLoadingScene);
  PauseGameManager::Instance().ResumeGame();
  return true;
}

void RsetScene::GoMenu(MenuKind kind) {
  GameStatistics::ResetData();
  GlobalData& g = GlobalData::Instance();
  // The globals carry the destination across the scene change, so they are set before the load.
  // Both exit flags are written each time, which clears the one left by an earlier exit:
  // WeaponUpgrade gives false and true, Adventure true and false.
  g.m_nextScene = kMenuScene;
  g.m_isExitFormBattle = kind == MenuKind::Adventure;
  g.m_exitToWeapon = kind == MenuKind::WeaponUpgrade;
  engine::SceneManager::LoadScene(kLoadingScene);
  PauseGameManager::Instance().ResumeGame();
}

void RsetScene::SuccessReturn() {
  R::Send(EventText::GUIDE_FINISH, 56);
  battle::GuideManager& g = battle::GuideManager::Instance();
  // -1 means there is no next step, and the guide's id then stays as it is. This comes before
  // GoMenu, which starts leaving the scene.
  if (const std::int32_t next = g.GetNextLevelCurrentID(); next != -1) g.SetCurrentID(next);
  GoMenu(MenuKind::Adventure);
}

// ---- PauseMissionManager --------------------------------------------------------------------

void PauseMissionManager::Reflect(engine::Fields& f) {
  // Only the two sprites are reflected; the title, award images and texts are looked up by name in
  // Awake.
  f.Field("m_sucessImage", m_sucessImage);
  f.Field("m_failImage", m_failImage);
}

std::string PauseMissionManager::WaveTitle(int infiniteLevelCount) {
  // The count starts at zero: 0 gives "The 1 Wave".
  return "Infinite Mode - The " + std::to_string(infiniteLevelCount + 1) + " Wave";
}

void PauseMissionManager::Awake() {
  // The title is a sibling of this object, so it is sought under the parent.
  engine::Object* parent = object()->parent();
  engine::Object* title = parent ? parent->FindChild("title") : nullptr;
  m_title = engine::Handle<engine::canvas::Text>(title ? title->GetComponent<engine::canvas::Text>() : nullptr);
  const EN_MODETYPE mode = GlobalData::CurModeType();
  if (mode == EN_MODETYPE::E_Infinite) {
    // Endless mode has no three objectives, so their rows are hidden and no level data is read.
    for (const char* name : {"award_1", "award_2", "award_3"})
      if (engine::Object* o = object()->FindChild(name)) o->SetActive(false);
    return;
  }
  if (mode != EN_MODETYPE::E_Adventure) return;
  // Pointers to the member handles let one loop fill all three; index 0 is "award_1". A missing
  // child leaves an empty handle, which showMission skips.
  const std::array<engine::Handle<engine::canvas::Image>*, 3> images{&m_awardOne, &m_awardTwo, &m_awardThree};
  const std::array<engine::Handle<engine::canvas::Text>*, 3> texts{&m_awardTextOne, &m_awardTextTwo, &m_awardTextThree};
  for (size_t i = 0; i < 3; ++i) {
    engine::Object* award = object()->FindChild("award_" + std::to_string(i + 1));
    engine::Object* text = award ? award->FindChild("awardText") : nullptr;
    *images[i] = engine::Handle<engine::canvas::Image>(award ? award->GetComponent<engine::canvas::Image>() : nullptr);
    *texts[i] = engine::Handle<engine::canvas::Text>(text ? text->GetComponent<engine::canvas::Text>() : nullptr);
  }
  const config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  const std::string row = std::to_string(GlobalData::levelNum());
  m_awardOneType = level.getIntById(row, "obj_1_type");
  m_awardTwoType = level.getIntById(row, "obj_2_type");
  m_awardThreeType = level.getIntById(row, "obj_3_type");
  m_awardOneValue = level.getFloatById(row, "obj_1_param");
  m_awardTwoValue = level.getFloatById(row, "obj_2_param");
  m_awardThreeValue = level.getFloatById(row, "obj_3_param");
  if (auto* t = m_title.get()) t->text = level.getById(row, "name").value_or("-1");
}

// Runs each time the panel is enabled, so the wave number and the objective marks reflect the
// battle at that moment and not at its start.
void PauseMissionManager::OnEnable() {
  const EN_MODETYPE mode = GlobalData::CurModeType();
  if (mode == EN_MODETYPE::E_Infinite) {
    if (auto* t = m_title.get()) t->text = WaveTitle(GlobalData::Instance().InfiniteLevelCount);
  } else if (mode == EN_MODETYPE::E_Adventure) {
    showMission();
  }
}

void PauseMissionManager::showMission() {
  const std::array<engine::canvas::Image*, 3> images{m_awardOne.get(), m_awardTwo.get(), m_awardThree.get()};
  const std::array<engine::canvas::Text*, 3> texts{m_awardTextOne.get(), m_awardTextTwo.get(), m_awardTextThree.get()};
  const std::array<std::int32_t, 3> types{m_awardOneType, m_awardTwoType, m_awardThreeType};
  const std::array<float, 3> values{m_awardOneValue, m_awardTwoValue, m_awardThreeValue};
  for (size_t i = 0; i < 3; ++i) {
    // The objective is tested against its type and parameter read in Awake, and the matching
    // sprite is chosen. Its text is asked for by a number counted from 1, hence the index plus
    // one.
    if (images[i]) images[i]->sprite = MissionInfo::isFinishMission(types[i], values[i]) ? m_sucessImage : m_failImage;
    if (texts[i]) texts[i]->text = MissionInfo::GetMissionInfo(GlobalData::levelNum(), static_cast<std::int32_t>(i) + 1);
  }
}
