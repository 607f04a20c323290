#pragma once
// Small effect and scene-object components: the lobby weapon preview's scale,
// the staged buff effect, the older pause panel, animation-event receivers,
// presentation components without rendering (vertex gradient, trail scaling,
// camera glow parameters) and the shared position lerp helper.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/listeners.h"
#include "engine/handle.h"
#include "framework/events/event_owner.h"

// Registers the classes below (called by RegisterFrameworkAudioComponents).
// The hooks other layers install here belong to the current context.
void RegisterEffectComponents();

// The lobby's 3D weapon preview: tilted to local x -12 at creation and scaled
// by the current weapon index on WEAPONUIREFRESH.
class SelfRotataion : public engine::Component {
 public:
  struct State {
    // The weapon data manager's current weapon index (m_currentDataIndex); the
    // arsenal layer installs it. Without it the scale is left alone.
    std::function<int()> CurrentWeaponIndex;
  };
  static State& Instance();
  // 0 -> 9, 1..2 -> 8, 3..5 -> 6, 6..8 -> 7; any other index leaves the scale.
  void SetUiWeaponScale();
  void Awake() override;

 private:
  engine::Subscription m_weaponRefresh;
};

// Staged activation of three children of the older item-choice board.
class BufferEffect : public engine::Component {
 public:
  static constexpr const char* kFirst = "uief_baodian_02_01";
  static constexpr const char* kSecond = "uief_shexian_tuowei01";
  static constexpr const char* kThird = "uief_baodian_02";
  struct State {
    // The board's buff display (ItemChooseManager.showBuffInterface), given the
    // object two levels up; installed by the battle layer.
    std::function<void(engine::Object* board)> ShowBuffInterface;
  };
  static State& Instance();
  // Child 1 at once, child 2 after 0.17 s, child 3 and the buff display after
  // a further 0.5 s, all three hidden after a further 1.5 s (game time).
  void PlayBuffEffect();

 private:
  engine::Routine Run();
};

// The older battle HUD as the pause panel sees it; installed by the battle layer.
class OlderBattleHud {
 public:
  static constexpr int E_Arrive = 11;
  static constexpr int E_commom = 12;
  virtual ~OlderBattleHud() = default;
  virtual int m_hideMaskType() const = 0;
  virtual void SetHideMaskType(int stage) = 0;
  virtual engine::Object* m_EventMask() const = 0;
};

// The pause panel of the older battle layer.
class ActiveStateToggler : public engine::Component {
 public:
  struct State {
    std::shared_ptr<OlderBattleHud> Hud;
  };
  static State& Instance();
  // The panel toggled (this object when unset).
  engine::Handle<engine::Object> panel;
  void ToggleActive();
};

// Receivers of animation events that do nothing.
class AniOver : public engine::Component {
 public:
  void AniGrenadeFireEnd() {}
  void AniEventCrouchEnd() {}
  void AniEventFireBegin() {}
  void AniEventFireEnd() {}
  void AniEventRPGFireEnd() {}
  void AniEventAimBegin() {}
  void AniGrenadeFire() {}
  void AniEventCrouchBegin() {}
  void AniEventReloadBegin() {}
  void AniEventReloadEnd() {}
  void AniEventRPGAimEnd() {}
};

// Colours the vertices of a graphic by height, topColor at the highest vertex
// to bottomColor at the lowest. Vertices all at one height take topColor.
class Gradient : public engine::Component {
 public:
  struct Vertex {
    glm::vec3 position{0, 0, 0};
    glm::vec4 color{1, 1, 1, 1};
  };
  glm::vec4 topColor{1, 1, 1, 1};
  glm::vec4 bottomColor{0, 0, 0, 1};
  void ModifyVertices(std::vector<Vertex>& vertices) const;
  // Fields: "topColor", "bottomColor" as [r, g, b, a].
  void Reflect(engine::Fields& fields) override;
};

// The widths of a trail (the renderer itself is not part of the headless game).
class TrailRenderer : public engine::Component {
 public:
  float startWidth = 1;
  float endWidth = 0;
  void Reflect(engine::Fields& fields) override;
};

class ParticleScaler : public engine::Component {
 public:
  float particleScale = 1.0f;
  bool alsoScaleGameobject = true;
  glm::vec3 prevScale{1, 1, 1};  // the object's scale at creation
  // Multiplies start and end width of every trail on this object and below.
  void ScaleTrailRenderers(float factor);
  void Reflect(engine::Fields& fields) override;
  void Awake() override;
};

// Camera glow parameters; there is no image-effect support headless, so on
// its first frame it logs "No downsample shader assigned! Disabling glow."
// and disables itself.
class GlowEffect : public engine::Component {
 public:
  float glowIntensity = 1.5f;
  int blurIterations = 3;
  float blurSpread = 0.7f;
  glm::vec4 glowTint{1, 1, 1, 0};
  // Clamps intensity to 0..10, iterations to 0..30 and spread to 0.5..1.
  void ClampParameters();
  // The tint the glow pass uses (alpha times 0.25).
  glm::vec4 PassTint() const { return {glowTint.x, glowTint.y, glowTint.z, glowTint.w * 0.25f}; }
  void Reflect(engine::Fields& fields) override;
  void Start() override;
};

// Moves an object's local position towards a target in timed steps.
// GetInstance is one shared instance per context: a second LerpPosition
// replaces the first one's target, and cancelling cancels every step named
// "PositionUpdate". A caller that must not meet another's lerp keeps a helper
// of its own with its own owner and step name.
class GameCommomHandle {
 public:
  static GameCommomHandle& GetInstance();

  GameCommomHandle() = default;
  // Steps scheduled for `owner` (a destroyed owner's steps never run) under
  // the timer name `stepName`.
  GameCommomHandle(EventOwner owner, std::string stepName) : m_owner(owner), m_stepName(std::move(stepName)) {}
  const std::string& StepName() const { return m_stepName; }

  engine::Handle<engine::Object> m_TargetTransform;
  glm::vec3 m_targetVector3{0, 0, 0};
  float m_TimeCount = 0;  // the factor
  float m_PreTime = 0;    // the interval
  std::function<void()> m_CallBack;
  std::function<void(const std::any&)> m_ArgCallBack;
  std::any m_Arguments;

  // Repeats PositionUpdate every interval seconds (game time) until the factor is used up.
  void LerpPosition(engine::Object* target, const glm::vec3& position, float factor, float interval,
                    std::function<void()> callback);
  // As above with a one-value callback; the interval is scaled by the time
  // scale (at time scale 0 the plain interval is used).
  void LerpPosition(engine::Object* target, const glm::vec3& position, float factor, float interval,
                    std::function<void(const std::any&)> callback, std::any argument);
  void PositionUpdate();
  void CancelLerpPosition();

  glm::quat m_TargetRotation{1, 0, 0, 0};
  glm::quat m_PreRotation{1, 0, 0, 0};  // the rotation before the last step
  // Repeats RotationUpdate every interval seconds (game time): each step turns
  // the local rotation towards the target by factor; once the turned forward
  // direction lies within 1 degree of the target's the callbacks run and the
  // turn ends, as it does when the factor is used up.
  void CTLerpRotation(engine::Object* target, const glm::quat& rotation, float factor, float interval,
                      std::function<void()> callback);
  void RotationUpdate();

  // Gives an image the grey material "GrayMaterial", loaded once per run.
  void GrayImage(engine::canvas::Image* image);
  std::shared_ptr<engine::Material> m_GrayMaterial;

  // True when p lies strictly inside the triangle (on an edge is outside).
  static bool CheckPointInTriangle(const glm::vec2& p, const glm::vec2& t1, const glm::vec2& t2,
                                   const glm::vec2& t3);
  static float CrossVector2(const glm::vec2& u, const glm::vec2& v) { return u.x * v.y - u.y * v.x; }

 private:
  // Takes the target, factor, interval and plain callback of a new lerp.
  void Begin(engine::Object* target, float factor, float interval, std::function<void()> callback);
  void Schedule();

  EventOwner m_owner;  // none: the helper itself
  std::string m_stepName = "PositionUpdate";
};
