#include "engine/gui/ui_mesh_builder.h"

#include "engine/gui/ui_atlas.h"

namespace engine {

Rgba32 UiMeshBuilder::ToRgba(Vec4 c) { return Rgba32::FromFloats(c.x, c.y, c.z, c.w); }

void UiMeshBuilder::AddQuad(const Rect& r, Vec4 uv, Rgba32 color, const std::shared_ptr<Texture>& texture) {
  if (color.a == 0 || !(r.width > 0) || !(r.height > 0)) return;
  if (clip_.z >= 0 && !r.Overlaps(Rect{clip_.x, clip_.y, clip_.z, clip_.w})) return;
  const std::shared_ptr<Texture>& tex = texture ? texture : atlas_.texture();
  if (batch_.commands.empty() || batch_.commands.back().texture != tex || batch_.commands.back().clip != clip_) {
    UiDrawCommand cmd;
    cmd.texture = tex;
    cmd.clip = clip_;
    cmd.firstQuad = uint32_t(batch_.quadCount());
    batch_.commands.push_back(std::move(cmd));
  }
  ++batch_.commands.back().quadCount;
  const float x0 = r.x, x1 = r.xMax(), y0 = r.y, y1 = r.yMax();
  // Screen y grows downward; v grows upward.
  batch_.vertices.push_back({{x0, y0}, {uv.x, uv.w}, color});
  batch_.vertices.push_back({{x1, y0}, {uv.z, uv.w}, color});
  batch_.vertices.push_back({{x1, y1}, {uv.z, uv.y}, color});
  batch_.vertices.push_back({{x0, y1}, {uv.x, uv.y}, color});
}

void UiMeshBuilder::AddColor(const Rect& r, Rgba32 color) { AddQuad(r, atlas_.whiteUv(), color, nullptr); }

}  // namespace engine
