/*
 * Evaluates a cubic curve as a polynomial in t. Copies of the control values behind the last
 * coefficients let GetPointAtTime call SetConstant only when one of them differs.
 */
#include "framework/core/bezier.h"

Bezier::Bezier(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2, const glm::vec3& v3)
    : p0(v0), p1(v1), p2(v2), p3(v3) {}

void Bezier::SetConstant() {
  const glm::vec3 lin = 3.0f * p1;
  const glm::vec3 sq = 3.0f * ((p3 + p2) - (p0 + p1)) - lin;
  // In x, p0 = 0, p1 = 1, p2 = -1, p3 = 10 give 3, 21 and -14; at t = 1 they sum to 10, which is
  // p3.
  const glm::vec3 cub = p3 - p0 - lin - sq;
  Cx = lin.x; Cy = lin.y; Cz = lin.z;
  Bx = sq.x; By = sq.y; Bz = sq.z;
  Ax = cub.x; Ay = cub.y; Az = cub.z;
  b0 = p0; b1 = p1; b2 = p2; b3 = p3;
}

glm::vec3 Bezier::GetPointAtTime(float t) {
  if (p0 != b0 || p1 != b1 || p2 != b2 || p3 != b3) SetConstant();
  const float t2 = t * t;
  const float t3 = t2 * t;
  return {p0.x + Ax * t3 + Bx * t2 + Cx * t,
          p0.y + Ay * t3 + By * t2 + Cy * t,
          p0.z + Az * t3 + Bz * t2 + Cz * t};
}
