#pragma once
// The debug keyboards of the action machine and of the animation driver are
// compiled only into development builds (kDevelopmentBuild) and even there
// read keys only while the application runs as a development build.
#include "engine/application.h"
#include "framework/core/development_build.h"


template <bool Compiled>
constexpr bool DebugKeysLive() {
  if constexpr (Compiled) return engine::Application::isDevelopmentBuild();
  else return false;
}
