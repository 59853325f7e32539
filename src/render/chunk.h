#pragma once
// The shown form of one chunk position: a pooled object whose one mesh holds
// every block face of the chunk that borders a see-through block, lit by the
// light field of the 3 x 3 chunks around it, and which also serves as its
// collision mesh.
//
// Made by the chunk manager as copies of the chunk template (which carries a
// mesh filter, a mesh renderer and a mesh collider, which gets the chunk's
// blocks as its grid on every build); Build and Unload run on
// the frame thread only and take no locks.
#include <memory>

#include "engine/gfx/mesh.h"
#include "engine/math/int2.h"
#include "engine/scene/component.h"
#include "render/chunk_mesh_builder.h"
#include "storage/chunk_data_manager.h"

namespace engine {
class MeshCollider;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class Chunk : public engine::Behaviour<Chunk> {
 public:
  Chunk();
  // A copy gets a mesh of its own: nothing of the template's geometry is shared.
  Chunk(const Chunk& o);

  // The object's components (looked up on the object when not set).
  engine::MeshFilter* meshFilter = nullptr;
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::MeshCollider* meshCollider = nullptr;
  engine::Int2 position;
  std::shared_ptr<engine::Mesh> mesh;
  // The block texture map; handed over by the chunk manager (copies keep it).
  const TextureMapper* textureMapper = nullptr;

  void Initialize(engine::Int2 chunkPosition) { position = chunkPosition; }

  // Rebuilds the whole mesh from the chunk data at `position` and its eight
  // neighbours, which must all be in `chunkDataManager.data` and complete, and
  // activates the object. Returns false, logging why, when one is missing or
  // holds a block type without a texture map: the chunk then shows nothing
  // until it is built again. Needs textureMapper.
  bool Build(ChunkDataManager& chunkDataManager);
  // Clears the mesh and the collider's grid and deactivates the object.
  void Unload();

  void Awake() override;

  // The builder's buffers, empty between builds; for tests and tools.
  const ChunkMeshBuilder& builder() const { return builder_; }
  ChunkMeshBuilder::LightMode lightMode = ChunkMeshBuilder::LightMode::Fast;

 private:
  // Binds `mesh` to the object's filter and collider.
  void BindComponents();

  ChunkMeshBuilder builder_;
};
