#include "player/block_highlight.h"

#include <vector>

#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/math/rgba32.h"
#include "engine/scene/game_object.h"

using engine::Vec3;

std::shared_ptr<engine::Mesh> BlockHighlight::BuildOutlineMesh(float size, float thickness) {
  std::vector<Vec3> vertices;
  std::vector<int32_t> triangles;
  vertices.reserve(96);
  triangles.reserve(432);
  const float h = size * 0.5f, t = thickness * 0.5f;
  auto addBox = [&](Vec3 mn, Vec3 mx) {
    int32_t base = int32_t(vertices.size());
    for (int i = 0; i < 8; ++i)
      vertices.push_back({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z});
    // Six faces, two triangles each, wound outward.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces)
      for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + k);
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int corner = 0; corner < 4; ++corner) {
      Vec3 mn, mx;
      const int a = (axis + 1) % 3, b = (axis + 2) % 3;
      mn[axis] = -h - t;
      mx[axis] = h + t;
      float ca = (corner & 1) ? h : -h, cb = (corner & 2) ? h : -h;
      mn[a] = ca - t;
      mx[a] = ca + t;
      mn[b] = cb - t;
      mx[b] = cb + t;
      addBox(mn, mx);
    }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  // Near-black, the way block outlines read against both sky and stone.
  mesh->SetColors(std::vector<engine::Rgba32>(vertices.size(), engine::Rgba32{20, 20, 20, 255}));
  return mesh;
}

void BlockHighlight::Attach(engine::GameObject& object) {
  auto& filter = object.AddComponent<engine::MeshFilter>();
  filter.mesh = BuildOutlineMesh(kSize, kThickness);
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.material = "outline";
  object.AddComponent<BlockHighlight>();
}
