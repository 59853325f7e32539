#include "engine/gfx/outline_box_mesh.h"

#include <vector>

namespace engine {
namespace {

// Lifts the bars off the box faces, so depth tests never let a face win.
constexpr float kLift = 0.004f;

void AddBar(Vec3 lo, Vec3 hi, Rgba32 color, std::vector<Vec3>& v, std::vector<int32_t>& t,
            std::vector<Rgba32>& c, std::vector<Vec3>& n) {
  // Six faces of the bar's box; the outline is drawn from both sides.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& nrm : normals) {
    int axis = nrm.x != 0 ? 0 : nrm.y != 0 ? 1 : 2;
    int u = (axis + 1) % 3, w = (axis + 2) % 3;
    float at = (nrm[axis] > 0 ? hi : lo)[axis];
    int32_t base = int32_t(v.size());
    for (int k = 0; k < 4; ++k) {
      Vec3 p;
      p[axis] = at;
      p[u] = (k == 1 || k == 2) ? hi[u] : lo[u];
      p[w] = (k >= 2) ? hi[w] : lo[w];
      v.push_back(p);
      c.push_back(color);
      n.push_back(nrm);
    }
    t.insert(t.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
}

}  // namespace

std::shared_ptr<Mesh> OutlineBoxMesh(float size, float thickness, Rgba32 color) {
  std::vector<Vec3> v, n;
  std::vector<int32_t> t;
  std::vector<Rgba32> c;
  float lo = -kLift, hi = size + kLift, h = thickness / 2;
  for (int axis = 0; axis < 3; ++axis) {
    int u = (axis + 1) % 3, w = (axis + 2) % 3;
    for (int k = 0; k < 4; ++k) {
      // An edge along `axis` at one of the four corners of the other two axes.
      float cu = (k & 1) ? hi : lo, cw = (k & 2) ? hi : lo;
      Vec3 a, b;
      a[axis] = lo - h;
      b[axis] = hi + h;
      a[u] = cu - h;
      b[u] = cu + h;
      a[w] = cw - h;
      b[w] = cw + h;
      AddBar(a, b, color, v, t, c, n);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Outline";
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  mesh->SetNormals(n);
  mesh->SetColors(c);
  return mesh;
}

}  // namespace engine
