/*
 * Runs the tutorial from the rows of the "guide" table, one row per step. GuideStart and
 * GuideFinish receive condition codes as events: the first shows the current row if it waits for
 * that code, the second ends it, pays its reward and moves on through GuideNext. GuideManager
 * keeps the current row and the pause; GuideEffectManager lays the row out on its object and puts
 * borrowed things back in RestoreButton. Level3SkillGuid is a separate lesson with its own canvas
 * and pause, driven by two other events.
 */
#include "battle/older_guide.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "battle/battle_canvas.h"
#include "battle/canvas_items.h"
#include "combat/camera/camera_effects.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/anim/animator.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "meta/buy_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace battle {

namespace {

using R = GlobalEventRegistry;

struct GuideDebug {
  bool on = false;
};

config::CSVReader& Table() { return config::ConfigManager::GetCsvData("guide"); }

// The whole text must be a number: "12" gives 12, while "12a", " 12" and the empty text give
// nothing.
std::optional<std::int32_t> AsInt(const std::string& text) {
  std::int32_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The rows' ids in table order.
std::vector<std::int32_t> RowIds() {
  std::vector<std::int32_t> ids;
  const config::CSVReader& t = Table();
  // i is the position in the table, not the id; a row whose ID is no whole number is left out of
  // all the searches below.
  for (int i = 0; i < t.num(); ++i)
    if (auto id = AsInt(t.get(i, "ID").value_or(""))) ids.push_back(*id);
  return ids;
}

}  // namespace

// ---- GuideManager ----------------------------------------------------------------

GuideManager& GuideManager::Instance() {
  engine::Context& context = engine::Context::Current();
  if (GuideManager* live = context.Find<GuideManager>()) return *live;
  // The manager is placed in the context before InitData runs, so an Instance() call made from
  // inside it finds this object.
  GuideManager& made = context.Emplace<GuideManager>();
  made.InitData();
  return made;
}

// Unlike Instance, this never creates the manager, so it can be asked when there may be no context
// at all.
GuideManager* GuideManager::Live() {
  return engine::Context::HasCurrent() ? engine::Context::Current().Find<GuideManager>() : nullptr;
}

GuideManager::~GuideManager() = default;

bool GuideManager::is_guide_debug() {
  if constexpr (!kDevelopmentBuild) return false;
  // Looks the flag up without creating it; an absent one counts as off.
  const GuideDebug* d = engine::Context::HasCurrent() ? engine::Context::Current().Find<GuideDebug>() : nullptr;
  return d && d->on;
}

void GuideManager::SetGuideDebug(bool on) {
  if constexpr (kDevelopmentBuild) engine::Slot<GuideDebug>().on = on;
}

// A missing cell reads "-1", the same mark the callers test for as "no value".
std::string GuideManager::Cell(std::int32_t id, const char* column) const {
  return Table().getById(std::to_string(id), column).value_or("-1");
}
std::int32_t GuideManager::IntCell(std::int32_t id, const char* column) const {
  return Table().getIntById(std::to_string(id), column);
}

// Combat code reads the step from the services, so each change of m_guideStep has to be followed
// by this call, as InitData and SetCurrentID do.
void GuideManager::Publish() { combat::Services::Instance().guideStep = m_guideStep; }

void GuideManager::InitData() {
  // With the switch off no step is loaded and no event is subscribed, so the guide never starts by
  // itself.
  if (!config::FunctionSwitch::Instance().m_isGuide) return;
  SaveManager& save = SaveManager::Instance();
  if (is_guide_debug()) save.saveGuide(1, kDebugStep);
  m_guideStep = save.loadGuide(1);
  m_guideOrder = IntCell(m_guideStep, "guide_order");
  Publish();
  // A repeated call reloads the step but must not subscribe again, or each event would be handled
  // twice.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += R::Subscribe(EventText::GUIDE_START, EventOwner(this), MethodTag("GuideStart"),
                                  [this](int k) { GuideStart(k); });
  m_subscriptions += R::Subscribe(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("GuideFinish"),
                                  [this](int k) { GuideFinish(k); });
}

void GuideManager::SetCurrentID(std::int32_t id) {
  m_guideStep = id;
  m_guideOrder = IntCell(id, "guide_order");
  Publish();
}

bool GuideManager::isShowActivity() const {
  return !(config::FunctionSwitch::Instance().m_isGuide && (m_guideStep == 1 || m_guideStep == 2));
}

bool GuideManager::getIsLevel() const { return IntCell(m_guideStep, m_id_level) == GlobalData::levelNum(); }

std::int32_t GuideManager::GetCurrentIDByLevel() const {
  for (std::int32_t id : RowIds())
    if (IntCell(id, m_id_level) == GlobalData::levelNum()) return id;
  return -1;
}

// Looks for exactly the next order: from order 4 only a row with 5 will do, and a gap in the
// numbers gives -1.
std::int32_t GuideManager::GetNextOrderCurrentID() const {
  for (std::int32_t id : RowIds())
    if (IntCell(id, "guide_order") == m_guideOrder + 1) return id;
  return -1;
}

std::int32_t GuideManager::GetCurrentOrderCurrentID() const {
  for (std::int32_t id : RowIds())
    if (IntCell(id, "guide_order") == m_guideOrder) return id;
  return -1;
}

// Both tests are needed: the id must lie behind the current step and the level must differ from
// that step's level. The first such row in table order wins.
std::int32_t GuideManager::GetNextLevelCurrentID() const {
  const std::int32_t level = IntCell(m_guideStep, m_id_level);
  for (std::int32_t id : RowIds())
    if (id > m_guideStep && IntCell(id, m_id_level) != level) return id;
  return -1;
}

std::int32_t GuideManager::getCurrentLevelItemID() const {
  for (std::int32_t id : RowIds())
    if (IntCell(id, m_id_level) == GlobalData::levelNum()) return IntCell(id, "goods_ID");
  return -1;
}

// Runs through to the end so that the last row of the level wins: with goods 3, 5 and 7 it returns
// 7, where getCurrentLevelItemID returns 3.
std::int32_t GuideManager::getLastItemID() const {
  std::int32_t found = -1;
  for (std::int32_t id : RowIds())
    if (IntCell(id, m_id_level) == GlobalData::levelNum()) found = IntCell(id, "goods_ID");
  return found;
}

// Drops back to the saved row; steps taken since then within the same guide_order are not in the
// save and are shown again.
void GuideManager::returnGuide() { SetCurrentID(SaveManager::Instance().loadGuide(1)); }

// Kinds 4 and 5 are asked of BuyManager at each call; the others come from the stored flags.
bool GuideManager::GetGuideModeStatus(std::int32_t kind) {
  switch (kind) {
    case 4: return BuyManager::GetInstance().IsHavedByKindId(static_cast<EN_KindType>(9));
    case 5: return BuyManager::GetInstance().IsHavedByKindId(static_cast<EN_KindType>(14));
    default: return GuideModeFlags::GetGuideModeStatus(kind);
  }
}

bool GuideManager::isForGuideLevel() const {
  const std::vector<std::int32_t>& states = SaveManager::Instance().loadLevelStatus();
  std::int32_t highest = 0;
  // Finds the number of the last level among the first 30 whose state is not 0: states 2, 2, 1, 0
  // give 3.
  for (size_t i = 0; i < std::min<size_t>(30, states.size()); ++i)
    if (states[i] != 0) highest = static_cast<std::int32_t>(i) + 1;
  if (highest == 0) LogSystem::Logger::LogError("关卡存档错误");
  const std::int32_t levelOut = IntCell(m_guideStep, "level_out");
  // A cell of -1 lifts its condition. With highest 3, a level_out of 4 holds the row back and a
  // level_out of 3 lets it through.
  if (levelOut != -1 && highest < levelOut) return false;
  const std::int32_t level = IntCell(m_guideStep, m_id_level);
  if (level != -1 && GlobalData::levelNum() < level) return false;
  return true;
}

// More than a question: when the row belongs to a group, a match makes the matching row the
// current one. Rows from guide_step 2 on, or without a group, are only compared with the code.
bool GuideManager::GetIsShowGuide(std::int32_t kind) {
  const std::string together = Cell(m_guideStep, "together");
  if (IntCell(m_guideStep, "guide_step") < 2 && together != "-1" && !together.empty()) {
    std::vector<std::int32_t> orders{m_guideOrder};
    // Splits at each bar. For "3|5" the first round takes "3" and moves to 2, the second finds no
    // further bar, takes "5" and moves to 4, past the end. Pieces that are no numbers are dropped.
    for (size_t at = 0; at <= together.size();) {
      const size_t bar = std::min(together.find('|', at), together.size());
      if (auto o = AsInt(together.substr(at, bar - at))) orders.push_back(*o);
      at = bar + 1;
    }
    const std::int32_t level = IntCell(m_guideStep, m_id_level);
    for (std::int32_t id : RowIds()) {
      if (IntCell(id, m_id_level) != level || IntCell(id, "conditions_start") != kind) continue;
      if (std::find(orders.begin(), orders.end(), IntCell(id, "guide_order")) == orders.end()) continue;
      SetCurrentID(id);
      return true;
    }
    // The current row's own order is in the list too, so getting here means that no row of the
    // group waits for this code; the current row is unchanged.
    return false;
  }
  return IntCell(m_guideStep, "conditions_start") == kind;
}

void GuideManager::GuideStart(std::int32_t kind) {
  if (isForGuideLevel()) {
    // A row teaching what the player has already done is passed over.
    static constexpr std::array<std::int32_t, 5> kSkipStatus{2, 1, 3, 4, 5};
    const std::int32_t skip = IntCell(m_guideStep, "skip");
    // The cell counts from 1 into the list, so skip 1 asks status 2, skip 2 asks status 1, and 3
    // to 5 ask their own number. One event passes over at most one order, and the new place is
    // saved at once.
    if (skip >= 1 && skip <= 5 && GetGuideModeStatus(kSkipStatus[static_cast<size_t>(skip - 1)])) {
      const std::int32_t next = GetNextOrderCurrentID();
      if (next != -1) {
        SetCurrentID(next);
        SaveManager::Instance().saveGuide(1, next);
      }
    }
  }
  // The running flag is tested first, because GetIsShowGuide could otherwise move the current row
  // under a step that is still showing.
  if (is_guideing || !GetIsShowGuide(kind)) return;
  // Asked again because the row may have changed above; debug mode ignores the level conditions.
  if (!isForGuideLevel() && !is_guide_debug()) return;
  is_guideing = true;
  const std::int32_t id = m_guideStep;
  if (const std::string music = Cell(id, "musicId"); music != "-1") AudioMusicManager::PlayEffectByID(music);
  if (Cell(id, "god_state") == "1") PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
  LevelLockManager::Instance().unLockUIButton(IntCell(id, "start_UI"));
  GuideEffectManager* effect = Effect();
  // A tutorial object showing this row or a later one is kept.
  if (!effect || effect->m_currentID < id) {
    if (engine::Object* old = m_guideSystem.get()) engine::Object::Destroy(old);
    engine::Object* made = engine::Resources::Instantiate(kGuideSystem);
    m_guideSystem = engine::Handle<engine::Object>(made);
    effect = Effect();
  }
  if (!effect || !effect->showGuide(id)) {
    // A failed showGuide may already have moved a button or blocked touches, so HideGuide takes
    // that back. Clearing the flag lets a later event try again.
    if (is_guideing) HideGuide();
    is_guideing = false;
    return;
  }
  // A step that ends by a tap pauses only when AcceptTouches takes effect; other steps pause right
  // away.
  if (IntCell(id, "conditions_finish") == 1) {
    AcceptTouches(id);
  } else if (IntCell(id, "pause") == 1) {
    PauseForStep();
  }
}

void GuideManager::PauseForStep() {
  // The flag keeps one PauseGame matched by one ResumeGame in HideGuide, however often a step
  // asks.
  if (m_paused) return;
  m_paused = true;
  PauseGameManager::Instance().PauseGame();
}

void GuideManager::AcceptTouches(std::int32_t id) {
  // Taps count only after 0.5 s, so the tap that led here does not end the step.
  TimerUtil::In(kTouchDelay, TimerUtil::Callback(EventOwner(this), "AcceptTouches", [this, id] {
                  GuideEffectManager* effect = Effect();
                  // The step may have ended or changed during the delay; the captured id shows
                  // whether this timer still belongs to the step on show.
                  if (!is_guideing || m_guideStep != id || !effect) return;
                  effect->m_isTouch = true;
                  if (IntCell(id, "pause") == 1) PauseForStep();
                }));
}

GuideEffectManager* GuideManager::Effect() const {
  engine::Object* o = m_guideSystem.get();
  return o ? o->GetComponentInChildren<GuideEffectManager>(true) : nullptr;
}

// The order matters: a highlighted button is a child of the guide object while the step shows, so
// RestoreButton has to hand it back before Destroy would take it along. The pending touch timer is
// cancelled first.
void GuideManager::HideGuide() {
  TimerUtil::CancelAll("AcceptTouches");
  if (GuideEffectManager* effect = Effect()) effect->RestoreButton();
  if (m_paused) {
    m_paused = false;
    PauseGameManager::Instance().ResumeGame();
  }
  if (engine::Object* o = m_guideSystem.get()) engine::Object::Destroy(o);
  m_guideSystem.reset();
}

void GuideManager::GuideFinish(std::int32_t kind) {
  // Only the showing step ends, and only on its own code.
  if (!is_guideing || IntCell(m_guideStep, "conditions_finish") != kind) return;
  // Cleared before GuideNext, which may send the next GUIDE_START; GuideStart refuses while a step
  // is marked as running.
  is_guideing = false;
  const std::int32_t id = m_guideStep;
  if (const std::int32_t weapon = IntCell(id, "wpn_ID"); weapon != -1) R::Send(EventName::SENDGUIDEAWARD, 1, weapon);
  if (const std::int32_t diamonds = IntCell(id, "send_diamond"); diamonds != -1 && diamonds != 0)
    PlayerDataManager::GetInstance().DiamondsChange(diamonds);
  // Has to come before GuideNext, which may already show the next step; hiding afterwards would
  // remove that one.
  HideGuide();
  GuideNext();
  // A guided purchase changes what the item choice shows.
  if (kind == 42 || kind == 43 || kind == 44 || kind == 11)
    if (ItemChooseManager* items = ItemChooseManager::Live()) items->RefreshPrice();
}

// Goes by id, not by order, so the rows of consecutive steps need consecutive ids.
void GuideManager::GuideNext() {
  const std::int32_t next = m_guideStep + 1;
  // Compared before SetCurrentID overwrites m_guideOrder. If steps 7 and 8 share an order and 9
  // has a new one, only moving to 9 is saved, so a reload in between starts the group over.
  if (IntCell(next, "guide_order") != m_guideOrder) SaveManager::Instance().saveGuide(1, next);
  SetCurrentID(next);
  // A row with start condition 1 waits for nothing outside, so its event is sent here.
  if (IntCell(next, "conditions_start") == 1) R::Send(EventText::GUIDE_START, 1);
}

void GuideManager::skipNext() {
  // 50 jumps to row 15 without saving; 1 moves on like a finished step but pays no reward; other
  // values do nothing.
  const std::int32_t skip = IntCell(m_guideStep, "skipNext");
  if (skip == 50) SetCurrentID(15);
  else if (skip == 1) GuideNext();
}

// ---- GuideEffectManager -------------------------------------------------------------

std::string GuideEffectManager::ButtonName(std::int32_t button) {
  // The table's button number is the index, so entries must keep their places: 13 is "item_2". The
  // empty entries, like numbers outside 1 to 51, make showGuide fail for that row.
  static constexpr std::array<const char*, 52> kNames{
      "",          "SceneButton", "level_1",      "battleStart",   "itemBattleButton", "joystickImage",
      "fireButton", "crouchButton", "addBulletButton", "itemChooseBoard_4/buy", "rightDirection",
      "leftDirection", "itemChooseBoard_2/buy", "item_2", "CrouchCrosshair", "level_2", "level_3", "level_4",
      "level_5",   "rightButton", "level_6",      "level_7",       "item_3",           "item_1",
      "wp_change_button_1", "Imagefuc1", "Imagefuc5", "Imagefuc2", "weaponInfoPanel/upgrade", "BackBtn",
      "Icon3",     "",            "BackBtn",      "equip_0",       "upgradeButton",    "BackBtn",
      "resultSucessImage/ok", "resultFailImage/exit", "shopSure", "itemChooseBoard_2/buy",
      "itemChooseBoard_3/buy", "itemChooseBoard_1/buy", "pauseButton", "resumeGame", "difficult",
      "partInfo/buttonGrid/upgradeButton", "aimSwitch", "BigSkill", "ReloadSpecialBullet", "Imagefuc4", "",
      "exitButtonFirst"};
  if (button < 1 || button >= static_cast<std::int32_t>(kNames.size())) return {};
  return kNames[static_cast<size_t>(button)];
}

std::string GuideEffectManager::CameraObjectName(std::int32_t object) {
  switch (object) {
    case 1: return "grenderGuid";
    case 2: return "Pf_Crate01_Guide";
    case 3: return "sniperGuid";
    case 4: return "curerGuid";
    case 5: return "rockerGuid";
    default: return {};
  }
}

namespace {
// The close-up rig of the scene, active or not.
CloseUpManager* FindCloseUp() {
  for (engine::Object* root : engine::World::Get().roots())
    if (auto* closeUp = root->GetComponentInChildren<CloseUpManager>(true)) return closeUp;
  return nullptr;
}

// A button by name, or by "parent/child" path.
engine::Object* FindButton(const std::string& name) {
  // The path form is needed where a child name repeats: several boards have a "buy", and only the
  // parent tells them apart.
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return engine::Object::FindByName(name);
  engine::Object* parent = engine::Object::FindByName(name.substr(0, slash));
  return parent ? parent->Find(name.substr(slash + 1)) : nullptr;
}
}  // namespace

// Lays the row out piece by piece and notes each change that must be undone. On false the earlier
// pieces stay in place, and GuideStart calls HideGuide to take them back.
bool GuideEffectManager::showGuide(std::int32_t id) {
  GuideManager& g = GuideManager::Instance();
  m_currentID = id;
  m_isTouch = false;
  if (g.IntCell(id, "pause") == 1) {
    if (auto* hud = combat::Services::Instance().hud) hud->SetTouchEnable(false);
    // Remembers that touches were blocked, so RestoreButton gives back only what this step took.
    m_stickPaused = true;
  }
  const bool masking = g.IntCell(id, "masking") == 1;
  if (engine::Object* shade = object()->FindChild("greyShade")) shade->SetActive(masking);
  const std::int32_t button = g.IntCell(id, "button");
  engine::Object* target = nullptr;
  if (button != -1) {
    const std::string name = ButtonName(button);
    target = name.empty() ? nullptr : FindButton(name);
    if (!target) {
      LogSystem::Logger::LogError("Get m_Highlightbutton Fialed!!!!");
      return false;
    }
    m_Highlightbutton = engine::Handle<engine::Object>(target);
    // The old parent, index, scale and position are noted before the move, since SetParent changes
    // them. Under the guide's object the button stands out from the shade.
    if (masking) {
      m_orginParent = engine::Handle<engine::Object>(target->parent());
      m_orginIndex = target->siblingIndex();
      m_orginLocalScale = target->transform().localScale();
      m_orginLocalPos = target->transform().localPosition();
      target->SetParent(object(), button >= 25 && button <= 27);
      m_isHighlightChange = true;
    }
  }
  if (engine::Object* hand = object()->FindChild("hand")) {
    const bool finger = g.IntCell(id, "finger") == 1;
    hand->SetActive(finger);
    if (finger) {
      // The table gives an offset from the button: one at (100, 50) with offset (20, -30) puts the
      // hand at (120, 20). Without a button the offset counts from the origin. The position is
      // read after the move above, when a masked button already shares the hand's parent.
      glm::vec3 at = target ? target->transform().localPosition() : glm::vec3(0);
      at += glm::vec3(g.IntCell(id, "finger_X"), g.IntCell(id, "finger_Y"), 0);
      hand->transform().SetLocalPosition(at);
      // Made the last child so that it is drawn over the button just added.
      hand->SetSiblingIndex(static_cast<int>(object()->children().size()) - 1);
      if (auto* anim = hand->GetComponent<engine::Animator>()) {
        const std::int32_t ctrl = g.IntCell(id, "finger_ctrl");
        if (ctrl == 1) anim->SetBool("isSlider", false);
        if (ctrl == 2) anim->SetBool("isSlider", true);
        if (ctrl == 3) anim->SetBool("isSliderLeft", true);
      }
    }
  }
  static constexpr std::array<const char*, 9> kBoards{"", "", "guideTips/systemBoard", "guideTips/chatBoard",
                                                      "normalSmallBoard", "normalSmallBoard_1", "normalSmallBoard_2",
                                                      "normalSmallBoard_3", "normalSmallBoard_4"};
  const std::int32_t dialog = g.IntCell(id, "dialog");
  // The dialog cell is the index into kBoards. The loop visits all boards, since a reused guide
  // object may still show the one of an earlier row; numbers below 2 leave them all hidden.
  for (size_t i = 2; i < kBoards.size(); ++i) {
    engine::Object* board = object()->Find(kBoards[i]);
    if (!board) continue;
    const bool shown = static_cast<std::int32_t>(i) == dialog;
    board->SetActive(shown);
    if (!shown) continue;
    // Boards 4 to 8 are placed by the table; 2 and 3 keep the position they have.
    if (i >= 4) board->transform().SetLocalPosition({g.IntCell(id, "dialog_X"), g.IntCell(id, "dialog_Y"), 0});
    if (engine::Object* text = board->FindChild("boardText"))
      if (auto* t = text->GetComponent<engine::canvas::Text>()) t->text = g.Cell(id, "guide_word");
  }
  if (g.IntCell(id, "camera") == 1) {
    engine::Object* focus = engine::Object::FindByName(CameraObjectName(g.IntCell(id, "camera_object")));
    CloseUpManager* closeUp = focus ? FindCloseUp() : nullptr;
    // Both checks come before the state change below, so a missing focus or rig leaves the game
    // state untouched here.
    if (!focus) return false;
    if (!closeUp) {
      LogSystem::Logger::LogError("no close-up rig in the scene");
      return false;
    }
    PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
    // Held as handles, because the rig or the scene UI may be gone when RestoreButton asks for
    // them.
    m_closeUp = engine::Handle<CloseUpManager>(closeUp);
    m_sceneUI = closeUp->m_sceneUI;
    // Stops the fire, hides "sceneUI" and the lucky bag, slows the game down;
    // when it has zoomed out again it reports 23.
    closeUp->StartCloseUp(focus);
    m_cameraShown = true;
  }
  return true;
}

// Each part clears its flag before it acts, so the second call, from OnDestroy after HideGuide,
// finds nothing left to do.
void GuideEffectManager::RestoreButton() {
  if (m_stickPaused) {
    m_stickPaused = false;
    if (auto* hud = combat::Services::Instance().hud) hud->SetTouchEnable(true);
  }
  if (m_cameraShown) {
    m_cameraShown = false;
    CloseUpManager* closeUp = m_closeUp.get();
    // A close-up still running ends by itself and gives all back then.
    if (!closeUp || !closeUp->Running()) {
      if (closeUp) closeUp->PutCameraBack();
      if (engine::Object* sceneUI = m_sceneUI.get()) sceneUI->SetActive(true);
      // Time runs again only if nobody holds a pause. HideGuide gets here before its own
      // ResumeGame, so a pause taken for this step still counts and keeps the scale at 0.
      engine::Time::SetTimeScale(PauseGameManager::Instance().pauseCount() > 0 ? 0.0 : 1.0);
    }
  }
  if (!m_isHighlightChange) return;
  m_isHighlightChange = false;
  engine::Object* button = m_Highlightbutton.get();
  engine::Object* parent = m_orginParent.get();
  if (!button || !parent) return;
  button->SetParent(parent, false);
  button->SetSiblingIndex(m_orginIndex);
  // Written back after the change of parent, so the button ends up exactly as showGuide noted it.
  button->transform().SetLocalScale(m_orginLocalScale);
  button->transform().SetLocalPosition(m_orginLocalPos);
}

void GuideEffectManager::OnPointerClick(const engine::PointerEvent& /*e*/) {
  if (!m_isTouch) return;
  // Cleared before sending, so a quick second tap cannot finish the step that follows. Code 1 is
  // the one tap-ended rows wait for.
  m_isTouch = false;
  R::Send(EventText::GUIDE_FINISH, 1);
}

// Covers the guide object being destroyed without HideGuide, so that touches and the button are
// still given back.
void GuideEffectManager::OnDestroy() { RestoreButton(); }

// ---- Level3SkillGuid ------------------------------------------------------------------

void Level3SkillGuid::Awake() {
  if (engine::Object* canvas = engine::Resources::Instantiate(kCanvas)) {
    m_canvas = engine::Handle<engine::Object>(canvas);
    // Made in advance but hidden; GuidSkill shows it when the lesson is called for.
    canvas->SetActive(false);
    if (engine::Object* text = canvas->Find("guideSystem/normalSmallBoard_4/boardText"))
      if (auto* t = text->GetComponent<engine::canvas::Text>()) t->text = kText;
  }
  m_subscriptions += R::Subscribe(EventName::GUIDSKILL, EventOwner(this), MethodTag("GuidSkill"),
                                  [this](const std::string& b) { GuidSkill(b); });
  m_subscriptions +=
      R::Subscribe(EventName::RELEASSKILL, EventOwner(this), MethodTag("ReleasSkill"), [this] { ReleasSkill(); });
}

void Level3SkillGuid::OnDestroy() {
  // If the object goes while the lesson is up, its pause is given back here, since ReleasSkill can
  // no longer do it.
  if (m_paused) {
    m_paused = false;
    PauseGameManager::Instance().ResumeGame();
  }
}

void Level3SkillGuid::GuidSkill(const std::string& name) {
  engine::Object* canvas = m_canvas.get();
  engine::Object* controls = engine::Object::FindByName("joyStickControl");
  engine::Object* button = controls ? controls->FindDescendant(name) : nullptr;
  // A second event during the lesson must stop here: it would note the lesson's own canvas as the
  // button's home, and ReleasSkill could not return it.
  if (!canvas || !button || m_button.get()) return;
  canvas->SetActive(true);
  if (!m_paused) {
    m_paused = true;
    PauseGameManager::Instance().PauseGame();
  }
  m_button = engine::Handle<engine::Object>(button);
  m_buttonParent = engine::Handle<engine::Object>(button->parent());
  m_buttonIndex = button->siblingIndex();
  engine::Object* system = canvas->FindChild("guideSystem");
  button->SetParent(system ? system : canvas, true);
}

// Ends the lesson for good: the canvas is destroyed, so later GuidSkill events find none and
// return, even if none had come before. The button moves out first, or it would be destroyed along
// with the canvas.
void Level3SkillGuid::ReleasSkill() {
  engine::Object* button = m_button.get();
  engine::Object* parent = m_buttonParent.get();
  if (button && parent) {
    button->SetParent(parent, true);
    button->SetSiblingIndex(m_buttonIndex);
  }
  m_button.reset();
  if (m_paused) {
    m_paused = false;
    PauseGameManager::Instance().ResumeGame();
  }
  if (engine::Object* canvas = m_canvas.get()) engine::Object::Destroy(canvas);
  m_canvas.reset();
}

}  // namespace battle
