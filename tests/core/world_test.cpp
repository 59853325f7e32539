/*
 * Checks the world's coordinate arithmetic, its answers outside the range it can serve and its
 * choice of seed, then the game manager's click counter. The world tests build a bare World and,
 * where the case needs it, call Initialize with a name and a seed. Initialize also makes that
 * world the active one, a static that the latest call overwrites. Log captures show which refusals
 * are silent and which warn.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/log/log.h"

namespace {

// Chunks are 16 cells wide, and negative positions must round down, not towards zero as C++
// division does. For -17, plain division gives -1 with remainder -1; the expected answer is chunk
// -2, cell 15, since -2 * 16 + 15 = -17.
TEST(WorldCoordinates, FloorDivisionOnBothAxes) {
  struct Case {
    int32_t world;
    int32_t chunk;
    int32_t local;
  };
  const Case cases[] = {{-17, -2, 15}, {-16, -1, 0}, {-1, -1, 15}, {0, 0, 0}, {15, 0, 15}, {16, 1, 0}};
  for (const Case& c : cases) {
    engine::Int2 onX = World::ChunkPositionOf(c.world, 0);
    engine::Int2 onZ = World::ChunkPositionOf(0, c.world);
    EXPECT_EQ(onX, engine::Int2(c.chunk, 0)) << "x " << c.world;
    EXPECT_EQ(onZ, engine::Int2(0, c.chunk)) << "z " << c.world;
    engine::Int3 cell = World::LocalCellOf(c.world, 7, c.world);
    EXPECT_EQ(cell.x, c.local) << c.world;
    EXPECT_EQ(cell.y, 7);
    EXPECT_EQ(cell.z, c.local) << c.world;
  }
}

TEST(WorldFacade, BeforeInitializeEverythingIsAirAndSilent) {
  World world;
  engine::LogCapture log;
  EXPECT_EQ(world.GetBlock(0, 64, 0), 255);
  EXPECT_EQ(world.GetBlock(0, -1, 0), 255);
  EXPECT_EQ(world.Modify(0, 64, 0, 3).outcome, BlockChange::Outcome::Refused);
  EXPECT_TRUE(log.Lines().empty());
}

// -1 and 256 are the nearest heights outside the limit on either side. Two heights with one read
// and one change each give the four warnings. The capture starts after Initialize, so nothing
// logged there is counted.
TEST(WorldFacade, HeightsOutsideTheBuildLimitWarnAndAnswerNeutrally) {
  World world;  // no chunk manager: only the build limit is exercised
  world.Initialize({"w", 77});
  engine::LogCapture log;
  for (int32_t y : {-1, 256}) {
    EXPECT_EQ(world.GetBlock(3, y, 3), 255) << y;
    EXPECT_EQ(world.Modify(3, y, 3, 3).outcome, BlockChange::Outcome::Refused) << y;
  }
  EXPECT_EQ(log.CountContaining("This is outside build limit"), 4);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 4);
}

// Seed 0 asks for a random one, which must come out positive. Any other seed is kept as it is,
// negative ones included.
TEST(WorldFacade, ZeroSeedIsReplacedByADrawnOneAndAGivenSeedIsKept) {
  World drawn;
  drawn.Initialize({"a", 0});
  EXPECT_NE(drawn.info.seed, 0);
  EXPECT_GT(drawn.info.seed, 0);
  EXPECT_EQ(World::activeWorld, &drawn);
  ASSERT_NE(drawn.generator(), nullptr) << "the noise is seeded at Initialize";

  World given;
  given.Initialize({"b", -42});
  EXPECT_EQ(given.info.seed, -42);
  EXPECT_EQ(World::activeWorld, &given);
}

// With limit 3 the counter climbs to 3, and the fourth click puts it back to 0 and reports a
// round. With limit 0 each click is a round and the counter stays at 0.
TEST(GameManager, ClickCounterRunsUpToTheLimitAndStartsAgain) {
  struct Case {
    int32_t limit;
    std::vector<int32_t> afterEachClick;
    std::vector<int> roundsAfterEachClick;  // times onClicksCameRound was told so far
  };
  const Case cases[] = {{3, {1, 2, 3, 0, 1}, {0, 0, 0, 1, 1}}, {0, {0, 0, 0}, {1, 2, 3}}};
  for (const Case& c : cases) {
    GameManager manager;
    manager.HowManyClicksToShowAds = c.limit;
    int rounds = 0;
    manager.onClicksCameRound = [&rounds] { ++rounds; };
    std::vector<int32_t> seen;
    std::vector<int> roundsSeen;
    for (size_t i = 0; i < c.afterEachClick.size(); ++i) {
      manager.ShowAdsByClickCount();
      seen.push_back(manager.adsClicksRemaining());
      roundsSeen.push_back(rounds);
    }
    EXPECT_EQ(seen, c.afterEachClick) << "limit " << c.limit;
    EXPECT_EQ(roundsSeen, c.roundsAfterEachClick) << "limit " << c.limit;
  }
}

}  // namespace
