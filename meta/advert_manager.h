#pragma once
// The advert service: an interstitial after a won or abandoned battle, a
// rewarded video that buys a free revive, and a banner that stays loaded (no
// screen displays it). Lives on one object kept across scene changes; it
// retries loads every 11th frame, no sooner than 20 s of real time after a
// failure.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/platform_services.h"

class AdvertManager final : public engine::Component {
 public:
  static constexpr double kRetrySeconds = 20.0;

  // The live advert object of the current context; null before one exists.
  static AdvertManager* instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void Reflect(engine::Fields& fields) override;

  // `type` names the occasion and is not passed on. Not ready: the callback,
  // when given, runs at once.
  void ShowInterstitial(const std::string& type, std::function<void()> callBack);
  // The callback learns whether the reward was earned; with no video it runs
  // at once with false.
  void ShowRewardVedio(const std::string& type, std::function<void(bool)> callBack);

  // The mediation service's app key (a setting).
  std::string appKey;

  bool _initialized = false;
  int frameCount = 0;
  bool _isBannerLoaded = false, _isBannerShowing = false, _isBannerLoading = false;
  double _bannerLastFailed = -1;
  std::function<void()> InterstitialCallBack;
  bool _intersitialLoading = false;
  double _lastInterstitialFailed = -1;
  bool isOpen = false;
  std::function<void(bool)> rewardVideoCallBack;
  bool _rewardedVideoLoaded = false;

 private:
  static bool NetworkReachable();
  // A failure time of -1 means no failure.
  static bool FailedRecently(double failedAt);
  void LoadInterstitial();
  void LoadBanner();
  void RegisterInterstitialEvents();
  void RegisterVideoEvents();
  void RegisterBannerEvents();
};
