#pragma once
// Facts about the running application and requests it passes to the platform
// (open a link, quit). Headless here: requests are recorded for the frame loop
// and tests to read. The facts belong to the current context.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Platform { Desktop, Android };

class Application {
 public:
  // Desktop unless a test says otherwise.
  static Platform platform();
  static void SetPlatform(Platform platform);

  // The platform's own name: "Android", or "LinuxPlayer" for the desktop.
  static std::string_view platformName();
  // Whether the game runs inside the desktop editor (never here unless a test
  // says so).
  static bool isEditor();
  static void SetEditor(bool editor);
  static bool isDevelopmentBuild();
  static void SetDevelopmentBuild(bool development);

  // The save folder (set at start).
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // The game data folder. Setting it also points DataFiles there; until set it is
  // DataFiles::Root().
  static std::string dataPath();
  static void SetDataPath(std::string path);

  // Recorded only; -1 means the platform's default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // Recorded in call order.
  static void OpenURL(std::string_view url);
  static std::vector<std::string> openedUrls();

  // Asks the frame loop to stop after the current frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
};

}  // namespace engine
