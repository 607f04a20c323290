/*
 * Keeps the game-wide choice of mode and level in a per-context instance and derives the next
 * scene's name, chapter, page and display names from it. Choosing a level or a mode rewrites
 * m_nextScene as a side effect, so the last such call decides which scene loads. Level counts and
 * progress come through saveState(), which falls back to built-in defaults.
 */
#include "framework/data/global_data.h"

#include <cmath>

#include "config/config_manager.h"
#include "engine/context.h"

GlobalData& GlobalData::Instance() { return engine::Slot<GlobalData>(); }

int GlobalSaveState::MaxLevelCount() const { return 40; }
int GlobalSaveState::MaxReachedLevel() const { return 1; }
ModeData* GlobalSaveState::ModeGroupEntry(int) { return nullptr; }

GlobalSaveState& GlobalData::saveState() {
  // Looked up on every call, so a save reader installed later takes over from the default at once.
  if (auto* installed = engine::Service<GlobalSaveState>()) return *installed;
  return Instance().m_defaultSaveState;
}

void GlobalData::levelNum(int level) {
  GlobalData& g = Instance();
  g.m_levelNum = level;
  // A level without a `playscene` value gives "PlayScene_-1".
  g.m_nextScene = PRE_BATTLESCENE_NAME +
                  config::tables::level::Instance().getById(std::to_string(level), "playscene").value_or("-1");
}

int GlobalData::nextLevelNum() {
  return config::tables::level::Instance().getIntById(std::to_string(Instance().m_levelNum), "unlock_1_param");
}

int GlobalData::ChapterNum() {
  const int level = Instance().m_levelNum;
  // Rounds up: level 5 is chapter 1 and level 6 is chapter 2.
  return level / 5 + (level % 5 != 0 ? 1 : 0);
}

void GlobalData::SetModeType(EN_MODETYPE mode) {
  Instance().m_curModeType = mode;
  (void)GetCurModeData();
}

ModeData* GlobalData::GetCurModeData() {
  GlobalData& g = Instance();
  switch (g.m_curModeType) {
    case EN_MODETYPE::E_Infinite:
      g.m_nextScene = PRE_BATTLESCENE_NAME + "Base";
      return nullptr;
    case EN_MODETYPE::E_Adventure:
      // Setting the level to itself rebuilds m_nextScene, which endless mode may have replaced
      // with "PlayScene_Base".
      levelNum(levelNum());
      return saveState().ModeGroupEntry(static_cast<int>(g.m_curModeType));
    default:
      return nullptr;
  }
}

float GlobalData::GetExpCount(float exp) { return std::floor(exp * Instance().m_expRatio); }

int GlobalData::GetDropCount(int count) {
  return static_cast<int>(std::floor(Instance().m_dropRatio * static_cast<float>(count)));
}

bool GlobalData::isLevelSimple(int level) { return level <= saveState().MaxLevelCount() / 2; }

namespace {
// Levels per difficulty; at least 1 so that a broken count cannot divide by zero.
int HalfLevels() {
  int h = GlobalData::saveState().MaxLevelCount() / 2;
  return h < 1 ? 1 : h;
}
}  // namespace

// Pages restart at the harder half: with 40 levels, 27 gives (26 % 20) / 5 + 1 = 2.
int GlobalData::getLevelPage(int level) { return ((level - 1) % HalfLevels()) / 5 + 1; }

int GlobalData::getLevelPageEx(int levelNum) {
  return levelNum / 5 + (levelNum % 5 > 0 ? 1 : 0);
}

std::string GlobalData::GetLevel(int level) {
  const bool simple = isLevelSimple(level);
  // With 40 levels, 27 becomes 7 % 5 = 2, hence "Difficult2-2"; level 20 leaves remainder 0, which
  // becomes 5, hence "Simple4-5".
  int index = (simple ? level : level - HalfLevels()) % 5;
  if (index == 0) index = 5;
  return std::string(simple ? "Simple" : "Difficult") + std::to_string(getLevelPage(level)) + "-" +
         std::to_string(index);
}

std::string GlobalData::GetMaxLevelName() { return "Level_" + std::to_string(saveState().MaxReachedLevel()); }

std::string GlobalData::GetCurrentSelectLevelName() {
  const GlobalData& g = Instance();
  if (g.m_curModeType == EN_MODETYPE::E_Infinite) return "Endless mode_wave" + std::to_string(g.InfiniteLevelCount);
  return "Level_" + std::to_string(g.m_levelNum);
}

void GlobalData::setNextLevelScene(const std::string& id) { Instance().m_nextScene = PRE_BATTLESCENE_NAME + id; }
