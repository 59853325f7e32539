/*
 * Collects rectangles as vertices and turns them into a short list of draw commands. AddQuad
 * writes four vertices per quad and either extends the last run or opens a new one. Finish gives
 * each run a key and a depth, sorts run indices by them and copies the vertices out in that order.
 * Begin has to open each frame, because Finish leaves the collected runs and vertices in place.
 */
#include "engine/gui/ui_mesh_builder.h"

#include <algorithm>

#include "engine/gui/ui_atlas.h"

namespace engine {

Rgba32 UiMeshBuilder::ToRgba(Vec4 c) { return Rgba32::FromFloats(c.x, c.y, c.z, c.w); }

void UiMeshBuilder::Begin() {
  vertices_.clear();
  runs_.clear();
  clip_ = {0, 0, -1, -1};
  newRun_ = true;
}

void UiMeshBuilder::AddQuad(const Rect& r, Vec4 uv, Rgba32 color, const std::shared_ptr<Texture>& texture) {
  // Written as !(size > 0) so that a NaN size is dropped along with zero and negative ones.
  if (color.a == 0 || !(r.width > 0) || !(r.height > 0)) return;
  if (clip_.z >= 0 && !r.Overlaps(Rect{clip_.x, clip_.y, clip_.z, clip_.w})) return;
  const std::shared_ptr<Texture>& tex = texture ? texture : atlas_->texture();
  if (newRun_ || runs_.empty() || runs_.back().texture != tex || runs_.back().clip != clip_) {
    // firstQuad counts quads, not vertices: with 12 vertices stored, the run starts at quad 3. The
    // key of -1 means "not assigned yet", which Finish tests for.
    runs_.push_back(Run{tex, clip_, uint32_t(vertices_.size() / 4), 0, r, -1, 0});
    newRun_ = false;
  }
  Run& run = runs_.back();
  ++run.quadCount;
  float x0 = std::min(run.bounds.x, r.x), y0 = std::min(run.bounds.y, r.y);
  float x1 = std::max(run.bounds.xMax(), r.xMax()), y1 = std::max(run.bounds.yMax(), r.yMax());
  run.bounds = {x0, y0, x1 - x0, y1 - y0};
  const float qx0 = r.x, qx1 = r.xMax(), qy0 = r.y, qy1 = r.yMax();
  // Screen y grows downward; v grows upward.
  vertices_.push_back({{qx0, qy0}, {uv.x, uv.w}, color});
  vertices_.push_back({{qx1, qy0}, {uv.z, uv.w}, color});
  vertices_.push_back({{qx1, qy1}, {uv.z, uv.y}, color});
  vertices_.push_back({{qx0, qy1}, {uv.x, uv.y}, color});
}

void UiMeshBuilder::AddColor(const Rect& r, Rgba32 color) { AddQuad(r, atlas_->whiteUv(), color, nullptr); }

void UiMeshBuilder::Finish(UiBatch& out) {
  out.Clear();
  const size_t n = runs_.size();
  // Keys by first appearance (few distinct textures: a linear look-back).
  for (size_t i = 0; i < n; ++i) {
    Run& r = runs_[i];
    for (size_t j = 0; j < i && r.key < 0; ++j)
      if (runs_[j].texture == r.texture && runs_[j].clip == r.clip) r.key = runs_[j].key;
    if (r.key < 0) r.key = int(i);
    // Depth: on top of everything earlier that it overlaps.
    int depth = 0;
    for (size_t j = 0; j < i; ++j) {
      const Run& o = runs_[j];
      // Skips the overlap test when it cannot raise the result: once depth is 2, an earlier run at
      // depth 1 offers 2 at most.
      if (o.depth + 1 <= depth || !o.bounds.Overlaps(r.bounds)) continue;
      // An icon over a slot frame of another texture gets depth 1, while a second frame elsewhere
      // stays at 0 and sorts next to the first. Overlapping runs of one key may share a depth,
      // since the index tie-break keeps their order.
      depth = std::max(depth, o.depth + (o.key == r.key ? 0 : 1));
    }
    r.depth = depth;
  }
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = uint32_t(i);
  // Ties broken by position, so std::sort keeps tree order (and, unlike
  // std::stable_sort, needs no buffer).
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    const Run& ra = runs_[a];
    const Run& rb = runs_[b];
    if (ra.depth != rb.depth) return ra.depth < rb.depth;
    if (ra.key != rb.key) return ra.key < rb.key;
    return a < b;
  });
  for (uint32_t index : order_) {
    const Run& r = runs_[index];
    if (out.commands.empty() || out.commands.back().texture != r.texture || out.commands.back().clip != r.clip) {
      UiDrawCommand cmd;
      cmd.texture = r.texture;
      cmd.clip = r.clip;
      cmd.firstQuad = uint32_t(out.quadCount());
      out.commands.push_back(std::move(cmd));
    }
    out.commands.back().quadCount += r.quadCount;
    out.vertices.insert(out.vertices.end(), vertices_.begin() + ptrdiff_t(r.firstQuad) * 4,
                        vertices_.begin() + ptrdiff_t(r.firstQuad + r.quadCount) * 4);
  }
}

}  // namespace engine
