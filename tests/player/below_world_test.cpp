// A body that fell through a hole in the bottom layer is put back on the top
// of its column instead of falling for ever (and being stored down there).
#include <gtest/gtest.h>

#include <stdexcept>

#include "player_fixture.h"
#include "world/block_access.h"
#include "world/block_types.h"

namespace player_test {
namespace {

class BelowWorldTest : public PlayerFixture, public BlockAccess {
 protected:
  bool shown = true;
  void SetUp() override {
    player->setup.world = this;
    Frames(40);  // on the floor, feet at y = 10
    ASSERT_NEAR(Position().y - Player::kFeetBelow, 10, 1e-3f);
  }
  uint8_t GetBlock(int32_t x, int32_t y, int32_t z) override {
    if (!shown) throw std::runtime_error("Chunk is not available");
    if (x < -16 || x >= 16 || z < -16 || z >= 16 || y < 0 || y >= 64) return BlockTypes::AIR;
    return cells[Index(x + 16, y, z + 16)] ? BlockTypes::STONE : BlockTypes::AIR;
  }
  BlockChange Modify(int32_t, int32_t, int32_t, uint8_t) override { return {}; }
  void DropTo(float y) {
    player->transform().setPosition({0.5f, y, 0.5f});
    body->velocity = {0, -40, 0};
  }
};

TEST_F(BelowWorldTest, FallenBodyStandsOnItsColumnAgain) {
  DropTo(-100);
  Frames(3);
  EXPECT_NEAR(Position().y - Player::kFeetBelow, 10, 1e-3f);
  EXPECT_NEAR(Position().x, 0.5f, 1e-3f);
  Frames(30);  // and stays there
  EXPECT_NEAR(Position().y - Player::kFeetBelow, 10, 1e-3f);
  EXPECT_EQ(player->state, Player::State::Creative_Walking);
}

TEST_F(BelowWorldTest, ColumnDugToTheBottomHoldsAFlyingBodyAtItsFoot) {
  for (int y = 0; y < 64; ++y) SetCell(0, y, 0, 0);
  CommitCells();
  DropTo(-100);
  Frames(30);
  EXPECT_EQ(player->state, Player::State::Creative_Flying);
  EXPECT_NEAR(Position().y - Player::kFeetBelow, 0, 1e-3f);
}

TEST_F(BelowWorldTest, WaitsWhileItsChunkIsNotShown) {
  shown = false;
  DropTo(-100);
  Frames(5);
  EXPECT_LT(Position().y, -100);  // still falling; the frame went on
  shown = true;
  Frames(3);
  EXPECT_NEAR(Position().y - Player::kFeetBelow, 10, 1e-3f);
}

}  // namespace
}  // namespace player_test
