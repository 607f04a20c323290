#pragma once
// The debug keyboards of the action machine and of the animation driver are
// compiled only into development builds (SP_DEVELOPMENT_BUILD, set for Debug
// configurations) and even there read keys only while the application runs
// as a development build.
#include "engine/application.h"

#if defined(SP_DEVELOPMENT_BUILD)
inline constexpr bool kDebugKeysCompiled = true;
#else
inline constexpr bool kDebugKeysCompiled = false;
#endif

template <bool Compiled>
constexpr bool DebugKeysLive() {
  if constexpr (Compiled) return engine::Application::isDevelopmentBuild();
  else return false;
}
