/*
 * Polls the save store until it first reports a problem, keeps that report for good, and shows it
 * once in each place as that place becomes available.
 */
#include "app/save_watch.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"

namespace app {

void SaveWatch::Poll() {
  if (problem_.empty()) {
    problem_ = engine::Prefs::StoreProblem();
    if (problem_.empty()) return;
    message_ = "Progress is not being saved: " + problem_;
    engine::Log::Error(message_);
    std::printf("strikepoint: progress is not being saved: %s\n", problem_.c_str());
    std::fflush(stdout);
  }
  // The flag is set only after the text is handed over, so a loading screen that appears later
  // still gets it.
  if (!onLoadingScreen_)
    if (FGUILoadingView* loading = LoadingView::fgui(); loading && loading->onLayer()) {
      LoadingView::Update(-1, message_);
      onLoadingScreen_ = true;
    }
  if (!prompted_ && GUIManager::isOpen(UINames::HALL_UI)) {
    NoticeManager::ShowPrompt(message_);
    prompted_ = true;
  }
}

}  // namespace app
