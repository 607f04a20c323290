/*
 * Holds the field lists, value clamping and click handling of the canvas components, and registers
 * them by name once.
 */
#include "engine/canvas_ui.h"

#include <algorithm>

#include "engine/object.h"

namespace engine::canvas {

void RectTransform::Reflect(Fields& f) {
  f.Field("width", sizeDelta.x);
  f.Field("height", sizeDelta.y);
  f.Field("x", anchoredPosition.x);
  f.Field("y", anchoredPosition.y);
}

void Slider::SetValue(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Slider::Reflect(Fields& f) {
  f.Field("minValue", minValue);
  f.Field("maxValue", maxValue);
  // The value passes through a local after both bounds, so SetValue clamps whatever Field leaves
  // in it to the bounds just handled.
  float v = value_;
  f.Field("value", v);
  SetValue(v);
}

void Button::Click() {
  // A disabled or inactive button drops the click; nothing is queued for later.
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Send();
}

void RegisterCanvasComponents() {
  if (!ComponentRegistry::FirstCall(&RegisterCanvasComponents)) return;
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<Button>("Button");
}

}  // namespace engine::canvas
