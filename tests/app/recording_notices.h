#pragma once
// A prompt manager for whole-game tests: keeps the texts of the floating
// prompts shown, in order.
#include <any>
#include <string>
#include <vector>

#include "framework/ui/notice_manager.h"

namespace app_test {

class RecordingNotices : public INoticeManager {
 public:
  explicit RecordingNotices(std::vector<std::string>* shown) : shown_(shown) {}
  void ShowPrompt(int, const std::any&, float, engine::ui::Color, int) override {}
  void ShowPrompt(const std::string&, engine::ui::Vec2, engine::ui::Color, engine::ui::Vec2, int) override {}
  void ShowPrompt(const std::string& message) override { shown_->push_back(message); }

 private:
  std::vector<std::string>* shown_;
};

}  // namespace app_test
