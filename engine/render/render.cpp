/*
 * Keeps headless rendering state: named materials and meshes, particle timing, line points and the
 * conversion between screen and world. Materials, meshes and the screen size share one RenderState
 * slot, so a renderer's Reflect finds its resources there by name and the cameras read the size
 * from there. Particle systems advance with the world's delta time, and Camera::main searches the
 * world's objects anew on each call.
 */
#include "engine/render/render.h"

#include <cmath>

#include "engine/context.h"
#include "engine/world.h"

namespace engine {
namespace {

struct RenderState {
  std::map<std::string, std::shared_ptr<Material>> materials;
  std::map<std::string, std::shared_ptr<Mesh>> meshes;
  int width = 1280, height = 720;
};

}  // namespace

std::shared_ptr<Material> MaterialNamed(const std::string& name) {
  // operator[] inserts a null entry for a new name, which the next line fills. The map keeps its
  // own reference, so a material lives on after its last renderer lets go.
  auto& m = Slot<RenderState>().materials[name];
  if (!m) m = std::make_shared<Material>(name);
  return m;
}

std::shared_ptr<Material> FindMaterial(const std::string& name) {
  const auto& materials = Slot<RenderState>().materials;
  auto it = materials.find(name);
  return it == materials.end() ? nullptr : it->second;
}

std::shared_ptr<Mesh> MeshNamed(const std::string& name) {
  auto& m = Slot<RenderState>().meshes[name];
  if (!m) m = std::make_shared<Mesh>(Mesh{name});
  return m;
}

void Renderer::Reflect(Fields& f) {
  // References travel as names: the current ones are offered to the fields, and what comes back is
  // looked up or created. An empty name leaves the reference as it was.
  std::string material = sharedMaterial ? sharedMaterial->name() : "";
  std::string mesh = sharedMesh ? sharedMesh->name : "";
  f.Field("material", material);
  f.Field("mesh", mesh);
  if (!material.empty()) sharedMaterial = MaterialNamed(material);
  if (!mesh.empty()) sharedMesh = MeshNamed(mesh);
}

void ParticleSystem::Play() {
  // On an inactive object the call is ignored, leaving both the playing flag and the time
  // untouched.
  if (!object()->activeInHierarchy()) return;
  playing_ = true;
  time_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += static_cast<float>(World::Get().deltaTime());
  // With duration 1 and steps of 0.4 the time runs 0.4, 0.8, 1.2, and the third update stops it.
  // When looping, the time keeps growing and does not wrap.
  if (!loop && time_ >= duration) playing_ = false;
}

void ParticleSystem::Reflect(Fields& f) {
  f.Field("duration", duration);
  f.Field("loop", loop);
  f.Field("playOnAwake", playOnAwake);
}

void LineRenderer::SetPosition(int i, const glm::vec3& p) {
  if (i < 0) return;
  if (i >= positionCount()) positions_.resize(i + 1);
  positions_[i] = p;
}

glm::vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions_[i] : glm::vec3(0);
}

void LineRenderer::Reflect(Fields& f) {
  f.Field("startWidth", startWidth);
  f.Field("endWidth", endWidth);
  f.Field("useWorldSpace", useWorldSpace);
  std::vector<float> flat;
  f.Field("positions", flat);
  // An empty list keeps the present points. Otherwise they are replaced three numbers at a time
  // and an incomplete last group is dropped: 7 numbers make 2 points.
  if (!flat.empty()) {
    positions_.clear();
    for (size_t i = 0; i + 2 < flat.size(); i += 3) positions_.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
  }
}

int Screen::width() { return Slot<RenderState>().width; }
int Screen::height() { return Slot<RenderState>().height; }
void Screen::SetSize(int width, int height) {
  auto& s = Slot<RenderState>();
  // Each side is checked by itself, so (0, 600) changes only the height. Sizes stay positive,
  // which the camera's divisions rely on.
  if (width > 0) s.width = width;
  if (height > 0) s.height = height;
}

Camera* Camera::main() {
  Camera* found = nullptr;
  World::Get().ForEachObject([&](Object& o) {
    // The walk is not cut short after a match, so `found` is tested first to keep a later camera
    // from replacing it.
    if (found || !o.activeInHierarchy() || o.tag() != "MainCamera") return;
    for (auto* c : o.GetComponents<Camera>())
      if (c->enabled()) {
        found = c;
        return;
      }
  });
  return found;
}

Ray Camera::ScreenPointToRay(const glm::vec3& p) const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Pixels become -1..1 across the screen, then are scaled by the view's half extent at depth 1;
  // the width also takes the aspect ratio. At 1280 x 720 the point (640, 360) gives x = y = 0,
  // straight ahead. p.z is not used.
  const float x = (2 * p.x / w - 1) * tanHalf * (w / h);
  const float y = (2 * p.y / h - 1) * tanHalf;
  const Transform& t = transform();
  Ray r;
  r.direction = glm::normalize(t.rotation() * glm::vec3(x, y, 1));
  r.origin = t.position() + r.direction * nearClipPlane;
  return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  // A point level with the camera has no projection, so the screen centre stands in for a division
  // by nearly zero.
  if (std::fabs(local.z) < 1e-6f) return {w / 2, h / 2, local.z};
  const float x = local.x / (local.z * tanHalf * (w / h));
  const float y = local.y / (local.z * tanHalf);
  // With a 90 degree view at 1280 x 720, local (0, 1, 2) gives y = 0.5 and so pixel (640, 540).
  // Nothing is clipped to the screen, and behind the camera the negative z mirrors x and y, so
  // callers should check z first.
  return {(x + 1) * 0.5f * w, (y + 1) * 0.5f * h, local.z};
}

void Camera::Reflect(Fields& f) {
  f.Field("fieldOfView", fieldOfView);
  f.Field("nearClipPlane", nearClipPlane);
  f.Field("farClipPlane", farClipPlane);
  f.Field("cullingMask", cullingMask);
}

void RegisterRenderComponents() {
  if (!ComponentRegistry::FirstCall(&RegisterRenderComponents)) return;
  ComponentRegistry::Register<Renderer>("Renderer");
  // A second scene name for the same class, so both names create a plain Renderer.
  ComponentRegistry::Register<Renderer>("MeshRenderer");
  ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  ComponentRegistry::Register<Camera>("Camera");
}

}  // namespace engine
