#pragma once
// Prints screens as they come onto and leave their layers, and the loading
// screen as it shows and hides, each line led by a prefix ("start-up", "road";
// none when empty). A watch may go on from another's reports: what that one
// already reported open is not reported again.
#include <functional>
#include <map>
#include <string>

#include "framework/ui/ui_names.h"

namespace app {

class ScreenWatch {
 public:
  using Print = std::function<void(const std::string&)>;
  // Lines go to `print` without their end of line; by default to standard output.
  explicit ScreenWatch(std::string prefix, Print print = {}) : prefix_(std::move(prefix)), print_(std::move(print)) {}
  // From now on the screens are as `earlier` last reported them.
  void ContinueFrom(const ScreenWatch& earlier) {
    screens_ = earlier.screens_;
    loading_ = earlier.loading_;
  }
  // Compares with the last poll and prints the changes.
  void Poll();
  bool open(const FGUIKey& key) const;
  bool loading() const { return loading_; }

 private:
  void Say(const std::string& what);
  std::string prefix_;
  Print print_;
  std::map<std::string, bool> screens_;
  bool loading_ = false;
};

}  // namespace app
