// Auto-jump over the fixture's voxel floor: walking into a rise of one block
// steps up onto it; two blocks, a gap the body does not fit, flying, a
// switched-off setting or keys by default never jump.
#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "world/block_access.h"
#include "world/block_types.h"

namespace player_test {
namespace {

class AutoJumpTest : public PlayerFixture, public BlockAccess {
 protected:
  void SetUp() override {
    player->setup.world = this;
    player->setup.autoJumpTouch = true;
    Frames(40);  // land on the floor (feet at y = 10)
    ASSERT_NEAR(Feet(), 10, 1e-3f);
  }
  uint8_t GetBlock(int32_t x, int32_t y, int32_t z) override {
    if (x < -16 || x >= 16 || z < -16 || z >= 16 || y < 0 || y >= 64) return BlockTypes::AIR;
    return cells[Index(x + 16, y, z + 16)] ? BlockTypes::STONE : BlockTypes::AIR;
  }
  BlockChange Modify(int32_t, int32_t, int32_t, uint8_t) override { return {}; }

  float Feet() { return Position().y - 1.1f; }
  // A step `high` blocks up across the way forward (+z) from z = 2 on, and
  // optionally a ceiling over it at the height of the body's head.
  void Rise(int high, bool lowCeiling) { Fill(high, lowCeiling, 1); }
  void Fill(int high, bool lowCeiling, uint8_t v) {
    for (int x = -3; x <= 3; ++x)
      for (int z = 2; z < 12; ++z) {
        for (int y = 10; y < 10 + high; ++y) SetCell(x, y, z, v);
        if (lowCeiling) SetCell(x, 10 + high + 1, z, v);
      }
    CommitCells();
  }
  void Walk(bool touch, float seconds) {
    move->direction = {0, 1};
    move->touch = touch;
    Frames(int(seconds / kFrame));
    move->direction = {0, 0};
    Frames(30);
  }
};

TEST_F(AutoJumpTest, StepsUpOneBlockAndNeverMore) {
  struct Case {
    const char* what;
    int high;
    bool lowCeiling, touch, autoKeys;
    Player::State state;
    float feetAfter;
  } cases[] = {
      {"one block, by touch", 1, false, true, false, Player::State::Creative_Walking, 11},
      {"two blocks", 2, false, true, false, Player::State::Creative_Walking, 10},
      {"no room over the rise", 1, true, true, false, Player::State::Creative_Walking, 10},
      {"keys, off by default", 1, false, false, false, Player::State::Creative_Walking, 10},
      {"keys, switched on", 1, false, false, true, Player::State::Creative_Walking, 11},
      {"survival", 1, false, true, false, Player::State::Survival, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->state = c.state;
    player->setup.autoJumpKeys = c.autoKeys;
    Rise(c.high, c.lowCeiling);
    Walk(c.touch, 1.5f);
    EXPECT_NEAR(Feet(), c.feetAfter, 0.01f);
    if (c.feetAfter == 10) {
      EXPECT_LT(Position().z, 2 - 0.3f + 0.01f) << "stopped at the foot";
    }
    // Back to the flat floor where it started.
    Fill(c.high, c.lowCeiling, 0);
    player->transform().setPosition({0.5f, 11.1f, 0.5f});
    body->velocity = engine::Vec3(0);
    Frames(20);
  }
}

TEST_F(AutoJumpTest, NeverWhileFlying) {
  Rise(1, false);
  player->state = Player::State::Creative_Flying;
  Walk(true, 3);
  EXPECT_NEAR(Feet(), 10, 0.01f);
}

}  // namespace
}  // namespace player_test
