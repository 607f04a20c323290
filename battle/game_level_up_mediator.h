#pragma once
// The level-up pop-up (GAMELEVELUP_UI): one player level gained, from the
// level announced last (PopUiManager's) to the level this showing announces
// (`mainIndex` of the argument record; the profile's level when 0), with the
// hero's damage, armour, hit points, speed and item cooling at both levels.
// Continue closes it and runs the record's callback once.
#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "framework/ui/gui_mediator.h"

namespace engine {
class Object;
}
namespace GameLevelUp {
class UI_GameLevelUp;
}

class GameLevelUpMediator : public FGUIMediator {
 public:
  struct Stats {
    std::string damage, armour, hp, speed, cooling;
  };
  // The hero's values at a level as the pop-up shows them.
  static Stats StatsAt(std::int32_t level);

  GameLevelUp::UI_GameLevelUp* view() const;
  void OnInit() override;
  void OnShow() override;
  void OnHide() override {}
  void ReSize();
  void AddListener();
  void OnClickContinue();

  engine::Object* effect() const { return m_eff.get(); }
  std::int32_t oldLevel() const { return m_old; }
  std::int32_t newLevel() const { return m_new; }
  // Shown and not yet continued.
  bool awaitingContinue() const { return !m_continued; }

 private:
  engine::Handle<engine::Object> m_eff;
  std::int32_t m_old = 0, m_new = 0;
  bool m_continued = true;  // until the first showing
  mutable GameLevelUp::UI_GameLevelUp* m_view = nullptr;
};
