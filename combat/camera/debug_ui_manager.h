#pragma once
// The camera tuning panel of development builds: labels and sliders named
// with a digit 1 to 6 read a step size from the battle camera or its rig and
// write a new value back. In other builds it is not compiled in: the step
// texts are empty and nothing is written. Also two small scene components:
// a spinner and a one-child attach point.
#include <map>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/core/development_build.h"


class DebugUIManager {
 public:
  // The step size of the setting the name's first digit 1..6 selects, as text; "" without one.
  static std::string GetEditorDefaultInfo(std::string_view name);
  // Writes value into every setting whose digit the name contains.
  static void SetGameInfo(std::string_view name, float value);
};

// On the tuning panel: hands each overlay below it the step text of its name
// (through the debug panel's texts) and writes the values the overlays hand
// back into the cameras. Registered in development builds only.
class CameraTuningPanel : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  std::map<std::string, std::string> applied_;
};

// Registers CameraTuningPanel (development builds only).
void RegisterCameraTuningPanel();

// Spins its object about the vertical axis at 100 degrees per second.
class Rotate : public engine::Component {
 public:
  glm::vec3 angle{0};
  void Start() override;
  void Update() override;
};

// Holds one instance of a template as its child.
class CustomPoint : public engine::Component {
 public:
  // The child made from the template (the same one when it is attached
  // already); an empty path removes the child and answers none.
  engine::Object* Attach(const std::string& templatePath);
  std::string m_Template;
  engine::Handle<engine::Object> m_Child;
};
