#pragma once
// A table-driven effect instance: created at a parent's place, shown after a
// delay (with the row's sound) and hidden again, by itself after the row's
// play time when that is positive.
//
// Scheduled steps run on TimerUtil (game time) under the names
// "ShowEffectByDelay" and "HideEffect"; they are skipped once the
// CommomEffect is gone.
#include <memory>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/spawn_pool.h"
#include "framework/effects/effect_info.h"

class CommomEffect {
 public:
  CommomEffect();
  ~CommomEffect();
  CommomEffect(const CommomEffect&) = delete;
  CommomEffect& operator=(const CommomEffect&) = delete;

  // Loads row `id`; builds the instance once (again after it was destroyed),
  // places it at the parent's position and rotation and hides it.
  void CreateEffect(engine::Object* parent, int id);
  // Shows (or hides) the instance after `delay` seconds; warns without an instance.
  void ShowEffect(bool show, float delay);
  // Plays the row's sound and applies the remembered show flag.
  void ShowEffectByDelay();
  void HideEffect() { ShowEffect(false, 0); }

  engine::PrefabRef m_EffectPrefeb;
  engine::Handle<engine::Object> m_effect;
  bool m_IsShow = false;
  // An instance follows this object when the row's m_IsRelyOn is set; nothing sets it.
  engine::Handle<engine::Object> m_transform;
  EffectInfo m_effectinfo;

 private:
  // Scheduled steps hold this weakly, so they never reach a destroyed effect.
  std::shared_ptr<CommomEffect*> self_;
};
