#pragma once
// What graphics write their quads into (see graphic.h): it appends to the
// frame's UiBatch and opens a new draw command only when the texture or the
// clip rectangle changes. Fully transparent quads and quads outside the clip
// are dropped. Frame thread only, during GuiSystem::BuildBatch.
#include <memory>

#include "engine/gfx/ui_batch.h"
#include "engine/gui/rect.h"
#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace engine {

class Texture;
class UiAtlas;

class UiMeshBuilder {
 public:
  UiMeshBuilder(UiBatch& batch, UiAtlas& atlas) : batch_(batch), atlas_(atlas) {}

  UiAtlas& atlas() { return atlas_; }
  // x, y, width, height in screen pixels; width < 0: no clip.
  void SetClip(Vec4 clip) { clip_ = clip; }

  // A rectangle with texture coordinates u0, v0 (at the rectangle's bottom),
  // u1, v1 (at its top); null texture: the UI atlas (pass its uv).
  void AddQuad(const Rect& r, Vec4 uv, Rgba32 color, const std::shared_ptr<Texture>& texture);
  // A plain coloured rectangle.
  void AddColor(const Rect& r, Rgba32 color);

  static Rgba32 ToRgba(Vec4 c);

 private:
  UiBatch& batch_;
  UiAtlas& atlas_;
  Vec4 clip_{0, 0, -1, -1};
};

}  // namespace engine
