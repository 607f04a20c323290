/*
 * Exposes the start settings as named fields and keeps their component reachable as the live
 * instance from Awake until it is destroyed.
 */
#include "framework/title/loading_onces.h"

#include "engine/log.h"
#include "engine/object.h"

void LoadingOnces::Reflect(engine::Fields& f) {
  f.Field("isLoaded", isLoaded);
  f.Field("playTimes", playTimes);
  f.Field("isRatedUsBad", isRatedUsBad);
  f.Field("isShowAdsFromSettlement", isShowAdsFromSettlement);
  f.Field("isFirstAppShowHighRecommented", isFirstAppShowHighRecommented);
  f.Field("alreadyPlayTimes", alreadyPlayTimes);
  f.Field("isLogEnabled", isLogEnabled);
  f.Field("screenWidth", screenWidth);
  f.Field("screenHeight", screenHeight);
}

void LoadingOnces::Awake() {
  LiveInstance<LoadingOnces>() = this;
  engine::Log::SetEnabled(isLogEnabled);
  engine::Object::DontDestroyOnLoad(object());
}

void LoadingOnces::OnDestroy() {
  engine::Handle<LoadingOnces>& live = LiveInstance<LoadingOnces>();
  // Another instance may have registered itself since, and clearing the handle unconditionally
  // would make that newer one unreachable.
  if (live.get() == this) live.reset();
}
