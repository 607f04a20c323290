#pragma once
// The battle's screens on the shipped packages over a started profile with the
// inventory, reward and VIP services: screens open for real on their layers;
// the lobby's bars and the pack offer screen open as plain mediators.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_flow_components.h"
#include "config/config_manager.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/meta_fixture.h"

namespace testing_support {

class BattleScreensTest : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    // The screens open for real.
    GUIManager::SetImpl(nullptr);
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
    // The shared widget package, loaded at start-up.
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");
    RegisterBattleFlowComponents();
    for (const FGUIKey* plain : {&UINames::BOTTOMMENU_UI, &UINames::TOPMENU_UI, &UINames::POPINFO_UI})
      engine::ComponentRegistry::Register<FGUIMediator>(plain->mediatorClass);
    LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
  }

  static void Replace(const char* table, const std::string& text) {
    config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
    reader.Clear();
    reader.LoadText(table, text);
  }

  // The screen's mediator once open; a screen that fails to open fails the test with the log.
  template <class M>
  M* Open(const FGUIKey& key, std::shared_ptr<ProxyData> data = nullptr) {
    engine::LogCapture log;
    GUIManager::Call(key, true, std::move(data));
    Step(3);
    M* m = dynamic_cast<M*>(GUIManager::GetMediator(key));
    if (!m || !GUIManager::isOpen(key)) {
      std::string lines;
      for (const auto& e : log.entries()) lines += e.text + "\n";
      ADD_FAILURE() << key.key << " did not open:\n" << lines;
    }
    return m;
  }
  static std::shared_ptr<ProxyData> Page(int mainIndex) {
    auto d = std::make_shared<ProxyData>();
    d->mainIndex = mainIndex;
    return d;
  }
  // The mainIndex a screen was opened with; -1 when it is closed or came without data.
  static int OpenPage(const FGUIKey& key) {
    if (!GUIManager::isOpen(key)) return -1;
    FGUIMediator* m = GUIManager::GetMediator(key);
    return m && m->data() ? m->data()->mainIndex : -1;
  }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  int Owned(int id) { return items().getItemNumById(id); }
  void Hold(int id, int count) { items().AddItem(id, count - Owned(id)); }
  void Vip(float discount) {
    VipManage& vip = VipManage::GetInstance();
    vip.m_diamondDiscount = discount;
    vip.SetIsBuyVip(discount < 1);
  }
};

}  // namespace testing_support
