#pragma once
// The chapter star boxes of the older level map: the box widget beside the
// chapter page (StarAwardManager, listening to CURCHAPTER) and the claim page
// it opens (StarAwardPg). A chapter's box is earned at all 15 stars; its flag
// "Chapter_<n>" goes 0 -> 1 when the widget shows the chapter with 15 stars
// and 1 -> 2 when the page pays `level_title.reward_number1` diamonds.
//
// The page pays only while the stored flag is 1, and stores the diamonds and
// the flag together, so a box pays once whatever is reopened, switched or
// killed in between.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/listeners.h"

class StarAwardPg;

// The flag rules of a chapter's box, shared by the older level map and the
// hall: flag "Chapter_<n>" 0 not earned, 1 claimable, 2 claimed.
struct ChapterBox {
  static constexpr std::int32_t kStars = 15;
  // Stars of the chapter in the current game mode's record.
  static std::int32_t Stars(int chapter);
  // The chapter's diamonds (level_title.reward_number1).
  static std::int32_t Diamonds(int chapter);
  // Looks at the chapter: a flag 0 is stored as 1 once the chapter has all
  // its stars. Answers the flag now stored.
  static std::int32_t Refresh(int chapter, std::int32_t stars);
  // Flag 1, or flag 0 with all the stars.
  static bool Claimable(int chapter);
  // Pays the box: the diamonds (as object `objectId`) and flag 2 stored
  // together. False, paying nothing, unless the stored flag is 1.
  static bool Claim(int chapter, std::int32_t objectId);
};

class StarAwardManager : public engine::Component {
 public:
  static constexpr std::int32_t kChapterStars = 15;

  void Awake() override;

  // CURCHAPTER: shows chapter `chapter` (from 1).
  void SetChapter(int chapter);
  // Opens the claim page of the shown chapter.
  void BoxBtnClick();
  // The opened box, without its glow.
  void OnUpdateUI();

  std::array<std::string, 2> m_sprites{"box_closed", "box_opened"};  // closed, opened
  std::int32_t StarCount = 0;
  std::int32_t ChaPter = 0;

 private:
  engine::Object* Child(std::string_view path) const;
  engine::Subscription m_setChapter;
};

class StarAwardPg : public engine::Component {
 public:
  std::function<void()> OnGetDiamondCall;
  std::int32_t m_curChapter = 0;
  std::int32_t CurDiamand = 0;
  std::int32_t m_flag = 0;

  void SetCurChapter(std::int32_t chapter);
  void ShowDiamondCount();
  void ShowBtns();
  void ShowRewardBtn(int index);
  // Pays the shown chapter's box; false when it is not claimable.
  bool GetDiamond();
  void ClosePage();
  void DestroyEff(engine::Object* effect);
};
