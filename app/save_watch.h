#pragma once
// Tells the player at once when progress stops reaching the save store (it
// could not be opened, or it refused a change): a line on standard output,
// the loading screen's text while that screen is up and a prompt once the
// hall is open.
#include <string>

namespace app {

class SaveWatch {
 public:
  // Checks the store and shows what is due; call once the store is chosen and
  // after every frame.
  void Poll();
  // Why progress was not saved; empty while it was.
  const std::string& problem() const { return problem_; }

 private:
  std::string problem_;
  std::string message_;
  bool onLoadingScreen_ = false;
  bool prompted_ = false;
};

}  // namespace app
