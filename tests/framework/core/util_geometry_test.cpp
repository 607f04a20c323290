/*
 * Checks the plane geometry helpers in Util and the stored preferences behind Extension. The
 * geometry functions depend on their arguments alone, so the tests use simple shapes whose answers
 * can be worked out by hand, with touching and degenerate cases beside the plain ones. The
 * preference test differs: its calls build on what earlier ones stored, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "framework/core/extension.h"
#include "framework/core/util.h"

namespace {
using glm::vec2;

TEST(UtilGeometry, AnglesDirectionsAndSides) {
  // Results lie from 0 up to but not including 360: 725 - 720 = 5, and -90 + 360 = 270.
  const std::pair<float, float> norm[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-720, 0}};
  for (auto [in, out] : norm) EXPECT_FLOAT_EQ(Util::GetNormalizedAngle(in), out) << in;
  // The angle is signed and runs from the first vector to the second, counterclockwise positive;
  // opposite vectors give +180.
  EXPECT_NEAR(Util::Angle({1, 0}, {0, 1}), 90, 1e-4);
  EXPECT_NEAR(Util::Angle({1, 0}, {0, -1}), -90, 1e-4);
  EXPECT_NEAR(Util::Angle({1, 0}, {-1, 0}), 180, 1e-4);
  // (1, 0.1) is about 5.7 degrees off and within the limit of 10, while (1, 1) is 45 off. A zero
  // vector has no direction and matches nothing.
  EXPECT_TRUE(Util::IsAboutSameDir({1, 0}, {1, 0.1f}, 10));
  EXPECT_FALSE(Util::IsAboutSameDir({1, 0}, {1, 1}, 10));
  EXPECT_FALSE(Util::IsAboutSameDir({0, 0}, {1, 0}, 10));
  EXPECT_TRUE(Util::PointOnLeftSideOfVector({0, 0}, {1, 0}, {0.5f, 1}));
  EXPECT_FALSE(Util::PointOnLeftSideOfVector({0, 0}, {1, 0}, {0.5f, -1}));
  EXPECT_FALSE(Util::PointOnLeftSideOfVector({0, 0}, {1, 0}, {2, 0}));  // on the line
  EXPECT_EQ(Util::IgnoreYAxis({1, 2, 3}), glm::vec3(1, 0, 3));
  EXPECT_EQ(Util::IgnoreZAxis({1, 2, 3}), glm::vec3(1, 2, 0));
  EXPECT_EQ(Util::ToVector3({1, 2}), glm::vec3(1, 0, 2));
}

TEST(UtilGeometry, PointsLinesAndCurves) {
  // Four points on radius 2 are 90 degrees apart in the xz plane, starting on +x: the first has x
  // = 1 + 2 = 3 and the second z = 1 + 2 = 3. The height 5 of the centre is kept.
  auto ring = Util::GetSmartNpcPoints({1, 5, 1}, 4, 2);
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_NEAR(ring[0].x, 3, 1e-5);
  EXPECT_NEAR(ring[1].z, 3, 1e-5);
  EXPECT_NEAR(ring[2].x, -1, 1e-5);
  EXPECT_EQ(ring[3].y, 5);
  EXPECT_TRUE(Util::GetSmartNpcPoints({0, 0, 0}, 0, 1).empty());
  // A positive distance moves the segment to its left side, here toward +y.
  auto [a, b] = Util::GetParallelPoints({0, 0}, {2, 0}, 1);
  EXPECT_EQ(a, vec2(0, 1));
  EXPECT_EQ(b, vec2(2, 1));
  auto hit = Util::LineIntersectionPoint({0, 0}, {1, 1}, {0, 2}, {1, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->x, 1, 1e-5);
  EXPECT_NEAR(hit->y, 1, 1e-5);
  // Each line is given by two of its points; these two are parallel, so there is no crossing to
  // return.
  EXPECT_FALSE(Util::LineIntersectionPoint({0, 0}, {1, 0}, {0, 1}, {1, 1}));
  // The projection falls on the endless line, not on the segment between the points, so x = 3 is
  // allowed. If both points are the same there is no line, and that point is returned.
  EXPECT_EQ(Util::GetProjectivePoint({3, 4}, {0, 0}, {1, 0}), vec2(3, 0));
  EXPECT_EQ(Util::GetProjectivePoint({3, 4}, {1, 1}, {1, 1}), vec2(1, 1));
  const glm::vec3 p0(0, 0, 0), p1(0, 1, 0), p2(1, 1, 0), p3(1, 0, 0);
  EXPECT_EQ(Util::CalculateCubicBezierPoint(0, p0, p1, p2, p3), p0);
  EXPECT_EQ(Util::CalculateCubicBezierPoint(1, p0, p1, p2, p3), p3);
  // The inner points each have weight 3/8 at t = 0.5 and y = 1, so y = 0.375 + 0.375.
  EXPECT_NEAR(Util::CalculateCubicBezierPoint(0.5f, p0, p1, p2, p3).y, 0.75f, 1e-6);
}

TEST(UtilGeometry, OverlapTests) {
  const vec2 mn(0, 0), mx(2, 2);
  // Borders count as inside; the circle at (3, 1) with radius 1 likewise hits by touching the edge
  // x = 2.
  EXPECT_TRUE(Util::CheckPoint2AABB({2, 2}, mn, mx));
  EXPECT_FALSE(Util::CheckPoint2AABB({2.1f, 1}, mn, mx));
  EXPECT_TRUE(Util::CheckPoint2Circle({1, 0}, {0, 0}, 1));
  EXPECT_TRUE(Util::CheckCircle2AABB({3, 1}, 1, mn, mx));
  EXPECT_FALSE(Util::CheckCircle2AABB({3, 3}, 1, mn, mx));  // corner is sqrt 2 away
  EXPECT_TRUE(Util::CheckCircle2AABB({1, 1}, 0.1f, mn, mx));
  EXPECT_NEAR(*Util::CheckRayToAABBState({-2, 1}, {1, 0}, mn, mx), 2, 1e-5);
  EXPECT_NEAR(*Util::CheckRayToAABBState({-2, 1}, {2, 0}, mn, mx), 2, 1e-5);  // a distance, not a ray parameter
  // A start inside the box is a hit at distance 0, so the result must be tested for presence and
  // not for being nonzero.
  EXPECT_EQ(*Util::CheckRayToAABBState({1, 1}, {1, 0}, mn, mx), 0);
  EXPECT_FALSE(Util::CheckRayToAABBState({-2, 1}, {-1, 0}, mn, mx));
  EXPECT_FALSE(Util::CheckRayToAABBState({-2, 3}, {1, 0}, mn, mx));
  EXPECT_TRUE(Util::CheckSegmentCross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_TRUE(Util::CheckSegmentCross({0, 0}, {2, 0}, {2, 0}, {3, 5}));   // touching ends
  EXPECT_TRUE(Util::CheckSegmentCross({0, 0}, {2, 0}, {1, 0}, {3, 0}));   // overlapping on one line
  EXPECT_FALSE(Util::CheckSegmentCross({0, 0}, {2, 0}, {3, 0}, {4, 0}));  // one line, apart
  // The lines meet at (0.5, 0.5), but the second segment ends at x = 0.4.
  EXPECT_FALSE(Util::CheckSegmentCross({0, 0}, {1, 1}, {0, 1}, {0.4f, 0.6f}));
  EXPECT_TRUE(Util::CheckSegment2Circle({0, 0}, {4, 0}, {2, 1}, 1));
  // The endless line runs through the centre, but the nearest point of the segment is its end (4,
  // 0), 2 away.
  EXPECT_FALSE(Util::CheckSegment2Circle({0, 0}, {4, 0}, {6, 0}, 1));
  // Fan at the origin facing +x, 90 degrees open, radius 5.
  struct Fan {
    vec2 c;
    float r;
    bool hit;
  };
  // The fan reaches 45 degrees to either side. (3, 2.9) lies at about 44 degrees. (0, 3) is
  // outside, 3 * sin 45 = 2.12 from the edge, so radius 0.5 misses and 2.2 hits. Along the axis
  // the limit is 5 plus the radius: 5.4 is within 5.5, and 6 is not.
  const Fan fans[] = {{{3, 0}, 0.5f, true},  {{3, 2.9f}, 0.1f, true}, {{0, 3}, 0.5f, false}, {{0, 3}, 2.2f, true},
                      {{-3, 0}, 0.5f, false}, {{5.4f, 0}, 0.5f, true}, {{6, 0}, 0.5f, false}, {{0, 0}, 0.1f, true}};
  for (const auto& f : fans) EXPECT_EQ(Util::CheckFan2Circle({0, 0}, {1, 0}, 90, 5, f.c, f.r), f.hit) << f.c.x << "," << f.c.y;
}

TEST(ExtensionPrefs, AMissingKeyStoresItsDefaultAStoredOneIsKept) {
  EXPECT_EQ(Extension::Prefs_GetString("name", "guest"), "guest");
  EXPECT_TRUE(engine::Prefs::HasKey("name"));
  // The first call stored "guest", so this default is ignored. The second read of volume below
  // works the same way.
  EXPECT_EQ(Extension::Prefs_GetString("name", "other"), "guest");
  engine::Prefs::SetInt("level", 7);
  EXPECT_EQ(Extension::Prefs_GetInt("level", 1), 7);
  EXPECT_EQ(Extension::Prefs_GetInt("coins", 30), 30);
  // Read straight from the store, to show that the default was written there and not just
  // returned.
  EXPECT_EQ(engine::Prefs::GetInt("coins"), 30);
  EXPECT_FLOAT_EQ(Extension::Prefs_GetFloat("volume", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Extension::Prefs_GetFloat("volume", 0.9f), 0.5f);
}

}  // namespace
