#include "engine/physics/mesh_collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/log/log.h"
#include "engine/scene/transform.h"

namespace engine {

MeshCollider::MeshCollider(const MeshCollider& o)
    : Collider(o), base_(o.base_), sizeX_(o.sizeX_), sizeY_(o.sizeY_), sizeZ_(o.sizeZ_), solid_(o.solid_),
      sharedMesh_(o.sharedMesh_) {}

void MeshCollider::SetVoxels(Int3 origin, int sizeX, int sizeY, int sizeZ, const uint8_t* solid) {
  SetVoxels(origin, sizeX, sizeY, sizeZ, solid, 0);
}

void MeshCollider::SetVoxels(Int3 origin, int sizeX, int sizeY, int sizeZ, const uint8_t* cells, uint8_t emptyValue) {
  ++assignments_;
  if (sizeX < 1 || sizeY < 1 || sizeZ < 1 || !cells) {
    if (sizeX != 0 || sizeY != 0 || sizeZ != 0 || cells)
      LogWarning("Voxel collider given a bad grid ({}, {}, {}); cleared", sizeX, sizeY, sizeZ);
    Clear();
    return;
  }
  Vec3 p = transform().position();
  base_ = Vec3(float(std::lround(p.x) + origin.x), float(std::lround(p.y) + origin.y), float(std::lround(p.z) + origin.z));
  sizeX_ = sizeX;
  sizeY_ = sizeY;
  sizeZ_ = sizeZ;
  const size_t n = size_t(sizeX) * size_t(sizeY) * size_t(sizeZ);
  solid_.assign((n + 63) / 64, 0);
  // Eight cells per step, without branches (a chunk build hands over 65536):
  // bytes that differ from emptyValue get their high bit set, and one multiply
  // gathers the eight high bits into a byte, cell k at bit k.
  const uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
  const uint64_t empty8 = uint64_t(emptyValue) * 0x0101010101010101ULL;
  const size_t whole = n / 64;
  for (size_t w = 0; w < whole; ++w) {
    uint64_t bits = 0;
    for (int part = 0; part < 8; ++part) {
      uint64_t v;
      std::memcpy(&v, cells + w * 64 + size_t(part) * 8, 8);  // little-endian: cell k in byte k
      uint64_t x = v ^ empty8;
      uint64_t nonzero = (((x & kLow7) + kLow7) | x) & kHigh;
      bits |= ((nonzero >> 7) * 0x0102040810204080ULL >> 56) << (part * 8);
    }
    solid_[w] = bits;
  }
  for (size_t i = whole * 64; i < n; ++i)
    if (cells[i] != emptyValue) solid_[i >> 6] |= uint64_t(1) << (i & 63);
}

void MeshCollider::Clear() {
  sizeX_ = sizeY_ = sizeZ_ = 0;
  solid_.clear();
}

bool MeshCollider::IsSolid(int x, int y, int z) const {
  if (x < 0 || y < 0 || z < 0 || x >= sizeX_ || y >= sizeY_ || z >= sizeZ_) return false;
  return Bit(Index(x, y, z));
}

Aabb MeshCollider::Bounds() const {
  if (solid_.empty()) return {Vec3(1), Vec3(0)};
  return {base_, base_ + Vec3(float(sizeX_), float(sizeY_), float(sizeZ_))};
}

void MeshCollider::CollectBoxes(const Aabb& region, std::vector<Aabb>& out) const {
  if (solid_.empty()) return;
  const Vec3 b = base_;
  int lo[3], hi[3];
  const int sz[3] = {sizeX_, sizeY_, sizeZ_};
  for (int a = 0; a < 3; ++a) {
    // Clamped while still floats: a region far off (or huge) converts to a
    // cell index only once it lies within the grid.
    float from = region.min[a] - b[a], to = region.max[a] - b[a];
    if (!(from <= to)) return;  // empty, or not a number
    lo[a] = int(std::floor(std::clamp(from, 0.0f, float(sz[a]))));
    hi[a] = int(std::ceil(std::clamp(to, 0.0f, float(sz[a])))) - 1;
    hi[a] = std::min(hi[a], sz[a] - 1);
    if (lo[a] > hi[a]) return;
  }
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z)
        if (Bit(Index(x, y, z))) {
          Vec3 mn = b + Vec3(float(x), float(y), float(z));
          out.push_back({mn, mn + Vec3(1)});
        }
}

// Walks the grid cell by cell along the ray (Amanatides and Woo), so the cost
// grows with the distance covered, not with the number of solid cells.
bool MeshCollider::Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const {
  if (solid_.empty()) return false;
  const Aabb bounds = Bounds();
  const Vec3 b = bounds.min;
  const int sz[3] = {sizeX_, sizeY_, sizeZ_};

  float t = 0;
  int entryAxis = -1;
  bool inside = origin.x > bounds.min.x && origin.x < bounds.max.x && origin.y > bounds.min.y &&
                origin.y < bounds.max.y && origin.z > bounds.min.z && origin.z < bounds.max.z;
  if (!inside) {
    RaycastHit entry;
    if (!RaycastBox(bounds, origin, dir, maxDistance, entry)) return false;
    t = entry.distance;
    for (int a = 0; a < 3; ++a)
      if (entry.normal[a] != 0) entryAxis = a;
  }

  Vec3 p = origin + dir * t - b;  // grid coordinates
  int cell[3], step[3];
  float tMax[3], tDelta[3];
  for (int a = 0; a < 3; ++a) {
    if (!std::isfinite(p[a])) return false;
    cell[a] = int(std::floor(std::clamp(p[a], 0.0f, float(sz[a] - 1))));
    if (a == entryAxis) cell[a] = dir[a] > 0 ? 0 : sz[a] - 1;
    if (dir[a] > 0) {
      step[a] = 1;
      tDelta[a] = 1.0f / dir[a];
      tMax[a] = t + (float(cell[a] + 1) - p[a]) / dir[a];
    } else if (dir[a] < 0) {
      step[a] = -1;
      tDelta[a] = -1.0f / dir[a];
      tMax[a] = t + (float(cell[a]) - p[a]) / dir[a];
    } else {
      step[a] = 0;
      tDelta[a] = tMax[a] = std::numeric_limits<float>::infinity();
    }
  }

  auto report = [&](float at, int axis) {
    hit.distance = at;
    hit.point = origin + dir * at;
    hit.normal = Vec3(0);
    hit.normal[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    // Exactly on the face, so the cells derived from the point round correctly.
    hit.point[axis] = b[axis] + float(dir[axis] > 0 ? cell[axis] : cell[axis] + 1);
    // And on the hit cell's side of any edge it lies on: a ray through an edge
    // would otherwise name the air cell beside the block it hit.
    for (int k = 0; k < 3; ++k) {
      if (k == axis) continue;
      const float lo = b[k] + float(cell[k]);
      hit.point[k] = std::clamp(hit.point[k], lo, std::nextafter(lo + 1, lo));
    }
    hit.collider = const_cast<MeshCollider*>(this);
    return true;
  };

  // A ray that starts inside solid cells meets no face until it is out of them.
  bool skippingSolid = inside;
  if (!inside && Bit(Index(cell[0], cell[1], cell[2]))) return report(t, entryAxis);
  for (;;) {
    bool solidHere = Bit(Index(cell[0], cell[1], cell[2]));
    if (!solidHere) skippingSolid = false;
    int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
    float tNext = tMax[a];
    if (tNext > maxDistance) return false;
    cell[a] += step[a];
    if (cell[a] < 0 || cell[a] >= sz[a]) return false;
    tMax[a] += tDelta[a];
    if (Bit(Index(cell[0], cell[1], cell[2])) && !skippingSolid) return report(tNext, a);
  }
}

}  // namespace engine
