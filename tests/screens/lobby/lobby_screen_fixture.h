#pragma once
// The lobby's screens over the shipped packages and tables with a new
// player's profile (level 1 reached). Screens not named get recording
// mediators (screen_test::Journal).
#include <memory>
#include <string>
#include <vector>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/files.h"
#include "framework/data/global_data.h"
#include "engine/prefs.h"
#include "framework/ui/screen_fixture.h"
#include "meta/add_object_manager.h"
#include "meta/item_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"

namespace lobby_test {

class LobbyScreenTest : public screen_test::ScreenTest {
 protected:
  struct ModelPart : engine::Component {
    std::vector<std::string> players;
    void Reflect(engine::Fields& f) override { f.Field("players", players); }
  };
  LobbyScreenTest() {
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    // The model's own components belong to the arsenal screens.
    engine::ComponentRegistry::Register<ModelPart>("MainModelChange");
    engine::ComponentRegistry::Register<ModelPart>("Hand_R");
  }
  void SetUp() override {
    // The managers answer the profile as in the game.
    auto& context = engine::Context::Current();
    context.Install<profile::WeaponStore, WeaponDataManager>();
    context.Install<profile::ItemCounts, ItemManager>();
    context.Install<profile::ObjectGrants, AddObjectManager>();
    context.Install<profile::VipStatus, VipManage>();
    WeaponDataManager::Instance();
    ItemManager::instance();
    AddObjectManager::Instance();
    VipManage::GetInstance();
    WeaponDataManager::Instance().weaponDataInitLocal();
    ItemManager::instance().initItems();
    PlayerDataManager::GetInstance().StartUp();
  }
  // Opens a screen and lets its package load.
  template <class M>
  M* OpenScreen(const FGUIKey& key, std::shared_ptr<ProxyData> data = nullptr) {
    GUIManager::Call(key, true, std::move(data));
    Step(5);
    return dynamic_cast<M*>(GUIManager::GetMediator(key));
  }
  void Close(const FGUIKey& key) {
    GUIManager::Call(key, false);
    Step(2);
  }
  static int Shows(const std::string& entry) {
    int n = 0;
    for (const auto& e : screen_test::Journal()) n += e == entry;
    return n;
  }
  static std::string ShowOf(const FGUIKey& key, int mainIndex = -1) {
    return "show:" + key.key + ":" + std::to_string(mainIndex);
  }
  static std::shared_ptr<ProxyData> ProxyDataWith(int mainIndex, int backType) {
    auto d = std::make_shared<ProxyData>();
    d->mainIndex = mainIndex;
    d->backType = backType;
    return d;
  }
  PlayerDataManager& profile() { return PlayerDataManager::GetInstance(); }
};

// Records the scene switches asked of the loading screen; a test finishes a
// load with Activate().
struct RecordingLoading : ILoadingView {
  std::vector<std::string> scenes;
  std::vector<int> shows;
  int hides = 0;
  std::function<void()> pending;
  void Init(const FGUILoadingData&) override {}
  void Show(int type) override { shows.push_back(type); }
  void UpdateProgress(double, const std::optional<std::string>&, const std::optional<std::string>&) override {}
  void Hide(std::function<void()> cb) override {
    ++hides;
    if (cb) cb();
  }
  engine::RoutineHandle LoadScene(const std::string& scene, std::function<void()> cb) override {
    scenes.push_back(scene);
    pending = std::move(cb);
    return {};
  }
  void Activate() {
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb();
  }
};

}  // namespace lobby_test
