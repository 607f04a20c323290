/*
 * Registers the effect components and implements their behaviour, along with a helper that moves
 * and turns objects in timed steps. Several components reach the rest of the game through
 * callbacks or objects held in a per-context State, and skip that part while these are unset.
 * GameCommomHandle keeps the target, the factor, the interval and the callbacks of a motion in its
 * own fields, shared by position and rotation, so starting a motion replaces those of the one
 * before.
 */
#include "framework/effects/effect_components.h"

#include <algorithm>
#include <cmath>

#include "engine/context.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"

namespace {
// Changes the colour only when the field holds exactly four elements; otherwise the current value
// stays as the default.
void ReadColor(engine::Fields& fields, std::string_view name, glm::vec4& color) {
  engine::Value v;
  fields.Field(name, v);
  const auto& a = v.asArray();
  if (a.size() != 4) return;
  for (int i = 0; i < 4; ++i) color[i] = static_cast<float>(a[static_cast<size_t>(i)].asDouble(color[i]));
}
}  // namespace

void RegisterEffectComponents() {
  // Later calls stop here, so the components are registered once.
  if (!engine::ComponentRegistry::FirstCall(&RegisterEffectComponents)) return;
  using engine::ComponentRegistry;
  ComponentRegistry::Register<SelfRotataion>("SelfRotataion");
  ComponentRegistry::Register<BufferEffect>("BufferEffect");
  ComponentRegistry::Register<ActiveStateToggler>("ActiveStateToggler");
  ComponentRegistry::Register<AniOver>("AniOver");
  ComponentRegistry::Register<Gradient>("Gradient");
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
  ComponentRegistry::Register<ParticleScaler>("ParticleScaler");
  ComponentRegistry::Register<GlowEffect>("GlowEffect");
}

// ---- SelfRotataion ------------------------------------------------------------------

SelfRotataion::State& SelfRotataion::Instance() { return engine::Slot<State>(); }

void SelfRotataion::Awake() {
  glm::vec3 e = transform().localEulerAngles();
  // Only the x tilt is fixed; y and z keep the values they had.
  e.x = -12;
  transform().SetLocalEulerAngles(e);
  m_weaponRefresh = GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, this, &SelfRotataion::SetUiWeaponScale);
}

// Picks a uniform scale from the weapon index, for example 4 gives 6 and 7 gives 7. An index
// outside 0 to 8 leaves the scale as it is, as does a missing CurrentWeaponIndex callback.
void SelfRotataion::SetUiWeaponScale() {
  const auto& currentWeaponIndex = Instance().CurrentWeaponIndex;
  if (!currentWeaponIndex) return;
  const int index = currentWeaponIndex();
  float s;
  if (index == 0) s = 9;
  else if (index >= 1 && index <= 2) s = 8;
  else if (index >= 3 && index <= 5) s = 6;
  else if (index >= 6 && index <= 8) s = 7;
  else return;
  transform().SetLocalScale(glm::vec3(s));
}

// ---- BufferEffect -------------------------------------------------------------------

BufferEffect::State& BufferEffect::Instance() { return engine::Slot<State>(); }

void BufferEffect::PlayBuffEffect() { StartRoutine(Run()); }

// Reveals the three children one after another: the first at once, the second at 0.17 s and the
// third at 0.67 s, where the buff interface is also called. All three are hidden at 2.17 s.
engine::Routine BufferEffect::Run() {
  // The object may be destroyed during a wait, so the routine keeps a handle and resolves it again
  // after each one.
  engine::Handle<engine::Object> self = object();
  auto show = [self](const char* name, bool on) {
    if (engine::Object* o = self.get())
      if (engine::Object* c = o->FindChild(name)) c->SetActive(on);
  };
  show(kFirst, true);
  co_await engine::WaitForSeconds{0.17};
  show(kSecond, true);
  co_await engine::WaitForSeconds{0.5};
  show(kThird, true);
  if (engine::Object* o = self.get()) {
    // The board is the grandparent, and is null when either level is absent; the callback has to
    // accept that.
    engine::Object* board = o->parent() ? o->parent()->parent() : nullptr;
    if (const auto& showBuffInterface = Instance().ShowBuffInterface) showBuffInterface(board);
  }
  co_await engine::WaitForSeconds{1.5};
  show(kFirst, false);
  show(kSecond, false);
  show(kThird, false);
}

// ---- ActiveStateToggler ---------------------------------------------------------------

ActiveStateToggler::State& ActiveStateToggler::Instance() { return engine::Slot<State>(); }

// Opening the panel pauses the game and the sound effects and sends 45; closing it resumes both
// and sends 46. The panel's own active flag decides the direction, so no separate state has to be
// kept in step.
void ActiveStateToggler::ToggleActive() {
  // Without an assigned panel the component toggles its own object.
  engine::Object* p = panel.get() ? panel.get() : object();
  if (p->activeSelf()) {
    p->SetActive(false);
    PauseGameManager::Instance().ResumeGame();
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 46);
    AudioMusicManager::PlayEffectByID("UI_button");
    AudioMusicManager::Instance().isPause = false;
    AudioMusicManager::RecoverAllEffect();
  } else {
    AudioMusicManager::PlayEffectByID("UI_button");
    p->SetActive(true);
    PauseGameManager::Instance().PauseGame();
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 45);
    AudioMusicManager::Instance().isPause = true;
    AudioMusicManager::PauseAllEffect();
  }
  // Done after opening and closing alike: a mask type above E_Arrive hides the event mask and goes
  // back to E_commom. The local shared_ptr keeps the HUD alive through these calls.
  const std::shared_ptr<OlderBattleHud> hud = Instance().Hud;
  if (hud && hud->m_hideMaskType() > OlderBattleHud::E_Arrive) {
    if (engine::Object* mask = hud->m_EventMask()) mask->SetActive(false);
    hud->SetHideMaskType(OlderBattleHud::E_commom);
  }
}

// ---- presentation ---------------------------------------------------------------------

void Gradient::ModifyVertices(std::vector<Vertex>& vertices) const {
  // The first vertex seeds the range below, so an empty list has to leave here.
  if (vertices.empty()) return;
  float top = vertices[0].position.y, bottom = top;
  for (const auto& v : vertices) {
    top = std::max(top, v.position.y);
    bottom = std::min(bottom, v.position.y);
  }
  const float height = top - bottom;
  // Blends by height within the mesh: with bottom 0 and top 10, a vertex at 2.5 gets a quarter of
  // topColor and three quarters of bottomColor. A flat mesh has height 0 and takes topColor, which
  // avoids dividing by zero.
  for (auto& v : vertices)
    v.color = height > 0 ? glm::mix(bottomColor, topColor, (v.position.y - bottom) / height) : topColor;
}

void Gradient::Reflect(engine::Fields& fields) {
  ReadColor(fields, "topColor", topColor);
  ReadColor(fields, "bottomColor", bottomColor);
}

void TrailRenderer::Reflect(engine::Fields& fields) {
  fields.Field("startWidth", startWidth);
  fields.Field("endWidth", endWidth);
}

void ParticleScaler::Reflect(engine::Fields& fields) {
  fields.Field("particleScale", particleScale);
  fields.Field("alsoScaleGameobject", alsoScaleGameobject);
}

void ParticleScaler::Awake() { prevScale = transform().localScale(); }

// Multiplies the current widths, so calls build on each other: a factor of 2 applied twice makes
// the trails four times as wide.
void ParticleScaler::ScaleTrailRenderers(float factor) {
  for (TrailRenderer* t : object()->GetComponentsInChildren<TrailRenderer>(true)) {
    t->startWidth *= factor;
    t->endWidth *= factor;
  }
}

void GlowEffect::ClampParameters() {
  glowIntensity = std::clamp(glowIntensity, 0.0f, 10.0f);
  blurIterations = std::clamp(blurIterations, 0, 30);
  blurSpread = std::clamp(blurSpread, 0.5f, 1.0f);
}

void GlowEffect::Reflect(engine::Fields& fields) {
  fields.Field("glowIntensity", glowIntensity);
  fields.Field("blurIterations", blurIterations);
  fields.Field("blurSpread", blurSpread);
  ReadColor(fields, "glowTint", glowTint);
  // Runs after the fields are read so that loaded values end up in range; 50 blur iterations
  // become 30, for example.
  ClampParameters();
}

// The glow switches itself off unconditionally when it starts.
void GlowEffect::Start() {
  LogSystem::Logger::Log("No downsample shader assigned! Disabling glow.");
  SetEnabled(false);
}

// ---- GameCommomHandle -------------------------------------------------------------------

GameCommomHandle& GameCommomHandle::GetInstance() { return engine::Slot<GameCommomHandle>(); }

// Repeats PositionUpdate every m_PreTime seconds under m_stepName. The cancelling calls use the
// same name, so the two must stay equal. The timer belongs to m_owner when that is set, else to
// this handle.
void GameCommomHandle::Schedule() {
  const EventOwner owner = m_owner.ptr ? m_owner : EventOwner(this);
  TimerUtil::InSchedule(m_PreTime, TimerUtil::Callback(owner, m_stepName, [this] { PositionUpdate(); }), m_PreTime);
}

// Sets up a motion with a plain callback and clears the one with an argument, so a callback left
// from an earlier motion cannot run.
void GameCommomHandle::Begin(engine::Object* target, float factor, float interval, std::function<void()> callback) {
  m_TargetTransform = target;
  m_TimeCount = factor;
  m_PreTime = interval;
  m_CallBack = std::move(callback);
  m_ArgCallBack = nullptr;
  m_Arguments.reset();
}

void GameCommomHandle::LerpPosition(engine::Object* target, const glm::vec3& position, float factor,
                                    float interval, std::function<void()> callback) {
  Begin(target, factor, interval, std::move(callback));
  m_targetVector3 = position;
  Schedule();
}

void GameCommomHandle::LerpPosition(engine::Object* target, const glm::vec3& position, float factor,
                                    float interval, std::function<void(const std::any&)> callback,
                                    std::any argument) {
  m_TargetTransform = target;
  m_targetVector3 = position;
  m_TimeCount = factor;
  // A scaled interval of 0 (started while paused) would repeat every frame
  // without ever using up the factor.
  const float scaled = interval * static_cast<float>(engine::Time::timeScale());
  // At time scale 0.5 an interval of 0.02 becomes 0.01; at scale 0 it stays 0.02.
  m_PreTime = scaled > 0 ? scaled : interval;
  m_CallBack = nullptr;
  m_ArgCallBack = std::move(callback);
  m_Arguments = std::move(argument);
  Schedule();
}

// m_TimeCount is both the blend weight and the countdown. With factor 0.5 and interval 0.125 the
// steps blend by 0.5, 0.375, 0.25 and 0.125, after which the count is 0 and the timer is
// cancelled. From 0 towards 100 that gives 50, 68.75, about 76.6 and about 79.5, so a motion can
// end short of its target.
void GameCommomHandle::PositionUpdate() {
  if (engine::Object* o = m_TargetTransform.get()) {
    engine::Transform& t = o->transform();
    t.SetLocalPosition(glm::mix(t.localPosition(), m_targetVector3, m_TimeCount));
    // The callbacks depend on distance, not on the countdown: a step must end within 0.5 units of
    // the target.
    if (glm::distance(t.localPosition(), m_targetVector3) < 0.5f) {
      // An empty argument suppresses this callback, even on arrival.
      if (m_ArgCallBack && m_Arguments.has_value()) m_ArgCallBack(m_Arguments);
      if (m_CallBack) m_CallBack();
    }
  }
  // Counts down even when the target is gone, so the timer still comes to an end.
  m_TimeCount -= m_PreTime;
  if (m_TimeCount <= 0) TimerUtil::CancelAll(m_stepName);
}

void GameCommomHandle::CancelLerpPosition() { TimerUtil::CancelAll(m_stepName); }

void GameCommomHandle::CTLerpRotation(engine::Object* target, const glm::quat& rotation, float factor,
                                      float interval, std::function<void()> callback) {
  Begin(target, factor, interval, std::move(callback));
  m_TargetRotation = rotation;
  TimerUtil::InSchedule(m_PreTime, TIMER_METHOD(this, RotationUpdate), m_PreTime);
}

// Turns the target by a shrinking weight, as PositionUpdate moves it, but stops as soon as it is
// close enough.
void GameCommomHandle::RotationUpdate() {
  if (engine::Object* o = m_TargetTransform.get()) {
    engine::Transform& t = o->transform();
    m_PreRotation = t.localRotation();
    // The weight is clamped because a factor above 1 would turn past the target.
    t.SetLocalRotation(glm::slerp(m_PreRotation, m_TargetRotation, glm::clamp(m_TimeCount, 0.f, 1.f)));
    const glm::vec3 forward = t.localRotation() * glm::vec3(0, 0, 1);
    const glm::vec3 wanted = m_TargetRotation * glm::vec3(0, 0, 1);
    // Measures the angle between the two forward directions, so a roll about that axis does not
    // count. Rounding can push the dot product slightly beyond 1, where acos would return NaN,
    // hence the clamp.
    const float angle = glm::degrees(std::acos(glm::clamp(glm::dot(forward, wanted), -1.f, 1.f)));
    if (angle < 1.f) {
      if (m_CallBack) m_CallBack();
      TimerUtil::CancelAll("RotationUpdate");
      return;
    }
  }
  m_TimeCount -= m_PreTime;
  if (m_TimeCount <= 0) TimerUtil::CancelAll("RotationUpdate");
}

void GameCommomHandle::GrayImage(engine::canvas::Image* image) {
  if (!image) return;
  // Looked up on first use and then shared by the images greyed through this handle.
  if (!m_GrayMaterial) m_GrayMaterial = engine::MaterialNamed("GrayMaterial");
  image->material = m_GrayMaterial;
}

// The point is inside when the three cross products have the same sign, which works for either
// winding of the corners. A point on an edge gives a zero and counts as outside, for example (2,
// 0) in the triangle (0, 0), (4, 0), (0, 4).
bool GameCommomHandle::CheckPointInTriangle(const glm::vec2& p, const glm::vec2& t1, const glm::vec2& t2,
                                            const glm::vec2& t3) {
  const glm::vec2 d1 = t1 - p, d2 = t2 - p, d3 = t3 - p;
  const float c1 = CrossVector2(d1, d2), c2 = CrossVector2(d2, d3), c3 = CrossVector2(d3, d1);
  return (c1 > 0 && c2 > 0 && c3 > 0) || (c1 < 0 && c2 < 0 && c3 < 0);
}
