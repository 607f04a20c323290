#pragma once
// The older canvas UI, headless: rectangles with a size and an anchored
// position, images, texts, sliders and buttons as scene components.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

namespace engine {
class Material;
}

namespace engine::canvas {

// Size and anchored position of a canvas element. Fields "width", "height",
// "x", "y".
class RectTransform : public Component {
 public:
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 anchoredPosition{0, 0};
  void Reflect(Fields& f) override;
};

class Image : public Component {
 public:
  std::string sprite;
  std::shared_ptr<Material> material;  // none: the default material
  glm::vec4 color{1, 1, 1, 1};  // r, g, b, alpha (w)
  float fillAmount = 1;          // the filled part, 0 to 1
  void Reflect(Fields& f) override {
    f.Field("sprite", sprite);
    f.Field("fillAmount", fillAmount);
    f.Field("alpha", color.w);
  }
};

class Text : public Component {
 public:
  std::string text;
  glm::vec4 color{1, 1, 1, 1};  // r, g, b, alpha (w)
  void Reflect(Fields& f) override {
    f.Field("text", text);
    f.Field("alpha", color.w);
  }
};

// A value kept between minValue and maxValue.
class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  void SetValue(float v);
  void Reflect(Fields& f) override;

 private:
  float value_ = 0;
};

// Calls its listeners, in order, when clicked.
class Button : public Component {
 public:
  bool interactable = true;
  Listeners<void()> onClick;
  void AddListener(std::function<void()> fn) {
    if (fn) onClick.Add(std::move(fn));
  }
  // Calls the owner's method on each click for as long as the owner lives.
  template <class T>
  void AddListener(T* owner, void (T::*method)()) {
    Handle<T> h(owner);
    AddListener([h, method] {
      if (T* o = h.get()) (o->*method)();
    });
  }
  // A click (ignored while not interactable or inactive).
  void Click();
  void Reflect(Fields& f) override { f.Field("interactable", interactable); }
};

// Registers RectTransform, Image, Text, Slider and Button by those names.
void RegisterCanvasComponents();

}  // namespace engine::canvas
