#include "screens/lobby/hall_mediator.h"

#include <gtest/gtest.h>

#include "framework/data/global_data.h"
#include "meta/buy_manager.h"

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/files.h"
#include "engine/pointer.h"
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
#include "lobby_screen_fixture.h"

namespace {

// The hall over the shipped packages and tables with a new player's profile
// (level 1 reached); chapter n's box pays level_title.reward_number1.
// Other screens get recording mediators.
class HallScreenTest : public lobby_test::LobbyScreenTest {
 protected:
  HallScreenTest() { engine::ComponentRegistry::Register<HallMediator>(UINames::HALL_UI.mediatorClass); }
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
  // The level cell `i` (0..4) of the shown chapter.
  Hall::UI_Com_level* Cell(HallMediator* m, int i) {
    return dynamic_cast<Hall::UI_Com_level*>(Root(m)->m_levelsCom->m_levelList->GetChildAt(i));
  }
  std::vector<int> CellPages(HallMediator* m) {
    std::vector<int> pages;
    for (int i = 0; i < 5; ++i) pages.push_back(Cell(m, i)->m_c1->selectedIndex());
    return pages;
  }
  std::vector<std::string> Offers() const {
    std::vector<std::string> shown;
    for (const auto& e : screen_test::Journal())
      if (e.rfind("show:" + UINames::POPINFO_UI.key, 0) == 0) shown.push_back(e);
    return shown;
  }
  static std::string Offer(int page) { return "show:" + UINames::POPINFO_UI.key + ":" + std::to_string(page); }
  void FinishTutorial() { SaveManager::Instance().SetGuideId(HallMediator::kGuideFinished); }
  // Lets the chapter list's animated scroll settle on its page.
  void Settle() { Step(30); }
  // A finger's tap on the middle of the object, in screen pixels; answers
  // what the finger found there.
  engine::ui::GObject* Tap(engine::ui::GObject* o) {
    const engine::ui::Vec2 mid = o->LocalToGlobal({o->width() / 2, o->height() / 2});
    engine::ui::GObject* under = engine::ui::GRoot::inst()->ObjectUnderPoint(mid);
    const engine::ui::Vec2 at = engine::ui::GRoot::inst()->ToScreen(mid);
    engine::Pointer::Down(3, {at.x, at.y});
    Step();
    engine::Pointer::Up(3, {at.x, at.y});
    Step();
    return under;
  }
  static bool Within(const engine::ui::GObject* o, const engine::ui::GObject* hit) {
    for (; hit; hit = hit->parent())
      if (hit == o) return true;
    return false;
  }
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
  ASSERT_NE(m->vipEffect(), nullptr);
  EXPECT_EQ(Root(m)->m_vipBtn->m_effect->nativeObject(), m->vipEffect());

  std::vector<std::string> triggers;
  GlobalEventRegistry::Register(EventText::SetAniTrigger, EventOwner(this), "t",
                                [&](std::string t) { triggers.push_back(t); });
  m->current = 0.05f;
  Step(10);
  ASSERT_EQ(triggers, (std::vector<std::string>{"show"}));
  EXPECT_GE(m->current, 14.5f);
  EXPECT_LE(m->current, 25.0f);
}

// The frontier level decides the chapter, the selected cell and the battle
// scene; a record without any reached level opens level 1 only.
TEST_F(HallScreenTest, TheFrontierLevelIsSelected) {
  const struct {
    const char* name;
    int passed;    // levels 1..passed in state 2
    int current;   // level in state 1, 0 for none
    int frontier;  // the selected level
    std::vector<int> cells;
  } cases[] = {
      {"new player", 0, 1, 1, {2, 0, 0, 0, 0}},
      {"chapter two", 7, 8, 8, {1, 1, 2, 0, 0}},
      {"all passed", 40, 0, 40, {1, 1, 1, 1, 2}},
      {"nothing reached", 0, 0, 1, {2, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int l = 1; l <= 40; ++l)
      SaveManager::Instance().SetModeLevel(0, l, l <= c.passed ? 2 : l == c.current ? 1 : 0);
    GUIManager::Call(UINames::HALL_UI, false);
    HallMediator* m = Open();
    ASSERT_NE(m, nullptr);
    const int chapter = (c.frontier - 1) / 5 + 1;
    EXPECT_EQ(m->currentLevel, c.frontier);
    EXPECT_EQ(m->currentChapter, chapter);
    EXPECT_EQ(GlobalData::levelNum(), c.frontier);
    EXPECT_EQ(GlobalData::Instance().m_nextScene,
              "PlayScene_" + config::tables::level::Instance().getById(std::to_string(c.frontier), "playscene").value());
    EXPECT_EQ(CellPages(m), c.cells);
    EXPECT_EQ(Root(m)->m_chapterName->text(), "Map " + std::to_string(chapter));
    EXPECT_EQ(Root(m)->m_leftBtn->visible(), chapter > 1);
    EXPECT_EQ(Root(m)->m_rightBtn->visible(), chapter < 8);
    for (int n = 1; n <= 8; ++n)
      EXPECT_EQ(Root(m)->m_levelInfoCom->GetChild("c_" + std::to_string(n))->visible(), n == chapter) << n;
    // Chapters past the frontier's are drawn locked.
    auto* chapters = Root(m)->m_levelInfoCom->m_chapterList.get();
    ASSERT_EQ(chapters->numItems(), 8);
    for (int n = 1; n <= 8; ++n) {
      auto* item = dynamic_cast<Hall::UI_Com_chapter*>(chapters->GetChildAt(n - 1));
      EXPECT_EQ(item->m_c1->selectedIndex(), n > chapter ? 1 : 0) << n;
    }
    EXPECT_EQ(chapters->scrollPane()->currentPageX(), chapter - 1);
  }
  // The bars open with every show.
  EXPECT_GE(Shows("show:" + UINames::TOPMENU_UI.key + ":-1"), 1);
  EXPECT_GE(Shows("show:" + UINames::BOTTOMMENU_UI.key + ":-1"), 1);
}

TEST_F(HallScreenTest, CellsShowStarsAndBossesAndOnlyReachedLevelsSelect) {
  for (int l = 1; l <= 5; ++l) SaveManager::Instance().SetModeLevel(0, l, 2);
  SaveManager::Instance().SetModeLevel(0, 6, 1);
  SaveManager::Instance().SetModeStar(0, 2, 3);
  SaveManager::Instance().SetModeStar(0, 4, 1);
  HallMediator* m = Open();
  ASSERT_EQ(m->currentLevel, 6);
  Root(m)->m_leftBtn->SimulateClick();
  Settle();
  ASSERT_EQ(m->currentChapter, 1);
  const auto& level = config::tables::level::Instance();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Hall::UI_Com_level* cell = Cell(m, i);
    EXPECT_EQ(cell->m_num->text(), std::to_string(i + 1));
    EXPECT_EQ(cell->m_nextArrow->visible(), i < 4);
    EXPECT_EQ(cell->m_boss->visible(), level.getIntById(std::to_string(i + 1), "hasBoss") == 1);
    EXPECT_EQ(cell->m_c2->selectedIndex(), i == 1 ? 3 : i == 3 ? 1 : 0);
  }
  EXPECT_TRUE(Cell(m, 4)->m_boss->visible());  // level 5 is a boss level

  // A reached level selects; the selection points the battle at it.
  Cell(m, 2)->SimulateClick();
  EXPECT_EQ(m->currentLevel, 3);
  EXPECT_EQ(GlobalData::levelNum(), 3);
  EXPECT_EQ(CellPages(m), (std::vector<int>{1, 1, 2, 1, 1}));
  // Locked and selected cells do nothing.
  Root(m)->m_rightBtn->SimulateClick();
  Settle();
  ASSERT_EQ(m->currentChapter, 2);
  Cell(m, 3)->SimulateClick();
  EXPECT_EQ(m->currentLevel, 3);
  EXPECT_EQ(CellPages(m), (std::vector<int>{1, 0, 0, 0, 0}));
  // The next show selects the frontier again.
  GUIManager::Call(UINames::HALL_UI, false);
  m = Open();
  EXPECT_EQ(m->currentLevel, 6);
  EXPECT_EQ(GlobalData::levelNum(), 6);
}

// Swiping past the frontier's chapter shows the locked notice and that
// chapter's own star box.
TEST_F(HallScreenTest, ALockedChapterShowsItsNotice) {
  for (int l = 1; l <= 5; ++l) SaveManager::Instance().SetModeLevel(0, l, 2);
  SaveManager::Instance().SetModeLevel(0, 6, 1);
  Stars(3, 15);
  HallMediator* m = Open();
  ASSERT_EQ(m->currentChapter, 2);
  auto* list = Root(m)->m_levelInfoCom->m_chapterList.get();
  list->scrollPane()->SimulateScrollToPageX(2, list);
  EXPECT_EQ(m->currentChapter, 3);
  EXPECT_EQ(Root(m)->m_levelsCom->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Root(m)->m_levelsCom->m_notice->text(), "COMPLETE MAP 2-5");
  EXPECT_EQ(Root(m)->m_chapterName->text(), "Map 3");
  EXPECT_EQ(Root(m)->m_levelBoxCom->m_starCount->text(), HallMediator::StarText(15));
  EXPECT_EQ(BoxPage(m), 1);
  EXPECT_TRUE(Root(m)->m_levelInfoCom->GetChild("c_3")->visible());
  EXPECT_FALSE(Root(m)->m_levelInfoCom->GetChild("c_2")->visible());
  list->scrollPane()->SimulateScrollToPageX(1, list);
  EXPECT_EQ(Root(m)->m_levelsCom->m_c1->selectedIndex(), 0);
}

// Fingers on the cells: each of the five cells stands on its own place, a
// reached one selects its level, a locked or selected one does nothing.
TEST_F(HallScreenTest, TappingALevelCellSelectsItsLevelWhenReached) {
  for (int l = 1; l <= 2; ++l) SaveManager::Instance().SetModeLevel(0, l, 2);
  SaveManager::Instance().SetModeLevel(0, 3, 1);
  HallMediator* m = Open();
  ASSERT_EQ(m->currentLevel, 3);
  const struct {
    int cell;
    int level;  // selected after the tap
    std::vector<int> pages;
  } taps[] = {
      {0, 1, {2, 1, 1, 0, 0}},  // reached
      {3, 1, {2, 1, 1, 0, 0}},  // locked
      {0, 1, {2, 1, 1, 0, 0}},  // already selected
      {2, 3, {1, 1, 2, 0, 0}},  // the frontier
      {4, 3, {1, 1, 2, 0, 0}},  // locked, the last one
      {1, 2, {1, 2, 1, 0, 0}},
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.cell);
    EXPECT_TRUE(Within(Cell(m, t.cell), Tap(Cell(m, t.cell))));
    EXPECT_EQ(m->currentLevel, t.level);
    EXPECT_EQ(GlobalData::levelNum(), t.level);
    EXPECT_EQ(CellPages(m), t.pages);
  }
}

// The arrows page the chapter list; the chapter shows once the list settled,
// and the cells then stand for that chapter's levels.
TEST_F(HallScreenTest, TheArrowsPageTheChaptersAndTheCellsFollow) {
  for (int l = 1; l <= 6; ++l) SaveManager::Instance().SetModeLevel(0, l, 2);
  SaveManager::Instance().SetModeLevel(0, 7, 1);
  HallMediator* m = Open();
  ASSERT_EQ(m->currentChapter, 2);
  auto* chapters = Root(m)->m_levelInfoCom->m_chapterList.get();
  // The chapter under a finger on the chapter area is the shown one.
  EXPECT_TRUE(Within(chapters->GetChildAt(1), Tap(Root(m)->m_levelInfoCom.get())));

  Tap(Root(m)->m_leftBtn.get());
  EXPECT_EQ(m->currentChapter, 2);  // still moving
  Settle();
  EXPECT_EQ(m->currentChapter, 1);
  EXPECT_EQ(chapters->scrollPane()->currentPageX(), 0);
  EXPECT_TRUE(Within(chapters->GetChildAt(0), Tap(Root(m)->m_levelInfoCom.get())));
  Tap(Cell(m, 2));
  EXPECT_EQ(m->currentLevel, 3);

  Tap(Root(m)->m_rightBtn.get());
  Settle();
  ASSERT_EQ(m->currentChapter, 2);
  EXPECT_EQ(Root(m)->m_chapterName->text(), "Map 2");
  EXPECT_EQ(CellPages(m), (std::vector<int>{1, 1, 0, 0, 0}));  // levels 6 and 7 reached
  Tap(Cell(m, 0));
  EXPECT_EQ(m->currentLevel, 6);
  EXPECT_EQ(GlobalData::levelNum(), 6);
  Tap(Cell(m, 1));
  EXPECT_EQ(GlobalData::levelNum(), 7);

  // Chapter 3 is not reached: its notice shows and its cells select nothing.
  Tap(Root(m)->m_rightBtn.get());
  Settle();
  ASSERT_EQ(m->currentChapter, 3);
  EXPECT_EQ(Root(m)->m_levelsCom->m_c1->selectedIndex(), 1);
  Tap(Cell(m, 0));
  EXPECT_EQ(GlobalData::levelNum(), 7);
}

TEST_F(HallScreenTest, PlayGoesToThePreBattleScreen) {
  HallMediator* m = Open();
  screen_test::Journal().clear();
  Root(m)->m_playBtn->SimulateClick();
  Step(5);
  EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::READYBATTLE_UI));
  EXPECT_EQ(Shows("show:" + UINames::READYBATTLE_UI.key + ":-1"), 1);
  // The other buttons.
  GUIManager::Call(UINames::READYBATTLE_UI, false);
  m = Open();
  Root(m)->m_onlineBtn->SimulateClick();
  Root(m)->m_vipBtn->SimulateClick();
  Step(5);
  EXPECT_EQ(Shows("show:" + UINames::SIGN_UI.key + ":-1"), 1);
  EXPECT_EQ(Offers(), (std::vector<std::string>{Offer(0)}));
  GUIManager::Call(UINames::POPINFO_UI, false);
  Root(m)->m_packBtn->SimulateClick();
  Step(5);
  EXPECT_EQ(Offers(), (std::vector<std::string>{Offer(0), Offer(3)}));
}

// Owned offers hide their buttons, on show and on PLAYERDATACHANGE; a stored
// VIP pack marks VIP and brings its gun.
TEST_F(HallScreenTest, OfferButtonsFollowWhatIsOwned) {
  HallMediator* m = Open();
  EXPECT_TRUE(Root(m)->m_vipBtn->visible());
  EXPECT_TRUE(Root(m)->m_packBtn->visible());
  BuyManager::GetInstance().AddObject(EN_KindType::e_CheapGift);
  EXPECT_FALSE(Root(m)->m_packBtn->visible());
  EXPECT_TRUE(Root(m)->m_vipBtn->visible());

  GUIManager::Call(UINames::HALL_UI, false);
  Step(1);
  // Stored by an earlier run: the flag in memory is not set yet.
  SaveManager::Instance().saveVIPPresent();
  VipManage::GetInstance().SetIsBuyVip(false);
  ASSERT_TRUE(WeaponDataManager::Instance().IsNoHaveGunById(HallMediator::kVipWeapon));
  m = Open();
  EXPECT_TRUE(VipManage::GetInstance().GetIsBuyVip());
  EXPECT_FALSE(WeaponDataManager::Instance().IsNoHaveGunById(HallMediator::kVipWeapon));
  EXPECT_FALSE(Root(m)->m_vipBtn->visible());
}

// With the tutorial unfinished nothing pops up; once it is finished the
// run's first pop-up is the cheap gift (else the VIP pack), then the draw decides.
TEST_F(HallScreenTest, AutomaticOffersWaitForTheTutorialAndFollowTheDraw) {
  HallMediator* m = Open();
  GlobalEventRegistry::Send(EventText::AutoPopValuePackage);
  for (int r : {0, 15, 25, 35}) EXPECT_EQ(m->PopFor(r), -1);
  EXPECT_TRUE(Offers().empty());
  EXPECT_TRUE(SaveManager::Instance().GetCanPopNewbie());

  FinishTutorial();
  EXPECT_EQ(m->PopFor(99), 3);  // first of the run
  EXPECT_FALSE(m->beFirstIn);
  EXPECT_FALSE(SaveManager::Instance().GetCanPopNewbie());
  const struct {
    int r;
    int page;
  } draws[] = {{5, 3}, {9, 3}, {10, 0}, {19, 0}, {25, 1}, {35, 2}, {50, -1}};
  // The cheap gift not owned: r below 10 offers it; the other draws go on.
  for (const auto& d : draws) EXPECT_EQ(m->PopFor(d.r), d.page) << d.r;

  BuyManager::GetInstance().AddObject(EN_KindType::e_CheapGift);
  const struct {
    int r;
    bool vip;
    int page;
  } owned[] = {{5, false, -1}, {10, false, 0}, {19, false, 0}, {15, true, -1}, {20, true, 1},
               {29, false, 1}, {30, false, 2}, {39, true, 2},  {40, false, -1}, {99, false, -1}};
  for (const auto& d : owned) {
    VipManage::GetInstance().SetIsBuyVip(d.vip);
    EXPECT_EQ(m->PopFor(d.r), d.page) << d.r;
  }
  // A new run with the cheap gift owned starts with the VIP pack, VIP or not.
  m->beFirstIn = true;
  VipManage::GetInstance().SetIsBuyVip(true);
  EXPECT_EQ(m->PopFor(99), 0);
  EXPECT_EQ(m->PopFor(99), -1);
}

TEST_F(HallScreenTest, ShowingTheHallPopsTheFirstOfferOnce) {
  FinishTutorial();
  Open();
  EXPECT_EQ(Offers(), (std::vector<std::string>{Offer(3)}));
}

// The online button counts down the step being counted, shows the claimable
// count, and hides while every step of the day is claimed.
TEST_F(HallScreenTest, TheOnlineButtonFollowsTheDaysSteps) {
  HallMediator* m = Open();
  auto& save = SaveManager::Instance();
  auto* button = Root(m)->m_onlineBtn.get();
  save.m_onlineCondition = {300, 900, 1800};
  const struct {
    std::vector<std::int32_t> states;
    float online;
    std::string time;
    int page;
    std::string count;
    bool visible;
  } cases[] = {
      {{1, 0, 0}, 125.4f, "02:55", 0, "", true},
      {{1, 0, 0}, 240.2f, "01:00", 0, "", true},
      {{1, 0, 0}, 240.6f, "00:59", 0, "", true},
      {{2, 1, 0}, 600, "05:00", 1, "1", true},
      {{3, 2, 2}, 1900, "CanGet", 1, "2", true},
      {{3, 3, 3}, 1900, "CanGet", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    save.OnlineStates = c.states;
    save.OnlineTime = c.online;
    button->m_count->SetText("");
    const int ticks = m->countdownTicks;
    GlobalEventRegistry::Send(EventText::UpdateCountdown);
    EXPECT_EQ(m->countdownTicks, ticks + 1);
    EXPECT_EQ(button->m_time->text(), c.time);
    EXPECT_EQ(button->m_c1->selectedIndex(), c.page);
    EXPECT_EQ(button->m_count->text(), c.count);
    EXPECT_EQ(button->visible(), c.visible);
  }
  // A new day's steps bring the button back.
  save.ResetOnlineData();
  GlobalEventRegistry::Send(EventText::UpdateCountdown);
  EXPECT_TRUE(button->visible());
  // Hidden, the hall hears no tick.
  GUIManager::Call(UINames::HALL_UI, false);
  Step(2);
  const int ticks = m->countdownTicks;
  GlobalEventRegistry::Send(EventText::UpdateCountdown);
  EXPECT_EQ(m->countdownTicks, ticks);
}

}  // namespace
