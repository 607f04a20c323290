/*
 * Lets a development build tune the battle camera from a panel whose object names carry the digits
 * 1 to 6, each digit choosing a setting; other builds get empty versions of the same functions. At
 * start the panel publishes an edit step for each matching object, then polls the entered texts
 * every frame and applies those that changed. Two small components work in both kinds of build:
 * one spins its object, the other holds a single child made from a template.
 */
#include "combat/camera/debug_ui_manager.h"

#include <charconv>
#include <cmath>

#include "engine/scene.h"
#include "engine/world.h"

#if defined(SP_DEVELOPMENT_BUILD)
#include "combat/camera/camera_root_controller.h"
#include "combat/camera/fps_camera_controller.h"
#include "framework/ui/debug_overlays.h"

namespace {

template <class T>
T* Find(const char* object) {
  engine::Object* o = engine::Object::FindByName(object);
  return o ? o->GetComponent<T>() : nullptr;
}

// Gives the shortest text that reads back as the same float, without locale effects: 10 becomes
// "10".
std::string FloatText(float v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool Has(std::string_view name, char digit) { return name.find(digit) != std::string_view::npos; }

}  // namespace

// The first matching digit wins, so a name with both 1 and 2 gets the speed step. An empty answer
// means the name belongs to no setting, and CameraTuningPanel::Start relies on that.
std::string DebugUIManager::GetEditorDefaultInfo(std::string_view name) {
  if (Has(name, '1')) return FloatText(CameraRootController::GetSpeedUnit());
  if (Has(name, '2') || Has(name, '3')) return FloatText(FPSCameraController::GetFovUnit());
  if (Has(name, '4') || Has(name, '5')) return FloatText(CameraRootController::GetAngleUnit());
  if (Has(name, '6')) return FloatText(FPSCameraController::GetSmoothUnit());
  return "";
}

// Unlike the step lookup, each digit is tested on its own, so a name with 1 and 2 sets both the
// speed and maxFov. Field of view and angle limits take whole numbers, 45.9 becoming 45; speed and
// smoothing pass unchanged.
void DebugUIManager::SetGameInfo(std::string_view name, float value) {
  auto* rig = Find<CameraRootController>("CameraRoot");
  auto* cam = Find<FPSCameraController>("Main Camera");
  const float whole = std::trunc(value);
  if (rig && Has(name, '1')) rig->CameraMoveSpeed(value);
  if (cam && Has(name, '2')) cam->maxFov = whole;
  if (cam && Has(name, '3')) cam->minFov = whole;
  if (rig && Has(name, '4')) rig->m_DownAngle = whole;
  if (rig && Has(name, '5')) rig->m_UpAngle = whole;
  if (cam && Has(name, '6')) cam->SetSmooth(value);
}

void CameraTuningPanel::Start() {
  std::vector<engine::Object*> below{object()};
  // The list grows while it is walked, which visits the panel and everything below it. Indexing is
  // needed because push_back may move the storage and would break an iterator.
  for (size_t i = 0; i < below.size(); ++i) {
    for (engine::Object* c : below[i]->children()) below.push_back(c);
    const std::string& name = below[i]->name();
    const std::string step = DebugUIManager::GetEditorDefaultInfo(name);
    if (!step.empty()) DebugPanelInfo::Instance().SetEditorDefaultInfo(name, step);
  }
}

void CameraTuningPanel::Update() {
  std::vector<engine::Object*> below{object()};
  for (size_t i = 0; i < below.size(); ++i) {
    for (engine::Object* c : below[i]->children()) below.push_back(c);
    const std::string& name = below[i]->name();
    const std::string text = DebugPanelInfo::Instance().GetGameInfo(name);
    if (text.empty() || applied_[name] == text) continue;
    // The text is noted before it is parsed, so an unreadable entry is tried once, not every
    // frame. Objects with the same name share one note.
    applied_[name] = text;
    float value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc()) DebugUIManager::SetGameInfo(name, value);
  }
}

void RegisterCameraTuningPanel() { engine::ComponentRegistry::Register<CameraTuningPanel>("CameraTuningPanel"); }

#else

std::string DebugUIManager::GetEditorDefaultInfo(std::string_view) { return ""; }
void DebugUIManager::SetGameInfo(std::string_view, float) {}
void CameraTuningPanel::Start() {}
void CameraTuningPanel::Update() {}
void RegisterCameraTuningPanel() {}

#endif

void Rotate::Start() { angle = transform().eulerAngles(); }

// The angle is kept in the field and not read back from the transform, so the x and z taken at
// start stay fixed. A frame of 0.02 seconds adds 2 to y.
void Rotate::Update() {
  angle.y += 100 * static_cast<float>(engine::Time::deltaTime());
  transform().SetEulerAngles(angle);
}

engine::Object* CustomPoint::Attach(const std::string& templatePath) {
  // A child destroyed elsewhere empties the handle, so the same path then builds a new one. An
  // empty path just removes the current child.
  if (templatePath == m_Template && m_Child) return m_Child.get();
  m_Template = templatePath;
  if (engine::Object* old = m_Child.get()) engine::Object::Destroy(old);
  m_Child.reset();
  if (templatePath.empty()) return nullptr;
  engine::Object* child =
      engine::Resources::Instantiate(templatePath, transform().position(), transform().rotation(), object());
  if (!child) return nullptr;
  // The template's own offset, turn and scale are overwritten so that the child sits exactly on
  // this point; glm::quat takes w first, so this is no rotation.
  child->transform().SetLocalPosition(glm::vec3(0));
  child->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  child->transform().SetLocalScale(glm::vec3(1));
  m_Child = child;
  return child;
}
