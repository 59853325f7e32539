#pragma once
// The collider of chunk geometry: a grid of unit cells, each solid or empty,
// that follows the chunk's blocks the way its mesh does.
//
// The owner (the chunk, on each build) hands over the grid with SetVoxels; the
// collider keeps its own copy, so the caller's array may change afterwards.
// Cell (x, y, z) of the grid covers the world box from
//   round(object position) + origin + (x, y, z)   to that + (1, 1, 1),
// with the object's position as it is when SetVoxels is called (a chunk moves
// its object, then hands over its blocks): moving the object later does not
// move the grid until the next SetVoxels. That keeps every query from
// recomputing a thousand chunk positions.
// `solid` has sizeX * sizeY * sizeZ bytes indexed [x][y][z] with z varying
// fastest (the chunk block layout); any non-zero byte is solid. A chunk passes
// blocks[i] != air (leaves included), so bodies stand on leaves as on stone.
// Frame thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/math/int3.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider& o);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshCollider>(*this); }

  // Replaces the grid. A size below 1 on any axis, or a null `solid`, clears it
  // (the collider then holds nothing) and logs a warning when not all zero.
  void SetVoxels(Int3 origin, int sizeX, int sizeY, int sizeZ, const uint8_t* solid);
  // The same from an array of cell values: solid where the value is not
  // `emptyValue` (a chunk passes its blocks and the air type).
  void SetVoxels(Int3 origin, int sizeX, int sizeY, int sizeZ, const uint8_t* cells, uint8_t emptyValue);
  void Clear();
  // Solid at a cell of the grid (grid coordinates); false outside it.
  bool IsSolid(int x, int y, int z) const;

  Int3 size() const { return {sizeX_, sizeY_, sizeZ_}; }
  // Counts SetVoxels calls, so owners and tests can see the collider followed a rebuild.
  uint64_t assignments() const { return assignments_; }

  // Kept so a drawing-side owner may attach the mesh it built; collisions use
  // the grid only.
  void setSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }

  Aabb Bounds() const override;
  void CollectBoxes(const Aabb& region, std::vector<Aabb>& out) const override;
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const override;

 private:
  int Index(int x, int y, int z) const { return (x * sizeY_ + y) * sizeZ_ + z; }
  bool Bit(int i) const { return (solid_[size_t(i) >> 6] >> (i & 63)) & 1; }
  Vec3 base_{0, 0, 0};  // world position of grid cell (0, 0, 0)'s minimum corner
  int sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
  // One bit per cell (8 KB for a chunk, not 64 KB: a world keeps a thousand).
  std::vector<uint64_t> solid_;
  uint64_t assignments_ = 0;
  std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace engine
