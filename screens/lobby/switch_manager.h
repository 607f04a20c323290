#pragma once
// A sliding switch of the older menus' settings panel. Its object's name says
// what it switches: "musicEffect" (sound effects), "musicVol" (music) or
// "aimSwitch" (aim assist). Children: "Button" (the knob), "Text" (the label)
// and "onImage" (the background shown while on).
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/pointer.h"

class SwitchManager : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr const char* kEffect = "musicEffect";
  static constexpr const char* kMusic = "musicVol";
  static constexpr const char* kAim = "aimSwitch";
  static constexpr int kAimGuideCode = 51;

  glm::vec3 knobOff{-19, 0, 0}, knobOn{81, 0, 0};
  glm::vec3 labelOff{22, 0, 0}, labelOn{-22, 0, 0};
  glm::vec4 onColor{1, 1, 1, 1}, offColor{1, 1, 1, 0};

  // Draws the profile's current value.
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;

  // The switch's job by its object's name.
  void Toggle();
  // Knob, label and background for a state.
  void ChangeEffect(bool off);
  // Whether the profile's value draws as off.
  bool StoredOff() const;
};

// Registers SwitchManager by its class name.
void RegisterSwitchComponents();
