#pragma once
// A collider made from the geometry of the object's mesh.
#include <memory>

#include "engine/gfx/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshCollider : public Behaviour<MeshCollider> {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider& o) : Behaviour<MeshCollider>(o) {}
  // Assigning (again) makes the collider follow the mesh's current geometry.
  void setSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ++assignments_;
  }
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  uint64_t assignments() const { return assignments_; }

 private:
  std::shared_ptr<Mesh> sharedMesh_;
  uint64_t assignments_ = 0;
};

}  // namespace engine
