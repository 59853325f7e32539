/*
 * Checks the run-length packing of a chunk's blocks from both sides: Pack followed by Unpack must
 * give back the same cells within a size limit, and Unpack must return false for runs that don't
 * fill one chunk exactly. Generated land, random noise and plain air cover the typical, worst and
 * best cases.
 */
#include "world/block_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/terrain_generator.h"

namespace {

using Blocks = std::vector<uint8_t>;

TEST(BlockRunsTest, ChunksComeBackAsTheyWentIn) {
  if (!BlockTypes::Initialized()) BlockTypes::Initialize();
  Blocks land(chunk::kBlockCount);
  TerrainGenerator(12345).GenerateBlocks({3, -7}, land.data());
  Blocks noise(chunk::kBlockCount);
  std::mt19937 random(7);
  for (uint8_t& b : noise) b = uint8_t(random());
  const struct {
    const char* what;
    Blocks blocks;
    size_t mostBytes;
  } cases[] = {
      {"land", land, 16384},                        // a few KB: stone and air in long runs
      {"noise", noise, 2 * size_t(chunk::kBlockCount)},  // no runs at all: two bytes a cell
      {"air", Blocks(size_t(chunk::kBlockCount), BlockTypes::AIR), 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> runs{1, 2, 3};  // replaced, not added to
    block_runs::Pack(c.blocks.data(), runs);
    EXPECT_LE(runs.size(), c.mostBytes);
    // The vector must keep no spare capacity, so its memory use equals the packed size.
    EXPECT_EQ(runs.capacity(), runs.size());
    Blocks back(size_t(chunk::kBlockCount), 0);
    ASSERT_TRUE(block_runs::Unpack(runs, back.data()));
    EXPECT_EQ(back, c.blocks);
  }
}

TEST(BlockRunsTest, RunsThatDoNotMakeOneChunkAreRefused) {
  Blocks out(chunk::kBlockCount);
  std::vector<uint8_t> whole(size_t(chunk::kBlockCount / 256) * 2, 0);
  // Each run is a pair, length minus one and then the block, so 255 stands for 256 cells.
  for (size_t i = 0; i < whole.size(); i += 2) whole[i] = 255;  // 256 runs of 256 cells
  EXPECT_TRUE(block_runs::Unpack(whole, out.data()));
  std::vector<uint8_t> odd = whole;
  odd.push_back(0);
  // 255 runs remain, 65280 cells instead of 65536.
  std::vector<uint8_t> shortOne(whole.begin(), whole.end() - 2);
  std::vector<uint8_t> longOne = whole;
  // One more run of a single cell makes 65537, which would write past the chunk's end.
  longOne.insert(longOne.end(), {0, 1});
  for (const auto* bad : {&odd, &shortOne, &longOne}) EXPECT_FALSE(block_runs::Unpack(*bad, out.data()));
}

}  // namespace
