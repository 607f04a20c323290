#pragma once
// One game mode's levels: state (0 locked, 1 open, 2 passed) and stars (0..3)
// per level. Level index l (from 0) is level number l+1; a chapter is 5 levels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModeData {
 public:
  static constexpr int kChapterLevels = 5;
  static constexpr int kChapterStars = 15;

  std::int32_t ID = 0;
  std::string ModeName;
  std::int32_t LevelCount = 0;
  std::vector<std::int32_t> LevelStates;
  std::vector<std::int32_t> LevelStars;
  std::int32_t LockState = 0;

  // "state:stars" of level index; "" for an index outside the arrays.
  std::string ToString(int index) const;
  // Every level's ToString joined with "|".
  std::string ArrayToString() const;
  // The reverse of ArrayToString, element by element from index 0; parts past
  // the arrays and parts that do not convert are ignored.
  void StringToArray(std::string_view text);

  // The level number of the first open level (state 1); with none open, the
  // last level when every level is passed, else 1.
  std::int32_t GetUnlockLevel() const;
  // True when level number `level` (1..LevelCount) is passed.
  bool GetlevelIsUnlock(std::int32_t level) const;
  std::int32_t GetCurChapterAllStart(std::int32_t chapter) const;
  std::int32_t GetChapterTotalStart(std::int32_t chapter) const;
  // Stars of the chapter's five levels, counting levels whose state is 1 or 2.
  std::int32_t GetPassLevelStart(std::int32_t chapter) const;
};
