// Util: plane geometry and overlap tests.
#include <cmath>

#include "engine/render/render.h"
#include "framework/core/util.h"

namespace {
constexpr float kPi = 3.14159265358979f;
// Used directly on cross products and coordinates, but squared where it is compared with Len2,
// which is a squared length.
constexpr float kEps = 1e-6f;

float Degrees(float radians) { return radians * 180.0f / kPi; }
float Len2(const glm::vec2& v) { return glm::dot(v, v); }

// Segment endpoints on opposite sides (or on) the line of the other segment.
bool Straddles(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
  // The sign of the cross product tells the side of the line a-b; zero counts as both sides, so
  // touching passes.
  const float s1 = Util::Cross(b - a, c - a), s2 = Util::Cross(b - a, d - a);
  return (s1 <= 0 && s2 >= 0) || (s1 >= 0 && s2 <= 0);
}
bool OnSegment(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
  // A cross product near zero puts p on the infinite line, and the box test then limits it to the
  // segment.
  return std::fabs(Util::Cross(b - a, p - a)) <= kEps && p.x >= std::min(a.x, b.x) - kEps &&
         p.x <= std::max(a.x, b.x) + kEps && p.y >= std::min(a.y, b.y) - kEps && p.y <= std::max(a.y, b.y) + kEps;
}
}  // namespace

float Util::GetNormalizedAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // fmod keeps the sign, so -90 becomes 270 above. A tiny negative angle plus 360 can round to
  // exactly 360, which is folded to 0 to keep the range [0, 360).
  return a >= 360.0f ? 0.0f : a;
}

// Spreads the points evenly on a circle at the center's height, starting on +x; four points stand
// 90 degrees apart. A count of zero or less gives an empty list and never reaches the division.
std::vector<glm::vec3> Util::GetSmartNpcPoints(const glm::vec3& center, int count, float radius) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < count; ++i) {
    const float a = 2 * kPi * float(i) / float(count);
    out.push_back(center + glm::vec3(std::cos(a) * radius, 0, std::sin(a) * radius));
  }
  return out;
}

std::pair<glm::vec2, glm::vec2> Util::GetParallelPoints(const glm::vec2& a, const glm::vec2& b, float offset) {
  const glm::vec2 d = b - a;
  // Normalizing a zero-length normal would give NaN, so coinciding points come back unmoved.
  // Otherwise a positive offset shifts to the left of a to b: (0,0)-(2,0) with offset 1 becomes
  // (0,1)-(2,1).
  if (Len2(d) <= kEps * kEps) return {a, b};
  const glm::vec2 left = glm::normalize(glm::vec2(-d.y, d.x)) * offset;
  return {a + left, b + left};
}

std::optional<glm::vec2> Util::LineIntersectionPoint(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                                                     const glm::vec2& d) {
  const float den = Cross(b - a, d - c);
  // Parallel lines have no single crossing. The inputs count as infinite lines, so the result may
  // lie outside both segments.
  if (std::fabs(den) <= kEps) return std::nullopt;
  return a + (b - a) * (Cross(c - a, d - c) / den);
}

float Util::Angle(const glm::vec2& from, const glm::vec2& to) {
  float a = Degrees(std::atan2(Cross(from, to), glm::dot(from, to)));
  // The result is signed, counter-clockwise positive, in (-180, 180]; opposite vectors can come
  // out as -180 and are folded to 180.
  return a <= -180.0f ? 180.0f : a;
}

glm::vec3 Util::CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                          const glm::vec3& p3) {
  const float u = 1 - t;
  // The weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not clamped, so values
  // outside 0 to 1 run past the end points.
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

bool Util::IsAPointInACamera(const engine::Camera& camera, const glm::vec3& point, float screenWidth,
                             float screenHeight) {
  const glm::vec3 s = camera.WorldToScreenPoint(point);
  return s.z > 0 && s.x >= 0 && s.x <= screenWidth && s.y >= 0 && s.y <= screenHeight;
}

bool Util::PointOnLeftSideOfVector(const glm::vec2& start, const glm::vec2& end, const glm::vec2& point) {
  return Cross(end - start, point - start) > 0;
}

bool Util::IsAboutSameDir(const glm::vec2& a, const glm::vec2& b, float toleranceDegrees) {
  // Angle gives 0 for a zero vector, which would otherwise match every direction.
  if (Len2(a) <= kEps * kEps || Len2(b) <= kEps * kEps) return false;
  return std::fabs(Angle(a, b)) <= toleranceDegrees;
}

bool Util::CheckPoint2AABB(const glm::vec2& p, const glm::vec2& min, const glm::vec2& max) {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

bool Util::CheckPoint2Circle(const glm::vec2& p, const glm::vec2& center, float radius) {
  return Len2(p - center) <= radius * radius;
}

bool Util::CheckCircle2AABB(const glm::vec2& center, float radius, const glm::vec2& min, const glm::vec2& max) {
  // Clamping the center to the box gives the box point nearest to it; touching counts as overlap.
  return CheckPoint2Circle(glm::clamp(center, min, max), center, radius);
}

std::optional<float> Util::CheckRayToAABBState(const glm::vec2& origin, const glm::vec2& direction,
                                               const glm::vec2& min, const glm::vec2& max) {
  // enter and leave bound the part of the ray inside the slabs handled so far. Starting at 0 makes
  // a box behind the origin fail and an origin inside the box return 0.
  float enter = 0, leave = INFINITY;
  for (int i = 0; i < 2; ++i) {
    // A ray parallel to this pair of sides never crosses them, so it must already lie between
    // them; this also avoids dividing by zero.
    if (std::fabs(direction[i]) <= kEps) {
      if (origin[i] < min[i] || origin[i] > max[i]) return std::nullopt;
      continue;
    }
    float t0 = (min[i] - origin[i]) / direction[i], t1 = (max[i] - origin[i]) / direction[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  // enter counts in lengths of direction, so it is scaled to a distance: from (0,0) along (2,0) to
  // a box starting at x = 4, enter is 2 and the result 4.
  return enter * glm::length(direction);
}

bool Util::CheckSegmentCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
  // Contact at end points and overlap on one line are settled first, because the parallel test
  // below would answer false for collinear segments.
  if (OnSegment(a, b, c) || OnSegment(a, b, d) || OnSegment(c, d, a) || OnSegment(c, d, b)) return true;
  if (std::fabs(Cross(b - a, d - c)) <= kEps) return false;  // parallel and apart
  return Straddles(a, b, c, d) && Straddles(c, d, a, b);
}

glm::vec2 Util::GetProjectivePoint(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 d = b - a;
  if (Len2(d) <= kEps * kEps) return a;
  // Not limited to the segment: (5,3) on (0,0)-(2,0) projects to (5,0), where NearestOnSegment
  // gives (2,0).
  return a + d * (glm::dot(p - a, d) / Len2(d));
}

glm::vec2 Util::NearestOnSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 d = b - a;
  if (Len2(d) <= kEps * kEps) return a;
  return a + d * std::clamp(glm::dot(p - a, d) / Len2(d), 0.0f, 1.0f);
}

bool Util::CheckSegment2Circle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& center, float radius) {
  return CheckPoint2Circle(NearestOnSegment(center, a, b), center, radius);
}

bool Util::CheckFan2Circle(const glm::vec2& apex, const glm::vec2& facing, float openingDegrees, float radius,
                           const glm::vec2& center, float circleRadius) {
  // The angle test below looks at direction only, so it relies on this check to have refused
  // circles out of reach.
  if (!CheckPoint2Circle(center, apex, radius + circleRadius)) return false;
  // Comes before the angle test because a center on the apex has no direction from it.
  if (CheckPoint2Circle(apex, center, circleRadius)) return true;
  if (Len2(facing) <= kEps * kEps) return false;
  // The opening is the full angle, so 90 degrees allow 45 to each side of facing.
  const float half = std::clamp(openingDegrees, 0.0f, 360.0f) / 2;
  if (std::fabs(Angle(facing, center - apex)) <= half) return true;
  // Otherwise the circle must reach one of the two edges of the fan.
  const glm::vec2 f = glm::normalize(facing) * radius;
  for (float side : {half, -half}) {
    const float r = side * kPi / 180.0f;
    const glm::vec2 edge(f.x * std::cos(r) - f.y * std::sin(r), f.x * std::sin(r) + f.y * std::cos(r));
    if (CheckSegment2Circle(apex, apex + edge, center, circleRadius)) return true;
  }
  return false;
}
