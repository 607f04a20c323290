#include "screens/lobby/hall_mediator.h"

#include <gtest/gtest.h>

#include "combat/weapons/weapon_data_manager.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/screen_fixture.h"
#include "meta/add_object_manager.h"
#include "meta/item_manager.h"
#include "meta/meta_fixture.h"
#include "meta/star_award.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Hall.h"

namespace {

// The hall over the shipped packages and tables with a new player's profile
// (level 1 reached); chapter n's box pays level_title.reward_number1.
// Other screens get recording mediators.
class HallScreenTest : public screen_test::ScreenTest {
 protected:
  struct ModelPart : engine::Component {
    std::vector<std::string> players;
    void Reflect(engine::Fields& f) override { f.Field("players", players); }
  };
  HallScreenTest() {
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::ComponentRegistry::Register<HallMediator>(UINames::HALL_UI.mediatorClass);
    // The model's own components belong to the arsenal screens.
    engine::ComponentRegistry::Register<ModelPart>("MainModelChange");
    engine::ComponentRegistry::Register<ModelPart>("Hand_R");
  }
  void SetUp() override {
    WeaponDataManager::Instance();
    ItemManager::instance();
    AddObjectManager::Instance();
    VipManage::GetInstance();
    WeaponDataManager::Instance().weaponDataInitLocal();
    ItemManager::instance().initItems();
    PlayerDataManager::GetInstance().StartUp();
  }
  HallMediator* Open() {
    GUIManager::Call(UINames::HALL_UI, true);
    Step(5);
    return dynamic_cast<HallMediator*>(GUIManager::GetMediator(UINames::HALL_UI));
  }
  // A click on the star box; the reward screen it opens loads in later frames.
  void ClickBox(HallMediator* m) {
    Root(m)->m_levelBoxCom->m_awardBoxBtn->FireClick(false, true);
    Step(5);
  }
  void CloseReward() {
    GUIManager::Call(UINames::GETREWARD_UI, false);
    Step(5);
  }
  Hall::UI_Hall* Root(HallMediator* m) { return dynamic_cast<Hall::UI_Hall*>(m->view()); }
  int BoxPage(HallMediator* m) { return Root(m)->m_levelBoxCom->m_awardBoxBtn->m_c1->selectedIndex(); }
  void Stars(int chapter, int total) { testing_support::PassChapter(chapter, total); }
  std::int32_t Flag(int chapter) { return SaveManager::Instance().GetChapterDimandFlag(chapter); }
  int Shows(const std::string& entry) const {
    int n = 0;
    for (const auto& e : screen_test::Journal()) n += e == entry;
    return n;
  }
  PlayerDataManager& profile() { return PlayerDataManager::GetInstance(); }
};

TEST_F(HallScreenTest, ANewPlayerSeesChapterOneWithAnEmptyBox) {
  HallMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->maxLevel, 1);
  EXPECT_EQ(m->currentChapter, 1);
  EXPECT_EQ(Root(m)->m_levelBoxCom->m_starCount->text(), "[color=#FFFFFF,#FF6B1B]0[/color]/15");
  EXPECT_EQ(BoxPage(m), 0);
  EXPECT_EQ(Flag(1), 0);
  EXPECT_FALSE(Root(m)->m_leftBtn->visible());
  EXPECT_TRUE(Root(m)->m_rightBtn->visible());
  EXPECT_FALSE(Root(m)->m_rightBtn->m_redPoint->visible());
  // A click only previews the reward.
  const int diamonds = profile().Diamonds();
  ClickBox(m);
  EXPECT_EQ(Shows("show:" + UINames::GETREWARD_UI.key + ":1"), 1);
  EXPECT_EQ(profile().Diamonds(), diamonds);
}

// Fifteen stars make the box claimable at once; the claim pays the chapter's
// diamonds once and the box then only previews, also after reopening.
TEST_F(HallScreenTest, AFullChapterPaysItsBoxOnce) {
  Stars(1, 15);
  SaveManager::Instance().SetModeLevel(0, 6, 1);  // the frontier moves to chapter 2
  HallMediator* m = Open();
  ASSERT_EQ(m->currentChapter, 2);
  EXPECT_EQ(Flag(1), 0);  // not looked at yet
  EXPECT_TRUE(Root(m)->m_leftBtn->m_redPoint->visible());
  m->ShowChapter(1);
  EXPECT_EQ(Flag(1), 1);
  ASSERT_EQ(BoxPage(m), 1);
  EXPECT_EQ(Root(m)->m_levelBoxCom->m_starCount->text(), "[color=#FFFFFF,#FF6B1B]15[/color]/15");

  const int reward = ChapterBox::Diamonds(1);
  ASSERT_GT(reward, 0);
  const int diamonds = profile().Diamonds();
  ClickBox(m);
  EXPECT_EQ(profile().Diamonds(), diamonds + reward);
  EXPECT_EQ(Flag(1), 2);
  EXPECT_EQ(Shows("show:" + UINames::GETREWARD_UI.key + ":0"), 1);
  EXPECT_EQ(BoxPage(m), 0);
  CloseReward();
  ClickBox(m);
  EXPECT_EQ(profile().Diamonds(), diamonds + reward);
  EXPECT_EQ(Shows("show:" + UINames::GETREWARD_UI.key + ":1"), 1);

  // A box still drawn claimable after another screen paid it pays nothing.
  Stars(3, 15);
  m->ShowChapter(3);
  ASSERT_EQ(BoxPage(m), 1);
  ASSERT_TRUE(ChapterBox::Claim(3, 3));
  CloseReward();
  const int after = profile().Diamonds();
  ClickBox(m);
  EXPECT_EQ(profile().Diamonds(), after);
  EXPECT_EQ(BoxPage(m), 0);

  GUIManager::Call(UINames::HALL_UI, false);
  m = Open();
  m->ShowChapter(1);
  EXPECT_EQ(BoxPage(m), 0);
}

TEST_F(HallScreenTest, RedPointsMarkClaimableBoxesOnEitherSide) {
  for (int l = 1; l <= 40; ++l) SaveManager::Instance().SetModeLevel(0, l, 2);  // all passed: frontier 40
  Stars(2, 15);
  Stars(7, 15);
  HallMediator* m = Open();
  EXPECT_EQ(m->maxLevel, 40);
  EXPECT_EQ(m->currentChapter, 8);
  EXPECT_FALSE(Root(m)->m_rightBtn->visible());
  EXPECT_TRUE(Root(m)->m_leftBtn->m_redPoint->visible());
  const struct {
    int chapter;
    bool left, right;
  } cases[] = {{1, false, true}, {2, false, true}, {4, true, true}, {7, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter);
    m->ShowChapter(c.chapter);
    EXPECT_EQ(Root(m)->m_leftBtn->m_redPoint->visible(), c.left);
    EXPECT_EQ(Root(m)->m_rightBtn->m_redPoint->visible(), c.right);
  }
}

TEST_F(HallScreenTest, TheHeroModelIsHostedAndIdles) {
  HallMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->obj(), nullptr);
  EXPECT_EQ(Root(m)->m_heroModel->nativeObject(), m->obj());
  EXPECT_EQ(m->obj()->children().front()->transform().localScale().x, 290);

  std::vector<std::string> triggers;
  GlobalEventRegistry::Register(EventText::SetAniTrigger, EventOwner(this), "t",
                                [&](std::string t) { triggers.push_back(t); });
  m->current = 0.05f;
  Step(10);
  ASSERT_EQ(triggers, (std::vector<std::string>{"show"}));
  EXPECT_GE(m->current, 14.5f);
  EXPECT_LE(m->current, 25.0f);
}

}  // namespace
