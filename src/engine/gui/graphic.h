#pragma once
// Something a UI object draws: images, raw images and text derive from it.
//
// The GUI system asks each graphic of an active object, in tree order (a
// parent before its children, siblings in order), for its quads over the
// object's laid-out rectangle; what comes later is drawn on top and hit
// first. A graphic is also a pointer target: images stop pointers by
// default, text ignores them (see pointer_handler.h).
#include <memory>

#include "engine/gui/pointer_handler.h"
#include "engine/gui/rect.h"
#include "engine/math/vec.h"

namespace engine {

class Texture;
class UiMeshBuilder;

class Graphic : public PointerTarget {
 public:
  // The graphic's own colour (r, g, b, a in 0-1), multiplied into its texels.
  Vec4 color{1, 1, 1, 1};
  // Multiplied in as well by a control that shows its state through this
  // graphic (a button's pressed look); leave it to the controls.
  Vec4 stateTint{1, 1, 1, 1};

  Vec4 finalColor() const { return color * stateTint; }

  // The texture its quads use (null: the UI atlas).
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // Appends the quads of this graphic over `rect` (screen pixels); `unit` is
  // screen pixels per reference pixel.
  virtual void Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) = 0;
};

}  // namespace engine
