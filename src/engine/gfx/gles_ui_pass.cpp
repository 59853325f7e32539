/*
 * Streams a UI batch into one vertex buffer and replays its commands as indexed quads through a
 * single vertex array. Load has to succeed before Draw does anything; until then Draw returns 0.
 * The vertex and index buffers persist between frames and only grow: vertices are rewritten on
 * each drawing call, while indices are rebuilt only when a batch has more quads than before. Draw
 * leaves its program in use, and ends with the scissor test off and no vertex array bound.
 */
#include "engine/gfx/gles_ui_pass.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

#include "engine/gfx/ui_batch.h"

namespace engine {

GlesUiPass::~GlesUiPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlesUiPass::Load(const std::string& shaderDir) {
  if (!program_.Load(shaderDir, "ui.vert", "ui.frag")) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  // The index buffer binding is part of the vertex array's state, so it is made while vao_ is
  // bound and stays with it once vao_ is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  loaded_ = true;
  return true;
}

int GlesUiPass::Draw(const UiBatch& batch, int width, int height, const TextureHandleFn& textureHandle) {
  if (!loaded_ || batch.commands.empty() || width <= 0 || height <= 0) return 0;
  const size_t quads = batch.quadCount();
  glBindVertexArray(vao_);
  // Capacity starts at 1024 quads and doubles until it fits: 3000 quads give 4096. Quad q uses
  // vertices 4q to 4q+3, so quad 1 becomes 4,5,6 and 6,7,4.
  if (quads > indexQuads_) {
    // Grown in steps, so a UI that changes a little does not rebuild it often.
    size_t n = indexQuads_ ? indexQuads_ : 1024;
    while (n < quads) n *= 2;
    std::vector<uint32_t> indices(n * 6);
    for (size_t q = 0; q < n; ++q) {
      uint32_t v = uint32_t(q * 4);
      const uint32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
      for (int k = 0; k < 6; ++k) indices[q * 6 + size_t(k)] = quad[k];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    indexQuads_ = n;
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = batch.vertices.size() * sizeof(UiVertex);
  // Twice the need is reserved, so 3000 bytes reserve 6000 and a later 5000 fit without a new
  // allocation.
  if (bytes > vboBytes_) {
    vboBytes_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch.vertices.data());
  glUseProgram(program_.id());
  glUniform2f(program_.Uniform("uScreenSize"), float(width), float(height));
  glUniform1i(program_.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  int calls = 0;
  bool scissor = false;
  for (const UiDrawCommand& cmd : batch.commands) {
    if (cmd.quadCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, textureHandle(cmd.texture));
    // A negative clip width means no clipping, while a width of 0 still clips and hides
    // everything. With a height of 720, a clip at y 100 that is 50 high starts at row 570.
    if (cmd.clip.z >= 0) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // GL counts scissor rows from the bottom.
      glScissor(GLint(cmd.clip.x), GLint(float(height) - cmd.clip.y - cmd.clip.w), GLsizei(cmd.clip.z), GLsizei(cmd.clip.w));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    // The offset is in bytes: firstQuad 10 starts at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, GLsizei(cmd.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(cmd.firstQuad) * 6 * sizeof(uint32_t)));
    ++calls;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
