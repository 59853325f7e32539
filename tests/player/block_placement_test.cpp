#include <gtest/gtest.h>

#include "core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "player/blocks_ui.h"
#include "player/hotbar.h"
#include "player_fixture.h"
#include "stream/chunk_manager.h"
#include "world/block_types.h"

namespace player_test {
namespace {

using engine::Int3;
using engine::Vec3;

class BlockPlacementTest : public PlayerFixture {
 protected:
  void SetUp() override {
    Frames(2);
    // Aim from above at (3.4, 11.0, -1.6) on the top of a block at (3, 10, -2).
    SetCell(3, 10, -2, 1);
    CommitCells();
  }
  // Puts the camera where the placement step will read it, then runs the step.
  void Aim(Vec3 from, Vec3 angles) {
    camera->transform().setPosition(from);
    camera->transform().setRotation(engine::Euler(angles));
    player->BlockPlacement();
  }
};

TEST_F(BlockPlacementTest, TopFaceHitGivesCellsAndHighlight) {
  // Cells straight from the point and normal.
  EXPECT_EQ(Player::RemovalCell({3.4f, 11.0f, -1.6f}, {0, 1, 0}), Int3(3, 10, -2));
  EXPECT_EQ(Player::PlacementCell({3.4f, 11.0f, -1.6f}, {0, 1, 0}), Int3(3, 11, -2));
  // And through the real ray from the camera.
  Aim({3.4f, 13.0f, -1.6f}, {90, 0, 0});
  ASSERT_TRUE(highlight->activeSelf());
  Vec3 c = highlight->transform().position();
  EXPECT_EQ(c, Vec3(3.5f, 10.5f, -1.5f));
}

TEST_F(BlockPlacementTest, NothingInReachHidesHighlightAndDropsRequests) {
  Aim({3.4f, 13.0f, -1.6f}, {90, 0, 0});
  ASSERT_TRUE(highlight->activeSelf());
  player->RemoveCubes();
  player->PlaceCubes();
  Aim({0, 30, 0}, {-60, 0, 0});  // the sky
  EXPECT_FALSE(highlight->activeSelf());
  EXPECT_FALSE(player->remove);
  EXPECT_FALSE(player->place);
}

TEST_F(BlockPlacementTest, RayIgnoresThePlayersOwnBody) {
  // Straight down from the eye (inside the body's box) and from above the body
  // (where only the mask keeps the ray off its top): the floor is hit, not the body.
  Vec3 p = player->transform().position();
  for (float above : {0.5f, 2.0f}) {
    SCOPED_TRACE(above);
    Aim(p + Vec3(0, above, 0), {90, 0, 0});
    ASSERT_TRUE(highlight->activeSelf());
    EXPECT_EQ(highlight->transform().position().y, 9.5f);
  }
}

class PlacementWorldTest : public BlockPlacementTest {
 protected:
  void SetUp() override {
    BlockPlacementTest::SetUp();
    BlockTypes::Initialize();
    auto& o = app.scene().CreateObject("World");
    manager = &o.AddComponent<ChunkManager>();
    world = &o.AddComponent<World>();
    world->Initialize({"test", 1});
    // Wired after Initialize: a manager that shows no chunk answers every cell
    // with "Chunk is not available".
    world->chunkManager = manager;
    player->setup.world = world;
    auto& h = app.scene().CreateObject("Hotbar");
    hotbar = &h.AddComponent<Hotbar>();
    hotbar->elements = {BlockTypes::GLOWSTONE, -1, 0, 0, 0, 0, 0, 0, 0};
  }
  World* world = nullptr;
  ChunkManager* manager = nullptr;
  Hotbar* hotbar = nullptr;
};

TEST_F(PlacementWorldTest, ChangeInAChunkWithoutObjectIsDroppedAndFrameGoesOn) {
  engine::LogCapture log;
  player->RemoveCubes();
  player->PlaceCubes();
  Aim({3.4f, 13.0f, -1.6f}, {90, 0, 0});
  EXPECT_EQ(log.CountContaining("Chunk is not available"), 1);
  EXPECT_EQ(log.CountContaining("Playing sound of type"), 0);
  EXPECT_FALSE(player->remove);
  EXPECT_FALSE(player->place);
  EXPECT_TRUE(highlight->activeSelf());  // the marker still follows the target
}

TEST_F(PlacementWorldTest, PlacementAboveBuildLimitIsRefused) {
  // A block at the top of the world, hit from above: the cell in front is y = 256.
  world->chunkManager = nullptr;  // never reached: the height is refused first
  for (int y = 10; y < 64; ++y) SetCell(3, y, -2, 0);
  CommitCells();
  auto& top = app.scene().CreateObject("Top");
  top.transform().localPosition = {3, 255, -2};
  auto& grid = top.AddComponent<engine::MeshCollider>();
  uint8_t one = 1;
  grid.SetVoxels({0, 0, 0}, 1, 1, 1, &one);
  engine::LogCapture log;
  player->PlaceCubes();
  Aim({3.4f, 258.0f, -1.6f}, {90, 0, 0});
  EXPECT_EQ(log.Count("This is outside build limit"), 1);
  EXPECT_EQ(log.CountContaining("Playing sound of type"), 0);
  EXPECT_FALSE(player->place);
}

TEST(HotbarTest, WheelWrapsBothWays) {
  testing_support::TestApp app{{{"hotbar", [](engine::Scene& s) { s.CreateObject("Hotbar").AddComponent<Hotbar>(); }}}};
  Hotbar* hotbar = Hotbar::init;
  ASSERT_NE(hotbar, nullptr);
  struct Case {
    int from;
    float scroll;
    int to;
  } cases[] = {{0, 1, 8}, {8, -1, 0}, {4, 1, 3}, {4, -2.5f, 5}, {3, 0, 3}};
  for (Case c : cases) {
    SCOPED_TRACE(c.from);
    hotbar->currentHighlighted = c.from;
    uint64_t rebuilds = hotbar->rebuilds();
    app.Frame(1.0f / 60, [&](engine::Input& in) { in.Scroll(c.scroll); });
    hotbar->UpdateHotbar();
    EXPECT_EQ(hotbar->currentHighlighted, c.to);
    EXPECT_EQ(hotbar->rebuilds(), rebuilds + (c.scroll != 0 ? 1 : 0));
  }
}

TEST(HotbarTest, EmptySlotPlacesAirAndButtonsSelect) {
  testing_support::TestApp app{{{"hotbar", [](engine::Scene& s) {
    auto& o = s.CreateObject("Hotbar");
    o.AddComponent<Hotbar>();
    o.AddComponent<BlocksUi>().i = 6;
  }}}};
  Hotbar* hotbar = Hotbar::init;
  hotbar->elements = {-1, 3, 11, 0, 0, 0, 300, 0, 0};
  EXPECT_EQ(hotbar->GetCurrentHighlighted(), 255);  // empty slot: air
  hotbar->HotBarButtons(2);
  EXPECT_EQ(hotbar->GetCurrentHighlighted(), 11);
  app.scene().FindComponent<BlocksUi>()->HotBarUiButton();
  EXPECT_EQ(hotbar->currentHighlighted, 6);
  engine::LogCapture log;
  hotbar->HotBarButtons(9);
  hotbar->HotBarButtons(-1);
  EXPECT_EQ(hotbar->currentHighlighted, 6);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace player_test
