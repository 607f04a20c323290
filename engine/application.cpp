/*
 * Keeps the application's facts and requests in one AppState slot, with that slot's mutex held
 * around each read and write. The setters mostly just record: nothing here opens a link, limits
 * the frame rate or ends the program, so whoever runs the frames has to poll quitRequested() and
 * exitCode(). SetDataPath reaches further, since it also moves the DataFiles root.
 */
#include "engine/application.h"

#include <mutex>
#include <optional>

#include "engine/context.h"
#include "engine/files.h"

namespace engine {
namespace {

struct AppState {
  std::mutex mutex;
  Platform platform = Platform::Desktop;
  bool development = false;
  bool editor = false;
  std::string persistentDataPath;
  // Stays empty until SetDataPath runs, so dataPath() can tell "never set" from a path set to an
  // empty string.
  std::optional<std::string> dataPath;
  int targetFrameRate = -1;
  std::vector<std::string> openedUrls;
  bool quitRequested = false;
  int exitCode = 0;
};

AppState& State() { return Slot<AppState>(); }
std::mutex& Mutex() { return State().mutex; }

}  // namespace

Platform Application::platform() {
  std::lock_guard lock(Mutex());
  return State().platform;
}

void Application::SetPlatform(Platform platform) {
  std::lock_guard lock(Mutex());
  State().platform = platform;
}

std::string_view Application::platformName() {
  // Takes no lock here: platform() locks the mutex itself, and std::mutex must not be locked twice
  // by one thread.
  return platform() == Platform::Android ? "Android" : "LinuxPlayer";
}

bool Application::isEditor() {
  std::lock_guard lock(Mutex());
  return State().editor;
}

void Application::SetEditor(bool editor) {
  std::lock_guard lock(Mutex());
  State().editor = editor;
}

bool Application::isDevelopmentBuild() {
  std::lock_guard lock(Mutex());
  return State().development;
}

void Application::SetDevelopmentBuild(bool development) {
  std::lock_guard lock(Mutex());
  State().development = development;
}

std::string Application::persistentDataPath() {
  std::lock_guard lock(Mutex());
  return State().persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(Mutex());
  State().persistentDataPath = std::move(path);
}

std::string Application::dataPath() {
  std::lock_guard lock(Mutex());
  if (State().dataPath) return *State().dataPath;
  return DataFiles::Root().string();
}

void Application::SetDataPath(std::string path) {
  std::lock_guard lock(Mutex());
  // Has to precede the move below, which gives up the contents of path. Holding the lock over both
  // steps keeps dataPath() from running between them.
  DataFiles::SetRoot(path);
  State().dataPath = std::move(path);
}

int Application::targetFrameRate() {
  std::lock_guard lock(Mutex());
  return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  std::lock_guard lock(Mutex());
  State().targetFrameRate = framesPerSecond;
}

void Application::OpenURL(std::string_view url) {
  std::lock_guard lock(Mutex());
  State().openedUrls.emplace_back(url);
}

std::vector<std::string> Application::openedUrls() {
  std::lock_guard lock(Mutex());
  return State().openedUrls;
}

void Application::Quit(int exitCode) {
  std::lock_guard lock(Mutex());
  // Nothing clears the request; a second call only replaces the exit code.
  State().quitRequested = true;
  State().exitCode = exitCode;
}

bool Application::quitRequested() {
  std::lock_guard lock(Mutex());
  return State().quitRequested;
}

int Application::exitCode() {
  std::lock_guard lock(Mutex());
  return State().exitCode;
}

}  // namespace engine
