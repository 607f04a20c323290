/*
 * Checks how energy regenerates, is made up after time away, is bought, and opens its daily
 * windows. Two clocks drive it: Frames runs the countdown in m_beginTime while the game is open,
 * and FocusAt delivers a server time whose distance from the last stored one gives the points
 * missed. Two limits apply: time fills energy only to 30, while rewards and purchases may raise it
 * to 100. The first FocusAt only records a starting time, so tests of time away need two. Restart
 * reloads everything from the preferences and so proves what was stored.
 */
#include "meta/energy_mgr.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/http.h"
#include "engine/world.h"
#include "meta/net_time.h"
#include "meta_fixture.h"
#include "profile/pref_keys.h"

namespace {

using engine::ScriptedHttpTransport;

constexpr std::int64_t kNoon = 1741089600;  // 2025-03-04 12:00:00 UTC

// Energy over the shipped tables (store 100, regeneration 30, 300 s a point),
// a fake clock at UTC and the date server scripted.
class EnergyTest : public testing_support::MetaTest {
 protected:
  // The day starts at 09:00, before the first energy window opens at 12:00, and leaves room to
  // move the clock within the same date.
  void SetUp() override {
    engine::Clock::SetFake(kNoon - 3 * 3600, 0);  // 09:00
    MetaTest::SetUp();
  }
  // The scripted transport is put in place before Init, so a time request made from then on meets
  // the script, not the network. The pointer is taken anew at each start because FocusAt adds its
  // replies through it.
  void StartProfile() override {
    MetaTest::StartProfile();
    // The real store answers the economy, as in the game.
    engine::Context::Current().Install<meta::EnergyStore, EnergyMgr>();
    script_ = &engine::Http::UseScripted();
    energy().Init();
  }
  EnergyMgr& energy() { return EnergyMgr::Instance(); }
  std::int32_t Energy() { return energy().getCurrentEnergy(); }
  // Sets a total by adding the difference. A target outside 0 to 100 would be clamped and caught
  // by the assertion, which leaves only this helper, not the calling test.
  void SetEnergy(std::int32_t v) {
    energy().AddEnergy(v - Energy());
    ASSERT_EQ(Energy(), v);
  }
  // Time advances in half-second steps, so the spans in these tests are multiples of 0.5 and the
  // countdown can be compared exactly.
  void Frames(double seconds) { engine::World::Get().StepFor(seconds, 0.5); }
  // A focus gain answered by the date server with `serverSeconds`.
  void FocusAt(std::int64_t serverSeconds) {
    // The reply is queued before the focus gain that asks for it. Step(0) then delivers the answer
    // without letting any game time pass, so the countdown is moved by the reckoning alone.
    script_->Add(std::string(GetNetTime::kDefaultUrl), ScriptedHttpTransport::Body(std::to_string(serverSeconds)));
    engine::World::Get().SendFocus(true);
    engine::World::Get().Step(0);
  }
  ScriptedHttpTransport* script_ = nullptr;
};

TEST_F(EnergyTest, ANewPlayerStartsFullAndRegenerationStandsStillAtTheLimit) {
  EXPECT_EQ(Energy(), 30);
  EXPECT_EQ(energy().data()->m_recoverLimit, 30);
  EXPECT_TRUE(energy().IsRecoverOver());
  Frames(1000);
  EXPECT_EQ(Energy(), 30);
  // At the limit the countdown rests at a full period, so the first point spent later takes the
  // whole 300 s to return.
  EXPECT_FLOAT_EQ(energy().m_beginTime, 300);
}

TEST_F(EnergyTest, OnePointComesEveryPeriodUpToTheLimitThenTheCountdownStops) {
  ASSERT_TRUE(energy().UseEnergy(2));
  Count(EventName::PLAYERDATACHANGE, "change");
  // Half a second short of the period nothing has been given yet. The next half second gives the
  // point, sends one change event and starts a new period.
  Frames(299.5);
  EXPECT_EQ(Energy(), 28);
  EXPECT_EQ(energy().GetMinute(), 0);
  Frames(0.5);
  EXPECT_EQ(Energy(), 29);
  EXPECT_EQ(Seen("change"), 1);
  EXPECT_FLOAT_EQ(energy().m_beginTime, 300);
  // 300 - 60.5 leaves 239.5 s, read as 3 minutes and 59 seconds with the half second dropped.
  Frames(60.5);
  EXPECT_EQ(energy().GetMinute(), 3);
  EXPECT_EQ(energy().GetSecond(), 59);
  // The remaining 239.5 s bring the last point. The 900 s after that add nothing, because 30 is
  // the limit.
  Frames(239.5);
  EXPECT_EQ(Energy(), 30);
  Frames(900);
  EXPECT_EQ(Energy(), 30);
  EXPECT_FLOAT_EQ(energy().m_beginTime, 300);
}

struct Offline {
  const char* name;
  std::int32_t before;
  // Seconds between the two server times; negative when the server's clock went back.
  std::int64_t span;
  std::int32_t after;
  // The countdown left after the reckoning, with the part of a period already waited taken off.
  float countdown;
};
class EnergyOffline : public EnergyTest, public ::testing::WithParamInterface<Offline> {};

TEST_P(EnergyOffline, TheTimeAwayIsMadeUpAtTheNextFocusWithTheCountdownCarried) {
  // Without this first reckoning there would be no stored time to measure the absence from.
  FocusAt(kNoon);  // the first reckoning only records the time
  SetEnergy(GetParam().before);
  Restart();  // the game was closed
  EXPECT_EQ(Energy(), GetParam().before);
  FocusAt(kNoon + GetParam().span);
  EXPECT_EQ(Energy(), GetParam().after);
  EXPECT_NEAR(energy().m_beginTime, GetParam().countdown, 0.01);
  Restart();  // the reckoning time was stored with it: a second gain needs more time away
  FocusAt(kNoon + GetParam().span);
  EXPECT_EQ(Energy(), GetParam().after);
}

// 1000 s are three periods and 100 s, so 25 becomes 28 and 200 s of the countdown remain. 299 s
// give no point but leave 1 s. At or above 30, or with a clock that went back, energy stays and
// the countdown is full. The huge span puts the server time at the largest 32-bit value, and the
// gain must still stop at 30.
INSTANTIATE_TEST_SUITE_P(Spans, EnergyOffline,
                         ::testing::Values(Offline{"ThreePoints", 25, 1000, 28, 200},
                                           Offline{"UpToTheLimit", 29, 1000, 30, 300},
                                           Offline{"AtTheLimit", 30, 5000, 30, 300},
                                           Offline{"AboveTheLimitStays", 78, 5000, 78, 300},
                                           Offline{"LessThanAPeriod", 10, 299, 10, 1},
                                           Offline{"ServerClockBehind", 20, -4000, 20, 300},
                                           Offline{"HugeSpan", 0, std::numeric_limits<std::int32_t>::max() - kNoon, 30,
                                                   300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnergyTest, TimeTheGameRanIsNotMadeUpAgainAtTheNextFocus) {
  FocusAt(kNoon);
  SetEnergy(25);
  // 1000 s give three points and leave 200 s on the countdown. The focus gain at the same 1000 s
  // must not give those three again; only the 300 s after it earn one more.
  Frames(1000);  // online: 3 points by regeneration
  EXPECT_EQ(Energy(), 28);
  engine::World::Get().SendFocus(false);
  FocusAt(kNoon + 1000);
  EXPECT_EQ(Energy(), 28);
  FocusAt(kNoon + 1300);  // 300 s away afterwards: one point
  EXPECT_EQ(Energy(), 29);
}

TEST_F(EnergyTest, NoNetworkTimeGivesNothingAndTheGainComesAtTheNextSuccess) {
  FocusAt(kNoon);
  SetEnergy(20);
  Count(EventName::ENERGYRECOVERTIME, "recover");
  // The reply is not a number, so no time can be read from it. The event is still sent once, so
  // listeners are not left waiting.
  script_->Add(std::string(GetNetTime::kDefaultUrl), ScriptedHttpTransport::Body("soon"));
  engine::World::Get().SendFocus(true);
  engine::World::Get().Step(0);
  EXPECT_EQ(Energy(), 20);
  EXPECT_EQ(Seen("recover"), 1);
  // The failed attempt did not move the stored time. The span still counts from noon: 900 s are
  // three points, 20 + 3 = 23.
  FocusAt(kNoon + 900);
  EXPECT_EQ(Energy(), 23);
}

TEST_F(EnergyTest, RewardsRiseToTheStoreLimitAndNothingGoesBelowZero) {
  SetEnergy(28);
  energy().AddEnergy(50);
  // A reward passes the regeneration limit of 30, and 78 is then neither raised nor lowered by
  // time.
  EXPECT_EQ(Energy(), 78);
  Frames(600);
  EXPECT_EQ(Energy(), 78);  // above the regeneration limit: no countdown
  // 78 plus the largest 32-bit value would overflow; the result has to be the store limit of 100.
  // The smallest value below is the same check at the lower end, where energy stops at 0.
  energy().AddEnergy(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Energy(), 100);
  // Use is all or nothing: more than is held is refused, and so is a negative amount, which would
  // otherwise add energy.
  EXPECT_FALSE(energy().UseEnergy(101));
  EXPECT_FALSE(energy().UseEnergy(-5));
  EXPECT_EQ(Energy(), 100);
  EXPECT_TRUE(energy().UseEnergy(100));
  EXPECT_EQ(Energy(), 0);
  energy().AddEnergy(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Energy(), 0);
  // Rewards of energy go through the reward service.
  AddObjectManager::Instance().AddObjectByObjectInfo({GameDefine::EN_ObjectType::ObjectEnergy, 7777, 12});
  EXPECT_EQ(Energy(), 12);
}

TEST_F(EnergyTest, StoredValuesOutsideTheLimitsAreReadBackInsideThem) {
  // Damaged saves are brought into range on loading: 500 becomes 100 and -3 becomes 0, while 64 is
  // valid although above the regeneration limit. The oversized countdown falls back to 300 and the
  // unreadable time to kZeroTime, as if none had been recorded.
  for (auto [stored, read] : {std::pair{500, 100}, std::pair{-3, 0}, std::pair{64, 64}}) {
    engine::Prefs::SetInt(prefkeys::kEnergyCur, stored);
    engine::Prefs::SetFloat(prefkeys::kEnergyBeginTime, 1e9f);
    engine::Prefs::SetString(prefkeys::kEnergyLastConnetTime, "garbage");
    Restart();
    EXPECT_EQ(Energy(), read) << stored;
    EXPECT_FLOAT_EQ(energy().m_beginTime, 300);
    EXPECT_EQ(energy().m_lastConnetTime, EnergyMgr::kZeroTime);
  }
}

TEST_F(EnergyTest, PurchasesArePricedByTodaysRowAndRefusedWithoutDiamondsOrRoom) {
  SetDiamonds(10000);
  SetEnergy(0);
  std::int32_t diamonds = 10000;
  for (int n = 1; n <= 11; ++n) {
    // Prices rise by 10 up to the tenth row, and later purchases stay there: the eleventh costs
    // 100 again.
    const int row = n < 10 ? n : 10;
    EXPECT_EQ(energy().data()->m_needDiamond, 10 * row) << n;
    // Energy is emptied once it is above 60, so there is always room for the full 30 and the check
    // below is exact.
    if (Energy() > 60) SetEnergy(0);
    const std::int32_t before = Energy();
    ASSERT_TRUE(energy().BuyEnergy()) << n;
    diamonds -= 10 * row;
    EXPECT_EQ(profile().Diamonds(), diamonds);
    EXPECT_EQ(Energy(), before + 30);
    EXPECT_EQ(energy().data()->m_buyCount, n + 1);
  }
  SetEnergy(100);
  EXPECT_FALSE(energy().BuyEnergy());  // a full store gives nothing for the price
  EXPECT_EQ(profile().Diamonds(), diamonds);
  SetEnergy(90);
  // With room for only 10 the purchase is still made at the full price and the energy stops at
  // 100. Only a store with no room at all refuses.
  EXPECT_TRUE(energy().BuyEnergy());
  EXPECT_EQ(Energy(), 100);
  // One diamond short of the 100 the next purchase costs. The count stays at 13 after twelve
  // purchases, since it names the next one.
  SetDiamonds(99);
  SetEnergy(0);
  EXPECT_FALSE(energy().BuyEnergy());
  EXPECT_EQ(Energy(), 0);
  EXPECT_EQ(energy().data()->m_buyCount, 13);
  energy().ResetBuyCount();
  EXPECT_EQ(energy().data()->m_needDiamond, 10);
  // The reset is stored as well, so the first price also holds after a restart.
  Restart();
  EXPECT_EQ(energy().data()->m_buyCount, 1);
}

struct Window {
  const char* name;
  int hour, minute, second;
  // The three window states before and after one check. In the cases below the check turns 0 into
  // 1 inside a window and 1 into 0 outside it, while 2 is left alone in both.
  std::array<std::int32_t, 3> before, after;
};
class EnergyWindows : public EnergyTest, public ::testing::WithParamInterface<Window> {};

TEST_P(EnergyWindows, OpenAtTheirBoundsAndCloseAfter) {
  const auto& w = GetParam();
  // The states are put in directly and OnCheckTime is called once, so only the faked time of day
  // decides the outcome.
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, w.hour, w.minute, w.second, 0), 0);
  energy().m_timeOverArray = w.before;
  energy().OnCheckTime();
  EXPECT_EQ(energy().m_timeOverArray, w.after);
}

// The first window includes both ends: 12:00:00 opens it, 14:00:00 is still inside, 14:00:01
// closes it. The third is open at 23:00:00 and closed a second later. At 18:00:00 one check both
// closes the first and opens the second.
INSTANTIATE_TEST_SUITE_P(
    Times, EnergyWindows,
    ::testing::Values(Window{"Before", 11, 59, 59, {0, 0, 0}, {0, 0, 0}},
                      Window{"FirstOpens", 12, 0, 0, {0, 0, 0}, {1, 0, 0}},
                      Window{"OneOClock", 13, 0, 0, {0, 0, 0}, {1, 0, 0}},
                      Window{"LastSecondInside", 14, 0, 0, {0, 0, 0}, {1, 0, 0}},
                      Window{"OneSecondAfter", 14, 0, 1, {1, 0, 0}, {0, 0, 0}},
                      Window{"ThreeOClock", 15, 0, 0, {1, 0, 0}, {0, 0, 0}},
                      Window{"TakenStaysAfter", 15, 0, 0, {2, 0, 0}, {2, 0, 0}},
                      Window{"TakenStaysInside", 13, 0, 0, {2, 0, 0}, {2, 0, 0}},
                      Window{"SecondOpensAndClosesFirst", 18, 0, 0, {1, 0, 0}, {0, 1, 0}},
                      Window{"Third", 23, 0, 0, {2, 0, 0}, {2, 0, 1}},
                      Window{"Night", 23, 0, 1, {2, 1, 1}, {2, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnergyTest, TheEnergySystemChecksTheWindowsEveryMinuteAndTheMissionReadsThem) {
  energy().ResetEnergyTask();
  // Half a minute before noon the window is still shut. Advancing the clock by 60 s goes past
  // noon, and the 60 s of frames give the system time for its next check.
  engine::Clock::SetFake(kNoon - 30, 0);
  Frames(1);
  EXPECT_EQ(energy().m_timeOverArray[0], 0);
  engine::Clock::Advance(60);
  Frames(60);
  EXPECT_EQ(energy().m_timeOverArray[0], 1);
  engine::Clock::Advance(2 * 3600);
  EXPECT_EQ(energy().GetTimeOver(EN_TASKENERGY::Morning), 0);  // the read checks again
}

TEST_F(EnergyTest, ANewLocalDayResetsTheDaysCountersOnceWhenTheSystemIsCreated) {
  auto& save = SaveManager::Instance();
  // Fills three kinds of daily values, so the test shows that a new day clears them together and
  // not just one of them.
  auto seed = [&] {
    save.SaveTodayFaileNum(4);
    save.SaveGiftPopCount(43, 2);
    save.OnlineTime = 500;
    save.SaveOnlineData();
  };
  seed();
  Restart();  // the same day
  EXPECT_EQ(save.LoadTodayFaileNum(), 4);
  EXPECT_EQ(SaveManager::Instance().LoadGiftPopCount(43), 2);
  // From 09:00 on the 4th this is 09:00 on the 5th: the date has changed, so the values are
  // cleared when the profile starts and the new day is stored.
  engine::Clock::Advance(24 * 3600);
  Restart();
  EXPECT_EQ(SaveManager::Instance().LoadTodayFaileNum(), 0);
  EXPECT_EQ(SaveManager::Instance().LoadGiftPopCount(43), 0);
  EXPECT_EQ(SaveManager::Instance().OnlineTime, 0);
  EXPECT_EQ(engine::Prefs::GetString(prefkeys::kOnlineDay), "2025-03-05");
}

TEST_F(EnergyTest, FocusLossAndQuitSaveTheOnlineTimeAndTheCountdown) {
  // Energy must be below 30 here, or the countdown would stand still at 300. After 100 s it is at
  // 200; the tolerance of 0.6 covers one half-second step.
  SetEnergy(10);
  Frames(100);
  engine::World::Get().SendFocus(false);
  EXPECT_NEAR(engine::Prefs::GetFloat(prefkeys::kEnergyBeginTime), 200, 0.6);
  EXPECT_NEAR(engine::Prefs::GetFloat(prefkeys::kOnlineCountDownTime), SaveManager::Instance().OnlineTime, 0.01);
  EXPECT_GT(SaveManager::Instance().OnlineTime, 99);
}

}  // namespace
