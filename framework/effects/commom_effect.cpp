/*
 * Runs one effect instance through delayed timer steps. CreateEffect must come first: it loads the
 * row, builds and places the hidden instance and may schedule the automatic hide. ShowEffect
 * records the wanted state and schedules ShowEffectByDelay, which applies it; hiding takes the
 * same path.
 */
#include "framework/effects/commom_effect.h"

#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/time/timer_util.h"

namespace {
TimerUtil::Callback Step(const std::shared_ptr<CommomEffect*>& self, const char* name, void (CommomEffect::*fn)()) {
  // The callback holds a weak pointer to the token self_ owns, so it does nothing once the effect
  // is destroyed.
  std::weak_ptr<CommomEffect*> weak = self;
  return TimerUtil::Callback(EventOwner(self.get()), name, [weak, fn] {
    if (auto s = weak.lock()) ((*s)->*fn)();
  });
}
}  // namespace

CommomEffect::CommomEffect() : self_(std::make_shared<CommomEffect*>(this)) {}

CommomEffect::~CommomEffect() = default;

void CommomEffect::CreateEffect(engine::Object* parent, int id) {
  m_effectinfo = EffectInfo(id);
  const glm::vec3 pos = parent ? parent->transform().position() : glm::vec3(0);
  const glm::quat rot = parent ? parent->transform().rotation() : glm::quat(1, 0, 0, 0);
  engine::Object* effect = m_effect.get();
  if (!effect) {
    m_EffectPrefeb = engine::Prefab::Load(m_effectinfo.m_effectpath);
    if (m_EffectPrefeb) {
      effect = engine::World::Get().scenes().Build(m_EffectPrefeb->description, nullptr,
                                                  "effect '" + m_effectinfo.m_effectpath + "'");
      m_effect = effect;
    } else {
      LogSystem::Logger::LogWarning("effect template " + m_effectinfo.m_effectpath + " not found");
    }
  }
  // Runs for a reused instance as well, which is moved to the new place and hidden again.
  if (effect) {
    if (m_effectinfo.m_IsRelyOn && m_transform.get()) effect->SetParent(m_transform.get(), true);
    effect->transform().SetPosition(pos);
    effect->transform().SetRotation(rot);
    effect->SetActive(false);
  }
  // The play time counts from creation, not from the moment the effect is shown.
  if (m_effectinfo.m_playTime > 0) TimerUtil::In(m_effectinfo.m_playTime, Step(self_, "HideEffect", &CommomEffect::HideEffect));
}

void CommomEffect::ShowEffect(bool show, float delay) {
  // Stored at once but read when a step fires: after ShowEffect(true, 2) and then
  // ShowEffect(false, 0), the step due at 2 seconds also hides.
  m_IsShow = show;
  if (m_effect.get()) {
    TimerUtil::In(delay, Step(self_, "ShowEffectByDelay", &CommomEffect::ShowEffectByDelay));
  } else {
    LogSystem::Logger::LogWarning("m_effect is null");
  }
}

void CommomEffect::ShowEffectByDelay() {
  AudioMusicManager::PlayEffectByID(m_effectinfo.m_effectVoice);
  if (engine::Object* e = m_effect.get()) e->SetActive(m_IsShow);
}
