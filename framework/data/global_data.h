#pragma once
// Game-wide state shared by start-up, the lobby, the scene switch and the
// battle: fields of the current context's instance, read and written directly
// (GlobalData::Instance().m_curScene); a few operations derive values from them.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/pools/singleton.h"

// The game mode.
enum class EN_MODETYPE : std::int32_t { E_Adventure = 0, E_Infinite = 1, E_Zombie = 2, E_Bust = 3 };

// The saved record of one game mode (defined by the profile layer).
class ModeData;

// The reads of the save manager that GlobalData needs; the game installs the
// real one in its context. With none installed this class answers: 40
// levels, level 1 as the highest reached and no mode records.
class GlobalSaveState {
 public:
  virtual ~GlobalSaveState() = default;
  virtual int MaxLevelCount() const;     // m_maxLevelCount
  virtual int MaxReachedLevel() const;   // the highest level reached
  virtual ModeData* ModeGroupEntry(int mode);  // element `mode` of ModeGroup, or null
};

struct GlobalData {
  // The game-wide state of the current context, made on first use.
  static GlobalData& Instance();

  int InfiniteLevelCount = 0;
  EN_MODETYPE m_curModeType = EN_MODETYPE::E_Adventure;
  bool m_isAttenderShow = false;
  std::string m_curScene;
  std::string m_nextScene;
  bool m_isExitFormBattle = false;
  bool m_exitToEquip = false;
  bool m_exitToWeapon = false;
  bool m_exitToShop = false;
  bool m_isNewPlayer = false;
  int m_totalBattleFaile = 0;
  bool m_firstLogin = true;
  float m_dropRatio = 1.0f;
  float m_expRatio = 1.0f;
  bool m_isCloseEffect = false;  // true: effects switched off
  bool m_isCloseMusic = false;   // true: music switched off
  int m_levelNum = 0;
  bool m_isSimple = true;
  bool m_isfinishLevel = false;
  static inline const std::string PRE_BATTLESCENE_NAME = "PlayScene_";

  // The selected level; setting it also sets the next scene from table `level`.
  static int levelNum() { return Instance().m_levelNum; }
  static void levelNum(int level);
  // The level this one unlocks (`unlock_1_param`).
  static int nextLevelNum();
  // Chapter of the current level (5 levels a chapter; level 0 gives 0).
  static int ChapterNum();
  static EN_MODETYPE CurModeType() { return Instance().m_curModeType; }
  static void SetModeType(EN_MODETYPE mode);
  static ModeData* GetCurModeData();
  static float GetExpCount(float exp);
  static int GetDropCount(int count);
  static bool isCloseEffect() { return Instance().m_isCloseEffect; }
  static void isCloseEffect(bool off) { Instance().m_isCloseEffect = off; }
  static bool isCloseMusic() { return Instance().m_isCloseMusic; }
  static void isCloseMusic(bool off) { Instance().m_isCloseMusic = off; }
  static bool isLevelSimple(int level);
  static int getLevelPage(int level);
  static int getLevelPageEx(int levelNum);
  static std::string GetLevel(int level);
  static std::string GetMaxLevelName();
  static std::string GetCurrentSelectLevelName();
  static void setNextLevelScene(const std::string& id);

  // The installed save reader, else the default.
  static GlobalSaveState& saveState();

 private:
  GlobalSaveState m_defaultSaveState;
};

// Path constants.
class Global : public Singleton<Global> {
 public:
  static inline const std::string IconPath = "Assets/Quib/AddressableRes/Icon/";
  static constexpr const char* gameStore = "market://details?id=";

 private:
  friend class Singleton<Global>;
  Global() = default;
};
