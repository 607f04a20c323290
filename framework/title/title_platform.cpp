#include "framework/title/title_platform.h"

#include "engine/context.h"
#include "framework/core/logger.h"

namespace {
struct Slots {
  std::shared_ptr<VideoPlayer> video;
  std::shared_ptr<AndroidActivity> activity;
};
Slots& S() { return engine::Slot<Slots>(); }
}  // namespace

void RecordingVideoPlayer::PlayFullScreenMovie(const std::string& path, const std::string& background,
                                               FullScreenMovieControlMode control,
                                               FullScreenMovieScalingMode scaling) {
  LogSystem::Logger::Log("video: play " + path + " on " + background + ", control mode " +
                         std::to_string(static_cast<int>(control)) + ", scaling mode " +
                         std::to_string(static_cast<int>(scaling)));
  calls.push_back({path, background, control, scaling});
}

std::string RecordingActivity::request(const std::string& what) {
  requests.push_back(what);
  auto it = replies.find(what);
  std::string answer = it == replies.end() ? std::string() : it->second;
  LogSystem::Logger::Log("activity: request " + what);
  return answer;
}

VideoPlayer& TitlePlatform::video() {
  if (!S().video) S().video = std::make_shared<RecordingVideoPlayer>();
  return *S().video;
}
AndroidActivity& TitlePlatform::currentActivity() {
  if (!S().activity) S().activity = std::make_shared<RecordingActivity>();
  return *S().activity;
}
void TitlePlatform::SetVideo(std::shared_ptr<VideoPlayer> video) { S().video = std::move(video); }
void TitlePlatform::SetActivity(std::shared_ptr<AndroidActivity> activity) { S().activity = std::move(activity); }
