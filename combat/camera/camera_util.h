#pragma once
// Small helpers the camera components share.
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace combat::camera {

// This frame's game time step, in seconds.
inline float FrameTime() { return static_cast<float>(engine::Time::deltaTime()); }

// The camera of the scene object "Main Camera", or null.
inline engine::Camera* MainCamera() {
  engine::Object* o = engine::Object::FindByName("Main Camera");
  return o ? o->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace combat::camera
