#include "framework/title/loading_onces.h"

#include "engine/object.h"
#include "framework/core/logger.h"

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
  s_instance = engine::Handle<LoadingOnces>(this);
  LogSystem::Logger::EnableLog = isLogEnabled;
  engine::Object::DontDestroyOnLoad(object());
}

void LoadingOnces::OnDestroy() {
  if (s_instance.get() == this) s_instance.reset();
}
