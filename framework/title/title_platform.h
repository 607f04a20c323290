#pragma once
// The platform calls of the title scene: full-screen video and the Android
// activity. The default implementations only log what they were asked and
// keep it for tests; the activity answers from a table of replies.
#include <map>
#include <memory>
#include <string>
#include <vector>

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

struct VideoCall {
  std::string path, background;
  FullScreenMovieControlMode control;
  FullScreenMovieScalingMode scaling;
};

class RecordingVideoPlayer : public VideoPlayer {
 public:
  void PlayFullScreenMovie(const std::string& path, const std::string& background,
                           FullScreenMovieControlMode control, FullScreenMovieScalingMode scaling) override;
  std::vector<VideoCall> calls;
};

class RecordingActivity : public AndroidActivity {
 public:
  std::string request(const std::string& what) override;
  std::map<std::string, std::string> replies;  // unknown requests answer ""
  std::vector<std::string> requests;
};

// The current context's platform parts (recording ones until others are set).
struct TitlePlatform {
  static VideoPlayer& video();
  // The application's current activity.
  static AndroidActivity& currentActivity();
  static void SetVideo(std::shared_ptr<VideoPlayer> video);
  static void SetActivity(std::shared_ptr<AndroidActivity> activity);
};
