/*
 * Turns arrow clicks and swipes into page moves of the level strip, and page moves into a selected
 * level with its texts on the board. A press lets the strip be dragged; lifting hands over to
 * DirectionButtonEvent, which slides the strip and, once it arrives, updates arrows and dots and
 * has LevelManager refresh the page. That refresh selects the highest reached level, stores it in
 * GlobalData and fills InfoBoardManager, or shows the chapter as locked. Objects are found by name
 * and held as handles that are checked before use. The page number and the moving flag in
 * DirectionButtonEvent decide which moves are accepted.
 */
#include "screens/lobby/level_map.h"

#include <algorithm>

#include "battle/game_statistics.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using engine::canvas::SetText;

// JudgeConditionFinish reads conditions 2 to 4, so it needs at most three lines. A wider range
// there needs a larger count here, or old lines would stay visible.
constexpr int kLockLines = 3;
constexpr int kRightSwipeGuideCode = 21;

void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}

std::string N(std::int64_t n) { return std::to_string(n); }

// A level below 1 counts as state 0 without asking the save, so ChooseLevel can compute a level
// first and check its place afterwards.
std::int32_t State(int level) {
  return level >= 1 ? SaveManager::Instance().loadLevelStatusForLevel(level) : 0;
}

const config::CSVReader& Levels() { return config::ConfigManager::GetCsvData("level"); }

// The highest level of [first, first + count) whose state is not 0; 0 when none.
int HighestReached(int first, int count) {
  // The scan runs downwards and stops at the first non-zero state, so unreached levels below it do
  // not matter. With first 11 and count 5 it tries 15, 14 and so on down to 11.
  for (int level = first + count - 1; level >= first; --level)
    if (State(level) != 0) return level;
  return 0;
}

engine::Object* Sibling(const engine::Component& c, std::string_view name) {
  engine::Object* parent = c.object()->parent();
  return parent ? parent->FindChild(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- LevelPointManager

void LevelPointManager::Awake() {
  m_pointVec.clear();
  // A slot is stored even when its dot is not found, so index i - 1 stays tied to dot i.
  for (int i = 1; i <= kPoints; ++i) m_pointVec.emplace_back(object()->FindDescendant("point_" + N(i)));
}

// Redraws the whole row, so the previously lit dot need not be remembered. A number outside 1 to 8
// matches no dot and leaves them all on the other picture.
void LevelPointManager::PointChange(int pointNum) {
  if (m_pointVec.empty()) Awake();
  for (int i = 1; i <= static_cast<int>(m_pointVec.size()); ++i)
    if (engine::Object* dot = m_pointVec[static_cast<size_t>(i) - 1].get())
      if (auto* image = dot->GetComponent<engine::canvas::Image>())
        image->sprite = i == pointNum ? currentPointImage : otherPointImage;
}

// ---------------------------------------------------------------- LevelManager

int LevelManager::LevelsPerDifficulty() { return std::max(1, GlobalData::saveState().MaxLevelCount() / 2); }

// Rounds up so that a partly filled page counts, then subtracts 1 because pages start at 0: 40
// levels give 44 / 5 - 1 = 7, and 41 give 45 / 5 - 1 = 8. LevelsPerDifficulty is at least 1, so
// the result is never negative, which the clamp in MovePage relies on.
int LevelManager::LastPage() { return (LevelsPerDifficulty() + kLevelsPerPage - 1) / kLevelsPerPage - 1; }

// With 40 levels per difficulty, page 2 starts at 0 + 10 + 1 = 11 in the simple campaign and at 40
// + 10 + 1 = 51 in the hard one. The flag is read at each call, so the same page means other
// levels after a switch.
int LevelManager::FirstLevelOfPage(int page) {
  return (GlobalData::Instance().m_isSimple ? 0 : LevelsPerDifficulty()) + page * kLevelsPerPage + 1;
}

// The level is taken relative to the campaign's first one before dividing: level 53 in a hard
// campaign that begins at 41 gives (53 - 41) / 5 = 2. A campaign with nothing reached opens on
// page 0.
int LevelManager::ReturnCurrentLevelPage() const {
  const int first = FirstLevelOfPage(0);
  const int reached = HighestReached(first, LevelsPerDifficulty());
  return reached == 0 ? 0 : (reached - first) / kLevelsPerPage;
}

// Changes only the flag that FirstLevelOfPage reads. The strip, the button states and the selected
// level stay as they are until a page is refreshed.
void LevelManager::SetDifficulty(bool simple) { GlobalData::Instance().m_isSimple = simple; }

void LevelManager::Start() {
  for (int place = 1; place <= kLevelsPerPage; ++place)
    if (engine::Object* button = object()->FindChild("level_" + N(place)))
      if (auto* b = button->GetComponent<engine::canvas::Button>()) {
        // The listener keeps a handle instead of `this` and checks it on each click, in case the
        // component is gone by then. It captures the place but not the level, so it stays right
        // when the page changes.
        engine::Handle<LevelManager> self(this);
        b->AddListener([self, place] {
          if (LevelManager* m = self.get()) m->ChooseLevel(place);
        });
      }
}

bool LevelManager::ChooseLevel(int place) {
  // m_page is the page last given to RefreshPage. On page 2 of the simple campaign, place 4 gives
  // 11 + 4 - 1 = 14. An unreached level is refused before the sound, the guide event or a change
  // of selection.
  const int level = FirstLevelOfPage(m_page) + place - 1;
  if (place < 1 || place > kLevelsPerPage || State(level) == 0) return false;
  AudioMusicManager::PlayEffectByID("UI_button");
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, GuideCodeOfPlace(place));
  MarkPlace(place);
  SelectLevel(level);
  return true;
}

void LevelManager::MarkPlace(int place) {
  engine::Object* cell = object()->FindChild("level_" + N(place));
  if (!cell) return;
  // Climbs towards the root and uses the nearest ancestor that contains the mark, so the mark may
  // lie outside the level strip. The position copied is a local one, so it lines up only if the
  // parents of mark and button share a coordinate frame.
  for (engine::Object* o = object(); o; o = o->parent())
    if (engine::Object* mark = o->FindDescendant("ef_amin_node")) {
      mark->transform().SetLocalPosition(cell->transform().localPosition());
      return;
    }
}

// An "infoBoard" object without the component does not end the search; the next ancestor is tried.
// The result is null when none fits, so callers check it.
InfoBoardManager* LevelManager::board() const {
  for (engine::Object* o = object(); o; o = o->parent())
    if (engine::Object* info = o->FindDescendant("infoBoard"))
      if (auto* b = info->GetComponent<InfoBoardManager>()) return b;
  return nullptr;
}

// Makes no lock check of its own: ChooseLevel and RefreshPage pass only levels with a non-zero
// state. GlobalData receives the level even when there is no board.
void LevelManager::SelectLevel(int level) {
  m_selected = level;
  GlobalData::levelNum(level);
  if (InfoBoardManager* b = board()) b->RefreshInfo(level);
}

void LevelManager::RefreshPage(int page) {
  m_page = page;
  // The title rows count from 1 and pages from 0, so page 0 reads row 1. The row depends on the
  // page alone, so both campaigns use the same picture for a page.
  const auto picture = config::ConfigManager::GetCsvData("level_title").getById(N(page + 1), "level_pic");
  pagePicture = picture.value_or("");
  for (int place = 1; place <= kLevelsPerPage; ++place)
    if (engine::Object* button = object()->FindChild("level_" + N(place)))
      if (auto* data = button->GetComponent<LevelData>())
        data->levelStatus = static_cast<LevelData::LevelStatus>(State(FirstLevelOfPage(page) + place - 1));
  InfoBoardManager* b = board();
  // Clears the previous page's lock lines before either branch below; level 0 has no conditions to
  // test.
  if (b) b->JudgeConditionFinish(0);
  const int reached = HighestReached(FirstLevelOfPage(page), kLevelsPerPage);
  if (reached != 0) {
    SelectLevel(reached);
    return;
  }
  // Nothing on this page is reached, so m_selected and GlobalData's level keep their earlier
  // values. RefreshInfo, which otherwise sends the chapter event, does not run on this path.
  if (b) b->ShowLockedChapter(page);
  if (GlobalData::Instance().m_isSimple) GlobalEventRegistry::Send(EventName::CURCHAPTER, page + 1);
}

// ---------------------------------------------------------------- InfoBoardManager

void InfoBoardManager::Awake() { Find(); }

// The flag is set before the lookups, so the tree is searched once even if some objects are
// missing. The public methods that use these handles call this first, because they may run before
// Awake.
void InfoBoardManager::Find() {
  if (m_found) return;
  m_found = true;
  engine::Object* o = object();
  m_infoText = engine::Handle<engine::Object>(o->Find("Title/info_text"));
  m_targetTextOne = engine::Handle<engine::Object>(o->Find("unlockInfo/target/missionOne/missionTextOne"));
  m_targetTextTwo = engine::Handle<engine::Object>(o->Find("unlockInfo/target/missionTwo/missionTextTwo"));
  m_targetTextThree = engine::Handle<engine::Object>(o->Find("unlockInfo/target/missionThree/missionTextThree"));
  m_expValue = engine::Handle<engine::Object>(o->Find("unlockInfo/award/expBoard/expNumber"));
  m_coinValue = engine::Handle<engine::Object>(o->Find("unlockInfo/award/coinBoard/coinNumber"));
  m_conditionLock = engine::Handle<engine::Object>(o->Find("levelLockPanel"));
  m_levelInfo = engine::Handle<engine::Object>(o->Find("unlockInfo"));
}

void InfoBoardManager::SetLine(int k, const std::string& text) {
  if (engine::Object* panel = m_conditionLock.get())
    if (engine::Object* line = panel->FindChild("condition_" + N(k))) {
      line->SetActive(true);
      SetText(line, text);
    }
}

// Starts from a hidden panel and an empty list, so no text of an earlier level can remain. The
// panel comes back only with the first unmet condition.
void InfoBoardManager::JudgeConditionFinish(int levelNum) {
  Find();
  m_lines.clear();
  engine::Object* panel = m_conditionLock.get();
  Show(panel, false);
  if (panel)
    for (int k = 1; k <= kLockLines; ++k) Show(panel->FindChild("condition_" + N(k)), false);
  if (levelNum < 1) return;
  const auto& table = Levels();
  const std::string id = N(levelNum);
  for (int n = 2; n <= 4; ++n) {
    const std::int32_t type = table.getIntById(id, "condition_" + N(n) + "_type");
    // Type -1 ends the list, so later conditions are not read. An unknown type is merely passed
    // over and the loop goes on.
    if (type == -1) break;
    const std::int32_t param = table.getIntById(id, "condition_" + N(n) + "_param");
    std::string what;
    // Type 1 needs another level finished, state 2, so a level that is only current still blocks.
    // Type 2 needs a player level and type 3 a star total; reaching the exact number is enough for
    // both.
    switch (type) {
      case 1:
        // A level parameter below 1 names no level: nothing to pass.
        if (param >= 1 && State(param) != 2) what = "Mission Completed " + GlobalData::GetLevel(param) + " Unlock";
        break;
      case 2:
        if (PlayerDataManager::GetInstance().GetPlayerLevel() < static_cast<float>(param))
          what = "Role Level Reached " + N(param) + " LV";
        break;
      case 3:
        if (SaveManager::Instance().GetAllStarCount() < param)
          what = "Get the total number of stars to reach " + N(param);
        break;
      default:
        break;
    }
    // A met condition uses up no number. If condition 2 is met and condition 3 asks for role level
    // 10, the text is "1.Role Level Reached 10 LV" and it goes into the first line.
    if (what.empty()) continue;
    m_lines.push_back(N(static_cast<std::int64_t>(m_lines.size()) + 1) + "." + what);
    Show(panel, true);
    SetLine(static_cast<int>(m_lines.size()), m_lines.back());
  }
}

void InfoBoardManager::RefreshInfo(int levelNum) {
  Find();
  JudgeConditionFinish(levelNum);
  GlobalEventRegistry::Send(EventName::CURCHAPTER, GlobalData::getLevelPage(levelNum));
  // ShowLockedChapter hides this block, so it must be shown again when a reached level follows a
  // locked page.
  Show(m_levelInfo.get(), true);
  SetText(m_infoText.get(), Levels().getById(N(levelNum), "name").value_or(""));
  SetText(m_targetTextOne.get(), MissionInfo::GetMissionInfo(levelNum, 1));
  SetText(m_targetTextTwo.get(), MissionInfo::GetMissionInfo(levelNum, 2));
  SetText(m_targetTextThree.get(), MissionInfo::GetMissionInfo(levelNum, 3));
  // A negative award is shown as 0. Award index 2 fills the experience field and index 1 the
  // coins.
  SetText(m_expValue.get(), MissionInfo::NumberText(std::max(0.0f, MissionInfo::GetMissonAward(levelNum, 2))));
  SetText(m_coinValue.get(), MissionInfo::NumberText(std::max(0.0f, MissionInfo::GetMissonAward(levelNum, 1))));
}

void InfoBoardManager::ShowLockedChapter(int page) {
  Find();
  Show(m_levelInfo.get(), false);
  const std::string chapter = N(page + 1);
  const auto& titles = config::ConfigManager::GetCsvData("level_title");
  SetText(m_infoText.get(), titles.getById(chapter, "level_name").value_or(""));
  // The chapter opens with its first level: that level's conditions are its unlock text.
  const std::int32_t first = titles.getIntById(chapter, "level_unlock");
  // Must run before the last Show: it hides the panel and leaves it hidden when no condition is
  // unmet, while a locked chapter keeps its panel even without lines.
  JudgeConditionFinish(first);
  Show(m_conditionLock.get(), true);
}

// ---------------------------------------------------------------- LevelCanvasManager

void LevelCanvasManager::ReturnFromItemChoice() {
  Show(object()->FindChild("itemChoice"), false);
  Show(object()->FindChild("levelInfo"), true);
}

void LevelCanvasManager::ShowItemChoice() {
  Show(object()->FindChild("itemChoice"), true);
  Show(object()->FindChild("levelInfo"), false);
}

bool LevelCanvasManager::showingItemChoice() const {
  engine::Object* choice = object()->FindChild("itemChoice");
  return choice && choice->activeSelf();
}

// ---------------------------------------------------------------- DirectionButtonEvent

void DirectionButtonEvent::Find() {
  // A second pass would add the arrow listeners again, and one click would then call its handler
  // twice.
  if (m_found) return;
  m_found = true;
  engine::Object* root = object()->parent() ? object()->parent() : object();
  m_allMap = engine::Handle<engine::Object>(root->FindDescendant("allMap"));
  m_leftButton = engine::Handle<engine::Object>(object()->FindDescendant("leftButton"));
  m_rightButton = engine::Handle<engine::Object>(object()->FindDescendant("rightButton"));
  if (engine::Object* points = root->FindDescendant("levelPoints"))
    m_levelPointManager = engine::Handle<LevelPointManager>(points->GetComponent<LevelPointManager>());
  if (engine::Object* strip = root->Find("scollNode/allMap/level"))
    m_levelManager = engine::Handle<LevelManager>(strip->GetComponent<LevelManager>());
  engine::Handle<DirectionButtonEvent> self(this);
  const auto listen = [&self](engine::Object* arrow, bool (DirectionButtonEvent::*click)()) {
    if (auto* b = arrow ? arrow->GetComponent<engine::canvas::Button>() : nullptr)
      b->AddListener([self, click] {
        if (DirectionButtonEvent* d = self.get()) (d->*click)();
      });
  };
  listen(m_leftButton.get(), &DirectionButtonEvent::leftButtonClick);
  listen(m_rightButton.get(), &DirectionButtonEvent::rightButtonClick);
}

LevelManager* DirectionButtonEvent::levelManager() const { return m_levelManager.get(); }

// A value of 0 or more fixes the last page for both difficulties; a negative one follows the saved
// level count.
int DirectionButtonEvent::lastPage() const { return m_maxLevel >= 0 ? m_maxLevel : LevelManager::LastPage(); }

void DirectionButtonEvent::OnEnable() {
  Find();
  // Only the first enable jumps to the page of the highest reached level; later ones leave the
  // strip where it was. setPageStatus counts pages from 1, hence page + 1.
  if (!m_isFirstEnable) return;
  m_isFirstEnable = false;
  const int page = m_levelManager ? m_levelManager->ReturnCurrentLevelPage() : 0;
  setPageStatus(page + 1, 0);
}

// The picture's alpha records whether a page lies in that direction: updateButtonStatus writes 1
// or 0.5. The interactable flag cannot serve here, because a press on the strip turns it off
// before the swipe asks to page.
bool DirectionButtonEvent::Usable(engine::Object* arrow) const {
  auto* image = arrow ? arrow->GetComponent<engine::canvas::Image>() : nullptr;
  return image && image->color.w >= 1.0f;
}

// Leaves the alpha alone so that Usable still answers for a swipe. The arrows stay off until
// updateButtonStatus runs.
void DirectionButtonEvent::DisableButtons() {
  for (engine::Object* arrow : {m_leftButton.get(), m_rightButton.get()})
    if (auto* b = arrow ? arrow->GetComponent<engine::canvas::Button>() : nullptr) b->interactable = false;
}

bool DirectionButtonEvent::MovePage(int step, bool swipe) {
  Find();
  engine::Object* arrow = step < 0 ? m_leftButton.get() : m_rightButton.get();
  // Refuses while a slide is running or at the end of the strip. Nothing has changed yet at this
  // point, so the swipe handler can simply slide the strip back.
  if (m_moving || !Usable(arrow)) return false;
  if (swipe) {
    if (auto* sound = object()->GetComponent<engine::AudioSource>()) sound->Play();
  } else {
    AudioMusicManager::PlayEffectByID("UI_button");
  }
  // The page number changes at once, but the level page is refreshed only when the slide
  // completes.
  m_currentLevel = std::clamp(m_currentLevel + step, 0, lastPage());
  DisableButtons();
  m_moving = true;
  engine::Object* strip = m_allMap.get();
  // Without a strip no tween would ever complete, so the closing steps run here; otherwise
  // m_moving would block later moves.
  if (!strip) {
    m_moving = false;
    updateButtonStatus(false);
    return true;
  }
  engine::Handle<DirectionButtonEvent> self(this);
  glm::vec3 to = strip->transform().localPosition();
  // The target is absolute, so an offset left by dragging disappears. With the default width, page
  // 2 lies at -438 - 2 * 876 = -2190.
  to.x = PageX(m_itemWidth, m_currentLevel);
  engine::tween::Tweens::Kill(strip);
  engine::tween::LocalMove(strip->transform(), to, m_moveSpeed)->OnComplete([self] {
    if (DirectionButtonEvent* d = self.get()) {
      d->m_moving = false;
      d->updateButtonStatus(false);
    }
  });
  return true;
}

bool DirectionButtonEvent::leftButtonClick() { return MovePage(-1, false); }

bool DirectionButtonEvent::rightButtonClick() {
  const bool moved = MovePage(1, false);
  // The item choice closes only after an accepted move; a refused click leaves it open.
  if (moved)
    if (engine::Object* canvas = object()->parent())
      if (auto* levels = canvas->GetComponent<LevelCanvasManager>()) levels->ReturnFromItemChoice();
  return moved;
}

bool DirectionButtonEvent::leftMove() { return MovePage(-1, true); }

// Does what rightButtonClick does and also reports the swipe to the guide, but only when the page
// really moved, so a swipe past the last page does not count.
bool DirectionButtonEvent::rightMove() {
  const bool moved = MovePage(1, true);
  if (moved) {
    if (engine::Object* canvas = object()->parent())
      if (auto* levels = canvas->GetComponent<LevelCanvasManager>()) levels->ReturnFromItemChoice();
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kRightSwipeGuideCode);
  }
  return moved;
}

void DirectionButtonEvent::setPageStatus(int page, int /*level*/) {
  Find();
  // Page 0 or below ends at the first page, and a number that is too large ends at the last.
  m_currentLevel = std::clamp(page - 1, 0, std::max(0, lastPage()));
  if (engine::Object* strip = m_allMap.get()) {
    engine::tween::Tweens::Kill(strip);
    // The slide that would have cleared this flag has just been stopped. Left set, it would make
    // MovePage refuse further moves.
    m_moving = false;
    glm::vec3 p = strip->transform().localPosition();
    p.x = PageX(m_itemWidth, m_currentLevel);
    strip->transform().SetLocalPosition(p);
  }
  updateButtonStatus(true);
}

// With `isFirst` true only arrows and dots change. SlideBack relies on this: its page is the same
// as before, and a refresh would replace the level the player chose with the highest reached one.
void DirectionButtonEvent::updateButtonStatus(bool isFirst) {
  Find();
  const auto set = [](engine::Object* arrow, bool usable) {
    if (!arrow) return;
    if (auto* b = arrow->GetComponent<engine::canvas::Button>()) b->interactable = usable;
    if (auto* image = arrow->GetComponent<engine::canvas::Image>()) image->color.w = usable ? 1.0f : 0.5f;
  };
  set(m_leftButton.get(), m_currentLevel > 0);
  set(m_rightButton.get(), m_currentLevel < lastPage());
  if (m_levelPointManager) m_levelPointManager->PointChange(m_currentLevel + 1);
  if (!isFirst && m_levelManager) m_levelManager->RefreshPage(m_currentLevel);
}

// ---------------------------------------------------------------- LevelScollManager

void LevelScollManager::Awake() {
  engine::Object* root = object()->parent() ? object()->parent() : object();
  m_allMap = engine::Handle<engine::Object>(object()->FindDescendant("allMap"));
  if (engine::Object* buttons = root->FindDescendant("directionButton"))
    m_directButton = engine::Handle<DirectionButtonEvent>(buttons->GetComponent<DirectionButtonEvent>());
}

void LevelScollManager::OnPointerDown(const engine::PointerEvent&) {
  engine::Object* strip = m_allMap.get();
  DirectionButtonEvent* buttons = m_directButton.get();
  // A press during a page slide is ignored and leaves m_pressed unset, so the move and lift that
  // follow do nothing.
  if (!strip || !buttons || buttons->moving()) return;
  engine::tween::Tweens::Kill(strip);
  m_pressPos = strip->transform().localPosition().x;
  m_pressed = true;
  buttons->DisableButtons();
}

void LevelScollManager::OnPointerMove(const engine::PointerEvent& e) {
  engine::Object* strip = m_allMap.get();
  if (!m_pressed || !strip) return;
  glm::vec3 p = strip->transform().localPosition();
  // Adds the horizontal movement without limits; the ends of the strip matter only on lifting.
  p.x += e.delta.x;
  strip->transform().SetLocalPosition(p);
}

void LevelScollManager::OnPointerUp(const engine::PointerEvent&) {
  engine::Object* strip = m_allMap.get();
  DirectionButtonEvent* buttons = m_directButton.get();
  if (!m_pressed || !strip || !buttons) return;
  m_pressed = false;
  const float moved = strip->transform().localPosition().x - m_pressPos;
  bool paged = false;
  // Dragging left leads to the next page: from -438 to -500 is -62, beyond -40, so rightMove is
  // asked. A drag of exactly 40 either way still counts as short.
  if (moved < -kSwipe) paged = buttons->rightMove();
  else if (moved > kSwipe) paged = buttons->leftMove();
  // A short swipe, or one past the first or the last page, goes back.
  if (!paged) SlideBack();
}

void LevelScollManager::SlideBack() {
  engine::Object* strip = m_allMap.get();
  glm::vec3 to = strip->transform().localPosition();
  to.x = m_pressPos;
  engine::Handle<DirectionButtonEvent> buttons = m_directButton;
  // The press switched the arrows off, so they are restored once the strip is back at its press
  // position.
  engine::tween::LocalMove(strip->transform(), to, kSlideBack)->OnComplete([buttons] {
    if (DirectionButtonEvent* d = buttons.get()) d->updateButtonStatus(true);
  });
}

// ---------------------------------------------------------------- NextLevelManager, SelectModeUI

void NextLevelManager::RefreshNextLeve() {
  engine::Object* boardObject = Sibling(*this, "nextLevelBoard");
  auto* b = boardObject ? boardObject->GetComponent<InfoBoardManager>() : nullptr;
  const int next = GlobalData::nextLevelNum();
  // With no next level, both the current level and the board stay unchanged.
  if (next < 1) return;
  GlobalData::levelNum(next);
  if (b) b->RefreshInfo(next);
}

void SelectModeUI::Start() {
  if (engine::Object* adventure = object()->FindChild("adventureBtn"))
    if (auto* b = adventure->GetComponent<engine::canvas::Button>()) {
      engine::Handle<SelectModeUI> self(this);
      b->AddListener([self] {
        if (SelectModeUI* s = self.get()) s->Choose(0);
      });
    }
  if (engine::Object* endless = object()->FindChild("endlessBtn"))
    if (auto* b = endless->GetComponent<engine::canvas::Button>()) {
      engine::Handle<SelectModeUI> self(this);
      b->AddListener([self] {
        if (SelectModeUI* s = self.get()) s->Choose(1);
      });
    }
}

// A value other than 1 means the adventure mode. The mode is stored before the event goes out, so
// a receiver reading it from GlobalData finds the new one.
void SelectModeUI::Choose(int mode) {
  AudioMusicManager::PlayEffectByID("UI_button");
  const EN_MODETYPE type = mode == 1 ? EN_MODETYPE::E_Infinite : EN_MODETYPE::E_Adventure;
  GlobalData::SetModeType(type);
  GlobalEventRegistry::Send(EventName::MAINUI_ANIM, type);
}

void RegisterLevelMapComponents() {
  engine::ComponentRegistry::Register<LevelData>("LevelData");
  engine::ComponentRegistry::Register<LevelPointManager>("LevelPointManager");
  engine::ComponentRegistry::Register<LevelManager>("LevelManager");
  engine::ComponentRegistry::Register<InfoBoardManager>("InfoBoardManager");
  engine::ComponentRegistry::Register<LevelCanvasManager>("LevelCanvasManager");
  engine::ComponentRegistry::Register<LevelScollManager>("LevelScollManager");
  engine::ComponentRegistry::Register<DirectionButtonEvent>("DirectionButtonEvent");
  engine::ComponentRegistry::Register<NextLevelManager>("NextLevelManager");
  engine::ComponentRegistry::Register<SelectModeUI>("SelectModeUI");
}
