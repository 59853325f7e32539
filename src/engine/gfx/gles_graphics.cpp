#include "engine/gfx/gles_graphics.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "engine/app/runtime.h"
#include "engine/gfx/texture.h"

namespace engine {

GlesGraphics::GlesGraphics(Runtime& runtime, SDL_Window* window) : runtime_(runtime), window_(window) {}

GlesGraphics::~GlesGraphics() = default;

void GlesGraphics::RenderFrame(Scene&) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  glViewport(0, 0, width_, height_);
  Vec4 sky = runtime_.shaderGlobals().GetColor("_SkyColorHorizon", {0.3632075f, 0.6424405f, 1.0f, 1.0f});
  glClearColor(sky.x, sky.y, sky.z, sky.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window_);
}

std::shared_ptr<Texture> GlesGraphics::ReadBackFrame() {
  if (width_ <= 0 || height_ <= 0) return nullptr;
  auto tex = std::make_shared<Texture>(width_, height_);
  std::vector<Rgba32> px(size_t(width_) * height_);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  tex->SetPixels(px);
  return tex;
}

}  // namespace engine
