/*
 * Turns a mode's level states and stars into one text and back, and answers progress questions
 * from the same two arrays. In the text a level is known only by its position, so reading fills
 * arrays that must already have their size. Array indexes start at 0 while level and chapter
 * numbers start at 1, so the queries convert between them.
 */
#include "profile/mode_data.h"

#include <algorithm>
#include <charconv>

#include "profile/save_utilty.h"

std::string ModeData::ToString(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= LevelStates.size() || static_cast<size_t>(index) >= LevelStars.size())
    return {};
  return std::to_string(LevelStates[static_cast<size_t>(index)]) + ":" +
         std::to_string(LevelStars[static_cast<size_t>(index)]);
}

std::string ModeData::ArrayToString() const {
  std::string out;
  // Stops at the shorter array. States {2, 1} with stars {3, 0} give "2:3|1:0".
  for (size_t i = 0; i < LevelStates.size() && i < LevelStars.size(); ++i) {
    if (i) out += '|';
    out += ToString(static_cast<int>(i));
  }
  return out;
}

void ModeData::StringToArray(std::string_view text) {
  auto parts = SaveUtilty::Split(text, '|');
  for (size_t i = 0; i < parts.size(); ++i) {
    auto pair = SaveUtilty::Split(parts[i], ':');
    if (pair.size() < 2) continue;
    std::int32_t state = 0, stars = 0;
    auto a = std::from_chars(pair[0].data(), pair[0].data() + pair[0].size(), state);
    auto b = std::from_chars(pair[1].data(), pair[1].data() + pair[1].size(), stars);
    // Both numbers must convert before either is stored, so a pair such as "2:x" leaves that
    // level's old state and stars in place.
    if (a.ec != std::errc() || b.ec != std::errc()) continue;
    if (i < LevelStates.size()) LevelStates[i] = state;
    if (i < LevelStars.size()) LevelStars[i] = stars;
  }
}

std::int32_t ModeData::GetUnlockLevel() const {
  for (size_t i = 0; i < LevelStates.size(); ++i)
    if (LevelStates[i] == 1) return static_cast<std::int32_t>(i) + 1;
  // No level is current. Once every level is passed that is the last one, not
  // the first; otherwise the campaign starts at level 1.
  const bool allPassed = !LevelStates.empty() &&
                         std::all_of(LevelStates.begin(), LevelStates.end(), [](auto s) { return s == 2; });
  return allPassed ? static_cast<std::int32_t>(LevelStates.size()) : 1;
}

bool ModeData::GetlevelIsUnlock(std::int32_t level) const {
  if (level < 1 || level > LevelCount || static_cast<size_t>(level) > LevelStates.size()) return false;
  return LevelStates[static_cast<size_t>(level) - 1] == 2;
}

std::int32_t ModeData::GetCurChapterAllStart(std::int32_t) const { return kChapterStars; }
std::int32_t ModeData::GetChapterTotalStart(std::int32_t chapter) const { return chapter * kChapterStars; }

std::int32_t ModeData::GetPassLevelStart(std::int32_t chapter) const {
  std::int32_t sum = 0;
  // Chapter 2 covers indexes 5 to 9, which are levels 6 to 10. Chapter 0 gives -5 to -1, which the
  // range check skips, so the sum is 0.
  for (int i = kChapterLevels * chapter - kChapterLevels; i < kChapterLevels * chapter; ++i) {
    if (i < 0 || static_cast<size_t>(i) >= LevelStates.size() || static_cast<size_t>(i) >= LevelStars.size()) continue;
    auto s = LevelStates[static_cast<size_t>(i)];
    if (s == 1 || s == 2) sum += LevelStars[static_cast<size_t>(i)];
  }
  return sum;
}
