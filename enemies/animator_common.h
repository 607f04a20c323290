#pragma once
// One animator controller per enemy kind (data/anim/<resource>.json), a copy
// each, loaded once per run and shared by the bodies of that kind.
#include <map>
#include <string>

#include "engine/anim/animator.h"

class AnimatorCommon {
 public:
  static AnimatorCommon& Instance();
  // The controller resource of a kind ("enemy_normal" for every kind without one of its own).
  static std::string ResourceOf(int kind);

  // Empties the cache and loads the controller of every enemy kind.
  void Init();
  // The kind's controller, loaded and cached on first request; null (logged)
  // when its resource is missing or is no controller.
  engine::AnimatorControllerRef GetAnimator(int kind);
  void Clear() { m_animtorDict.clear(); }

  std::map<int, engine::AnimatorControllerRef> m_animtorDict;

 private:
  static engine::AnimatorControllerRef Create(int kind);
};
