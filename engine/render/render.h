#pragma once
// Rendering stand-ins, headless: renderers with material and mesh references,
// particle systems, line renderers, cameras and the screen size. Nothing is
// drawn; the state is kept for the game and its tests.
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

// Texture placement of one named texture of a material.
struct TextureTransform {
  glm::vec2 offset{0, 0};
  glm::vec2 scale{1, 1};
};

class Material {
 public:
  explicit Material(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  glm::vec4 color{1, 1, 1, 1};
  // "_MainTex" is the main texture.
  TextureTransform& texture(const std::string& name = "_MainTex") { return textures_[name]; }
  glm::vec2 mainTextureOffset() { return texture().offset; }
  void SetTextureOffset(const std::string& name, glm::vec2 o) { textures_[name].offset = o; }
  void SetTextureScale(const std::string& name, glm::vec2 s) { textures_[name].scale = s; }

 private:
  std::string name_;
  std::map<std::string, TextureTransform> textures_;
};

struct Mesh {
  std::string name;
};

// Shared materials and meshes by name, per run: the same name is the same one.
std::shared_ptr<Material> MaterialNamed(const std::string& name);
// The material of that name made so far in this run, or null (makes none).
std::shared_ptr<Material> FindMaterial(const std::string& name);
std::shared_ptr<Mesh> MeshNamed(const std::string& name);

// Fields "material", "mesh" (names).
class Renderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  std::shared_ptr<Mesh> sharedMesh;
  std::string materialName() const { return sharedMaterial ? sharedMaterial->name() : std::string(); }
  void Reflect(Fields& f) override;
};

class SkinnedMeshRenderer final : public Renderer {};

// Plays for `duration` seconds of game time (for ever when looping).
// Fields "duration", "loop", "playOnAwake".
class ParticleSystem : public Component {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override { playing_ = false; }
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
};

// Fields "startWidth", "endWidth", "positions" (flat x,y,z list), "useWorldSpace".
class LineRenderer : public Component {
 public:
  float startWidth = 1, endWidth = 1;
  bool useWorldSpace = true;
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n) { positions_.resize(n > 0 ? n : 0); }
  // Grows the list when `i` is past its end; negative indexes are ignored.
  void SetPosition(int i, const glm::vec3& p);
  glm::vec3 GetPosition(int i) const;
  void Reflect(Fields& f) override;

 private:
  std::vector<glm::vec3> positions_;
};

// Screen size in pixels, per run (default 1280 x 720).
struct Screen {
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

struct Ray {
  glm::vec3 origin{0, 0, 0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A pinhole camera looking along its object's forward axis.
// Fields "fieldOfView" (vertical, degrees), "nearClipPlane", "farClipPlane", "cullingMask".
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int cullingMask = -1;

  // The first enabled camera on an active object tagged "MainCamera" (in scene order); null if none.
  static Camera* main();
  // A ray from the camera through a screen point (pixels, origin bottom left).
  Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
  // Pixels (x, y) and the depth along the view (z; negative behind the camera).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  void Reflect(Fields& f) override;
};

// Registers "Renderer", "MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem",
// "LineRenderer" and "Camera" for scene files.
void RegisterRenderComponents();

}  // namespace engine
