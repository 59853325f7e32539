/*
 * Pins the conventions of the math types: how an Int2 is printed, which way each Euler angle turns
 * and in what order, and how a float colour channel becomes a byte. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/int2.h"
#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace {

// A tolerance is needed because the sine and cosine of 90 degrees are not exact in floats.
void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Math, Int2IsWrittenXFirst) {
  EXPECT_EQ(engine::Int2(3, -2).ToString(), "(3, -2)");
  EXPECT_EQ(fmt::format("{}", engine::Int2(-1, 0)), "(-1, 0)");
}

TEST(Math, RotationFromAnglesTurnsRightAndPitchesDown) {
  ExpectNear(engine::Euler(0, 90, 0) * engine::kForward, {1, 0, 0});
  ExpectNear(engine::Euler(90, 0, 0) * engine::kForward, {0, -1, 0});
  // z first, then x, then y: roll does not move the forward axis, yaw turns
  // the pitched forward about the vertical.
  ExpectNear(engine::Euler(45, 90, 30) * engine::kForward,
             {std::sqrt(0.5f), -std::sqrt(0.5f), 0});
  ExpectNear(engine::Euler(0, 0, 90) * engine::kRight, {0, 1, 0});
}

TEST(Math, EulerAnglesRoundTrip) {
  // The yaw of 200 must come back as 200, not as the equal angle -160.
  engine::Vec3 angles{30, 200, 10};
  engine::Vec3 back = engine::EulerAngles(engine::Euler(angles));
  ExpectNear(back, angles);
}

TEST(Math, ColourConversionRoundsHalvesToEven) {
  struct Case {
    float in;
    uint8_t out;
  };
  // 0.5 * 255 = 127.5 goes up to the even 128, while 126.5 goes down to the even 126; rounding
  // halves up would give 127 there. Values outside 0 to 1 are clamped.
  const Case cases[] = {{0.5f, 128}, {-0.2f, 0}, {1.7f, 255}, {0.0f, 0}, {1.0f, 255},
                        {126.5f / 255.0f, 126}, {0.65882355f, 168}, {0.26666668f, 68}};
  for (auto c : cases) EXPECT_EQ(engine::Rgba32::ChannelFromFloat(c.in), c.out) << c.in;
  EXPECT_EQ(engine::Rgba32::FromFloats(0.65882355f, 1, 0.26666668f, 1), (engine::Rgba32{168, 255, 68, 255}));
}

}  // namespace
