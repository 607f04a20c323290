#pragma once
// Rotation helpers of the player's turns: look rotations with world up, the
// linear blend of two rotations and the angle between them.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"

namespace combat {

// Facing along `dir` (not zero) with world up.
inline glm::quat LookRotation(const glm::vec3& dir) {
  const glm::vec3 f = glm::normalize(dir);
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  const float pitch = glm::degrees(-std::asin(glm::clamp(f.y, -1.0f, 1.0f)));
  return engine::Transform::FromEuler({pitch, yaw, 0});
}

// Linear blend along the shorter way, normalised; t is clamped to 0..1.
inline glm::quat LerpRotation(const glm::quat& a, glm::quat b, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

// The angle in degrees of the turn from one rotation to the other.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(glm::clamp(d, 0.0f, 1.0f)));
}

}  // namespace combat
