/*
 * Records what the game asks of the device services and answers from public fields set beforehand.
 * Advert loads and shows change the availability flags at once but queue their results, which
 * reach the handlers when DeliverEvents() runs. The crash check, activity requests and platform
 * messages are answered before the call returns. Each Current() takes its service from the
 * context's slot, so code in one context shares the same records, flags and handlers.
 */
#include "engine/platform_services.h"

#include "engine/context.h"
#include "engine/log.h"

namespace engine {

AdMediation& AdMediation::Current() { return Slot<AdMediation>(); }

// Key "k" with units "a" and "b" is recorded as "init:k:a,b"; with no units the text ends at the
// second colon.
void AdMediation::Init(const std::string& appKey, const std::vector<std::string>& units) {
  std::string text = "init:" + appKey + ":";
  for (size_t i = 0; i < units.size(); ++i) text += (i ? "," : "") + units[i];
  calls.push_back(std::move(text));
}
void AdMediation::ValidateIntegration() { calls.emplace_back("validate"); }
void AdMediation::SetUserId(const std::string& id) { calls.push_back("userId:" + id); }
void AdMediation::SetTrackNetworkState(bool on) { calls.push_back(std::string("trackNetwork:") + (on ? "1" : "0")); }

void AdMediation::LoadInterstitial() {
  calls.emplace_back("loadInterstitial");
  if (interstitialLoadSucceeds) {
    // The flag changes now while the event waits, so IsInterstitialReady() is true before the
    // ready handler runs. A failed load leaves the flag as it was.
    interstitialReady = true;
    Raise({AdEvent::InterstitialReady});
  } else {
    Raise({AdEvent::InterstitialLoadFailed, false, "no fill"});
  }
}

void AdMediation::ShowInterstitial() {
  calls.emplace_back("showInterstitial");
  if (!interstitialReady) {
    Raise({AdEvent::InterstitialShowFailed, false, "not ready"});
    return;
  }
  // One load covers one show: a second show without a new load queues InterstitialShowFailed.
  interstitialReady = false;
  Raise({AdEvent::InterstitialOpened});
  Raise({AdEvent::InterstitialShowSucceeded});
  Raise({AdEvent::InterstitialClosed});
}

void AdMediation::ShowRewardedVideo() {
  calls.emplace_back("showRewardedVideo");
  // A failed show leaves videoAvailable unchanged and queues no VideoClosed. Without a video the
  // error is "no video", whatever the outcome is set to.
  if (!videoAvailable || videoOutcome == VideoOutcome::ShowFails) {
    Raise({AdEvent::VideoShowFailed, false, videoAvailable ? "show failed" : "no video"});
    return;
  }
  // With Earned and videoAvailableAfterShow false, the queue gets VideoRewarded, VideoClosed, then
  // VideoAvailabilityChanged with flag false. NotEarned leaves out the first; the last is queued
  // even when availability stays the same.
  videoAvailable = videoAvailableAfterShow;
  if (videoOutcome == VideoOutcome::Earned) Raise({AdEvent::VideoRewarded});
  Raise({AdEvent::VideoClosed});
  Raise({AdEvent::VideoAvailabilityChanged, videoAvailable});
}

void AdMediation::DestroyBanner() { calls.emplace_back("destroyBanner"); }
void AdMediation::LoadBanner(std::string_view size, std::string_view position) {
  calls.push_back("loadBanner:" + std::string(size) + ":" + std::string(position));
  if (bannerLoadSucceeds)
    Raise({AdEvent::BannerLoaded});
  else
    Raise({AdEvent::BannerLoadFailed, false, "no fill"});
}
void AdMediation::DisplayBanner() { calls.emplace_back("displayBanner"); }
void AdMediation::HideBanner() { calls.emplace_back("hideBanner"); }
void AdMediation::OnApplicationPause(bool paused) { calls.push_back(std::string("pause:") + (paused ? "1" : "0")); }

void AdMediation::On(AdEvent kind, Handler handler) { handlers_[kind] = std::move(handler); }
void AdMediation::Raise(Event event) { queue_.push_back(std::move(event)); }

void AdMediation::DeliverEvents() {
  std::deque<Event> now;
  // Emptying queue_ first lets a handler load another advert without growing the list being
  // walked. Handlers are looked up at delivery, so one set after the raise still gets the event;
  // an event without a handler is dropped.
  now.swap(queue_);
  for (const Event& e : now) {
    auto it = handlers_.find(e.kind);
    if (it != handlers_.end() && it->second) it->second(e);
  }
}

CrashReporter& CrashReporter::Current() { return Slot<CrashReporter>(); }
void CrashReporter::SetDebug(bool on) { calls.push_back(std::string("debug:") + (on ? "1" : "0")); }
void CrashReporter::SetDefaults(const std::string& channel, const std::string& version, const std::string& user,
                                int startDelay) {
  calls.push_back("defaults:" + channel + ":" + version + ":" + user + ":" + std::to_string(startDelay));
}
void CrashReporter::Init(const std::string& id) {
  calls.emplace_back("init");
  appId = id;
  initialised = true;
}
void CrashReporter::EnableUncaughtExceptionHandler() { calls.emplace_back("handler"); }

CrashService& CrashService::Current() { return Slot<CrashService>(); }
void CrashService::CheckAndFixDependencies(const std::function<void(Status)>& done) {
  calls.emplace_back("check");
  // Runs before this function returns, so the caller's state must be ready beforehand.
  if (done) done(status);
}
void CrashService::CreateDefaultApp() {
  calls.emplace_back("app");
  // Repeated calls are each recorded, but apps stops at 1.
  if (apps == 0) ++apps;
}

std::string_view ToString(CrashService::Status status) {
  switch (status) {
    case CrashService::Status::Available: return "Available";
    case CrashService::Status::UnavailableDisabled: return "UnavailableDisabled";
    case CrashService::Status::UnavailableMissing: return "UnavailableMissing";
    case CrashService::Status::UnavailableOther: return "UnavailableOther";
  }
  // Reached for values outside the enumerators; having no default case lets compilers warn about
  // an unhandled status.
  return "Unknown";
}

PlatformMessages& PlatformMessages::Current() { return Slot<PlatformMessages>(); }
void PlatformMessages::Register(std::string object, std::string method, Method fn) {
  receivers_[std::move(object)][std::move(method)] = std::move(fn);
}
void PlatformMessages::Unregister(std::string_view object) {
  auto it = receivers_.find(object);
  if (it != receivers_.end()) receivers_.erase(it);
}
bool PlatformMessages::Send(std::string_view object, std::string_view method, const std::string& text) {
  auto o = receivers_.find(object);
  if (o != receivers_.end()) {
    auto m = o->second.find(method);
    // An empty function counts as no receiver.
    if (m != o->second.end() && m->second) {
      Method fn = m->second;  // the method may unregister its object
      fn(text);
      return true;
    }
  }
  Log::Warning("platform message to " + std::string(object) + "." + std::string(method) + ": no receiver");
  return false;
}

PlatformActivity& PlatformActivity::Current() { return Slot<PlatformActivity>(); }
std::string PlatformActivity::Request(const std::string& what) {
  // Recorded before the lookup, so requests without a scripted reply are listed too.
  requests.push_back(what);
  auto it = replies.find(what);
  return it == replies.end() ? std::string() : it->second;
}

VideoPlayback& VideoPlayback::Current() { return Slot<VideoPlayback>(); }
void VideoPlayback::PlayFullScreen(const std::string& path, const std::string& background, int control,
                                   int scaling) {
  calls.push_back({path, background, control, scaling});
}

}  // namespace engine
