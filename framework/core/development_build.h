#pragma once
// Whether this is a development build: SP_DEVELOPMENT_BUILD, which the build
// defines for Debug configurations of the framework and every layer above
// it. Debug overlays, debug keyboards, the camera tuning panel and the
// tutorial's debug path are compiled only into such builds, and even there
// act only while the application runs as one
// (engine::Application::isDevelopmentBuild).

#if defined(SP_DEVELOPMENT_BUILD)
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif
