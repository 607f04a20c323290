// The fail screen's revive: a bought revive pack raises the one flag that the
// screen's step reads, and the step revives the player once.
#include <gtest/gtest.h>

#include "battle/game_fail_revive.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "meta/meta_fixture.h"

namespace {

using K = BuyManager::EN_KindType;

class FailRevive : public testing_support::MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    GlobalEventRegistry::Register(EventName::RESURGENCE, EventOwner(this), "revive", [this] { ++revives_; });
    engine::Time::SetTimeScale(0);  // the loss stopped game time
  }
  int revives_ = 0;
};

TEST_F(FailRevive, BoughtRevivePackRevivesOnTheNextStep) {
  for (K kind : {K::e_ReBornPre, K::e_CheapReborn}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_FALSE(battle::GameFailReviveStep());  // no revive yet: the screen stays
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const int before = revives_;
    PlayerDataManager::GetInstance().DiamondsChange(1000);
    PlayerDataManager::GetInstance().MoneyChange(100000);
    ASSERT_TRUE(buy().GoodBuy(kind));
    EXPECT_TRUE(battle::GameFailReviveStep());
    EXPECT_EQ(revives_, before + 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(Main::Run().m_isReborn);
    EXPECT_FALSE(battle::GameFailReviveStep());  // consumed: one revive per pack
    EXPECT_EQ(revives_, before + 1);
    engine::Time::SetTimeScale(0);
  }
}

TEST_F(FailRevive, FlagRaisedWithoutAStartObjectIsKept) {
  ASSERT_EQ(Main::instance(), nullptr);
  PlayerDataManager::GetInstance().DiamondsChange(1000);
  ASSERT_TRUE(buy().GoodBuy(K::e_ReBornPre));
  EXPECT_TRUE(Main::Run().m_isReborn);
  EXPECT_TRUE(battle::GameFailReviveStep());
  EXPECT_EQ(revives_, 1);
}

}  // namespace
