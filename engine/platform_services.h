#pragma once
// The device platform's services as this machine offers them: an advert
// mediation service, two crash-report services, the channel of messages the
// platform sends to named objects, the application's activity and video
// playback. Each records what it was asked
// (in order, as short texts) and answers as scripted by the current context's
// settings. Events of the advert service are queued and delivered on the main
// thread by DeliverEvents(), in the order they were raised.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdEvent : std::uint8_t {
  InterstitialReady,
  InterstitialLoadFailed,
  InterstitialOpened,
  InterstitialClosed,
  InterstitialShowSucceeded,
  InterstitialShowFailed,
  VideoAvailabilityChanged,
  VideoRewarded,
  VideoShowFailed,
  VideoClosed,
  BannerLoaded,
  BannerLoadFailed,
};

// What a shown rewarded video does.
enum class VideoOutcome : std::uint8_t { Earned, NotEarned, ShowFails };

class AdMediation {
 public:
  struct Event {
    AdEvent kind;
    bool flag = false;    // availability for VideoAvailabilityChanged
    std::string error;    // the failure events' error text
  };
  using Handler = std::function<void(const Event&)>;

  // The current context's service.
  static AdMediation& Current();

  // ---- the operations the game uses (recorded)
  void Init(const std::string& appKey, const std::vector<std::string>& units);
  void ValidateIntegration();
  void SetUserId(const std::string& id);
  void SetTrackNetworkState(bool on);
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitialReady; }
  void ShowInterstitial();
  bool IsRewardedVideoAvailable() const { return videoAvailable; }
  void ShowRewardedVideo();
  void DestroyBanner();
  void LoadBanner(std::string_view size, std::string_view position);
  void DisplayBanner();
  void HideBanner();
  void OnApplicationPause(bool paused);

  // One handler per event kind (a later one replaces it).
  void On(AdEvent kind, Handler handler);
  // Delivers the queued events; events raised meanwhile wait for the next call.
  void DeliverEvents();
  // Queues an event as the service would raise it.
  void Raise(Event event);

  // ---- the script
  bool interstitialLoadSucceeds = true;  // a load raises ready, else load failed
  bool bannerLoadSucceeds = true;
  bool interstitialReady = false;        // set by a successful load, cleared by a show
  bool videoAvailable = false;
  VideoOutcome videoOutcome = VideoOutcome::Earned;
  bool videoAvailableAfterShow = false;  // availability once a video has played

  std::vector<std::string> calls;  // "init:<key>:<unit>,<unit>", "loadInterstitial", ...

 private:
  std::map<AdEvent, Handler> handlers_;
  std::deque<Event> queue_;
};

// A crash-report service configured in place.
class CrashReporter {
 public:
  static CrashReporter& Current();
  void SetDebug(bool on);
  void SetDefaults(const std::string& channel, const std::string& version, const std::string& user, int startDelay);
  // The application id is kept but never recorded as text nor logged.
  void Init(const std::string& appId);
  void EnableUncaughtExceptionHandler();

  std::vector<std::string> calls;  // "debug:0", "defaults:<channel>:<version>:<user>:<delay>", "init", "handler"
  std::string appId;
  bool initialised = false;
};

// A crash-report service that first checks its dependencies.
class CrashService {
 public:
  enum class Status : std::uint8_t { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
  static CrashService& Current();
  // Answers the scripted status through `done` (the platform may do so from
  // another thread; this machine does it at once).
  void CheckAndFixDependencies(const std::function<void(Status)>& done);
  // Creates the service's default app instance (once).
  void CreateDefaultApp();

  Status status = Status::Available;  // the script
  std::vector<std::string> calls;     // "check", "app"
  int apps = 0;
};
std::string_view ToString(CrashService::Status status);

// Messages from the platform to an object by name and method, with one text.
class PlatformMessages {
 public:
  using Method = std::function<void(const std::string&)>;
  static PlatformMessages& Current();
  void Register(std::string object, std::string method, Method fn);
  void Unregister(std::string_view object);
  // Calls the method on the main thread; false (and a warning) when no such
  // object or method is registered.
  bool Send(std::string_view object, std::string_view method, const std::string& text = {});

 private:
  std::map<std::string, std::map<std::string, Method, std::less<>>, std::less<>> receivers_;
};

// The application's Android activity: requests by text, answered from the
// script (an unknown request answers "").
class PlatformActivity {
 public:
  static PlatformActivity& Current();
  std::string Request(const std::string& what);

  std::map<std::string, std::string> replies;  // the script
  std::vector<std::string> requests;
};

// Full-screen video playback (control and scaling modes as the caller numbers them).
class VideoPlayback {
 public:
  struct Call {
    std::string path, background;
    int control = 0;
    int scaling = 0;
  };
  static VideoPlayback& Current();
  void PlayFullScreen(const std::string& path, const std::string& background, int control, int scaling);

  std::vector<Call> calls;
};

}  // namespace engine
