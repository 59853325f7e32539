#include "test_support.h"

#include <atomic>
#include <cstdlib>

#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = ::testing::TempDir() + "game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestApp::TestApp(std::vector<engine::SceneEntry> scenes, engine::AppOptions options) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  options.headless = true;
  // A test that restarts the game on the same data passes its folder in.
  if (options.dataDir.empty()) options.dataDir = dir.path();
  auto c = std::make_unique<engine::ManualClock>();
  clock = c.get();
  app = std::make_unique<engine::App>(options, std::move(scenes), std::move(c));
  app->AddInputSource([this](engine::Runtime& rt) {
    if (pendingInput_) pendingInput_(rt.input());
  });
  if (!app->Start()) ADD_FAILURE() << "the app did not start";
}

void TestApp::Frame(float seconds, const std::function<void(engine::Input&)>& input) {
  clock->Advance(seconds);
  pendingInput_ = input;
  app->Frame();
  pendingInput_ = nullptr;
}

void TestApp::Frames(int n, float seconds) {
  for (int i = 0; i < n; ++i) Frame(seconds);
}

}  // namespace testing_support
