#pragma once
// The platform calls of the title scene: full-screen video and the Android
// activity, over the platform layer (engine/platform_services.h) unless others
// are installed.
#include <memory>
#include <string>

enum class FullScreenMovieControlMode { Full = 0, Minimal = 1, CancelOnInput = 2, Hidden = 3 };
enum class FullScreenMovieScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  virtual void PlayFullScreenMovie(const std::string& path, const std::string& background,
                                   FullScreenMovieControlMode control, FullScreenMovieScalingMode scaling) = 0;
};

class AndroidActivity {
 public:
  virtual ~AndroidActivity() = default;
  // The activity's method "request" with one text argument.
  virtual std::string request(const std::string& what) = 0;
};

// The platform layer's video playback and activity.
class PlatformVideoPlayer : public VideoPlayer {
 public:
  void PlayFullScreenMovie(const std::string& path, const std::string& background,
                           FullScreenMovieControlMode control, FullScreenMovieScalingMode scaling) override;
};

class PlatformAndroidActivity : public AndroidActivity {
 public:
  std::string request(const std::string& what) override;
};

// The current context's platform parts (the platform layer's unless others are set).
struct TitlePlatform {
  static VideoPlayer& video();
  // The application's current activity.
  static AndroidActivity& currentActivity();
  static void SetVideo(std::shared_ptr<VideoPlayer> video);
  static void SetActivity(std::shared_ptr<AndroidActivity> activity);
};
