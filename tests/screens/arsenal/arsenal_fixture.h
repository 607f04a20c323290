#pragma once
// The arsenal screens over the generated packages and the shipped tables (or
// a copy with some rows changed), with a started new-player profile in memory
// holding 3 of item 401 and 2 of item 402.
// Other screens get recording mediators; prompts and statistics are recorded.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/weapons/weapon_data_manager.h"
#include "engine/context.h"
#include "engine/prefs.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/screen_fixture.h"
#include "meta/add_object_manager.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/services.h"
#include "screens/arsenal/arsenal_screens.h"
#include "support/installed_fake.h"

namespace arsenal_test {

struct Prompts : INoticeManager {
  void ShowPrompt(int, const std::any&, float, engine::ui::Color, int) override {}
  void ShowPrompt(const std::string&, engine::ui::Vec2, engine::ui::Color, engine::ui::Vec2, int) override {}
  void ShowPrompt(const std::string& message) override { shown->push_back(message); }
  std::vector<std::string>* shown = nullptr;
};

struct Statistics : profile::ActivityStatistics {
  void StatisticsData(std::int32_t kind, std::int32_t add) override { added.push_back({kind, add}); }
  std::vector<std::pair<int, int>> added;
};

class ArsenalTest : public screen_test::ScreenTest {
 protected:
  ArsenalTest() {
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::MemoryPrefsStore>());
    RegisterArsenalMediators();
    auto notices = std::make_unique<Prompts>();
    notices->shown = &prompts_;
    NoticeManager::SetImpl(std::move(notices));
  }
  ~ArsenalTest() override { engine::Context::Current().Uninstall<profile::ActivityStatistics>(); }

  // Copies the shipped tables into the private data folder (once), with the
  // rows given replacing those of the same id, and reads tables from there.
  // Calls for several tables add up.
  void UseTables(const std::string& table, const std::vector<std::string>& rows) {
    const std::filesystem::path src = std::filesystem::path(SP_TEST_DATA_DIR) / "tables";
    if (!std::filesystem::exists(data_.path() / "tables")) {
      std::filesystem::create_directories(data_.path() / "tables");
      for (const auto& e : std::filesystem::directory_iterator(src))
        std::filesystem::copy_file(e.path(), data_.path() / "tables" / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::ifstream in(data_.path() / "tables" / (table + ".csv"));
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
      const std::string id = line.substr(0, line.find(','));
      bool replaced = false;
      for (const auto& row : rows)
        if (row.substr(0, row.find(',')) == id) {
          out << row << "\n";
          replaced = true;
        }
      if (!replaced) out << line << "\n";
    }
    in.close();
    std::ofstream(data_.path() / "tables" / (table + ".csv"), std::ios::binary) << out.str();
    engine::DataFiles::SetRoot(data_.path());
  }

  // The start-up order of the game data for a new player.
  void StartProfile() {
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
    testing_support::InstallFake<profile::ActivityStatistics>(stats_);
    WeaponDataManager::Instance().weaponDataInitLocal();
    ItemManager::instance().initItems();
    PlayerDataManager::GetInstance().StartUp();
    Hold(401, 3);
    Hold(402, 2);
  }
  // Sets the count held of an item.
  void Hold(std::int32_t id, std::int32_t n) { items().AddItem(id, n - items().getItemNumById(id)); }

  template <class M>
  M* Open(const UIKey& key, std::shared_ptr<ProxyData> data = nullptr) {
    GUIManager::Call(key, true, std::move(data));
    Step(5);
    return dynamic_cast<M*>(GUIManager::GetMediator(key));
  }

  // Counts the sends of a no-argument event.
  template <class E>
  void Count(const E& e, const std::string& name) {
    GlobalEventRegistry::Register(e, EventOwner(this), MethodTag(name), [this, name] { ++seen_[name]; });
  }

  PlayerDataManager& profile() { return PlayerDataManager::GetInstance(); }
  WeaponDataManager& weapons() { return WeaponDataManager::Instance(); }
  ItemManager& items() { return ItemManager::instance(); }
  void SetGold(std::int32_t v) { ASSERT_TRUE(profile().MoneyChange(v - profile().GoldMoney())); }
  void SetDiamonds(std::int32_t v) { ASSERT_TRUE(profile().DiamondsChange(v - profile().Diamonds())); }
  // The shows of a screen with a recording mediator, as "show:<key>:<mainIndex>".
  int Shows(const std::string& entry) const {
    int n = 0;
    for (const auto& e : screen_test::Journal()) n += e == entry;
    return n;
  }

  std::vector<std::string> prompts_;
  Statistics stats_;
  std::map<std::string, int> seen_;
};

}  // namespace arsenal_test
