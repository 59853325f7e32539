/*
 * Turns an image into quads for the mesh builder along one of three paths: a plain coloured
 * rectangle, one textured quad, or a grid of nine. All share one packed tint, and the textured
 * paths first change the sprite's rectangle from origin and size to two corners.
 */
#include "engine/gui/image.h"

#include <algorithm>

#include "engine/gfx/texture.h"
#include "engine/gui/ui_atlas.h"
#include "engine/gui/ui_mesh_builder.h"

namespace engine {

void Image::Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) {
  const Rgba32 c = UiMeshBuilder::ToRgba(finalColor());
  if (!sprite.texture) {
    out.AddColor(rect, c);
    return;
  }
  const Texture& tex = *sprite.texture;
  const Vec4 s = sprite.uvRect;
  const Vec4 uv{s.x, s.y, s.x + s.z, s.y + s.w};
  const Vec4 b = sprite.border;  // texels: left, bottom, right, top
  if (type == Type::Simple || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
    Rect r = rect;
    if (preserveAspect && s.z > 0 && s.w > 0) {
      // The shape in texels: a 64 by 32 sprite gives 2, so a 100 by 100 rectangle keeps its width,
      // becomes 50 high and moves down 25.
      float aspect = (s.z * float(tex.width())) / (s.w * float(tex.height()));
      if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
    out.AddQuad(r, uv, c, sprite.texture);
    return;
  }
  // Nine pieces: borders keep borderScale reference pixels per texel, shrunk
  // together when the rectangle is smaller than both borders.
  const float tw = float(tex.width()), th = float(tex.height());
  float l = b.x * borderScale * unit.x, r = b.z * borderScale * unit.x;
  float bo = b.y * borderScale * unit.y, t = b.w * borderScale * unit.y;
  if (l + r > rect.width && l + r > 0) {
    // Borders of 16 and 16 pixels in a width of 24 give k = 0.75: each becomes 12 and the middle
    // column is empty.
    float k = rect.width / (l + r);
    l *= k;
    r *= k;
  }
  if (bo + t > rect.height && bo + t > 0) {
    float k = rect.height / (bo + t);
    bo *= k;
    t *= k;
  }
  const float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
  // v grows upward while screen y grows downward, so ys[j + 1] is the top edge of a piece.
  const float ys[4] = {rect.yMax(), rect.yMax() - bo, rect.y + t, rect.y};  // bottom to top
  const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
  const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect piece{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
      out.AddQuad(piece, {us[i], vs[j], us[i + 1], vs[j + 1]}, c, sprite.texture);
    }
}

}  // namespace engine
