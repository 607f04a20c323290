/*
 * Sets up the ground for the meta tests: the real item, grant, VIP and weapon managers run over
 * fake screens, prompts, boards and energy. InstallServices binds managers and fakes to the
 * current context, and StartProfile then prepares weapons and items before it starts the player
 * data. Prompts and page openings land in one shared ScreenLog, while the fake boards and energy
 * keep their own records for the tests to read.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "combat/economy_fixture.h"
#include "engine/context.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/notice_manager.h"
#include "meta/add_object_manager.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/services.h"
#include "meta/vip_manage.h"
#include "profile/save_manager.h"

namespace testing_support {

// Passes the five campaign levels of a chapter with `total` stars between them.
inline void PassChapter(int chapter, int total) {
  auto& save = SaveManager::Instance();
  for (int l = 1; l <= 5; ++l) {
    // Levels are numbered on through the chapters, which count from 1: chapter 2 covers levels 6
    // to 10.
    const int level = 5 * (chapter - 1) + l;
    save.SetModeLevel(0, level, 2);
    // Stars are dealt three to a level from the first one on, so a total of 7 gives 3, 3, 1, 0, 0.
    // Whatever exceeds 15 is dropped.
    save.SetModeStar(0, level, std::min(3, std::max(0, total - 3 * (l - 1))));
  }
}

struct FakeBoards : meta::PresentBoards {
  void ShowPresentPopUI(EN_PopType, std::string_view dialog) override { dialogs.emplace_back(dialog); }
  std::vector<std::string> dialogs;
};
struct FakeEnergy : meta::EnergyStore {
  void AddEnergy(std::int32_t n) override { energy += n; }
  void SaveEnergyTask() override { ++saves; }
  int energy = 0, saves = 0;
};

// Records what the purchase code asks of the screens.
struct ScreenLog {
  std::vector<std::string> prompts;
  std::vector<int> popInfoPages;
};
struct FakePrompts : INoticeManager {
  explicit FakePrompts(ScreenLog* l) : log(l) {}
  void ShowPrompt(int, const std::any&, float, engine::ui::Color, int) override {}
  void ShowPrompt(const std::string&, engine::ui::Vec2, engine::ui::Color, engine::ui::Vec2, int) override {}
  void ShowPrompt(const std::string& message) override { log->prompts.push_back(message); }
  ScreenLog* log;
};
struct FakeScreens : IGUIManager {
  explicit FakeScreens(ScreenLog* l) : log(l) {}
  void Call(const UIKey&, bool open, std::shared_ptr<ProxyData> data) override {
    // Only an opening that carries data is logged; a closing or a plain opening leaves
    // popInfoPages unchanged.
    if (open && data) log->popInfoPages.push_back(data->mainIndex);
  }
  bool IsOpen(const UIKey&) override { return false; }
  void CloseAll(const std::vector<const UIKey*>&) override {}
  FGUIMediator* GetMediator(const UIKey&) override { return nullptr; }
  ScreenLog* log;
};

class MetaTest : public EconomyTest {
 protected:
  void InstallServices() override {
    EconomyTest::InstallServices();
    // The managers answer the profile as in the game.
    auto& context = engine::Context::Current();
    context.Install<profile::ItemCounts, ItemManager>();
    context.Install<profile::ObjectGrants, AddObjectManager>();
    context.Install<profile::VipStatus, VipManage>();
    ItemManager::instance();
    AddObjectManager::Instance();
    VipManage::GetInstance();
    context.Install<meta::PresentBoards>(boardsHeld_);
    context.Install<meta::EnergyStore>(energyHeld_);
    // Both fakes keep a plain pointer to screens_, so they must not be called once the fixture is
    // gone.
    NoticeManager::SetImpl(std::make_unique<FakePrompts>(&screens_));
    GUIManager::SetImpl(std::make_unique<FakeScreens>(&screens_));
  }
  void StartProfile() override {
    WeaponDataManager::Instance().weaponDataInitLocal();
    ItemManager::instance().initItems();
    PlayerDataManager::GetInstance().StartUp();
  }
  ItemManager& items() { return ItemManager::instance(); }
  BuyManager& buy() { return BuyManager::GetInstance(); }
  std::shared_ptr<FakeBoards> boardsHeld_ = std::make_shared<FakeBoards>();
  std::shared_ptr<FakeEnergy> energyHeld_ = std::make_shared<FakeEnergy>();
  // Members are initialised in declaration order, so the shared pointers above must stay declared
  // before the references bound to them.
  FakeBoards& boards_ = *boardsHeld_;
  FakeEnergy& energy_ = *energyHeld_;
  ScreenLog screens_;
};

}  // namespace testing_support
