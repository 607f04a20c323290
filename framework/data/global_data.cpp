#include "framework/data/global_data.h"

#include <cmath>

namespace {
std::shared_ptr<GlobalLevelTable>& LevelTableSlot() {
  static std::shared_ptr<GlobalLevelTable> t = std::make_shared<GlobalLevelTable>();
  return t;
}
std::shared_ptr<GlobalSaveState>& SaveSlot() {
  static std::shared_ptr<GlobalSaveState> s = std::make_shared<GlobalSaveState>();
  return s;
}
}  // namespace

std::string GlobalLevelTable::PlayScene(int) const { return "-1"; }
int GlobalLevelTable::UnlockLevel(int) const { return -1; }
int GlobalSaveState::MaxLevelCount() const { return 40; }
int GlobalSaveState::MaxReachedLevel() const { return 1; }
ModeData* GlobalSaveState::ModeGroupEntry(int) { return nullptr; }

void GlobalData::SetLevelTable(std::shared_ptr<GlobalLevelTable> table) {
  LevelTableSlot() = table ? std::move(table) : std::make_shared<GlobalLevelTable>();
}
void GlobalData::SetSaveState(std::shared_ptr<GlobalSaveState> save) {
  SaveSlot() = save ? std::move(save) : std::make_shared<GlobalSaveState>();
}
GlobalLevelTable& GlobalData::levelTable() { return *LevelTableSlot(); }
GlobalSaveState& GlobalData::saveState() { return *SaveSlot(); }

void GlobalData::levelNum(int level) {
  m_levelNum = level;
  m_nextScene = PRE_BATTLESCENE_NAME + levelTable().PlayScene(level);
}

int GlobalData::nextLevelNum() { return levelTable().UnlockLevel(m_levelNum); }

int GlobalData::ChapterNum() { return m_levelNum / 5 + (m_levelNum % 5 != 0 ? 1 : 0); }

void GlobalData::SetModeType(EN_MODETYPE mode) {
  m_curModeType = mode;
  (void)GetCurModeData();
}

ModeData* GlobalData::GetCurModeData() {
  switch (m_curModeType) {
    case EN_MODETYPE::E_Infinite:
      m_nextScene = PRE_BATTLESCENE_NAME + "Base";
      return nullptr;
    case EN_MODETYPE::E_Adventure:
      levelNum(levelNum());
      return saveState().ModeGroupEntry(static_cast<int>(m_curModeType));
    default:
      return nullptr;
  }
}

float GlobalData::GetExpCount(float exp) { return std::floor(exp * m_expRatio); }

int GlobalData::GetDropCount(int count) {
  return static_cast<int>(std::floor(m_dropRatio * static_cast<float>(count)));
}

bool GlobalData::isLevelSimple(int level) { return level <= saveState().MaxLevelCount() / 2; }

namespace {
// Levels per difficulty; at least 1 so that a broken count cannot divide by zero.
int HalfLevels() {
  int h = GlobalData::saveState().MaxLevelCount() / 2;
  return h < 1 ? 1 : h;
}
}  // namespace

int GlobalData::getLevelPage(int level) { return ((level - 1) % HalfLevels()) / 5 + 1; }

int GlobalData::getLevelPageEx(int levelNum) {
  return levelNum / 5 + (levelNum % 5 > 0 ? 1 : 0);
}

std::string GlobalData::GetLevel(int level) {
  const bool simple = isLevelSimple(level);
  int index = (simple ? level : level - HalfLevels()) % 5;
  if (index == 0) index = 5;
  return std::string(simple ? "Simple" : "Difficult") + std::to_string(getLevelPage(level)) + "-" +
         std::to_string(index);
}

std::string GlobalData::GetMaxLevelName() { return "Level_" + std::to_string(saveState().MaxReachedLevel()); }

std::string GlobalData::GetCurrentSelectLevelName() {
  if (m_curModeType == EN_MODETYPE::E_Infinite) return "Endless mode_wave" + std::to_string(InfiniteLevelCount);
  return "Level_" + std::to_string(m_levelNum);
}

void GlobalData::setNextLevelScene(const std::string& id) { m_nextScene = PRE_BATTLESCENE_NAME + id; }

void GlobalData::Reset() {
  InfiniteLevelCount = 0;
  m_curModeType = EN_MODETYPE::E_Adventure;
  m_isAttenderShow = false;
  m_curScene.clear();
  m_nextScene.clear();
  m_isExitFormBattle = m_exitToEquip = m_exitToWeapon = m_exitToShop = false;
  m_isNewPlayer = false;
  m_totalBattleFaile = 0;
  m_firstLogin = true;
  m_dropRatio = 1.0f;
  m_expRatio = 1.0f;
  m_isCloseEffect = m_isCloseMusic = false;
  m_levelNum = 0;
  m_isSimple = true;
  m_isfinishLevel = false;
  SetLevelTable(nullptr);
  SetSaveState(nullptr);
  Global::Release();
}
