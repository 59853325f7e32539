// The screenshot command as a newcomer types it: the picture shows the world
// around the --camera pose, however long startup takes; --frames-from-start
// still pictures the loading screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/files.h"
#include "engine/gfx/texture.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

// Runs the game offscreen; returns the picture, or null (with a failure) when it made none.
std::shared_ptr<engine::Texture> Screenshot(const TempDir& dir, const std::string& args) {
  std::string png = dir.path() + "/shot.png", log = dir.path() + "/out.txt";
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + GAME_BINARY +
                    "' --size 96x54 --render-distance 4 --seed 12345 --world shot --data-dir '" + dir.path() +
                    "' --screenshot '" + png + "' " + args + " > '" + log + "' 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << engine::Files::ReadAll(log).value_or("");
  auto picture = engine::Texture::LoadPng(png);
  EXPECT_NE(picture, nullptr) << engine::Files::ReadAll(log).value_or("");
  return picture;
}

bool Bluish(engine::Rgba32 c) { return c.b > c.g && c.b > c.r + 40; }

// Far from the spawn, looking down at the ground: only the world loaded
// around the camera can fill the picture's middle.
constexpr const char* kFarDown = "--camera 3000.5,90,-2000.5,30,89";

TEST(ScreenshotRun, FramesCountFromTheEndOfStartupAndTheWorldLoadsAroundTheCamera) {
  TempDir dir;
  auto picture = Screenshot(dir, std::string("--frames 2 ") + kFarDown);
  ASSERT_NE(picture, nullptr);
  engine::Rgba32 middle = picture->GetPixel(48, 27);
  EXPECT_FALSE(Bluish(middle)) << "sky in the middle: " << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
}

TEST(ScreenshotRun, FramesFromStartPicturesTheCoveredWorld) {
  TempDir dir;
  auto loading = Screenshot(dir, std::string("--frames 1 --frames-from-start ") + kFarDown);
  TempDir other;
  auto world = Screenshot(other, std::string("--frames 2 ") + kFarDown);
  ASSERT_TRUE(loading && world);
  int differing = 0;
  for (int y = 0; y < 54; ++y)
    for (int x = 0; x < 96; ++x) {
      engine::Rgba32 a = loading->GetPixel(x, y), b = world->GetPixel(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++differing;
    }
  EXPECT_GT(differing, 96 * 54 / 2);
}

}  // namespace
