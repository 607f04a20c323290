#pragma once
// A cubic curve from p0 to p3 whose inner control points are given as
// offsets: p0 + p1 and p3 + p2. The coefficients are recomputed whenever a
// control value changed since the last evaluation.
#include <glm/vec3.hpp>

class Bezier {
 public:
  Bezier() = default;
  Bezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);

  // The point at t (0 at p0, 1 at p3).
  glm::vec3 GetPointAtTime(float t);

  glm::vec3 p0{0.0f}, p1{0.0f}, p2{0.0f}, p3{0.0f};

 private:
  void SetConstant();

  glm::vec3 b0{0.0f}, b1{0.0f}, b2{0.0f}, b3{0.0f};
  float Ax = 0, Ay = 0, Az = 0;  // cube
  float Bx = 0, By = 0, Bz = 0;  // square
  float Cx = 0, Cy = 0, Cz = 0;  // linear
};
