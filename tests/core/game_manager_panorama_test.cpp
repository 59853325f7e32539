// F4 in the game scene, drawn offscreen: a 4096 x 2048 panorama lands in the
// data folder under a millisecond time stamp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/app/app.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "scenes/scene_list.h"
#include "test_support.h"

namespace {

TEST(GameManagerPanorama, F4WritesAnEquirectangularPictureToTheDataFolder) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  // The folder is declared before the app, so it is destroyed after it and still exists while the
  // app shuts down.
  testing_support::TempDir dir;
  engine::AppOptions o;
  o.dataDir = dir.path();
  o.width = 320;
  o.height = 180;
  o.seed = 1234;
  o.renderDistance = 2;
  auto clock = std::make_unique<engine::ManualClock>();
  // The app takes ownership of the clock, so a plain pointer is kept for moving time by hand. It
  // is valid as long as the app lives.
  engine::ManualClock* c = clock.get();
  engine::App app(o, scenes::SceneList(), std::move(clock));
  ASSERT_TRUE(app.Start());
  ASSERT_FALSE(app.runtime().graphics().isNull());
  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  int frame = 0;
  // The lambda holds the loop's counter by reference, so it sees each new value: F4 goes down in
  // frame 5 and up in frame 6, leaving frame 7 to run with the key released.
  app.AddInputSource([&frame](engine::Runtime& rt) {
    if (frame == 5) rt.input().PressKey(engine::Key::F4);
    if (frame == 6) rt.input().ReleaseKey(engine::Key::F4);
  });
  for (frame = 0; frame < 8; ++frame) {
    c->Advance(1.0 / 60);
    app.Frame();
  }
  // Only names made wholly of digits before .png count, so other files in the data folder are
  // passed over. Exactly one match also shows that a single press gives a single picture.
  std::vector<std::string> pictures;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (std::regex_match(e.path().filename().string(), std::regex("[0-9]+\\.png"))) pictures.push_back(e.path());
  ASSERT_EQ(pictures.size(), 1u);
  auto pano = engine::Texture::LoadPng(pictures[0]);
  ASSERT_TRUE(pano);
  EXPECT_EQ(pano->width(), 4096);
  EXPECT_EQ(pano->height(), 2048);
  EXPECT_EQ(app.runtime().graphics().stats().glErrors, 0);
}

}  // namespace
