/*
 * Builds a small map with a chapter's star box and its claim page, then plays it through chapter
 * events, box clicks and claims. The stored chapter flag ties the two together: 0 is not earned, 1
 * can be claimed, 2 is claimed. A chapter event compares the stars with the 15 needed, updates the
 * flag and redraws the box, so stars have to be set before it is sent. A claim pays only at flag 1
 * and moves it to 2.
 */
#include "meta/star_award.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/world.h"
#include "meta_fixture.h"

namespace {

// A level map with the box widget and its claim page (holder "StarAwardPg"
// beside the widget, the page inside it); chapter 1 pays 30 diamonds.
class StarBoxTest : public testing_support::MetaTest {
 protected:
  void StartProfile() override {
    MetaTest::StartProfile();
    map_ = engine::Object::Create("Map");
    engine::Object* widget = engine::Object::Create("StarAward", map_);
    engine::Object::Create("AwardImage", widget)->AddComponent<engine::canvas::Image>();
    engine::Object::Create("StarCount", widget)->AddComponent<engine::canvas::Text>();
    engine::Object::Create("ef_baoxiang_texiao", engine::Object::Create("Box", widget));
    engine::Object* holder = engine::Object::Create("StarAwardPg", map_);
    engine::Object* page = engine::Object::Create("StarAwardPg", holder);
    engine::Object* marks = engine::Object::Create("BtnStatus", page);
    for (const char* n : {"NotAchieveBtn", "BeReceive", "AlReadyReceive"}) engine::Object::Create(n, marks);
    engine::Object::Create("count", engine::Object::Create("Diamond", page))->AddComponent<engine::canvas::Text>();
    page_ = page->AddComponent<StarAwardPg>();
    // The holder starts hidden, so a page found visible later was opened by the box click.
    holder->SetActive(false);
    box_ = widget->AddComponent<StarAwardManager>();
    // One short step gives the new components their first frame before a test uses them.
    engine::World::Get().Step(0.01);
  }
  void Stars(int chapter, int total) { testing_support::PassChapter(chapter, total); }
  std::string StarText() { return map_->Find("StarAward/StarCount")->GetComponent<engine::canvas::Text>()->text; }
  engine::Object* Box() { return map_->Find("StarAward/AwardImage"); }
  engine::Object* Glow() { return map_->Find("StarAward/Box/ef_baoxiang_texiao"); }
  // Gives the index of the one visible mark, -1 for none and 9 for more than one, so two marks
  // shown at once can't pass as a valid state.
  int MarkShown() {
    int shown = -1;
    const char* marks[] = {"BtnStatus/NotAchieveBtn", "BtnStatus/BeReceive", "BtnStatus/AlReadyReceive"};
    for (int i = 0; i < 3; ++i)
      if (page_->object()->Find(marks[i])->activeSelf()) shown = shown == -1 ? i : 9;
    return shown;
  }
  std::int32_t Flag(int chapter) { return SaveManager::Instance().GetChapterDimandFlag(chapter); }
  engine::Object* map_ = nullptr;
  StarAwardManager* box_ = nullptr;
  StarAwardPg* page_ = nullptr;
};

TEST_F(StarBoxTest, FourteenStarsHideTheBoxFifteenEarnIt) {
  Stars(1, 14);
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 1);
  EXPECT_FALSE(Box()->activeSelf());
  EXPECT_EQ(Flag(1), 0);
  EXPECT_EQ(StarText(), "14/15");
  // An unearned box still opens its page, but with the "not achieved" mark and no payment.
  box_->BoxBtnClick();
  EXPECT_EQ(MarkShown(), 0);
  EXPECT_FALSE(page_->GetDiamond());

  Stars(1, 15);
  // The event is sent again because the new star is only taken into account when the chapter is
  // announced.
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 1);
  EXPECT_TRUE(Box()->activeSelf());
  EXPECT_EQ(Box()->GetComponent<engine::canvas::Image>()->sprite, box_->m_sprites[0]);
  EXPECT_TRUE(Glow()->activeSelf());
  EXPECT_EQ(Flag(1), 1);
  EXPECT_EQ(StarText(), "15/15");
}

TEST_F(StarBoxTest, AClaimPaysOnceStoresTheFlagAndOpensTheBox) {
  Stars(1, 15);
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 1);
  box_->BoxBtnClick();
  EXPECT_TRUE(page_->object()->parent()->activeSelf());
  EXPECT_EQ(MarkShown(), 1);
  EXPECT_EQ(page_->object()->Find("Diamond/count")->GetComponent<engine::canvas::Text>()->text, "X30");
  // Read just before the claim, so the check holds for any starting balance.
  const std::int32_t diamonds = profile().Diamonds();
  ASSERT_TRUE(page_->GetDiamond());
  EXPECT_EQ(profile().Diamonds(), diamonds + 30);
  EXPECT_EQ(Flag(1), 2);
  EXPECT_EQ(MarkShown(), 2);
  EXPECT_EQ(Box()->GetComponent<engine::canvas::Image>()->sprite, box_->m_sprites[1]);
  EXPECT_FALSE(Glow()->activeSelf());
  ASSERT_NE(page_->object()->FindChild("eff"), nullptr);
  // The claim effect lives for about a second; 1.1 seconds is enough for it to be gone.
  engine::World::Get().StepFor(1.1);
  EXPECT_EQ(page_->object()->FindChild("eff"), nullptr);

  // Claiming again, reopening, or after a restart pays nothing more.
  EXPECT_FALSE(page_->GetDiamond());
  box_->BoxBtnClick();
  EXPECT_EQ(MarkShown(), 2);
  EXPECT_FALSE(page_->GetDiamond());
  EXPECT_EQ(profile().Diamonds(), diamonds + 30);
  // Announcing the chapter again must draw the opened box from the stored flag, not offer it anew.
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 1);
  EXPECT_EQ(Box()->GetComponent<engine::canvas::Image>()->sprite, box_->m_sprites[1]);
}

TEST_F(StarBoxTest, APageLeftOpenOnAClaimableChapterDoesNotPayAnotherChapter) {
  Stars(1, 15);
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 1);
  box_->BoxBtnClick();
  const std::int32_t diamonds = profile().Diamonds();
  // The map moves to chapter 2 (not earned) while the page object lives.
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 2);
  // Only the page's chapter number is changed, without reopening, so the page still shows chapter
  // 1 as claimable. The claim has to look at chapter 2's own flag, which is 0.
  page_->m_curChapter = 2;
  EXPECT_FALSE(page_->GetDiamond());
  box_->BoxBtnClick();
  EXPECT_FALSE(page_->GetDiamond());
  EXPECT_EQ(profile().Diamonds(), diamonds);
  EXPECT_EQ(Flag(2), 0);
}

TEST_F(StarBoxTest, AClaimedBoxStaysOpenWhateverItsStars) {
  // The claimed flag is stored directly and no stage is passed, so the box stands open at 0 of 15
  // stars.
  SaveManager::Instance().SetChapterDimandFlag(3, 2);
  GlobalEventRegistry::Send(EventName::CURCHAPTER, 3);
  EXPECT_TRUE(Box()->activeSelf());
  EXPECT_EQ(Box()->GetComponent<engine::canvas::Image>()->sprite, box_->m_sprites[1]);
  EXPECT_FALSE(Glow()->activeSelf());
  EXPECT_EQ(StarText(), "0/15");
}

}  // namespace
