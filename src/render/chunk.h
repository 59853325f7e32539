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
#include "render/chunk_neighborhood.h"
#include "render/chunk_quad_merger.h"
#include "render/section_visibility.h"

namespace engine {
class MeshCollider;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class ChunkBatches;

class Chunk : public engine::Behaviour<Chunk> {
 public:
  // What a build works in and hands on; one set serves every chunk of a chunk
  // manager (builds run one at a time on the frame thread).
  struct Scratch {
    ChunkMeshBuilder builder;
    ChunkQuadMerger merger;
    ChunkDrawForm drawForm;
    SectionVisibility::ChunkSight sight;
    size_t memoryBytes() const;
  };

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

  // Rebuilds the whole mesh from `around`, the chunk data at `position` and its
  // eight neighbours as the chunk manager gathered them (a view without blocks
  // stands for a chunk that is not ready), and activates the object. Where the
  // mesh goes:
  // - with `batches` set, its merged drawing form goes to the chunk's region
  //   and the chunk's own renderer stays off;
  // - without, when drawing, the mesh itself is drawn (one quad per face);
  // - in a headless run nothing is kept for drawing at all.
  // `keepMeshData` keeps the mesh's arrays in every case (tests, tools).
  // Returns false, logging why, when one is not ready or holds a block type
  // without a texture map: the chunk then shows nothing until it is built
  // again. Needs textureMapper; the views need only last the call.
  bool Build(const ChunkNeighborhood& around);
  // Clears the mesh and the collider's grid and deactivates the object.
  void Unload();

  void Awake() override;

  // The builder's buffers, empty between builds; for tests and tools.
  const ChunkMeshBuilder& builder() const { return scratch().builder; }
  ChunkMeshBuilder::LightMode lightMode = ChunkMeshBuilder::LightMode::Fast;
  // Set by the chunk manager on every pooled chunk; a chunk without one makes
  // its own at its first build.
  Scratch* sharedScratch = nullptr;
  ChunkBatches* batches = nullptr;
  bool keepMeshData = false;
  // Quads of the last build's mesh (as the mesh builder made them) and of its
  // drawing form; 0 after Unload.
  int64_t quadCount() const { return quadCount_; }
  int64_t drawnQuadCount() const { return drawnQuadCount_; }
  // Microseconds the last Build took (light, faces, hand-over).
  double lastBuildMicroseconds() const { return lastBuildMicroseconds_; }

 private:
  // Binds `mesh` to the object's filter and collider.
  void BindComponents();
  Scratch& scratch() const;

  mutable std::unique_ptr<Scratch> ownScratch_;
  int64_t quadCount_ = 0;
  int64_t drawnQuadCount_ = 0;
  double lastBuildMicroseconds_ = 0;
};
