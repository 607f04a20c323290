/*
 * Gives tests a world in which screens can be opened and their life cycle read back as text. The
 * ScreenTest constructor binds the generated classes, registers a recording mediator for each
 * screen key and sets up the layers; the mediators then append their calls to one shared journal,
 * which tests compare with the expected order.
 */
#pragma once
// Screens over the generated packages, with recording mediators.
#include <iostream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/ui.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "support/world_fixture.h"

namespace screen_test {

// The static lives for the whole process, so entries outlast a test until the next fixture clears
// them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

struct RecordingMediator : FGUIMediator {
  void OnInit() override { Journal().push_back("init:" + info->key); }
  void OnShow() override {
    // Gives "show:<key>:3" for data with mainIndex 3, and -1 when the screen was opened without
    // data.
    Journal().push_back("show:" + info->key + ":" + std::to_string(data() ? data()->mainIndex : -1));
  }
  void OnHide() override { Journal().push_back("hide:" + info->key); }
};

// Plays the root's transition t0 when hiding.
struct FadingMediator : RecordingMediator {
  std::vector<engine::ui::TransitionRef> GetHideAnimations() override { return {view()->GetTransitionAt(0)}; }
};

// Records what the screen framework tells the loading screen.
struct FakeLoading : ILoadingView {
  std::vector<double> progress;
  std::vector<int> shows;
  void Init(const FGUILoadingData&) override {}
  void Show(int type) override { shows.push_back(type); }
  void UpdateProgress(double p, const std::optional<std::string>&, const std::optional<std::string>&) override {
    progress.push_back(p);
  }
  void Hide(std::function<void()> cb) override {
    // Calls back at once, so whatever waits for the loading screen to hide continues within the
    // same call.
    if (cb) cb();
  }
  engine::RoutineHandle LoadScene(const std::string&, std::function<void()>) override { return {}; }
};

class ScreenTest : public testing_support::WorldTest {
 protected:
  ScreenTest() {
    Journal().clear();
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);  // atlases and sounds of the shipped data
    for (const FGUIKey* k : UINames::All()) engine::ComponentRegistry::Register<RecordingMediator>(k->mediatorClass);
    // Comes after the loop so that it takes the place of a recording mediator registered under
    // this name.
    engine::ComponentRegistry::Replace<FadingMediator>("BossWarnUIMediator");
    LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");  // preloaded at start-up
  }
  ~ScreenTest() override {
    // The log is printed only for a failed test, which keeps passing runs quiet.
    if (HasFailure())
      for (const auto& e : log_.entries()) std::cerr << "log: " << e.text << "\n";
  }
  engine::ui::GComponent* Layer(const std::string& id) {
    return dynamic_cast<engine::ui::GComponent*>(LayerManager::GetLayer(id));
  }
  engine::ui::GComponent* View(const UIKey& k) {
    auto* m = GUIManager::GetMediator(k);
    return m ? m->view() : nullptr;
  }
  static std::shared_ptr<ProxyData> Data(int mainIndex) {
    auto d = std::make_shared<ProxyData>();
    d->mainIndex = mainIndex;
    return d;
  }
  // Returns a copy, so a saved result stays unchanged while later calls are recorded.
  static std::vector<std::string> J() { return Journal(); }
};

}  // namespace screen_test
