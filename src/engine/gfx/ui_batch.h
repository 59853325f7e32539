#pragma once
// The UI of one frame as the drawing backend takes it: one stream of quads
// (four vertices each, in window pixels with the origin at the top left) and
// the draw calls over it. The GUI system fills it once per frame (see
// engine/gui/gui_system.h); the backend draws it after the cameras, with depth
// testing off and alpha blending on. A new command starts only where the
// texture or the clip rectangle changes. Frame thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace engine {

class Texture;

struct UiVertex {
  Vec2 position;  // window pixels, x from the left, y from the top
  Vec2 uv;        // texture coordinates, v = 0 at the texture's bottom row
  Rgba32 color;   // multiplies the texel (straight alpha)
};

struct UiDrawCommand {
  std::shared_ptr<Texture> texture;  // never null: untextured quads use a white texel
  Vec4 clip{0, 0, -1, -1};           // x, y (top left), width, height in pixels; width < 0: no clip
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

struct UiBatch {
  std::vector<UiVertex> vertices;  // 4 per quad: top left, top right, bottom right, bottom left
  std::vector<UiDrawCommand> commands;

  // Keeps the capacity, so a laid-out UI allocates nothing per frame.
  void Clear() {
    vertices.clear();
    commands.clear();
  }
  size_t quadCount() const { return vertices.size() / 4; }
};

}  // namespace engine
