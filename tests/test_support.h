#pragma once
// Helpers shared by tests: a temporary data folder, and a headless app on a
// manual clock whose frames the test runs one by one.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace testing_support {

// A fresh folder under the test temp dir, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A headless app (no window, no GL) with its data in a fresh temporary folder.
class TestApp {
 public:
  explicit TestApp(std::vector<engine::SceneEntry> scenes, engine::AppOptions options = {});
  // Advances the clock by `seconds` and runs one frame; `input` (if given) runs
  // in the frame's input phase, so keys pressed there count as went-down.
  void Frame(float seconds = 1.0f / 60, const std::function<void(engine::Input&)>& input = {});
  void Frames(int n, float seconds = 1.0f / 60);

  engine::Runtime& runtime() { return app->runtime(); }
  engine::Scene& scene() { return *app->runtime().scenes().activeScene(); }

  TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;

 private:
  std::function<void(engine::Input&)> pendingInput_;
};

}  // namespace testing_support
