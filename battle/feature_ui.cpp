/*
 * Plays a camera close-up as a small state machine stepped by FixedUpdate. Create supplies the
 * live instance, SetTarget aims it and starts the zoom in, and BeginFeature then holds the view
 * for the look time, zooms back out and destroys the object. Callers hook in with named callbacks,
 * run when the view has narrowed and again when it is wide.
 */
#include "battle/feature_ui.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "enemies/enemy_born_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/live_instance.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {

constexpr float kRaise = 2.0f;   // the camera above the player
constexpr float kPitch = -4.0f;  // degrees about the camera's own horizontal axis

void Remove(std::vector<FeatureUI::Action>& actions, const std::string& name) {
  // Removes every entry of that name, so callbacks registered under a shared name go together.
  std::erase_if(actions, [&](const FeatureUI::Action& a) { return a.name == name; });
}

}  // namespace

FeatureUI* FeatureUI::Live() { return engine::LiveInstance<FeatureUI>::Get(); }

FeatureUI* FeatureUI::Create() {
  if (FeatureUI* live = Live()) return live;
  engine::Object* o = engine::Resources::Exists(kTemplate) ? engine::Resources::Instantiate(kTemplate) : nullptr;
  FeatureUI* feature = o ? o->GetComponent<FeatureUI>() : nullptr;
  if (!feature) {
    // Without its template the close-up still runs its steps, so the level ends.
    LogSystem::Logger::LogError(std::string("no close-up template ") + kTemplate);
    if (o) engine::Object::Destroy(o);
    // This bare object may have no camera or caption. Their handles then stay empty, and the null
    // checks in the steps let the sequence run on timing alone.
    feature = engine::Object::Create("Feature")->AddComponent<FeatureUI>();
  }
  return feature;
}

void FeatureUI::Awake() {
  engine::LiveInstance<FeatureUI>::Set(this);
  if (engine::Object* cam = object()->Find("featureCamera"))
    m_featureCamera = engine::Handle<engine::Camera>(cam->GetComponent<engine::Camera>());
  if (engine::Object* text = object()->Find("featureCanvas/featureText"))
    m_featureText = engine::Handle<engine::canvas::Text>(text->GetComponent<engine::canvas::Text>());
  m_mainCameraTrans = engine::Handle<engine::Object>(engine::Object::FindByName("Player"));
  m_sceneUI = engine::Handle<engine::Object>(engine::Object::FindByName("sceneUI"));
  // -1 marks a look that has not begun; BeginFeature tests for it to run the middle step once.
  m_startLookTime = -1;
  m_totalTime = 0;
  m_lookTime = 0;
  m_state = ESTATE::None;
}

void FeatureUI::OnDestroy() {
  engine::LiveInstance<FeatureUI>::Clear(this);
}

void FeatureUI::FixedUpdate() {
  switch (m_state) {
    case ESTATE::Begin: BeginFeature(static_cast<int>(kWideField), static_cast<int>(kNarrowField)); break;
    case ESTATE::End: BeginFeature(static_cast<int>(kNarrowField), static_cast<int>(kWideField)); break;
    case ESTATE::None: break;
  }
}

void FeatureUI::BeginFeature(int orginField, int targetField) {
  const double step = engine::Time::deltaTime();
  m_totalTime += static_cast<float>(step);
  // The clamp holds t at 1 during the look, while m_totalTime keeps growing. The field then equals
  // the target exactly, which the comparison below relies on. Going from 60 to 20, for example,
  // half the zoom time gives 40.
  const float t = std::clamp(m_totalTime / kZoomSeconds, 0.0f, 1.0f);
  const auto from = static_cast<float>(orginField), to = static_cast<float>(targetField);
  m_fieldOfView = from + (to - from) * t;
  if (engine::Camera* cam = m_featureCamera.get()) cam->fieldOfView = m_fieldOfView;
  if (m_fieldOfView != to) return;
  if (targetField == static_cast<int>(kWideField)) {
    ShowSceneUI(true);
    // The state is cleared before the callbacks run, and the object is destroyed only after them,
    // so they can still use this component.
    m_state = ESTATE::None;
    Run(m_actionOver);
    object()->SetActive(false);
    engine::Object::Destroy(object());
  } else if (m_startLookTime <= -1) {
    ShowSceneUI(false);
    ShowCaption(true);
    // Setting the start time closes this branch, so later ticks only wait for the look to end.
    m_startLookTime = engine::Time::time();
    Run(m_actionMiddle);
  } else if (engine::Time::time() + step >= m_startLookTime + m_lookTime) {
    m_state = ESTATE::End;
    // The way back is timed from zero again; without this reset t would still be 1 and the view
    // would jump to wide at once.
    m_totalTime = 0;
    m_startLookTime = 0;
    ShowCaption(false);
    GlobalEventRegistry::Send(EventName::CROUCH, true);
  }
}

// A null target never starts the sequence: only the handle changes. Otherwise the rig is placed
// above the player and turned before the state allows FixedUpdate to zoom.
void FeatureUI::SetTarget(engine::Object* target, float lookTime, const std::string& caption) {
  m_targetTrans = engine::Handle<engine::Object>(target);
  if (!target) return;
  m_lookTime = lookTime;
  m_descri = caption;
  if (engine::canvas::Text* text = m_featureText.get()) text->text = caption;
  ShowCaption(false);
  if (engine::Object* player = m_mainCameraTrans.get())
    transform().SetPosition(player->transform().position() + glm::vec3(0, kRaise, 0));
  engine::Camera* cam = m_featureCamera.get();
  engine::Transform& view = cam ? cam->transform() : transform();
  view.LookAt(target->transform().position());
  // Has to follow LookAt, which sets the rotation anew. Multiplying on the right tilts about the
  // view's own axis; on the left it would turn about the world's.
  view.SetRotation(view.rotation() * glm::angleAxis(glm::radians(kPitch), glm::vec3(1, 0, 0)));
  m_state = ESTATE::Begin;
}

void FeatureUI::AddMiddle(std::string name, std::function<void()> fn) { m_actionMiddle.push_back({std::move(name), std::move(fn)}); }
void FeatureUI::RemoveMiddle(const std::string& name) { Remove(m_actionMiddle, name); }
void FeatureUI::AddOver(std::string name, std::function<void()> fn) { m_actionOver.push_back({std::move(name), std::move(fn)}); }
void FeatureUI::RemoveOver(const std::string& name) { Remove(m_actionOver, name); }

void FeatureUI::Run(std::vector<Action>& actions) {
  // A callback may remove itself (or others) from the list while it runs.
  const std::vector<Action> now = actions;
  // Walks the copy, so an entry removed during this round is still called once more.
  for (const Action& a : now)
    if (a.fn) a.fn();
}

bool FeatureUI::CaptionShown() const {
  const engine::canvas::Text* text = m_featureText.get();
  return text && text->object()->activeSelf();
}

void FeatureUI::ShowCaption(bool show) {
  if (engine::canvas::Text* text = m_featureText.get()) text->object()->SetActive(show);
}

// The scene's overlay and the lucky-bag marker go and come back together.
void FeatureUI::ShowSceneUI(bool show) {
  if (engine::Object* ui = m_sceneUI.get()) ui->SetActive(show);
  if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->showLuckBagUi(show);
}
