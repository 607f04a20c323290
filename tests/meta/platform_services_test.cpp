// The advert service's loading and answers, the crash-report set-up and the
// platform's messages, over the scripted platform layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "config/function_switch.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform_services.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/advert_manager.h"
#include "meta/platform_bridge.h"
#include "meta/pop_ui_manager.h"
#include "meta/startup_services.h"

namespace {

using engine::AdEvent;
using engine::AdMediation;
using engine::VideoOutcome;

// Compares whole strings. Recorded calls carry their arguments after colons, so a call with other
// arguments is not counted.
int CountOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class AdvertTest : public ::testing::Test {
 protected:
  // Only creates the component. The service is started by the first world step, which lets a test
  // set the key, the device or the load results beforehand.
  AdvertTest() {
    engine::Object* o = engine::Object::Create("AdvertManager");
    adverts = o->AddComponent<AdvertManager>();
  }
  AdMediation& ads() { return AdMediation::Current(); }
  engine::World& world() { return engine::World::Get(); }
  int Loads() { return CountOf(ads().calls, "loadInterstitial"); }
  // Makes a video available as the service would report it.
  void VideoBecomesAvailable() {
    ads().videoAvailable = true;
    ads().Raise({AdEvent::VideoAvailabilityChanged, true});
    // The event needs a frame to reach the manager, so a video can be shown only after this step.
    world().Step(0.1);
  }
  AdvertManager* adverts = nullptr;
};

TEST_F(AdvertTest, StartsTheServiceAndLoadsOneBannerAtOnce) {
  engine::Device::SetUniqueIdentifier("device-7");
  adverts->appKey = "7f02e85a4";
  world().Step(1.0 / 60);
  EXPECT_EQ(AdvertManager::instance(), adverts);
  EXPECT_TRUE(adverts->_initialized);
  // Only the first seven calls are compared, in order. Calls made after them do not affect the
  // test.
  const std::vector<std::string> start(ads().calls.begin(), ads().calls.begin() + 7);
  EXPECT_EQ(start, (std::vector<std::string>{"init:7f02e85a4:rewardedVideo,interstitial,banner", "validate",
                                             "userId:device-7", "trackNetwork:1", "destroyBanner",
                                             "loadBanner:standard:bottom", "hideBanner"}));
  // The banner counts as loaded one frame after it was asked for. The failure time stays at -1
  // when no load has failed.
  world().Step(1.0 / 60);
  EXPECT_TRUE(adverts->_isBannerLoaded);
  EXPECT_EQ(adverts->_bannerLastFailed, -1);
}

TEST_F(AdvertTest, TheFirstPeriodicAttemptComesOnTheEleventhFrame) {
  world().StepFrames(10);
  EXPECT_EQ(Loads(), 0);
  world().StepFrames(1);
  EXPECT_EQ(Loads(), 1);
  // Ready now: later attempts ask for nothing while it waits to be shown.
  world().StepFrames(44);
  // Eleven frames plus 44 make 55, so four more attempts have come round by now without a second
  // load.
  EXPECT_EQ(Loads(), 1);
}

TEST_F(AdvertTest, AFailedLoadIsNotRetriedBeforeTwentySeconds) {
  ads().interstitialLoadSucceeds = false;
  ads().bannerLoadSucceeds = false;
  // The attempt falls on frame 11, and frame 12 lets its failure arrive and be timed.
  world().StepFrames(12, 0.1);
  ASSERT_EQ(Loads(), 1);
  const double failedAt = adverts->_lastInterstitialFailed;
  ASSERT_GT(failedAt, 0);
  std::vector<double> loadTimes;
  int seen = Loads();
  // Loads are sampled after each step, so a recorded time is that of the frame which made the
  // request. Running 25 s past the failure leaves room for the first retry.
  while (engine::Time::realtimeSinceStartup() < failedAt + 25) {
    world().Step(0.1);
    if (Loads() != seen) {
      seen = Loads();
      loadTimes.push_back(engine::Time::realtimeSinceStartup());
    }
  }
  ASSERT_FALSE(loadTimes.empty());
  EXPECT_GE(loadTimes.front(), failedAt + AdvertManager::kRetrySeconds);
  // The next 11th-frame attempt after the back-off.
  EXPECT_LE(loadTimes.front(), failedAt + AdvertManager::kRetrySeconds + 1.2);
  // The banner keeps the same back-off.
  EXPECT_LE(CountOf(ads().calls, "loadBanner:standard:bottom"), 3);
}

TEST_F(AdvertTest, NoNetworkAsksForNoInterstitial) {
  // Set before the first step, so no attempt sees a network. The 60 frames below cover five
  // attempts.
  engine::Device::SetInternetReachability(engine::NetworkReachability::NotReachable);
  world().StepFrames(60);
  EXPECT_EQ(Loads(), 0);
}

TEST_F(AdvertTest, NoVideoAnswersFalseAtOnceAndShowsNothing) {
  world().Step(0.1);
  std::vector<bool> answers;
  adverts->ShowRewardVedio("reborn", [&](bool earned) { answers.push_back(earned); });
  // The answer comes inside the call, with no step in between. Collecting answers in a list also
  // exposes a second one.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(CountOf(ads().calls, "showRewardedVideo"), 0);
  // A late failure of an earlier show does not answer a second time.
  ads().Raise({AdEvent::VideoShowFailed, false, "late"});
  world().Step(0.1);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

// One way a video can end. The first list holds the answers one frame after the show, the second
// the running total after a further failure event, so it includes the first list.
struct VideoCase {
  const char* name;
  VideoOutcome outcome;
  std::vector<bool> answers;
  std::vector<bool> afterLateFailure;  // a video closed unpaid still waits for its answer
};

class RewardedVideoTest : public AdvertTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(RewardedVideoTest, AnswersAsTheVideoEnded) {
  world().Step(0.1);
  VideoBecomesAvailable();
  ads().videoOutcome = GetParam().outcome;
  std::vector<bool> answers;
  adverts->ShowRewardVedio("reborn", [&](bool earned) { answers.push_back(earned); });
  // Showing a video does not answer by itself. The callback is held until the service reports the
  // outcome on the next step.
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(CountOf(ads().calls, "showRewardedVideo"), 1);
  world().Step(0.1);
  EXPECT_EQ(answers, GetParam().answers);
  // A callback is forgotten once it ran: a later failure answers only one
  // that has not.
  ads().Raise({AdEvent::VideoShowFailed, false, "late"});
  world().Step(0.1);
  // Earned and ShowFails have used up their callback and stay at one answer. NotEarned still holds
  // its callback, so the late failure turns no answers into a single false.
  EXPECT_EQ(answers, GetParam().afterLateFailure);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedVideoTest,
                         ::testing::Values(VideoCase{"Earned", VideoOutcome::Earned, {true}, {true}},
                                           VideoCase{"NotEarned", VideoOutcome::NotEarned, {}, {false}},
                                           VideoCase{"ShowFails", VideoOutcome::ShowFails, {false}, {false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertTest, AnInterstitialNotReadyRunsTheCallbackAtOnce) {
  // A single frame is too early for the first load, which comes on the eleventh, so no
  // interstitial can be ready. The callback still has to run, or a caller waiting for it would not
  // go on.
  world().Step(0.1);
  int runs = 0;
  adverts->ShowInterstitial("battleFail", [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(adverts->isOpen);
  EXPECT_EQ(CountOf(ads().calls, "showInterstitial"), 0);
}

TEST_F(AdvertTest, AClosedInterstitialRunsItsCallbackAndLoadsTheNext) {
  // Frame 11 asks for the interstitial and frame 12 lets it become ready.
  world().StepFrames(12);
  ASSERT_TRUE(ads().IsInterstitialReady());
  int runs = 0;
  adverts->ShowInterstitial("battleSuccess", [&] { ++runs; });
  EXPECT_TRUE(adverts->isOpen);
  EXPECT_EQ(runs, 0);
  world().Step(1.0 / 60);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(adverts->isOpen);
  // This is only frame 13, well before the next periodic attempt on frame 22, so the second load
  // was caused by the close.
  EXPECT_EQ(Loads(), 2);
}

TEST_F(AdvertTest, PauseIsForwarded) {
  world().Step(0.1);
  adverts->OnApplicationPause(true);
  adverts->OnApplicationPause(false);
  EXPECT_EQ(CountOf(ads().calls, "pause:1"), 1);
  EXPECT_EQ(ads().calls.back(), "pause:0");
}

TEST(CrashReportTest, SetUpInOrderWithoutLoggingTheAppId) {
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  auto& sw = config::FunctionSwitch::Instance();
  // Both values are written over the switch before set-up. The version has to come back inside the
  // defaults call, and the app id has to reach the service without appearing in the captured log.
  sw.VERSION = "1.2.3";
  sw.CrashReportAppId = "secret-4f1a";
  engine::LogCapture log;
  meta::startup::BugReportManager::instance().InitCrashReport();
  auto& service = engine::CrashReporter::Current();
  EXPECT_EQ(service.calls,
            (std::vector<std::string>{"debug:0", "defaults:999:1.2.3:omvex:0", "init", "handler"}));
  EXPECT_EQ(service.appId, "secret-4f1a");
  EXPECT_FALSE(log.Contains("secret-4f1a"));
}

// What a dependency status leads to: how many apps the service creates, and how many error lines
// name that status.
struct DependencyCase {
  const char* name;
  engine::CrashService::Status status;
  int apps;
  int errors;
};
class CrashServiceTest : public ::testing::TestWithParam<DependencyCase> {};

TEST_P(CrashServiceTest, StartsOnlyWithEveryDependency) {
  auto& service = engine::CrashService::Current();
  service.status = GetParam().status;
  // Capturing starts before the component is added, so errors logged while it starts are counted.
  engine::LogCapture log;
  engine::Object::Create("CrashServiceInit")->AddComponent<CrashServiceInit>();
  engine::World::Get().Step(0.1);
  EXPECT_EQ(service.apps, GetParam().apps);
  EXPECT_EQ(log.Count(engine::LogType::Error, engine::ToString(GetParam().status)),
            static_cast<size_t>(GetParam().errors));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CrashServiceTest,
    ::testing::Values(DependencyCase{"Available", engine::CrashService::Status::Available, 1, 0},
                      DependencyCase{"Missing", engine::CrashService::Status::UnavailableMissing, 0, 1},
                      DependencyCase{"Disabled", engine::CrashService::Status::UnavailableDisabled, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class PlatformMessageTest : public ::testing::Test {
 protected:
  PlatformMessageTest() {
    // The result is dropped: the call is there so that the receiver exists before a message is
    // sent to it by name.
    BuyCallBackManager::Instance();
    GlobalEventRegistry::Register(EventName::MUSIC, EventOwner(this), MethodTag("music"),
                                  [this](bool off) { music.push_back(off); });
  }
  // The registered handler captures this fixture, so it has to be removed before the fixture's
  // memory goes.
  ~PlatformMessageTest() override { GlobalEventRegistry::Unregister(EventName::MUSIC, EventOwner(this), "music"); }
  // Answers whether a receiver took the message, not whether its text could be used.
  bool Send(const char* method, const std::string& text) {
    return engine::PlatformMessages::Current().Send(BuyCallBackManager::kObjectName, method, text);
  }
  std::vector<bool> music;
};

TEST_F(PlatformMessageTest, MusicSettingBecomesTheMusicEvent) {
  struct Case {
    std::string text;
    bool isMusic;
  };
  for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"1", true}}) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // Cleared for each case, so the comparison below also proves that one message raises exactly
    // one event.
    music.clear();
    ASSERT_TRUE(Send("MusicCallBack", c.text));
    EXPECT_EQ(BuyCallBackManager::Instance().isMusic, c.isMusic);
    // The event's argument says whether music is switched off.
    EXPECT_EQ(music, std::vector<bool>{!c.isMusic});
  }
}

TEST_F(PlatformMessageTest, OfferConfigurationReplacesTheModesAndABadTextKeepsThem) {
  ASSERT_TRUE(Send("NetWorkCallBack",
                   R"({"2":[{"missionid":"a","rate":0.5,"payPoint":[1]},{"missionid":"b","rate":1,"payPoint":[2,3]}]})"));
  auto& push = PushManager::Instance();
  ASSERT_EQ(push.modeList.size(), 1u);
  EXPECT_EQ(push.modeList[0].ModeID, "2");
  EXPECT_EQ(push.modeList[0].DataDict.size(), 2u);
  engine::LogCapture log;
  // Cut-off JSON and a top-level array are among the texts refused. Sending still succeeds because
  // the receiver exists, but each text logs one error and leaves the single mode from the first
  // message in place.
  for (const char* bad : {"{\"3\":[", "[1,2]", ""}) {
    ASSERT_TRUE(Send("NetWorkCallBack", bad));
    ASSERT_EQ(push.modeList.size(), 1u) << bad;
  }
  EXPECT_EQ(log.Count(engine::LogType::Error, "NetWorkCallBack"), 3u);
}

TEST_F(PlatformMessageTest, UnknownReceiversAreRefused) {
  engine::LogCapture log;
  // This method has a receiver and is accepted, though it raises no music event. The two sends
  // after it fail for different reasons, an unknown method and an unknown object, and each logs
  // one warning.
  EXPECT_TRUE(Send("OnPauseCallBack", ""));
  EXPECT_FALSE(Send("Unknown", ""));
  EXPECT_FALSE(engine::PlatformMessages::Current().Send("Nobody", "MusicCallBack", "1"));
  EXPECT_TRUE(music.empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning, "no receiver"), 2u);
}

}  // namespace
