/*
 * Draws one quad, turning uvRect's origin and size into two corners, or a plain coloured rectangle
 * without a texture.
 */
#include "engine/gui/raw_image.h"

#include "engine/gui/ui_mesh_builder.h"

namespace engine {

void RawImage::Populate(UiMeshBuilder& out, const Rect& rect, Vec2) {
  const Rgba32 c = UiMeshBuilder::ToRgba(finalColor());
  if (!texture) {
    out.AddColor(rect, c);
    return;
  }
  out.AddQuad(rect, {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w}, c, texture);
}

}  // namespace engine
