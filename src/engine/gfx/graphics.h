#pragma once
// The drawing backend the app uses: OpenGL ES 3.0 with a window or offscreen,
// or the null backend for --headless runs. Frame thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math/vec.h"

namespace engine {

struct DrawList;
class Texture;

// What the last RenderFrame drew, for the debug line and --bench-frame.
struct RenderStats {
  int64_t trianglesSubmitted = 0;  // triangles handed to the GPU this frame
  int64_t trianglesShown = 0;      // triangles of every enabled mesh, before any culling
  int drawCalls = 0;
  int uiDrawCalls = 0;             // of the UI batch
  int meshesDrawn = 0;
  int meshesCulled = 0;            // outside the view frustum
  int64_t gpuBufferBytes = 0;      // vertex and index buffers and quad record textures held on the GPU
  int glErrors = 0;                // GL errors seen since the backend started
  int worldWidth = 0, worldHeight = 0;  // the picture the views drew into (below the window's at a render scale)
};

class Graphics {
 public:
  virtual ~Graphics() = default;
  virtual bool isNull() const = 0;
  // Draws every view of the list in depth order (sky, then meshes), then the
  // crosshair, the list's UI and the overlay, and presents.
  virtual void RenderFrame(const DrawList& list) = 0;
  // Asks the next RenderFrame to keep a copy of what it draws (before the
  // buffers are swapped, when their content is still defined).
  virtual void RequestCapture() {}
  // The frame kept by the last RenderFrame after RequestCapture, or nullptr
  // (none requested yet, or the null backend).
  virtual std::shared_ptr<Texture> ReadBackFrame() = 0;
  // Renders the six cube faces (faceSize pixels each) of the list's items from
  // `position`, with the near and far planes, background and sky of its first
  // view, and converts them into an equirectangular picture of outWidth x
  // outHeight (longitude across with +z in the middle, up at the top). nullptr
  // when this backend cannot draw or the sizes exceed what the GPU takes.
  virtual std::shared_ptr<Texture> RenderPanorama(const DrawList& list, const Vec3& position,
                                                  int faceSize, int outWidth, int outHeight) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual RenderStats stats() const { return {}; }

  // For drawOverlay only (the UI): fills a screen rectangle (pixels, x from
  // the left, y from the top, width, height) with `tint`, times the texels of
  // `texture` over `uvRect` (u, v, width, height in texture coordinates, v = 0
  // at the bottom) when a texture is given. Alpha blends over what is there.
  virtual void DrawScreenQuad(Vec4 rectPixels, const std::shared_ptr<Texture>& texture, Vec4 uvRect, Vec4 tint) {}

  // Set while an opaque full-screen picture (the loading screen) hides the
  // world: sky and meshes are then skipped, the overlay is still drawn.
  bool worldCovered = false;
  // Draws a small cross at the centre of the screen over the world.
  bool showCrosshair = false;
  // Turns off frustum and per-direction culling (tests compare both images).
  bool cullingEnabled = true;
  // The share of the window's width and height the views are drawn at
  // (kMinRenderScale to 1). Below 1 they go into a smaller picture that is
  // stretched over the window (linear filtering) before the crosshair, the UI
  // and the overlay, which stay at the window's own resolution; at 1 the
  // views draw straight into the window.
  float renderScale = 1;
  static constexpr float kMinRenderScale = 0.5f;
  // Called after the world, the crosshair and the UI of each frame with the drawable
  // size in pixels, with depth testing off and alpha blending on (the app
  // draws the ad SDK's views here).
  std::function<void(int width, int height)> drawOverlay;
};

class NullGraphics final : public Graphics {
 public:
  bool isNull() const override { return true; }
  void RenderFrame(const DrawList&) override {}
  std::shared_ptr<Texture> ReadBackFrame() override { return nullptr; }
  std::shared_ptr<Texture> RenderPanorama(const DrawList&, const Vec3&, int, int, int) override { return nullptr; }
  int width() const override { return 0; }
  int height() const override { return 0; }
};

}  // namespace engine
