/*
 * Supplies two services to the battle widgets, each a thin adapter that forwards to the tutorial
 * lock or the pop-up manager. The context makes both adapters and WidgetServices gets only their
 * addresses, so the context must outlive their use.
 */
#include "app/battle_widget_links.h"

#include "combat/ui/widget_services.h"
#include "engine/context.h"
#include "meta/lobby_services.h"
#include "meta/pop_ui_manager.h"

namespace app {

namespace {

class TutorialControlLock final : public combat::ui::InterfaceLock {
 public:
  bool GetInterfaceIsLock(std::int32_t id) override { return meta::Tutorial().GetInterfaceIsLock(id); }
};

class PurchasePopUps final : public combat::ui::PopUps {
 public:
  void ShowPopUI(std::int32_t id, bool isPause) override {
    // The id is cast unchecked, so callers must pass a number of EN_PopType.
    PopUiManager::GetInstance().ShowPopUI(static_cast<PopUiManager::EN_PopType>(id), isPause);
  }
};

}  // namespace

void InstallBattleWidgetLinks(engine::Context& context) {
  auto& services = combat::ui::WidgetServices::Instance();
  services.lock = &context.Emplace<TutorialControlLock>();
  services.popups = &context.Emplace<PurchasePopUps>();
}

}  // namespace app
