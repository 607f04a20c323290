#pragma once
// The older lobby's level map: a horizontal strip of chapter pages of five
// levels, paged by two arrow buttons or by a swipe, a row of page dots, an
// information board for the selected level and the simple / hard switch.
//
// The strip for page p sits at x = kFirstPageX - itemWidth * p. The pages
// count within the current difficulty: the first half of the saved levels is
// the simple campaign, the second half the hard one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/pointer.h"

namespace engine {
class Object;
}

// The saved level states, as read throughout the lobby and the battle.
class LevelData : public engine::Component {
 public:
  enum class LevelStatus : std::int32_t { UnfinishLevel = 0, CurrentLevel = 1, FinishLevel = 2 };
  LevelStatus levelStatus = LevelStatus::UnfinishLevel;
};

// The page dots "point_1" to "point_8".
class LevelPointManager : public engine::Component {
 public:
  static constexpr int kPoints = 8;
  std::string currentPointImage = "point_current", otherPointImage = "point_other";
  void Reflect(engine::Fields& f) override {
    f.Field("currentPointImage", currentPointImage);
    f.Field("otherPointImage", otherPointImage);
  }
  void Awake() override;
  // Dot `pointNum` (from 1) shows the current picture, the others the other one.
  void PointChange(int pointNum);

 private:
  std::vector<engine::Handle<engine::Object>> m_pointVec;
};

class InfoBoardManager;

// The level strip ("scollNode/allMap/level"): which page holds which levels,
// and the selected level.
class LevelManager : public engine::Component {
 public:
  static constexpr int kLevelsPerPage = 5;

  // Levels of one difficulty (half of the saved level count).
  static int LevelsPerDifficulty();
  // The last page of a difficulty (from 0).
  static int LastPage();
  // The first level of page `page` (from 0) in the current difficulty.
  static int FirstLevelOfPage(int page);
  // The page of the highest reached level of the current difficulty.
  int ReturnCurrentLevelPage() const;
  // The simple or the hard campaign (GlobalData's m_isSimple).
  void SetDifficulty(bool simple);
  // Selects a level: the board shows it and it becomes GlobalData's level.
  void SelectLevel(int level);
  // The level button "level_" + place (1..5) of the page: a reached level is
  // chosen as MainFunc's road to a level chooses it (the tutorial's code of its
  // place, the selection mark on its button).
  bool ChooseLevel(int place);
  // The older tutorial's finish code of a level's place on its page: 3 for the
  // first, 15 to 20 for places 2 to 7.
  static int GuideCodeOfPlace(int place) { return place == 1 ? 3 : 13 + place; }
  // Moves the selection mark "ef_amin_node" onto the button of that place.
  void MarkPlace(int place);
  void Start() override;
  // After a page change: the page's picture, the unlock lines hidden, then the
  // highest reached level of the page selected, or the page drawn locked.
  void RefreshPage(int page);

  int selectedLevel() const { return m_selected; }
  int page() const { return m_page; }
  std::string pagePicture;  // the chapter picture of the page shown

  InfoBoardManager* board() const;

 private:
  int m_selected = 0;
  int m_page = 0;
};

// The information board of the selected level.
class InfoBoardManager : public engine::Component {
 public:
  void Awake() override;
  // Unlock lines, title and the three objectives of a level.
  void RefreshInfo(int levelNum);
  // Shows one lock line per unmet condition; the panel stays hidden when all are met.
  void JudgeConditionFinish(int levelNum);
  // The locked chapter: its name, its first level's lock lines, no level information.
  void ShowLockedChapter(int page);
  // The lines shown by the last JudgeConditionFinish.
  const std::vector<std::string>& lockLines() const { return m_lines; }

 private:
  void Find();
  void SetLine(int k, const std::string& text);
  engine::Handle<engine::Object> m_infoText, m_targetTextOne, m_targetTextTwo, m_targetTextThree;
  engine::Handle<engine::Object> m_expValue, m_coinValue, m_conditionLock, m_levelInfo;
  std::vector<std::string> m_lines;
  bool m_found = false;
};

// The level canvas: the item choice, the level information and the fight button.
class LevelCanvasManager : public engine::Component {
 public:
  void Awake() override;
  // Back from the item choice to the level information.
  void ReturnFromItemChoice();
  void ShowItemChoice();
  bool showingItemChoice() const;
  // The difficulty switch ("difficulty/simpleButton", "difficulty/hardButton"):
  // the strip shows the chosen campaign at the page of its highest reached level.
  void ChooseDifficulty(bool simple);
};

class DirectionButtonEvent;

// The swipe area: drags the strip with the finger and pages on lifting.
class LevelScollManager : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr float kSwipe = 40;
  static constexpr float kSlideBack = 0.2f;

  void Awake() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerMove(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

 private:
  void SlideBack();
  engine::Handle<engine::Object> m_allMap;
  engine::Handle<DirectionButtonEvent> m_directButton;
  float m_pressPos = 0;
  bool m_pressed = false;
};

// The arrow buttons and the page state.
class DirectionButtonEvent : public engine::Component {
 public:
  static constexpr float kFirstPageX = -438;

  float m_moveSpeed = 0.3f;   // seconds per page move
  float m_itemWidth = 876;    // width of one page
  int m_maxLevel = -1;        // the last page; below 0: from the saved level count

  void Reflect(engine::Fields& f) override {
    f.Field("moveSpeed", m_moveSpeed);
    f.Field("itemWidth", m_itemWidth);
    f.Field("maxLevel", m_maxLevel);
  }
  void OnEnable() override;

  static float PageX(float itemWidth, int page) { return kFirstPageX - itemWidth * static_cast<float>(page); }

  // Arrows (click sound) and swipes; each acts only while its arrow is usable
  // and answers whether it moved.
  bool leftButtonClick();
  bool rightButtonClick();
  bool leftMove();
  bool rightMove();
  // Jumps to page `page` - 1 (page from 1) without a move.
  void setPageStatus(int page, int level);
  // Arrows and dots; after the first call also the page's level.
  void updateButtonStatus(bool isFirst);
  // Both arrows off (a finger is on the strip).
  void DisableButtons();

  int currentPage() const { return m_currentLevel; }
  int lastPage() const;
  bool moving() const { return m_moving; }
  engine::Object* allMap() const { return m_allMap.get(); }
  LevelManager* levelManager() const;

 private:
  void Find();
  bool Usable(engine::Object* arrow) const;
  bool MovePage(int step, bool swipe);
  engine::Handle<engine::Object> m_allMap, m_leftButton, m_rightButton;
  engine::Handle<LevelPointManager> m_levelPointManager;
  engine::Handle<LevelManager> m_levelManager;
  int m_currentLevel = 0;
  bool m_isFirstEnable = true;
  bool m_moving = false;
  bool m_found = false;
};

// The board of the next level after a battle ("nextLevelBoard").
class NextLevelManager : public engine::Component {
 public:
  void RefreshNextLeve();
};

// The choice between the campaign and the endless mode.
class SelectModeUI : public engine::Component {
 public:
  void Start() override;
  // 0 the campaign, 1 the endless mode: the mode and MAINUI_ANIM.
  void Choose(int mode);
};

// Registers the level map's components by class name.
void RegisterLevelMapComponents();
