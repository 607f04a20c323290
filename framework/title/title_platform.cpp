/*
 * Routes the title scene's video and activity calls to objects kept per engine context.
 * TitlePlatform creates a platform-backed object on first use unless one was installed before, and
 * both platform classes log the call and then pass it to the engine's current service.
 */
#include "framework/title/title_platform.h"

#include "engine/context.h"
#include "engine/platform_services.h"
#include "engine/logger.h"

namespace {
struct Slots {
  std::shared_ptr<VideoPlayer> video;
  std::shared_ptr<AndroidActivity> activity;
};
Slots& S() { return engine::Slot<Slots>(); }
}  // namespace

void PlatformVideoPlayer::PlayFullScreenMovie(const std::string& path, const std::string& background,
                                              FullScreenMovieControlMode control,
                                              FullScreenMovieScalingMode scaling) {
  LogSystem::Logger::Log("video: play " + path + " on " + background + ", control mode " +
                         std::to_string(static_cast<int>(control)) + ", scaling mode " +
                         std::to_string(static_cast<int>(scaling)));
  // The enum values cross as plain integers, so their numbering in the header matters: AspectFit
  // arrives as 1.
  engine::VideoPlayback::Current().PlayFullScreen(path, background, static_cast<int>(control),
                                                  static_cast<int>(scaling));
}

std::string PlatformAndroidActivity::request(const std::string& what) {
  LogSystem::Logger::Log("activity: request " + what);
  return engine::PlatformActivity::Current().Request(what);
}

VideoPlayer& TitlePlatform::video() {
  if (!S().video) S().video = std::make_shared<PlatformVideoPlayer>();
  return *S().video;
}
AndroidActivity& TitlePlatform::currentActivity() {
  if (!S().activity) S().activity = std::make_shared<PlatformAndroidActivity>();
  return *S().activity;
}
// Installing null brings the platform object back on the next use. References handed out earlier
// end with the replaced object unless someone else still owns it.
void TitlePlatform::SetVideo(std::shared_ptr<VideoPlayer> video) { S().video = std::move(video); }
void TitlePlatform::SetActivity(std::shared_ptr<AndroidActivity> activity) { S().activity = std::move(activity); }
