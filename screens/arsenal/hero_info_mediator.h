#pragma once
// The hero screen (HEROINFO_UI): the hosted hero model, the choice of SIMON,
// LILY or TOM (only the look: they share one hero record), the hero's combat
// values and the player's career record.
#include <array>
#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"

namespace HeroInfo {
class UI_HeroInfo;
}

class HeroInfoMediator : public FGUIMediator {
 public:
  static constexpr std::array<const char*, 3> names = {"SIMON", "LILY", "TOM"};

  void OnInit() override;
  void OnShow() override;
  void Update() override;

  void SelectSimon() { Select(0); }
  void SelectLily() { Select(1); }
  void SelectTom() { Select(2); }
  void SetHeroInfo();

  // The name of the last level reached, before its first blank.
  static std::string PassLevelName();

  std::string modelPath = "actor/ui/MainUIPlayerModel2";
  engine::Object* obj() const { return m_obj.get(); }
  // Seconds until the next idle-animation signal.
  float current = 5;

 private:
  HeroInfo::UI_HeroInfo* Root() const;
  void ReSize();
  void AddListener();
  void Select(std::int32_t index);
  engine::Handle<engine::Object> m_obj;
};
