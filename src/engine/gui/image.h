#pragma once
// A picture on the UI: a sprite (texture, rectangle of it, borders), tinted
// by `color`. Simple images stretch the sprite over the rectangle; sliced
// images keep the sprite's borders at `borderScale` reference pixels per
// texel and stretch only the middle (panels and buttons of any size from one
// small rounded picture). An image without a texture is a plain coloured
// rectangle (a panel). Images stop pointers by default.
#include "engine/gui/graphic.h"
#include "engine/gui/sprite.h"
#include "engine/scene/component.h"

namespace engine {

class Image : public Behaviour<Image>, public Graphic {
 public:
  enum class Type { Simple, Sliced };

  Sprite sprite;
  Type type = Type::Simple;
  float borderScale = 1;
  // Simple images only: fit the sprite's shape inside the rectangle, centred.
  bool preserveAspect = false;

  std::shared_ptr<Texture> mainTexture() const override { return sprite.texture; }
  void Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) override;
};

}  // namespace engine
