/*
 * Checks number texts, the CRC16 checksum and the Bezier curve. The text and checksum tests send
 * tables of inputs through one function and print the failing input. The curve tests compare
 * points with Reference, a separate evaluation of the same cubic, and go through ExpectNear
 * because float results differ slightly between the two forms.
 */
#include "framework/core/tools.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "framework/core/bezier.h"
#include "framework/core/crc16.h"

namespace {

TEST(ToolsTest, PercentText) {
  struct Case {
    double value;
    const char* expected;
  };
  // The value is scaled by 100, cleaned of binary noise and stripped of trailing zeros after the
  // point. 0.0000001 becomes 0.00001, which a general float format would print as 1e-05.
  const Case cases[] = {
      {0.25, "25%"},
      {0.125, "12.5%"},
      {0.05, "5%"},
      {0.05 + 0.01, "6%"},
      {0.05f + 0.01f, "6%"},  // float sums carry binary noise
      {0.1f, "10%"},
      {0.333f, "33.3%"},
      {1.0, "100%"},  // whole numbers keep their integer zeros
      {0.0, "0%"},
      {2.0, "200%"},
      {10.0, "1000%"},
      {0.001, "0.1%"},
      {-0.05, "-5%"},
      {0.0000001, "0.00001%"},  // never an exponent
  };
  for (const Case& c : cases) EXPECT_EQ(Tools::getPercentToFloat(c.value), c.expected) << c.value;
}

TEST(ToolsTest, SumText) {
  struct Case {
    double a, b;
    const char* expected;
  };
  // The float inputs widen to double with their error, so 0.1f + 0.2f is about 0.3000000045 and
  // has to be rounded to give 0.3. The rounding must still keep eight digits, as 1234567.5 shows.
  const Case cases[] = {
      {0.1, 0.05, "0.15"},
      {0.05, 0.01, "0.06"},
      {0.1f, 0.2f, "0.3"},
      {7, 3, "10"},
      {50, 50, "100"},
      {0, 0, "0"},
      {1.5, -1.5, "0"},
      {-2, 0.5, "-1.5"},
      {1234567, 0.5, "1234567.5"},
      {100000, 900000, "1000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tools::GetTwoValueAdd(c.a, c.b), c.expected) << c.a << "+" << c.b;
}

// Seven significant digits are kept, counted from the first nonzero one: 123456789 becomes
// 123456800, and 0.099999996 rounds up to 0.1. Negative zero loses its sign.
TEST(ToolsTest, DecimalFormatRoundsToSignificantDigits) {
  EXPECT_EQ(Tools::FormatDecimal(3.14159265), "3.141593");
  EXPECT_EQ(Tools::FormatDecimal(0.099999996), "0.1");
  EXPECT_EQ(Tools::FormatDecimal(123456789.0), "123456800");
  EXPECT_EQ(Tools::FormatDecimal(-0.0), "0");
}

TEST(ToolsTest, EffectiveValue) {
  // -1 is turned into 0; other negative values such as -2 pass through unchanged.
  EXPECT_EQ(Tools::getEffectiveValue(-1.0f), 0.0f);
  EXPECT_EQ(Tools::getEffectiveValue(0.0f), 0.0f);
  EXPECT_EQ(Tools::getEffectiveValue(-2.0f), -2.0f);
  EXPECT_EQ(Tools::getEffectiveValue(12.5f), 12.5f);
}

TEST(Crc16Test, KnownValues) {
  struct Case {
    const char* text;
    int length;
    std::uint16_t expected;
  };
  // With no characters to process the result is 0x0FFF, which covers an empty text, a zero length
  // and a negative length. Otherwise the count used is the smaller of length and the text's own
  // length.
  const Case cases[] = {
      {"", 0, 0x0FFF},
      {"A", 1, 0x560A},
      {"123456789", 9, 0x3DD8},
      {"hello world", 11, 0xDDD3},
      {"123456789", 0, 0x0FFF},    // length counts, not the text
      {"AB", 1, 0x560A},           // only the first length characters
      {"A", 5, 0x560A},            // a length past the end stops there
      {"A", -3, 0x0FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CRC16::CalcCRC16(c.text, c.length), c.expected) << c.text << "/" << c.length;
  }
}

TEST(Crc16Test, UsesTheLowByteOfWideCharacters) {
  EXPECT_EQ(CRC16::CalcCRC16(u"A", 1), 0x560A);
  // 0xE4 is above 0x7F, where a signed char would turn negative, so the byte has to be handled as
  // unsigned.
  EXPECT_EQ(CRC16::CalcCRC16(u"\u00e4", 1), 0xB345);
  EXPECT_EQ(CRC16::CalcCRC16(u"\u4e2d", 1), CRC16::CalcCRC16("-", 1));  // 0x4E2D -> 0x2D
}

TEST(Crc16Test, TableIsCcitt) {
  // Entry 1 is the polynomial 0x1021 itself and entry 2 is the same value shifted left by one. 255
  // is the highest index a byte can form.
  EXPECT_EQ(CRC16::crctab[0], 0x0000);
  EXPECT_EQ(CRC16::crctab[1], 0x1021);
  EXPECT_EQ(CRC16::crctab[2], 0x2042);
  EXPECT_EQ(CRC16::crctab[128], 0x9188);
  EXPECT_EQ(CRC16::crctab[255], 0x1EF0);
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The Bernstein form with the inner points p0 + p1 and p3 + p2.
glm::vec3 Reference(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
  const glm::vec3 c1 = p0 + p1, c2 = p3 + p2;
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}

TEST(BezierTest, EndPointsAndInnerPoints) {
  // p1 and p2 are offsets from the end points, so the inner points are (1, 5, 3) and (10, -1, 3).
  // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives x = (1 + 3 + 30 + 10) / 8 = 5.5.
  const glm::vec3 p0(1, 2, 3), p1(0, 3, 0), p2(0, 3, 1), p3(10, -4, 2);
  Bezier curve(p0, p1, p2, p3);
  ExpectNear(curve.GetPointAtTime(0), p0);
  ExpectNear(curve.GetPointAtTime(1), p3);
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    // A failure is reported at a line inside ExpectNear, so the trace adds which t was being
    // checked.
    SCOPED_TRACE(t);
    ExpectNear(curve.GetPointAtTime(t), Reference(p0, p1, p2, p3, t));
  }
}

TEST(BezierTest, ChangingAControlValueChangesTheNextPoint) {
  Bezier curve(glm::vec3(0), glm::vec3(0, 3, 0), glm::vec3(0, 3, 0), glm::vec3(4, 0, 0));
  // Evaluating once before the change matters: anything the curve kept from this call would be
  // stale after p3 is assigned.
  ExpectNear(curve.GetPointAtTime(1), glm::vec3(4, 0, 0));
  curve.p3 = glm::vec3(0, 0, 8);
  ExpectNear(curve.GetPointAtTime(1), glm::vec3(0, 0, 8));
  curve.p1 = glm::vec3(0, -6, 0);
  // The weight of p1 is 3 * u * u * t, which is zero at both ends, so its change has to be checked
  // inside the curve.
  ExpectNear(curve.GetPointAtTime(0.5f),
             Reference(glm::vec3(0), glm::vec3(0, -6, 0), glm::vec3(0, 3, 0), glm::vec3(0, 0, 8), 0.5f));
}

TEST(BezierTest, DefaultCurveAndAFirstChangeFromZero) {
  Bezier curve;
  ExpectNear(curve.GetPointAtTime(0.5f), glm::vec3(0));
  curve.p3 = glm::vec3(2, 0, 0);
  ExpectNear(curve.GetPointAtTime(1), glm::vec3(2, 0, 0));
}

}  // namespace
