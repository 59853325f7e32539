/*
 * Checks the light level, density, dig sound and see-through lookups against fixed block values,
 * and that the raw tables agree with the accessor functions.
 */
#include <gtest/gtest.h>

#include "world/block_types.h"

namespace {

TEST(BlockTypes, TablesHoldTheGameValues) {
  BlockTypes::Initialize();
  using namespace BlockTypes;
  EXPECT_EQ(lightLevel(GLOWSTONE), 14);
  // The loop runs over the whole list, so another light source in ALL would have to be exempted
  // here.
  for (uint8_t t : ALL) {
    if (t == GLOWSTONE) continue;
    EXPECT_EQ(lightLevel(t), 0) << int(t) << " gives no light";
  }
  EXPECT_EQ(density(LEAVES_OAK), 63);
  EXPECT_EQ(density(AIR), 0);
  EXPECT_GT(density(STONE), density(LEAVES_OAK));
  EXPECT_EQ(digSound(AIR), DigSoundType::Silent);
  EXPECT_EQ(digSound(DIRT), DigSoundType::Gravel);
  EXPECT_EQ(LightLevelTable()[GLOWSTONE], 14);
  EXPECT_EQ(DensityTable()[LEAVES_OAK], 63);
}

TEST(BlockTypes, SeeThroughFromValue128) {
  EXPECT_FALSE(BlockTypes::IsSeeThrough(BlockTypes::ANDESITE));
  EXPECT_TRUE(BlockTypes::IsSeeThrough(BlockTypes::LEAVES_OAK));
  EXPECT_TRUE(BlockTypes::IsSeeThrough(BlockTypes::AIR));
}

}  // namespace
