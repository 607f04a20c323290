/*
 * Turns polled screen states into one line per change; a screen that opens and closes between two
 * polls goes unreported.
 */
#include "app/screen_watch.h"

#include <cstdio>

#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"

namespace app {

void ScreenWatch::Poll() {
  auto* manager = dynamic_cast<FGUIManager*>(&GUIManager::impl());
  if (manager)
    for (const FGUIKey* key : UINames::All()) {
      auto proxy = manager->proxy(*key);
      bool on = proxy && proxy->onLayer();
      // A key not seen before starts as false, so a screen first found open is reported and one
      // first found closed is not.
      bool& was = screens_[key->key];
      if (on != was) Say("screen " + key->key + (on ? " open" : " closed"));
      was = on;
    }
  FGUILoadingView* view = LoadingView::fgui();
  bool on = view && view->onLayer();
  if (on != loading_) Say(std::string("loading screen ") + (on ? "shown" : "hidden"));
  loading_ = on;
}

void ScreenWatch::Say(const std::string& what) {
  const std::string line = prefix_.empty() ? what : prefix_ + ": " + what;
  if (print_) return print_(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Answers from the recorded state, not the live screen; an unrecorded key counts as closed.
bool ScreenWatch::open(const FGUIKey& key) const {
  auto it = screens_.find(key.key);
  return it != screens_.end() && it->second;
}

}  // namespace app
