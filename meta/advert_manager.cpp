/*
 * Keeps adverts loaded through the mediation service and reports the outcome of a show to the
 * caller's callback. Start initialises the service and registers the handlers; Update then
 * delivers the service's events and periodically retries loads. The handlers and the load methods
 * share the loading, loaded and failure-time fields, which prevent overlapping loads and hold back
 * retries. A show either hands its callback to a later event or, when nothing is ready, answers it
 * at once.
 */
#include "meta/advert_manager.h"

#include "engine/context.h"
#include "engine/device.h"
#include "engine/world.h"
#include "engine/logger.h"

namespace {
// Holds a plain pointer per context and does not own the component; Awake sets it and OnDestroy
// clears it.
struct AdvertSlot {
  AdvertManager* live = nullptr;
};
void Log(const std::string& text) { LogSystem::Logger::Log("Advert: " + text); }
engine::AdMediation& Ads() { return engine::AdMediation::Current(); }
using engine::AdEvent;
}  // namespace

AdvertManager* AdvertManager::instance() { return engine::Slot<AdvertSlot>().live; }

void AdvertManager::Awake() {
  engine::Slot<AdvertSlot>().live = this;
  engine::Object::DontDestroyOnLoad(object());
}

void AdvertManager::OnDestroy() {
  auto& slot = engine::Slot<AdvertSlot>();
  // If another advert object has since taken the slot, its entry must survive the destruction of
  // this one.
  if (slot.live == this) slot.live = nullptr;
}

void AdvertManager::Reflect(engine::Fields& fields) { fields.Field("appKey", appKey); }

void AdvertManager::Start() {
  auto& ads = Ads();
  ads.Init(appKey, {"rewardedVideo", "interstitial", "banner"});
  ads.ValidateIntegration();
  ads.SetUserId(engine::Device::uniqueIdentifier());
  ads.SetTrackNetworkState(true);
  RegisterInterstitialEvents();
  RegisterVideoEvents();
  RegisterBannerEvents();
  _initialized = true;
}

void AdvertManager::Update() {
  // Runs on every frame, ahead of the frame counter, so events do not wait for the next load
  // attempt.
  Ads().DeliverEvents();
  // Frames that find 0 to 9 only count up; the next one finds 10, resets the counter and tries to
  // load.
  if (frameCount < 10) {
    ++frameCount;
    return;
  }
  frameCount = 0;
  if (_initialized && NetworkReachable()) {
    LoadInterstitial();
    LoadBanner();
  }
}

void AdvertManager::OnApplicationPause(bool paused) { Ads().OnApplicationPause(paused); }

bool AdvertManager::NetworkReachable() {
  return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}

// With a failure at 100 s, a call at 110 s gives true and one at 120 s gives false, so a retry is
// allowed from exactly 20 s on. Real time is used, so a paused or slowed game does not stretch the
// wait.
bool AdvertManager::FailedRecently(double failedAt) {
  return failedAt >= 0 && engine::Time::realtimeSinceStartup() - failedAt < kRetrySeconds;
}

void AdvertManager::LoadInterstitial() {
  // Each condition alone blocks the load: no network, a load under way, an advert already waiting,
  // a recent failure, or an advert on screen.
  if (!NetworkReachable() || _intersitialLoading || Ads().IsInterstitialReady() ||
      FailedRecently(_lastInterstitialFailed) || isOpen)
    return;
  _intersitialLoading = true;
  Ads().LoadInterstitial();
}

void AdvertManager::LoadBanner() {
  if (_isBannerLoaded || _isBannerShowing || _isBannerLoading || FailedRecently(_bannerLastFailed)) return;
  _isBannerLoaded = false;
  _isBannerLoading = true;
  auto& ads = Ads();
  // Any earlier banner is removed before the new one is requested. Hiding follows the request at
  // once and is repeated when the banner has loaded, so that it does not appear by itself.
  ads.DestroyBanner();
  ads.LoadBanner("standard", "bottom");
  ads.HideBanner();
}

void AdvertManager::RegisterInterstitialEvents() {
  auto& ads = Ads();
  ads.On(AdEvent::InterstitialReady, [this](const auto&) {
    Log("interstitial ready");
    // Clearing the failure time ends the retry delay left by an earlier failure.
    _lastInterstitialFailed = -1;
    _intersitialLoading = false;
  });
  ads.On(AdEvent::InterstitialLoadFailed, [this](const auto& e) {
    Log("interstitial load failed: " + e.error);
    _intersitialLoading = false;
    _lastInterstitialFailed = engine::Time::realtimeSinceStartup();
  });
  ads.On(AdEvent::InterstitialOpened, [this](const auto&) {
    Log("interstitial opened");
    isOpen = true;
  });
  ads.On(AdEvent::InterstitialShowSucceeded, [this](const auto&) {
    Log("interstitial shown");
    isOpen = true;
  });
  ads.On(AdEvent::InterstitialClosed, [this](const auto&) {
    Log("interstitial closed");
    // Must be cleared before LoadInterstitial below, which refuses to load while an advert counts
    // as open.
    isOpen = false;
    if (InterstitialCallBack) InterstitialCallBack();
    LoadInterstitial();
  });
  ads.On(AdEvent::InterstitialShowFailed, [this](const auto& e) {
    Log("interstitial show failed: " + e.error);
    isOpen = false;
  });
}

void AdvertManager::RegisterVideoEvents() {
  auto& ads = Ads();
  ads.On(AdEvent::VideoAvailabilityChanged, [this](const auto& e) {
    Log(std::string("rewarded video available: ") + (e.flag ? "yes" : "no"));
    _rewardedVideoLoaded = e.flag;
  });
  ads.On(AdEvent::VideoRewarded, [this](const auto&) {
    Log("rewarded video earned");
    // The callback is taken out and the field emptied before the call, so a repeated event cannot
    // pay the reward twice, and a callback that starts another show does not have its new callback
    // wiped. The explicit null is needed because a moved-from function has an unspecified state.
    auto callBack = std::move(rewardVideoCallBack);
    rewardVideoCallBack = nullptr;
    _rewardedVideoLoaded = Ads().IsRewardedVideoAvailable();
    if (callBack) callBack(true);
  });
  ads.On(AdEvent::VideoShowFailed, [this](const auto& e) {
    Log("rewarded video show failed: " + e.error);
    auto callBack = std::move(rewardVideoCallBack);
    rewardVideoCallBack = nullptr;
    if (callBack) callBack(false);
  });
}

void AdvertManager::RegisterBannerEvents() {
  auto& ads = Ads();
  ads.On(AdEvent::BannerLoaded, [this](const auto&) {
    Log("banner loaded");
    Ads().HideBanner();
    _bannerLastFailed = -1;
    _isBannerLoading = false;
    _isBannerLoaded = true;
    _isBannerShowing = false;
  });
  ads.On(AdEvent::BannerLoadFailed, [this](const auto& e) {
    Log("banner load failed: " + e.error);
    _bannerLastFailed = engine::Time::realtimeSinceStartup();
    _isBannerLoading = _isBannerLoaded = _isBannerShowing = false;
  });
  // The first banner request is made only once its result handlers are registered.
  LoadBanner();
}

void AdvertManager::ShowInterstitial(const std::string& type, std::function<void()> callBack) {
  Log("show interstitial " + type);
  // Asks the service directly instead of relying on a flag kept here.
  if (Ads().IsInterstitialReady()) {
    isOpen = true;
    InterstitialCallBack = std::move(callBack);
    Ads().ShowInterstitial();
    return;
  }
  isOpen = false;
  if (callBack) callBack();
}

void AdvertManager::ShowRewardVedio(const std::string& type, std::function<void(bool)> callBack) {
  Log("show rewarded video " + type);
  if (_rewardedVideoLoaded) {
    rewardVideoCallBack = std::move(callBack);
    // Lowered before the show, so a further request is refused until an event reports a video
    // again.
    _rewardedVideoLoaded = false;
    Ads().ShowRewardedVideo();
    return;
  }
  // Not kept: a late event of an earlier show must not call it a second time.
  rewardVideoCallBack = nullptr;
  if (callBack) callBack(false);
}
