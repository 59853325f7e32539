#include "world/game_settings.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

TEST(GameSettingsTest, RenderDistancesFromTwoToThirtyTwoAreTaken) {
  for (int64_t rd : {2, 3, 16, 31, 32}) EXPECT_EQ(GameSettings::CheckRenderDistance(rd), "") << rd;
  for (int64_t rd : {int64_t(-1), int64_t(0), int64_t(1), int64_t(33), int64_t(1000), int64_t(20000),
                     int64_t(2147483647), int64_t(-2147483648LL)}) {
    EXPECT_EQ(GameSettings::CheckRenderDistance(rd), "expected a whole number from 2 to 32, got " + std::to_string(rd));
  }
}

// The stored render distance is taken only as a whole number in the range the
// command line takes; anything else falls back, with a line when it was set.
TEST(GameSettingsTest, TheStoredRenderDistanceIsTakenOnlyInRange) {
  struct Case {
    std::optional<float> stored;
    int32_t expected;
    int warnings;
  } cases[] = {
      {std::nullopt, 16, 0}, {2.0f, 2, 0},    {32.0f, 32, 0},    {8.0f, 8, 0},     {0.0f, 16, 1},
      {1.0f, 16, 1},         {33.0f, 16, 1},  {1000.0f, 16, 1},  {-5.0f, 16, 1},   {2147483647.0f, 16, 1},
      {4.5f, 16, 1},         {3.4e38f, 16, 1}, {-3.4e38f, 16, 1}, {NAN, 16, 1},     {INFINITY, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    engine::LogCapture log;
    EXPECT_EQ(GameSettings::StoredRenderDistance(c.stored, 16), c.expected);
    EXPECT_EQ(log.CountContaining("The stored render distance"), c.warnings);
  }
}

}  // namespace
