#include "engine/app/app_options.h"

#include <gtest/gtest.h>

namespace {

TEST(AppOptionsTest, CameraPoseParsesFiveNumbers) {
  engine::CameraPose p;
  ASSERT_TRUE(engine::AppOptions::ParseCameraPose("1.5,-2,300,45,-30", p));
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.y, -2);
  EXPECT_FLOAT_EQ(p.z, 300);
  EXPECT_FLOAT_EQ(p.yaw, 45);
  EXPECT_FLOAT_EQ(p.pitch, -30);
}

TEST(AppOptionsTest, CameraPoseRejectsMalformedText) {
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5,6", "1,2,3,4,x", "1,2,3,4,91", "nan,0,0,0,0", "1;2;3;4;5"}) {
    engine::CameraPose p;
    EXPECT_FALSE(engine::AppOptions::ParseCameraPose(bad, p)) << bad;
  }
}

TEST(AppOptionsTest, BadCameraArgumentIsAnError) {
  const char* argv[] = {"game", "--camera", "1,2"};
  engine::AppOptions o;
  std::string error;
  EXPECT_FALSE(engine::AppOptions::Parse(3, const_cast<char**>(argv), o, error));
  EXPECT_NE(error.find("--camera"), std::string::npos);
}

}  // namespace
