#pragma once
// Helpers for tests that draw for real (SDL's offscreen driver, Mesa's GL
// offscreen): a drawing app on a hand clock, one frame read back, and pixels
// counted from the top as a picture is read.
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/texture.h"
#include "engine/time/time.h"

namespace testing_support {

// Chooses the offscreen video driver and OpenAL's null device, unless the
// environment already names others.
void UseOffscreenDevices();

// Makes `app` with `options` and `scenes` on a fresh manual clock (`clock`
// points at it), on the offscreen devices, and starts it. Fails the calling
// test fatally when the app does not start or has no GL: call it inside
// ASSERT_NO_FATAL_FAILURE when the caller goes on afterwards. `beforeStart`
// sees the made app before it starts (to define materials, say).
void StartDrawingApp(std::unique_ptr<engine::App>& app, engine::ManualClock*& clock, const engine::AppOptions& options,
                     std::vector<engine::SceneEntry> scenes,
                     const std::function<void(engine::App&)>& beforeStart = {});

// Advances `clock` by `seconds`, runs one frame of `app` with a capture asked
// for, and returns the frame read back (null when the read failed).
std::shared_ptr<engine::Texture> CaptureFrame(engine::App& app, engine::ManualClock& clock,
                                              double seconds = 1.0 / 60);

// The pixel at (x, y) counted from the top left of the picture.
inline engine::Rgba32 PixelFromTop(const engine::Texture& t, int x, int yFromTop) {
  return t.GetPixel(x, t.height() - 1 - yFromTop);
}

}  // namespace testing_support
