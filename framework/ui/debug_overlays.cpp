/*
 * Shows live values in a text component on the overlay's own object, and does so only while
 * DebugOverlaysEnabled holds. Overlays find their data by object name: a digit in the name selects
 * a slider, and the whole name is the key into DebugPanelInfo. ShowDebugValue multiplies a slider
 * value by a tuning number and publishes the product on its label and to the panel. Tuning texts
 * are read once, in Start, so they must be set before it runs. MoveSample shows no text but moves
 * its object along a curve.
 */
#include "framework/ui/debug_overlays.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"

namespace {

// Gives the shortest digits that read back as the same float, so 0.5 shows as 0.5 and not as
// 0.500000. to_chars writes no terminating zero, hence the string ends at res.ptr.
std::string FloatText(float v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

bool DebugOverlaysEnabled() { return kDevelopmentBuild && engine::Application::isDevelopmentBuild(); }

void RegisterDebugOverlays() {
  if constexpr (kDevelopmentBuild) {
    using engine::ComponentRegistry;
    // The text is the registry's key and is separate from the C++ class name; renaming the class
    // does not rename it.
    ComponentRegistry::Register<ShowFPS>("ShowFPS");
    ComponentRegistry::Register<ShowPoint>("ShowPoint");
    ComponentRegistry::Register<ShowProgressText>("ShowProgressText");
    ComponentRegistry::Register<ShowSliderValue>("ShowSliderValue");
    ComponentRegistry::Register<ShowEditorValue>("ShowEditorValue");
    ComponentRegistry::Register<ShowDebugValue>("ShowDebugValue");
    ComponentRegistry::Register<MoveSample>("MoveSample");
  }
}

// ---- DebugPanelInfo ------------------------------------------------------------------

DebugPanelInfo& DebugPanelInfo::Instance() { return engine::Slot<DebugPanelInfo>(); }

std::string DebugPanelInfo::GetEditorDefaultInfo(std::string_view name) const {
  // The map's transparent std::less<> lets a string_view be looked up without building a string.
  const auto it = editor_.find(name);
  return it == editor_.end() ? std::string() : it->second;
}
void DebugPanelInfo::SetEditorDefaultInfo(std::string name, std::string text) {
  editor_[std::move(name)] = std::move(text);
}
void DebugPanelInfo::SetGameInfo(std::string name, std::string text) { game_[std::move(name)] = std::move(text); }
std::string DebugPanelInfo::GetGameInfo(std::string_view name) const {
  const auto it = game_.find(name);
  return it == game_.end() ? std::string() : it->second;
}

// ---- DebugOverlay --------------------------------------------------------------------

engine::ui::GTextField* DebugOverlay::label() const { return object()->GetComponent<engine::ui::GTextField>(); }

void DebugOverlay::Show(std::string text) const {
  // Without a text component on the object the value is dropped.
  if (engine::ui::GTextField* t = label()) t->SetText(std::move(text));
}

bool DebugOverlay::SliderValueForName(double& value) const {
  const std::string& name = object()->name();
  // Digits are tried from 1 to 6 wherever they stand in the name: Text_42 reads Slider_2, not
  // Slider_4. The first digit found decides, so a missing slider ends the search.
  for (char n = '1'; n <= '6'; ++n) {
    if (name.find(n) == std::string::npos) continue;
    engine::Object* o = engine::Object::FindByName(std::string("Slider_") + n);
    engine::ui::GSlider* slider = o ? o->GetComponent<engine::ui::GSlider>() : nullptr;
    if (!slider) return false;
    value = slider->value();
    return true;
  }
  return false;
}

// ---- ShowFPS -------------------------------------------------------------------------

bool ShowFPS::Counting() const { return DebugOverlaysEnabled() && isDebug && isDebug(); }

void ShowFPS::Start() {
  lastInterval_ = engine::Time::realtimeSinceStartup();
  frames_ = 0;
}

void ShowFPS::Update() {
  // An empty isDebug counts as off; Counting tests it before the call, which would otherwise
  // throw.
  if (!Counting()) return;
  ++frames_;
  const double now = engine::Time::realtimeSinceStartup();
  if (now > lastInterval_ + f_UpdateInterval) {
    // Divides by the time that really passed, not by f_UpdateInterval: 30 frames in 0.6 s give 50.
    fps_ = static_cast<float>(frames_ / (now - lastInterval_));
    frames_ = 0;
    lastInterval_ = now;
  }
}

void ShowFPS::FixedUpdate() {
  if (!Counting()) return;
  char buf[32];
  // Update only measures; the latest rate is written here and reads 0.00 until the first interval
  // has ended.
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fps_));
  Show(buf);
}

// ---- ShowPoint -----------------------------------------------------------------------

void ShowPoint::Start() {
  if (!DebugOverlaysEnabled() || !engine::ui::GRoot::exists()) return;
  // The handler captures this, so OnDestroy has to remove it under the same owner and name.
  engine::ui::GRoot::inst()->onTouchBegin.Add(this, "ShowPoint", [this](engine::ui::EventContext& ctx) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(ctx.position.x),
                  static_cast<double>(ctx.position.y));
    Show(buf);
  });
}

void ShowPoint::OnDestroy() {
  if (engine::ui::GRoot::exists()) engine::ui::GRoot::inst()->onTouchBegin.Remove(this, "ShowPoint");
}

// ---- ShowProgressText ----------------------------------------------------------------

void ShowProgressText::SetProgressText(float value) {
  if (!DebugOverlaysEnabled()) return;
  // The cast cuts the fraction off: 0.999 shows as 99.
  Show(std::to_string(static_cast<int>(value * 100)));
}

// ---- ShowSliderValue -----------------------------------------------------------------

void ShowSliderValue::Start() {
  double value = 0;
  if (DebugOverlaysEnabled() && SliderValueForName(value)) Show(FloatText(static_cast<float>(value)));
}

void ShowSliderValue::UpdateLabel(float value) {
  if (DebugOverlaysEnabled()) Show(FloatText(value));
}

// ---- ShowEditorValue -----------------------------------------------------------------

void ShowEditorValue::Start() {
  if (DebugOverlaysEnabled()) Show(DebugPanelInfo::Instance().GetEditorDefaultInfo(object()->name()));
}

// ---- ShowDebugValue ------------------------------------------------------------------

void ShowDebugValue::Start() {
  if (!DebugOverlaysEnabled()) return;
  double slider = 0;
  if (SliderValueForName(slider)) progress_ = static_cast<float>(slider);
  const std::string text = DebugPanelInfo::Instance().GetEditorDefaultInfo(object()->name());
  float parsed = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Only a text that is a number to its last character counts: 1.5 gives 1.5, while an empty text
  // or 1.5x gives 0. With progress_ at its default of 5, a text of 1.5 makes Publish show 7.5.
  editor_ = res.ec == std::errc() && res.ptr == text.data() + text.size() ? parsed : 0.0f;
  Publish();
}

void ShowDebugValue::setProgressVal(float value) {
  progress_ = value;
  Publish();
}
void ShowDebugValue::setEditorVal(float value) {
  editor_ = value;
  Publish();
}
void ShowDebugValue::UpdateLabel(float value) { setProgressVal(value); }

void ShowDebugValue::Publish() {
  if (!DebugOverlaysEnabled()) return;
  const std::string text = FloatText(progress_ * editor_);
  DebugPanelInfo::Instance().SetGameInfo(object()->name(), text);
  Show(text);
}

// ---- MoveSample ----------------------------------------------------------------------

float LinearCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    // Keys (0, 0) and (2, 10) give 2.5 at t = 0.5, a quarter of the way from one value to the
    // next.
    return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
  }
  return keys.back().value;
}

void MoveSample::Start() {
  if (!DebugOverlaysEnabled()) return;
  startX_ = object()->transform().position().x;
  // Update waits for this mark, since startX_ means nothing until the position has been read.
  started_ = true;
}

void MoveSample::Update() {
  if (!started_ || !DebugOverlaysEnabled()) return;
  glm::vec3 p = object()->transform().position();
  // Adds to the x taken in Start, not to the current one, so offsets do not pile up from frame to
  // frame; y and z keep their present values. The curve is read at the engine's time, not at the
  // time since Start.
  p.x = startX_ + curve.Evaluate(static_cast<float>(engine::Time::time()));
  object()->transform().SetPosition(p);
}
