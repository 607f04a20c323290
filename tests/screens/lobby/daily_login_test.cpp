/*
 * Runs the lobby's attendance component for one frame against a faked clock, recording services
 * and stored preferences, then checks what that login did: asked the server for the activity list,
 * opened the sign-in board, turned the ranking week over, or read the local activities instead.
 * The fixture fixes the date before the profile starts, and stored state has to be in place before
 * Login, since the component decides on that one frame. A table covers the branches; the tests
 * after it cover late answers, restarts and the services used when none is installed.
 */
#include "meta/attendance_manager.h"

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/canvas_ui.h"
#include "engine/device.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "meta/energy_mgr.h"
#include "meta/lobby_services.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"
#include "profile/pref_keys.h"
#include "screens/lobby/attendance.h"
#include "support/case_names.h"

namespace {

namespace keys = prefkeys;

// Keeps the answer callback instead of calling it, so a test decides when and with what result the
// request ends. A second request would replace the first callback, so answer one before making the
// next.
struct FakeActivities : meta::ServerActivities {
  void RequestList(std::function<void(bool)> done) override {
    ++requests;
    pending = std::move(done);
  }
  void ReadLocal() override { ++locals; }
  int requests = 0, locals = 0;
  std::function<void(bool)> pending;
};

struct FakeLock : meta::TutorialLock {
  bool GetInterfaceIsLock(int id) override {
    asked = id;
    return locked;
  }
  bool locked = false;
  int asked = 0;
};

// 2024-03-11 is a Monday.
constexpr int kMonday = 11;

// The daily first login over a started profile, energy and ranking, with
// recording activities and tutorial lock; the week score is 500 before.
class DailyLoginTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    MetaTest::InstallServices();
    lobby_test::InstallBoards();
    activities_ = std::make_shared<FakeActivities>();
    lock_ = std::make_shared<FakeLock>();
    // Installed under the interface types, which is how the lobby code looks them up; the
    // fixture's own pointers keep the fakes readable afterwards, even once a test uninstalls them.
    engine::Context::Current().Install<meta::ServerActivities>(activities_);
    engine::Context::Current().Install<meta::TutorialLock>(lock_);
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    EnergyMgr::Instance().Init();
    RankManager::Instance().Init();
  }
  void Today(int day) { engine::Clock::SetFake(engine::ToUnix(2024, 3, day, 9)); }
  void SetUp() override {
    // The clock must be fixed before the base SetUp starts the profile, or the real date would
    // leak in. The 12th is a Tuesday, so a test that sets no day is not on a turnover day.
    Today(12);
    MetaTest::SetUp();
  }
  // A day's state before the login: energy bought four times today, the
  // morning window taken, a week score.
  void Dirty() {
    engine::Prefs::SetInt(keys::kEnergyBuyCount, 4);
    // Load brings the stored count into memory; the window marks are set after it so that loading
    // cannot replace them.
    EnergyMgr::Instance().Load();
    EnergyMgr::Instance().m_timeOverArray = {2, 0, 0};
    RankManager::Instance().PlayerRankData.m_weekScore = 500;
  }
  void SignedOn(int day) {
    engine::Prefs::SetInt(keys::kLastYear, 2024);
    engine::Prefs::SetInt(keys::kLastMonth, 3);
    engine::Prefs::SetInt(keys::kLastDay, day);
  }
  // The lobby object's component, run on its first frame.
  AttendanceManager* Login() {
    // Each call adds a new lobby object and leaves the earlier ones standing, so a second call in
    // one test plays a return to the lobby. The frame is needed because the component does its
    // work when it first runs, not when it is added.
    auto* manager = engine::Object::Create("AttendanceManager")->AddComponent<AttendanceManager>();
    engine::World::Get().StepFrames(1);
    return manager;
  }
  bool BoardOpen() { return engine::Object::FindByName(AttendanceManager::kBoardName) != nullptr; }
  bool EnergyReset() { return EnergyMgr::Instance().data()->m_buyCount == 1 && EnergyMgr::Instance().m_timeOverArray[0] == 0; }
  bool WeekTurned() { return RankManager::Instance().PlayerRankData.m_weekScore == 0; }

  std::shared_ptr<FakeActivities> activities_;
  std::shared_ptr<FakeLock> lock_;
};

struct LoginCase {
  const char* name;
  int day;             // of March 2024
  int signedDay;       // the last sign-in's day of March 2024; 0: never
  bool online, locked, vip, shownThisRun;
  int weekTurnedDay;   // the Monday the ranking last turned over for; 0: never
  // what the login does
  bool request, board, week, readLocal;
};
class DailyLogin : public DailyLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(DailyLogin, Branches) {
  const LoginCase& c = GetParam();
  Today(c.day);
  if (c.signedDay) SignedOn(c.signedDay);
  // The ranking stores its week as year, month and day in one number: for the 11th this gives
  // 20240300 + 11 = 20240311.
  if (c.weekTurnedDay) engine::Prefs::SetInt("RankWeek", 20240300 + c.weekTurnedDay);
  engine::Device::SetInternetReachability(c.online ? engine::NetworkReachability::ViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
  lock_->locked = c.locked;
  if (c.vip) BuyManager::GetInstance().AddObject(EN_KindType::e_VIPPre);
  GlobalData::Instance().m_isAttenderShow = c.shownThisRun;
  Dirty();

  AttendanceManager* manager = Login();
  ASSERT_TRUE(manager->begun());
  EXPECT_EQ(activities_->requests, c.request ? 1 : 0);
  EXPECT_EQ(BoardOpen(), c.board);
  EXPECT_EQ(GlobalData::Instance().m_isAttenderShow, c.board || c.shownThisRun);
  // The day's energy price and windows start again at the day change, for
  // every player; the login leaves them.
  EXPECT_FALSE(EnergyReset());
  EXPECT_EQ(WeekTurned(), c.week);
  EXPECT_EQ(activities_->locals, c.readLocal ? 1 : 0);
  if (c.request) {
    EXPECT_EQ(lock_->asked, AttendanceManager::kSignInInterface);
  }
}

// In each row the local read is the opposite of the request: the login does one or the other. The
// Monday rows show that the turnover needs the request but not the board: without the goods or
// with the lock it still happens, offline it does not. With the 11th stored as the last week, the
// 11th changes nothing, while the 18th turns over again.
INSTANTIATE_TEST_SUITE_P(
    Attendance, DailyLogin,
    ::testing::Values(
        //         name                              day      signed online locked vip   shown  week  request board  week   local
        LoginCase{"FirstEverOnlineVipOnAMonday",     kMonday, 0,     true,  false, true, false, 0,    true,   true,  true,  false},
        LoginCase{"NewDayOnlineVip",                 12,      11,    true,  false, true, false, 0,    true,   true,  false, false},
        // The week turns over for every player: the board's gates do not hold it back.
        LoginCase{"NewDayWithoutTheVipGoods",        kMonday, 8,     true,  false, false, false, 0,   true,   false, true,  false},
        LoginCase{"NewDayTutorialLocked",            kMonday, 8,     true,  true,  true, false, 0,    true,   false, true,  false},
        LoginCase{"NewDayOffline",                   kMonday, 8,     false, false, true, false, 0,    false,  false, false, true},
        LoginCase{"SignedToday",                     12,      12,    true,  false, true, false, 0,    false,  false, false, true},
        LoginCase{"BoardShownThisRun",               12,      11,    true,  false, true, true,  0,    false,  false, false, true},
        LoginCase{"SameMondayAgainBeforeSigningIn",  kMonday, 8,     true,  false, true, false, kMonday, true, true, false, false},
        LoginCase{"TheNextMonday",                   18,      12,    true,  false, true, false, kMonday, true, true, true,  false}),
    testing_support::CaseName{});

TEST_F(DailyLoginTest, ARequestWithoutAListRestoresTheStoredActivities) {
  Login();
  ASSERT_EQ(activities_->requests, 1);
  ASSERT_TRUE(activities_->pending);
  activities_->pending(false);
  EXPECT_EQ(activities_->locals, 1);
}

TEST_F(DailyLoginTest, AListOpenedByTheRequestIsNotOverwritten) {
  Login();
  activities_->pending(true);
  EXPECT_EQ(activities_->locals, 0);
}

TEST_F(DailyLoginTest, TheAnswerIsHandledAfterTheLobbyObjectWent) {
  engine::Object::Destroy(Login()->object());
  // The frame lets the destruction finish, so the callback runs with its component gone and must
  // not depend on it.
  engine::World::Get().StepFrames(1);
  activities_->pending(false);
  EXPECT_EQ(activities_->locals, 1);
}

TEST_F(DailyLoginTest, TheBoardOpensOncePerRunAndAgainInALaterRunUntilSignedIn) {
  BuyManager::GetInstance().AddObject(EN_KindType::e_VIPPre);
  Login();
  ASSERT_TRUE(BoardOpen());
  engine::Object::Destroy(engine::Object::FindByName(AttendanceManager::kBoardName));
  Login();  // a return to the lobby in the same run
  EXPECT_FALSE(BoardOpen());
  // The first request was left unanswered, so this one local read comes from the second login,
  // which finds the board already shown.
  EXPECT_EQ(activities_->locals, 1);
  Restart();
  Login();
  EXPECT_TRUE(BoardOpen());
}

TEST_F(DailyLoginTest, TheWeekTurnsOverOncePerMondayWhateverIsRestarted) {
  Today(kMonday);
  BuyManager::GetInstance().AddObject(EN_KindType::e_VIPPre);
  Login();
  ASSERT_TRUE(WeekTurned());
  // A score above zero makes a second turnover visible: it would wipe the 300. The restart shows
  // that the week marker is stored, not just kept in memory.
  RankManager::Instance().SetPlayerScore(300);
  Restart();
  Login();
  EXPECT_EQ(RankManager::Instance().PlayerRankData.m_weekScore, 300);
  EXPECT_FALSE(AttendanceManager::TurnOverWeek());
  Today(kMonday + 7);
  EXPECT_TRUE(AttendanceManager::TurnOverWeek());
  EXPECT_EQ(RankManager::Instance().PlayerRankData.m_weekScore, 0);
}

TEST_F(DailyLoginTest, TheStandInsFindNoListInALaterFrameAndLockNothing) {
  engine::Context::Current().Uninstall<meta::ServerActivities>();
  engine::Context::Current().Uninstall<meta::TutorialLock>();
  int answers = 0;
  // Starts as true so that the later false can only come from the callback.
  bool opened = true;
  meta::Activities().RequestList([&](bool ok) {
    ++answers;
    opened = ok;
  });
  EXPECT_EQ(answers, 0);
  engine::World::Get().StepFrames(2);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(meta::Tutorial().GetInterfaceIsLock(AttendanceManager::kSignInInterface));
}

}  // namespace
