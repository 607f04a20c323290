/*
 * Puts a manager between the game code and the screens that logs each call into the fixture's
 * calls_ before acting on it. Calls for the four result screens go on to a real FGUIManager; other
 * keys only enter or leave a set of open names. The services are installed first, with layers and
 * the common package ready before the manager, and the profile start then selects level 1. Tests
 * step the world and ask the log or the real mediators what happened.
 */
#pragma once
// The result screens on the shipped packages and tables, over a started
// profile: the four result screens are real, the lobby and battle screens they
// open are only recorded. Level 1 is selected and open (state 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/game_statistics.h"
#include "battle/result_screens.h"
#include "config/config_manager.h"
#include "enemies/drop_items.h"
#include "engine/assets.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/advert_manager.h"
#include "meta/meta_fixture.h"
#include "meta/pop_ui_manager.h"

namespace result_test {

// Both numbers are -1 when the call carried no data.
struct ScreenCall {
  std::string key;
  bool open = false;
  int mainIndex = -1, backType = -1;
};

// The screen manager for the result screens; other keys are recorded as open or closed.
class ResultScreens final : public IGUIManager {
 public:
  explicit ResultScreens(std::vector<ScreenCall>* log) : log_(log) {}
  // Logs before forwarding, so a screen opened from within another's show stands after it in the
  // log. The data is read here because the forwarding moves it away.
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override {
    log_->push_back({info.key, open, data ? data->mainIndex : -1, data ? data->backType : -1});
    if (Real(info)) {
      real_.Call(info, open, std::move(data));
    } else if (open) {
      open_.insert(info.key);
    } else {
      open_.erase(info.key);
    }
  }
  bool IsOpen(const UIKey& info) override { return Real(info) ? real_.IsOpen(info) : open_.count(info.key) > 0; }
  // Reaches only the real screens: recorded keys stay open and nothing is logged.
  void CloseAll(const std::vector<const UIKey*>& excludes) override { real_.CloseAll(excludes); }
  FGUIMediator* GetMediator(const UIKey& info) override { return Real(info) ? real_.GetMediator(info) : nullptr; }

 private:
  // A further result screen that should really run has to be added here, or it is only recorded.
  static bool Real(const UIKey& k) {
    return k.key == UINames::GAMESUCCESS_UI.key || k.key == UINames::GAMEFAIL_UI.key ||
           k.key == UINames::GAMELEVELUP_UI.key || k.key == UINames::GETREWARD_UI.key;
  }
  FGUIManager real_;
  std::set<std::string> open_;
  std::vector<ScreenCall>* log_;
};

inline void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

class ResultTest : public testing_support::MetaTest {
 protected:
  // The search root is added before the package, whose path is relative to a root.
  void InstallServices() override {
    MetaTest::InstallServices();
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
    LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");
    GUIManager::SetImpl(std::make_unique<ResultScreens>(&calls_));
    engine::RegisterRenderComponents();
    RegisterResultScreens();
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    GlobalData::levelNum(1);
    SaveManager::Instance().LoadModeData();  // level 1 open
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  // The advert object of the Enter scene, with a video and an interstitial ready.
  AdvertManager* Adverts() {
    // A second call returns the living manager and leaves the advert state as the test has set it.
    if (AdvertManager* live = AdvertManager::instance()) return live;
    auto* a = engine::Object::Create("AdvertManager")->AddComponent<AdvertManager>();
    // The component gets a frame to start before the availability event is raised.
    Step();
    auto& ads = engine::AdMediation::Current();
    ads.videoAvailable = ads.videoAvailableAfterShow = true;
    ads.Raise({engine::AdEvent::VideoAvailabilityChanged, true});
    ads.interstitialReady = true;
    Step();
    return a;
  }
  int AdCalls(const std::string& call) const {
    const auto& calls = engine::AdMediation::Current().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  template <class M>
  M* Mediator(const FGUIKey& key) {
    // Null when the screen has no mediator, is only recorded or has another mediator type.
    return dynamic_cast<M*>(GUIManager::GetMediator(key));
  }
  bool IsOpen(const FGUIKey& key) { return GUIManager::isOpen(key); }
  // Opens of a key, with that mainIndex unless -2.
  int Opens(const FGUIKey& key, int mainIndex = -2) const {
    int n = 0;
    // Each match adds 1. With mainIndex -1 it counts the opens without data too.
    for (const auto& c : calls_) n += c.key == key.key && c.open && (mainIndex == -2 || c.mainIndex == mainIndex);
    return n;
  }
  // Searches from the newest call back. The pointer goes into calls_, so it may dangle once
  // another call is logged.
  const ScreenCall* LastOpen(const FGUIKey& key) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
      if (it->key == key.key && it->open) return &*it;
    return nullptr;
  }

  std::vector<ScreenCall> calls_;
};

}  // namespace result_test
