// The reward pop-up lists what the caller granted, one cell per entry, and
// plays its sound and effect on its normal page only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/get_reward_mediator.h"
#include "battle/result_common.h"
#include "result_fixture.h"
#include "ui_packages/Common.h"
#include "ui_packages/GetReward.h"

namespace {

using Info = GameDefine::ObjectInfo;
using Type = GameDefine::EN_ObjectType;

// Fixture for the reward pop-up. Nothing is granted here: the tests hand over entries and look at
// the cells and at the effect counter.
class GetRewardTest : public result_test::ResultTest {
 protected:
  // The entries travel in objectInfos and the page in mainIndex; page 0 is the normal one.
  GetRewardMediator* Open(std::vector<Info> entries, int page = 0) {
    auto data = std::make_shared<ProxyData>();
    data->objectInfos = std::move(entries);
    data->mainIndex = page;
    GUIManager::Call(UINames::GETREWARD_UI, true, data);
    Step(3);
    return Mediator<GetRewardMediator>(UINames::GETREWARD_UI);
  }
  GetReward::UI_Com_getReward* Panel(GetRewardMediator* m) {
    return m->view()->m_getRewardScaleCom->m_getRewardCom.get();
  }
  // Null if the child is of another type, and an index needs a cell behind it, so tests check the
  // item count first.
  Common::UI_Com_rewardSmall* Cell(GetRewardMediator* m, int i) {
    return dynamic_cast<Common::UI_Com_rewardSmall*>(Panel(m)->m_rewardList->GetChildAt(i));
  }
  void Close(GetRewardMediator* m) {
    m->view()->m_closeBtn->FireClick(true, true);
    Step(3);
  }
};

TEST_F(GetRewardTest, EachEntryShowsItsPictureAndCountAndTheEffectPlaysOnce) {
  // Gold has no item id, so 0 is passed and the type alone picks the picture.
  GetRewardMediator* m = Open({{Type::ObjectGold, 0, 500}, {Type::ObjectItem, 403, 2}, {Type::ObjectWeapen, 1101, 1}});
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Panel(m)->m_rewardList->numItems(), 3);
  EXPECT_EQ(Cell(m, 0)->m_count->text(), "x500");
  EXPECT_EQ(Cell(m, 0)->m_icon->url(), "z_gold2");
  EXPECT_EQ(Cell(m, 1)->m_count->text(), "x2");
  EXPECT_EQ(Cell(m, 1)->m_icon->url(), "item_medkit");
  EXPECT_EQ(Cell(m, 2)->m_icon->url(), "ui://Icon/wpn_model_M4A1");  // the weapon's configured picture
  EXPECT_EQ(Panel(m)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(m->dataList.size(), 3u);
  Step(5);
  EXPECT_EQ(m->effectPlays, 1);
  // Thirty more frames with the counter still at 1 show that the effect isn't restarted while the
  // pop-up stays open.
  Step(30);
  EXPECT_EQ(m->effectPlays, 1);
}

TEST_F(GetRewardTest, ReopenedItShowsOnlyTheNewEntriesAndPlaysAgain) {
  GetRewardMediator* m = Open({{Type::ObjectGold, 0, 500}, {Type::ObjectItem, 403, 2}});
  ASSERT_NE(m, nullptr);
  Step(5);
  Close(m);
  EXPECT_FALSE(IsOpen(UINames::GETREWARD_UI));
  m = Open({{Type::ObjectDiamond, 0, 30}});
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Panel(m)->m_rewardList->numItems(), 1);
  EXPECT_EQ(Cell(m, 0)->m_count->text(), "x30");
  Step(5);
  // The counter runs on across the close: one play for the first show and one for the second.
  EXPECT_EQ(m->effectPlays, 2);
}

TEST_F(GetRewardTest, PageOneHasNoEffect) {
  GetRewardMediator* m = Open({{Type::ObjectItem, 401, 1}}, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Panel(m)->m_c1->selectedIndex(), 1);
  // Twice the frames that suffice on page 0, so a late start would be seen.
  Step(10);
  EXPECT_EQ(m->effectPlays, 0);
}

// An empty list must still open the pop-up and leave it closable.
TEST_F(GetRewardTest, AnEmptyListLeavesOnlyTheCloseButton) {
  GetRewardMediator* m = Open({});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Panel(m)->m_rewardList->numItems(), 0);
  Close(m);
  EXPECT_FALSE(IsOpen(UINames::GETREWARD_UI));
}

}  // namespace
