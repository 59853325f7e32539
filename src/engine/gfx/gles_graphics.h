#pragma once
// OpenGL ES 3.0 drawing into the app's window (or SDL's offscreen surface).
#include <memory>

#include "engine/gfx/graphics.h"

struct SDL_Window;

namespace engine {

class Runtime;

class GlesGraphics final : public Graphics {
 public:
  GlesGraphics(Runtime& runtime, SDL_Window* window);
  ~GlesGraphics() override;

  bool isNull() const override { return false; }
  void RenderFrame(Scene& scene) override;
  std::shared_ptr<Texture> ReadBackFrame() override;
  std::shared_ptr<Texture> RenderPanorama(Scene&, const Vec3&, int, int, int) override { return nullptr; }
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  Runtime& runtime_;
  SDL_Window* window_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
