#pragma once
// The persistent settings object of both start paths, made from the template
// "LoadingOnce/LoadingOnce" when none exists yet.
#include "engine/component.h"
#include "engine/handle.h"
#include "framework/pools/singleton.h"

class LoadingOnces : public engine::Component {
 public:
  static LoadingOnces* Instance() { return LiveInstance<LoadingOnces>().get(); }

  bool isLoaded = false;
  int playTimes = 0;
  bool isRatedUsBad = false;
  bool isShowAdsFromSettlement = false;
  bool isFirstAppShowHighRecommented = false;
  int alreadyPlayTimes = 0;
  bool isLogEnabled = true;
  float screenWidth = 0;
  float screenHeight = 0;
  bool m_isShowAds = false;

  void Reflect(engine::Fields& fields) override;
  // Registers itself, switches the engine's log on or off by isLogEnabled and
  // stays across scenes.
  void Awake() override;
  void OnDestroy() override;
};
