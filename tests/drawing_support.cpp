/*
 * Starts a real drawing app on a clock the test moves by hand, then steps it a frame at a time and
 * returns the picture.
 */
#include "drawing_support.h"
#include "engine/gfx/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

void UseOffscreenDevices() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
}

void StartDrawingApp(std::unique_ptr<engine::App>& app, engine::ManualClock*& clock, const engine::AppOptions& options,
                     std::vector<engine::SceneEntry> scenes,
                     const std::function<void(engine::App&)>& beforeStart) {
  UseOffscreenDevices();
  auto c = std::make_unique<engine::ManualClock>();
  // Taken before the move below, which leaves c empty. The app owns the clock, so the caller's
  // pointer must not be used after the app is gone.
  clock = c.get();
  app = std::make_unique<engine::App>(options, std::move(scenes), std::move(c));
  if (beforeStart) beforeStart(*app);
  ASSERT_TRUE(app->Start());
  ASSERT_FALSE(app->runtime().graphics().isNull());
}

std::shared_ptr<engine::Texture> CaptureFrame(engine::App& app, engine::ManualClock& clock, double seconds) {
  clock.Advance(seconds);
  // The request must come before the frame it is meant to catch.
  app.runtime().graphics().RequestCapture();
  app.Frame();
  return app.runtime().graphics().ReadBackFrame();
}

}  // namespace testing_support
