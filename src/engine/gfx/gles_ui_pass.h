#pragma once
// Draws a frame's UI batch (engine/gfx/ui_batch.h) with OpenGL ES 3.0: the
// whole vertex stream is uploaded once, then one draw call per command, with
// the scissor box set where a command clips. The index buffer of quads is
// made once and grown when a frame needs more. Used by GlesGraphics on the
// frame thread with its context current.
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/shader_program.h"

namespace engine {

class Texture;
struct UiBatch;

class GlesUiPass {
 public:
  using TextureHandleFn = std::function<unsigned(const std::shared_ptr<Texture>&)>;

  GlesUiPass() = default;
  ~GlesUiPass();
  GlesUiPass(const GlesUiPass&) = delete;
  GlesUiPass& operator=(const GlesUiPass&) = delete;

  // Builds the shaders and buffers; false (logged by the shader) on failure.
  bool Load(const std::string& shaderDir);
  // Draws with blending on and depth testing off (the caller's state); returns
  // the draw calls made.
  int Draw(const UiBatch& batch, int width, int height, const TextureHandleFn& textureHandle);

 private:
  ShaderProgram program_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t vboBytes_ = 0;
  size_t indexQuads_ = 0;
  bool loaded_ = false;
};

}  // namespace engine
