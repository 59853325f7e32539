/*
 * Checks that CheckRenderDistance returns an empty text for distances from 2 to 32 and otherwise
 * an error quoting the value, even at the 32-bit limits.
 */
#include "world/game_settings.h"

#include <gtest/gtest.h>


namespace {

TEST(GameSettingsTest, RenderDistancesFromTwoToThirtyTwoAreTaken) {
  for (int64_t rd : {2, 3, 16, 31, 32}) EXPECT_EQ(GameSettings::CheckRenderDistance(rd), "") << rd;
  for (int64_t rd : {int64_t(-1), int64_t(0), int64_t(1), int64_t(33), int64_t(1000), int64_t(20000),
                     int64_t(2147483647), int64_t(-2147483648LL)}) {
    EXPECT_EQ(GameSettings::CheckRenderDistance(rd), "expected a whole number from 2 to 32, got " + std::to_string(rd));
  }
}

}  // namespace
