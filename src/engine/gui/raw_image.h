#pragma once
// A whole texture (or the uvRect part of it) stretched over the rectangle,
// tinted by `color`: pictures made at run time, like the loading map.
// Stops pointers by default.
#include <memory>

#include "engine/gui/graphic.h"
#include "engine/scene/component.h"

namespace engine {

class RawImage : public Behaviour<RawImage>, public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // null: plain colour
  Vec4 uvRect{0, 0, 1, 1};           // u, v, width, height; v = 0 at the bottom

  std::shared_ptr<Texture> mainTexture() const override { return texture; }
  void Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) override;
};

}  // namespace engine
