#pragma once
// What graphics write their quads into (see graphic.h). Quads are collected
// in tree order as runs of one texture and clip rectangle; Finish() then
// orders the runs so that runs of the same texture come together wherever
// nothing of another texture lies between them on screen (what overlaps keeps
// its order), and writes the frame's batch: one vertex stream, one draw
// command per change of texture or clip. A hotbar of slot frames, block tiles
// and a highlight is three draw calls, not twenty-seven. Fully transparent
// quads and quads outside the clip are dropped.
//
// Frame thread only, during GuiSystem::BuildBatch. Keeps its buffers, so a
// steady UI allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/ui_batch.h"
#include "engine/gui/rect.h"
#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace engine {

class Texture;
class UiAtlas;

class UiMeshBuilder {
 public:
  explicit UiMeshBuilder(UiAtlas& atlas) : atlas_(&atlas) {}

  UiAtlas& atlas() { return *atlas_; }

  // Starts a frame.
  void Begin();
  // x, y, width, height in screen pixels; width < 0: no clip.
  void SetClip(Vec4 clip) { clip_ = clip; }
  // Marks the start of the next graphic: its quads never merge into the
  // previous graphic's run (runs are what gets reordered).
  void BeginGraphic() { newRun_ = true; }

  // A rectangle with texture coordinates u0, v0 (at the rectangle's bottom),
  // u1, v1 (at its top); null texture: the UI atlas (pass its uv).
  void AddQuad(const Rect& r, Vec4 uv, Rgba32 color, const std::shared_ptr<Texture>& texture);
  // A plain coloured rectangle.
  void AddColor(const Rect& r, Rgba32 color);

  // Orders the runs and writes the batch (cleared first).
  void Finish(UiBatch& out);

  static Rgba32 ToRgba(Vec4 c);

 private:
  struct Run {
    std::shared_ptr<Texture> texture;
    Vec4 clip;
    uint32_t firstQuad, quadCount;
    Rect bounds;
    int key;    // runs of one texture and clip share a key, numbered by first appearance
    int depth;  // layer: above every earlier overlapping run, one more for another key
  };

  UiAtlas* atlas_;
  Vec4 clip_{0, 0, -1, -1};
  bool newRun_ = true;
  std::vector<UiVertex> vertices_;
  std::vector<Run> runs_;
  std::vector<uint32_t> order_;
};

}  // namespace engine
