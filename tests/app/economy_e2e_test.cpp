// The meta-game's promises in the assembled game over a save folder that
// outlives each run: every run is a new game context that starts from "Enter"
// to the open hall over the same SQLite file, as a restarted process does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_context.h"
#include "app/recording_notices.h"
#include "combat/weapons/weapon_data_manager.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_key.h"
#include "framework/ui/ui_names.h"
#include "meta/attendance_manager.h"
#include "meta/buy_manager.h"
#include "meta/energy_mgr.h"
#include "meta/item_manager.h"
#include "meta/mission_manager.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"
#include "screens/arsenal/item_info_mediator.h"
#include "screens/lobby/shop_mediator.h"
#include "support/world_fixture.h"
#include "ui_packages/ItemInfo.h"
#include "ui_packages/Shop.h"

namespace {

using testing_support::TempDir;

// 2024-03-10 12:00 UTC, and the day after.
constexpr std::int64_t kDay1 = 1710072000;
constexpr std::int64_t kDay2 = kDay1 + 24 * 3600;

using app_test::RecordingNotices;

class EconomyE2E : public ::testing::Test {
 protected:
  // A new run over the save folder at wall-clock time `now`, up to the open hall.
  void Start(std::int64_t now) {
    game_.reset();
    game_ = std::make_unique<app::GameContext>();
    engine::Log::SetEcho(false);
    engine::Clock::SetFake(now);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(save_.path()));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
    bool hall = false;
    for (int frame = 0; frame < 600 && !hall; ++frame) {
      engine::World::Get().Step(1.0 / 60.0);
      const Main* main = Main::instance();
      hall = main && main->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
             engine::Assets::runningCount() == 0;
    }
    ASSERT_TRUE(hall) << "the hall did not open";
  }

  // The daily mission 3 (ten kills today), as the mission list shows it.
  static STR_MissionContent KillMission() {
    auto& missions = MissionManager::Instance();
    missions.RefreshCurrentDailyMission();
    for (const auto& m : missions.m_dailyMissionList)
      if (m.condition.conditionId == MissionDataManager::EN_missionConditionId::e_dailyKill) return m;
    ADD_FAILURE() << "no daily kill mission";
    return {};
  }

  ShopMediator* OpenShop() {
    GUIManager::Call(UINames::SHOP_UI, true);
    engine::World::Get().StepFrames(5);
    return dynamic_cast<ShopMediator*>(GUIManager::GetMediator(UINames::SHOP_UI));
  }
  // Row i of the shop's list (11 to 18: the guns of goods 101 to 108).
  static Shop::UI_Com_shopItem* Row(ShopMediator* shop, int i) {
    return dynamic_cast<Shop::UI_Com_shopItem*>(shop->view()->m_shopItemList->GetChildAt(i));
  }

  TempDir save_;
  std::unique_ptr<app::GameContext> game_;
};

TEST_F(EconomyE2E, DailyMissionsCollectedYesterdayCanBeCollectedAgainToday) {
  Start(kDay1);
  SaveManager::Instance().addDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_killNum), 10);
  const STR_MissionContent mission = KillMission();
  ASSERT_EQ(mission.state, MissionDataManager::EN_missionState::e_completeUnGet);
  const std::int32_t gold = PlayerDataManager::GetInstance().GoldMoney();
  ASSERT_TRUE(MissionManager::Instance().ReceiveAward(mission));
  const std::int32_t reward = PlayerDataManager::GetInstance().GoldMoney() - gold;
  ASSERT_GT(reward, 0);
  EXPECT_FALSE(MissionManager::Instance().ReceiveAward(mission)) << "collected twice on one day";

  // The same day again: still collected.
  Start(kDay1 + 3600);
  EXPECT_EQ(KillMission().state, MissionDataManager::EN_missionState::e_alreadyGet);

  // The next day: the counters and the collected flags are reset.
  Start(kDay2);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::MissionIsGet(mission.id), -1), 0);
  EXPECT_EQ(KillMission().state, MissionDataManager::EN_missionState::e_unComplete);
  SaveManager::Instance().addDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_killNum), 10);
  const std::int32_t before = PlayerDataManager::GetInstance().GoldMoney();
  ASSERT_TRUE(MissionManager::Instance().ReceiveAward(KillMission()));
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), before + reward);
}

TEST_F(EconomyE2E, ABoughtGunIsOwnedInTheShopAndIsNotSoldTwice) {
  Start(kDay1);
  auto& profile = PlayerDataManager::GetInstance();
  ASSERT_TRUE(profile.MoneyChange(20000 - profile.GoldMoney()));
  ShopMediator* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  // Row 11 sells the starting gun 1101: owned from the start.
  EXPECT_EQ(Row(shop, 11)->m_c1->selectedIndex(), 1);
  Row(shop, 11)->m_buyBtn->FireClick(true, true);
  EXPECT_EQ(profile.GoldMoney(), 20000) << "the starting gun was sold";

  // Row 13 sells gun 1103 for 7,000 gold.
  ASSERT_TRUE(WeaponDataManager::Instance().IsNoHaveGunById(1103));
  EXPECT_EQ(Row(shop, 13)->m_c1->selectedIndex(), 0);
  Row(shop, 13)->m_buyBtn->FireClick(true, true);
  engine::World::Get().StepFrames(2);
  EXPECT_EQ(profile.GoldMoney(), 13000);
  EXPECT_FALSE(WeaponDataManager::Instance().IsNoHaveGunById(1103));
  EXPECT_EQ(Row(shop, 13)->m_c1->selectedIndex(), 1) << "the bought gun is not shown owned";
  Row(shop, 13)->m_buyBtn->FireClick(true, true);
  engine::World::Get().StepFrames(2);
  EXPECT_EQ(profile.GoldMoney(), 13000) << "the owned gun was paid for again";

  // After a restart too.
  Start(kDay1 + 60);
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), 13000);
  shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Row(shop, 13)->m_c1->selectedIndex(), 1);
  Row(shop, 13)->m_buyBtn->FireClick(true, true);
  engine::World::Get().StepFrames(2);
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), 13000);
}

TEST_F(EconomyE2E, ASaleRefusedAtTheGoldCeilingSaysWhy) {
  Start(kDay1);
  std::vector<std::string> prompts;
  NoticeManager::SetImpl(std::make_unique<RecordingNotices>(&prompts));
  auto& profile = PlayerDataManager::GetInstance();
  auto& items = ItemManager::instance();
  items.AddItem(401, 3 - items.getItemNumById(401));
  ASSERT_TRUE(profile.MoneyChange(PlayerDataManager::kCurrencyMax - 30 - profile.GoldMoney()));
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = 1;
  data->bagItemData = ItemMember(401, 3);
  GUIManager::Call(UINames::ITEMINFO_UI, true, data);
  engine::World::Get().StepFrames(5);
  auto* screen = dynamic_cast<ItemInfoMediator*>(GUIManager::GetMediator(UINames::ITEMINFO_UI));
  ASSERT_NE(screen, nullptr);
  auto* root = dynamic_cast<ItemInfo::UI_ItemInfo*>(screen->view());
  auto* sell = root->m_sellInfoScaleCom->m_sellInfoCom.get();
  root->m_itemInfoScaleCom->m_itemInfoCom->m_sellBtn->SimulateClick();
  sell->m_addBtn->SimulateClick();  // two at 20 gold: 40 would pass the ceiling

  sell->m_confirmBtn->SimulateClick();
  EXPECT_EQ(profile.GoldMoney(), PlayerDataManager::kCurrencyMax - 30);
  EXPECT_EQ(items.getItemNumById(401), 3);
  EXPECT_EQ(prompts, std::vector<std::string>{ItemManager::kSellCeilingPrompt});
  EXPECT_EQ(root->m_c1->selectedIndex(), 1) << "the refused sale closed its panel as if it was done";

  // One at 20 gold fits.
  sell->m_subBtn->SimulateClick();
  sell->m_confirmBtn->SimulateClick();
  EXPECT_EQ(profile.GoldMoney(), PlayerDataManager::kCurrencyMax - 10);
  EXPECT_EQ(items.getItemNumById(401), 2);
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_EQ(root->m_c1->selectedIndex(), 0);
}

// The online-time steps as the game counts them, 60 frames a second: the
// states are checked on every frame of the first second of each online
// minute, one change per check. At 300 s step 0 (300 s) becomes claimable
// while step 1 (900 s) still waits; the check of the next frame starts step 1
// counting, so at 301.5 s the states are claimable and counting.
TEST_F(EconomyE2E, OnlineTimeStepsOpenOneAtATimeAtSixtyFramesASecond) {
  Start(kDay1);
  auto& save = SaveManager::Instance();
  ASSERT_GE(save.OnlineStates.size(), 2u);
  ASSERT_EQ(save.OnlineStates[0], 1);
  ASSERT_EQ(save.OnlineStates[1], 0);
  save.OnlineTime = 299;
  std::vector<std::pair<int, int>> seen;  // the states after each change, in order
  float reached = -1;
  while (save.OnlineTime < 301.5f) {
    engine::World::Get().Step(1.0 / 60.0);
    const std::pair<int, int> now{save.OnlineStates[0], save.OnlineStates[1]};
    if (seen.empty() || seen.back() != now) {
      seen.push_back(now);
      if (now == std::pair{2, 0}) reached = save.OnlineTime;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}}));
  EXPECT_GE(reached, 300.0f);
  EXPECT_LT(reached, 300.05f) << "claimable at the first frame at or after 300 s";
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::OnlineState(0)), 2);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::OnlineState(1)), 1);
}

// A player without the VIP goods never sees the sign-in board, yet the day's
// energy price starts again every day, and the week turns over on Monday.
TEST_F(EconomyE2E, WithoutTheVipGoodsTheEnergyPriceStillStartsAgainEachDay) {
  Start(kDay1);  // a Sunday
  ASSERT_FALSE(BuyManager::GetInstance().IsHavedByKindId(EN_KindType::e_VIPPre));
  auto& profile = PlayerDataManager::GetInstance();
  ASSERT_TRUE(profile.DiamondsChange(1000));
  auto& energy = EnergyMgr::Instance();
  ASSERT_TRUE(energy.BuyEnergy());
  ASSERT_TRUE(energy.BuyEnergy());
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kEnergyBuyCount), 3);

  Start(kDay1 + 3600);  // the same day: the price stays
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kEnergyBuyCount), 3);
  EXPECT_EQ(engine::Object::FindByName(AttendanceManager::kBoardName), nullptr);

  Start(kDay2);  // Monday
  engine::World::Get().StepFrames(5);
  EXPECT_EQ(engine::Object::FindByName(AttendanceManager::kBoardName), nullptr) << "the board is the VIP's";
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kEnergyBuyCount), 1);
  EXPECT_EQ(engine::Prefs::GetInt("RankWeek", 0), 20240311);
}

}  // namespace
