// The player's own sounds in a small live scene with a loopback mix: steps by
// the material underfoot over a scripted walk (stone, then wood), none in the
// air or flying, one on landing; and a dig straight below the listener heard
// equally in both ears (it sounds from the middle of its cell); a floor whose
// chunk is not shown gives no step and ends nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "audio/audio_manager.h"
#include "engine/sound/sound.h"
#include "player_fixture.h"
#include "world/block_access.h"
#include "world/block_types.h"

namespace {

using engine::Vec3;

// The floor of the scene: solid below y = 10; stone where z < 3, planks beyond.
// Not shown, it answers as the game's world does for a chunk not shown.
class Floor : public BlockAccess {
 public:
  uint8_t GetBlock(int32_t x, int32_t y, int32_t z) override {
    if (!shown) throw std::runtime_error("Chunk is not available");
    if (y >= 10 || y < 0 || dug(x, y, z)) return BlockTypes::AIR;
    return z < 3 ? BlockTypes::STONE : BlockTypes::PLANKS_OAK;
  }
  BlockChange Modify(int32_t x, int32_t y, int32_t z, uint8_t type) override {
    BlockChange c;
    c.previous = GetBlock(x, y, z);
    c.outcome = BlockChange::Outcome::Applied;
    if (type == BlockTypes::AIR) hole = {x, y, z};
    return c;
  }
  bool dug(int32_t x, int32_t y, int32_t z) const { return hole.x == x && hole.y == y && hole.z == z; }
  engine::Int3 hole{0, -1, 0};
  bool shown = true;
};

class PlayerSoundsTest : public ::testing::Test {
 protected:
  static engine::AppOptions Loopback() {
    engine::AppOptions o;
    o.loopbackSound = true;
    return o;
  }
  Floor floor;
  std::vector<uint8_t> cells;
  Player* player = nullptr;
  JoystickInput* move = nullptr;
  AudioManager* audio = nullptr;
  testing_support::TestApp app{{{"sounds",
                                 [this](engine::Scene& s) {
                                   auto& cam = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
                                   auto& ground = s.CreateObject("Ground").AddComponent<engine::MeshCollider>();
                                   cells.assign(32 * 64 * 32, 0);
                                   for (int x = 0; x < 32; ++x)
                                     for (int y = 0; y < 10; ++y)
                                       for (int z = 0; z < 32; ++z) cells[size_t((x * 64 + y) * 32 + z)] = 1;
                                   ground.SetVoxels({-16, 0, -16}, 32, 64, 32, cells.data());
                                   move = &s.CreateObject("Move Stick").AddComponent<JoystickInput>();
                                   audio = &s.CreateObject("Audio").AddComponent<AudioManager>();
                                   player = &player_test::AddPlayerBody(s, {0.5f, 11.2f, 0.5f});
                                   player_test::UseGameSceneSpeeds(*player);
                                   player->setup.mainCamera = &cam;
                                   player->setup.world = &floor;
                                   player->setup.highlightObject = &s.CreateObject("Highlight");
                                   player->Movmentsjoystick = move;
                                 }}},
                               Loopback()};  // last: building the scene fills the members above
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    BlockTypes::Initialize();
    for (int i = 0; i < 30; ++i) Frame();  // the loader has run, the body rests on the floor
    ASSERT_TRUE(audio->ready);
    ASSERT_FALSE(audio->dig.stone.empty());
  }
  // One frame, and its share of the mix.
  std::vector<int16_t> Frame() {
    app.Frame(kFrame);
    std::vector<int16_t> mix(size_t(kFrame * engine::Sound::kLoopbackRate) * 2);
    app.runtime().sound().Render(mix.data(), int(mix.size() / 2));
    return mix;
  }
  int Steps() {
    int n = 0;
    for (auto k : {DigSoundType::Stone, DigSoundType::Wood, DigSoundType::Gravel, DigSoundType::Grass})
      n += player->footsteps.count(k);
    return n;
  }
};

TEST_F(PlayerSoundsTest, AWalkOverStoneAndWoodStepsByTheMaterialUnderfoot) {
  EXPECT_EQ(Steps(), 0) << "settling on the floor is not a fall";
  float z0 = player->transform().position().z, onStone = 0, onWood = 0;
  move->direction = {0, 1};
  for (int i = 0; i < 200 && player->transform().position().z < 7.5f; ++i) {
    float before = player->transform().position().z;
    Frame();
    float after = player->transform().position().z;
    (after < 3 ? onStone : onWood) += after - before;
  }
  move->direction = {0, 0};
  ASSERT_GT(player->transform().position().z, 7.0f) << "walked from z " << z0;
  const int stone = player->footsteps.count(DigSoundType::Stone), wood = player->footsteps.count(DigSoundType::Wood);
  EXPECT_NEAR(stone, onStone / Footsteps::kStride, 1.0) << "one step every half block, on stone";
  EXPECT_NEAR(wood, onWood / Footsteps::kStride, 1.0) << "and on wood";
  EXPECT_GT(app.runtime().sound().stats().oneShotsSounding, 0) << "heard";

  // Running covers the strides sooner: more steps in the same time.
  for (int i = 0; i < 20; ++i) Frame();
  move->direction = {0, -1};
  int before = Steps();
  for (int i = 0; i < 25; ++i) Frame();
  const int walking = Steps() - before;
  player->running = true;
  before = Steps();
  for (int i = 0; i < 25; ++i) Frame();
  EXPECT_GT(Steps() - before, walking) << "running";
  move->direction = {0, 0};
  player->running = false;
  for (int i = 0; i < 30; ++i) Frame();

  // A jump in place: nothing in the air, one step on landing.
  before = Steps();
  player->Jump();
  int inAir = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    if (player->transform().position().y > 11.3f) inAir += Steps() - before;
  }
  EXPECT_EQ(inAir, 0) << "no steps in the air";
  EXPECT_EQ(Steps() - before, 1) << "one on landing";

  // Flying over the floor: no steps at all.
  player->state = Player::State::Creative_Flying;
  before = Steps();
  move->direction = {0, 1};
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(Steps(), before);
}

TEST_F(PlayerSoundsTest, ADigStraightBelowSoundsTheSameInBothEars) {
  player->transform().setPosition({0.5f, 11.2f, 5.5f});
  player->euler = {89, 0, 0};  // looking straight down
  for (int i = 0; i < 100; ++i) Frame();  // everything earlier has died away
  player->RemoveCubes();
  std::vector<int16_t> mix;
  for (int i = 0; i < 20; ++i) {
    auto piece = Frame();
    mix.insert(mix.end(), piece.begin(), piece.end());
  }
  ASSERT_TRUE(floor.dug(0, 9, 5)) << "the block under the feet";
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < mix.size(); i += 2) left += double(mix[i]) * mix[i], right += double(mix[i + 1]) * mix[i + 1];
  ASSERT_GT(left, 0);
  const double db = 10 * std::log10(left / right);
  EXPECT_GT(std::sqrt(left / double(mix.size() / 2)), 300) << "the dig is heard";
  EXPECT_NEAR(db, 0.0, 0.5) << "left against right, dB";
}

TEST_F(PlayerSoundsTest, WalkingWhereTheChunkUnderfootIsNotShownMakesNoStepAndPlayGoesOn) {
  floor.shown = false;
  move->direction = {0, 1};
  for (int i = 0; i < 40; ++i) ASSERT_NO_THROW(Frame()) << "frame " << i;
  EXPECT_EQ(Steps(), 0);
  floor.shown = true;
  for (int i = 0; i < 40; ++i) Frame();
  move->direction = {0, 0};
  EXPECT_GT(Steps(), 0) << "steps again once it shows";
}

}  // namespace
