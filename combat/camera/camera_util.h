#pragma once
// Small helpers the camera components share.
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace combat::camera {

// This frame's game time step, in seconds.
inline float FrameTime() { return static_cast<float>(engine::Time::deltaTime()); }

namespace detail {
struct KeptMainCamera {
  engine::Handle<engine::Camera> camera;
};
}  // namespace detail

// The camera of the scene object "Main Camera", or null. It is kept by handle
// in the run's context and looked for again only when the kept one is gone,
// inactive or renamed.
inline engine::Camera* MainCamera() {
  engine::Handle<engine::Camera>& kept = engine::Slot<detail::KeptMainCamera>().camera;
  if (engine::Camera* c = kept.get(); c && c->object()->activeInHierarchy() && c->object()->name() == "Main Camera")
    return c;
  engine::Object* o = engine::Object::FindByName("Main Camera");
  engine::Camera* c = o ? o->GetComponent<engine::Camera>() : nullptr;
  kept = c;
  return c;
}

}  // namespace combat::camera
