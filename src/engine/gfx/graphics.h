#pragma once
// The drawing backend the app uses: OpenGL ES 3.0 with a window or offscreen,
// or the null backend for --headless runs. Frame thread only.
#include <memory>
#include <string>

#include "engine/math/vec.h"

namespace engine {

class Scene;
class Texture;

class Graphics {
 public:
  virtual ~Graphics() = default;
  virtual bool isNull() const = 0;
  // Draws every active camera of the scene, then the UI, and presents.
  virtual void RenderFrame(Scene& scene) = 0;
  // The last presented frame, or nullptr when there is none (null backend).
  virtual std::shared_ptr<Texture> ReadBackFrame() = 0;
  // Renders the six cube faces (faceSize pixels each) from `position` and
  // converts them into an equirectangular picture of outWidth x outHeight.
  // nullptr when this backend cannot draw.
  virtual std::shared_ptr<Texture> RenderPanorama(Scene& scene, const Vec3& position,
                                                  int faceSize, int outWidth, int outHeight) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

class NullGraphics final : public Graphics {
 public:
  bool isNull() const override { return true; }
  void RenderFrame(Scene&) override {}
  std::shared_ptr<Texture> ReadBackFrame() override { return nullptr; }
  std::shared_ptr<Texture> RenderPanorama(Scene&, const Vec3&, int, int, int) override { return nullptr; }
  int width() const override { return 0; }
  int height() const override { return 0; }
};

}  // namespace engine
