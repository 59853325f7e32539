// The game interface as drawn, offscreen: the hotbar shows each block's tile
// in its tint, the selection frame moves with the selection, the loading map
// fills with white, and the pause menu dims the controls under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/game_manager.h"
#include "engine/app/app.h"
#include "engine/files/assets.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/hotbar.h"
#include "player/player.h"
#include "render/texture_mapper.h"
#include "scenes/scene_list.h"
#include "drawing_support.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/game_settings.h"

namespace {

using engine::Rgba32;

constexpr int kWidth = 640, kHeight = 360;

// The largest difference in any one colour channel, alpha left out: (10, 20, 30) against (12, 15,
// 30) gives 5.
int Diff(Rgba32 a, Rgba32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
// Perceived brightness from 0 to 255; the weights add up to 1, so pure white stays at 255.
float Luma(Rgba32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class GameUiPixelsTest : public ::testing::Test {
 protected:
  // Small, so startup is quick; the loading map test wants more chunks to watch.
  virtual int RenderDistance() const { return 2; }
  // Leaves the scene loaded but still in startup. A test of the playing screen calls FinishStartup
  // first, while the loading map test watches startup from here.
  void SetUp() override {
    engine::AppOptions o;
    o.dataDir = dir.path();
    o.width = kWidth;
    o.height = kHeight;
    o.seed = 777;
    o.world = "pixels";
    o.renderDistance = RenderDistance();
    ASSERT_NO_FATAL_FAILURE(testing_support::StartDrawingApp(app, clock, o, scenes::SceneList()));
    app->runtime().scenes().LoadScene(scenes::kGameIndex);
    Frame();
  }
  // Ends the app while its data folder still exists.
  void TearDown() override { app.reset(); }

  // The clock moves before the frame runs, so the frame sees the step.
  void Frame(float seconds = 1.0f / 60) {
    clock->Advance(seconds);
    app->Frame();
  }
  bool InStartup() { return !GameManager::instance || GameManager::instance->isInStartup; }
  // Startup runs on frames of zero seconds, so no game time passes in it. The ordinary frame at
  // the end is the first that takes time.
  void FinishStartup() {
    for (int i = 0; i < 5000 && InStartup(); ++i) Frame(0);
    ASSERT_FALSE(InStartup());
    Frame();
  }
  std::shared_ptr<engine::Texture> Capture() { return testing_support::CaptureFrame(*app, *clock, 1.0f / 60); }
  engine::Rect RectOf(const char* name) {
    engine::GameObject* o = app->runtime().scenes().activeScene()->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o->GetComponent<engine::RectTransform>()->screenRect();
  }
  Rgba32 At(const engine::Texture& t, float x, float yFromTop) {
    return testing_support::PixelFromTop(t, int(x), int(yFromTop));
  }

  testing_support::TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;
};

TEST_F(GameUiPixelsTest, HotbarSlotsShowTheirTilesTintedAndTheSelectionFrameMoves) {
  FinishStartup();
  auto frame = Capture();
  ASSERT_TRUE(frame);
  auto atlas = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));
  ASSERT_TRUE(atlas);
  TextureMapper map;
  Hotbar& hotbar = *Hotbar::init;
  for (int slot : {0, 2, 4, 7}) {
    const TextureMap& m = map.Get(uint8_t(hotbar.elements[size_t(slot)]));
    const engine::Vec4 uv = Hotbar::FrontTileRect(m);
    const int tx = int(uv.x * 128), ty = int(uv.y * 128);
    const engine::Rect r = RectOf(("Hotbar Slot " + std::to_string(slot + 1)).c_str());
    int matched = 0, opaque = 0;
    for (float y = r.y + 2; y < r.yMax() - 2; y += 3)
      for (float x = r.x + 2; x < r.xMax() - 2; x += 3) {
        int best = 255;
        for (int v = 0; v < 16; ++v)
          for (int u = 0; u < 16; ++u) {
            Rgba32 texel = atlas->GetPixel(tx + u, ty + v);
            if (texel.a < 128) continue;
            Rgba32 tinted{uint8_t(texel.r * m.defaultColor.r / 255), uint8_t(texel.g * m.defaultColor.g / 255),
                          uint8_t(texel.b * m.defaultColor.b / 255), 255};
            best = std::min(best, Diff(At(*frame, x, y), tinted));
          }
        ++opaque;
        matched += best <= 6;
      }
    // Leaves have see-through holes that show the slot behind.
    EXPECT_GT(matched, opaque * (hotbar.elements[size_t(slot)] == BlockTypes::LEAVES_OAK ? 5 : 9) / 10) << "slot " << slot;
  }
  // The selection frame: bright around the first slot, and after a change around the fifth.
  auto ring = [&](const engine::Texture& t, int slot) {
    const engine::Rect s = RectOf(("Hotbar Slot " + std::to_string(slot + 1)).c_str());
    // Between the tile and the frame's top edge: 2.5 of the tile's 16 texels above it.
    return Luma(At(t, s.center().x, s.y - s.height * 2.5f / 16));
  };
  EXPECT_GT(ring(*frame, 0), 200);
  EXPECT_LT(ring(*frame, 4), 200);
  hotbar.HotBarButtons(4);
  auto moved = Capture();
  EXPECT_LT(ring(*moved, 0), 200);
  EXPECT_GT(ring(*moved, 4), 200);
}

class LoadingMapPixelsTest : public GameUiPixelsTest {
 protected:
  // A startup square larger than the load queue, so the map fills over
  // several frames: the test's clock stands still within a frame, so a frame
  // builds every queued chunk whose data is ready.
  int RenderDistance() const override { return int(std::sqrt(double(GameSettings().maximumLoadQueueSize))) + 1; }
};

TEST_F(LoadingMapPixelsTest, TheLoadingMapFillsWithWhite) {
  // Counts near-white points on a grid of every fourth pixel. Two counts compare fairly because
  // the grid is the same in each shot.
  auto whites = [&](const engine::Texture& t) {
    const engine::Rect r = RectOf("Loading Map");
    int n = 0;
    for (float y = r.y + 1; y < r.yMax() - 1; y += 4)
      for (float x = r.x + 1; x < r.xMax() - 1; x += 4) n += Luma(At(t, x, y)) > 240;
    return n;
  };
  auto first = Capture();
  ASSERT_TRUE(first);
  int before = whites(*first), last = before;
  EXPECT_EQ(before, 0) << "nothing is shown yet";
  for (int i = 0; i < 400 && InStartup(); ++i) {
    auto shot = Capture();
    // Taking the shot runs the app on, which may end startup. Such a shot may no longer show the
    // map, so it is dropped before it is counted.
    if (!InStartup()) break;
    int now = whites(*shot);
    EXPECT_GE(now, last) << "pixels only turn white";
    last = now;
  }
  EXPECT_GT(last, 0) << "the map filled as chunks were shown";
}

TEST_F(GameUiPixelsTest, ThePauseMenuCoversAndDimsTheControls) {
  FinishStartup();
  Player::init->euler.x = -60;  // the sky behind the controls, whatever the ground there
  app->runtime().input().TouchDown(9, {320, 60});  // a finger shows the on-screen controls
  Frame();
  app->runtime().input().TouchUp(9);
  Frame();
  const engine::Rect jump = RectOf("Jump Button");
  auto playing = Capture();
  app->runtime().scenes().activeScene()->Find("Pause Menu")->SetActive(true);
  auto paused = Capture();
  ASSERT_TRUE(playing && paused);
  const float lit = Luma(At(*playing, jump.center().x, jump.center().y));
  const float dim = Luma(At(*paused, jump.center().x, jump.center().y));
  EXPECT_GT(lit, 120) << "the jump arrow is light";
  EXPECT_LT(dim, lit * 0.6f) << "the menu's veil lies over it";
  const engine::Rect panel = RectOf("Pause Panel");
  EXPECT_LT(Luma(At(*paused, panel.x + 20, panel.center().y + 60)), 60) << "the panel is dark";
}

}  // namespace
