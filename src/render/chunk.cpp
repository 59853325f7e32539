/*
 * Turns the block data around one chunk position into faces and passes them to whatever draws and
 * collides with them. Build checks its inputs, fills the scratch builder, then either merges the
 * quads into the region batches or fills the chunk's own mesh, and last gives the collider its
 * block grid. The batches know a chunk only by its position, so that must be set before Build and
 * stay unchanged until Unload. Scratch buffers may be shared between chunks, so one build must
 * finish before the next begins.
 */
#include "render/chunk.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "render/chunk_batches.h"
#include "render/chunk_vertex_layout.h"
#include "render/section_visibility.h"
#include "render/texture_mapper.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

namespace {

std::shared_ptr<engine::Mesh> NewChunkMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "ChunkMesh";
  mesh->dynamic = true;  // rebuilt after every block change nearby
  // Only the renderer reads the arrays (bodies collide with the block grid),
  // so the CPU copies go once they are on the GPU.
  mesh->releaseDrawDataAfterUpload = true;
  return mesh;
}

}  // namespace

size_t Chunk::Scratch::memoryBytes() const {
  return builder.memoryBytes() + merger.memoryBytes() + drawForm.memoryBytes();
}

Chunk::Chunk() : mesh(NewChunkMesh()) {}

// The component pointers, the private scratch and the counters are not in this list, so they start
// at their defaults; the null filter makes the first Build bind the copy's own components.
Chunk::Chunk(const Chunk& o)
    : engine::Behaviour<Chunk>(o), position(o.position), mesh(NewChunkMesh()), textureMapper(o.textureMapper),
      lightMode(o.lightMode), sharedScratch(o.sharedScratch), batches(o.batches), keepMeshData(o.keepMeshData) {}

void Chunk::Awake() { BindComponents(); }

// Shared scratch wins; otherwise the private set is made on first use, which may be a call to the
// const builder().
Chunk::Scratch& Chunk::scratch() const {
  if (sharedScratch) return *sharedScratch;
  if (!ownScratch_) ownScratch_ = std::make_unique<Scratch>();
  return *ownScratch_;
}

void Chunk::BindComponents() {
  // Copies carry the template's pointers; always take this object's own.
  meshFilter = gameObject().GetComponent<engine::MeshFilter>();
  meshRenderer = gameObject().GetComponent<engine::MeshRenderer>();
  meshCollider = gameObject().GetComponent<engine::MeshCollider>();
  if (meshFilter) meshFilter->mesh = mesh;
  if (meshCollider && meshCollider->sharedMesh() != mesh) meshCollider->setSharedMesh(mesh);
}

bool Chunk::Build(const ChunkNeighborhood& around) {
  const auto started = std::chrono::steady_clock::now();
  // Covers a Build before Awake and a mesh replaced since the last binding. Components may still
  // be null afterwards, hence the checks below.
  if (!meshFilter || meshFilter->mesh != mesh) BindComponents();
  // The second coordinate of a chunk position runs along world z: with 16-block chunks, (2, -1)
  // lands at x 32, z -16.
  transform().setPosition({float(chunk::kSizeX) * float(position.x), 0.0f, float(chunk::kSizeZ) * float(position.y)});
  mesh->Clear();
  quadCount_ = drawnQuadCount_ = 0;

  const TextureMapper* textures = textureMapper;
  if (!textures) {
    engine::LogWarning("Chunk {} was not built: there is no texture map", position);
    return false;
  }
  // Offsets run from -1 to 1 and the views from 0 to 2, so the chunk itself is views[1][1].
  for (engine::Int2 offset : chunk::kAround3x3) {
    if (around.views[offset.x + 1][offset.y + 1].blocks) continue;
    engine::LogWarning("Chunk {} was not built: chunk {} is not ready", position, position + offset);
    // The region holds its own copy of the quads, so clearing the mesh alone would leave the old
    // faces drawn.
    if (batches) batches->RemoveChunk(position);
    return false;
  }
  Scratch& s = scratch();
  ChunkMeshBuilder& builder = s.builder;
  try {
    builder.Build(around, *textures, lightMode);
  } catch (const std::exception& e) {
    // A build that threw may leave partial buffers, which the next chunk must not inherit.
    builder.Clear();
    if (batches) batches->RemoveChunk(position);
    engine::LogWarning("Chunk {} was not built: {}", position, e.what());
    return false;
  }
  // Four vertices make a quad: 24 vertices count as 6. This has to be read before the builder is
  // cleared.
  quadCount_ = int64_t(builder.vertices.size() / 4);
  const bool drawing = !runtime().graphics().isNull();
  if (keepMeshData || (drawing && !batches)) {
    mesh->SetVertices(builder.vertices);
    mesh->SetTriangles(builder.triangles, 0);
    mesh->SetUVs(0, builder.uvs);
    mesh->SetNormals(builder.normals);
    mesh->SetColors(builder.colors);
    // Kept for whoever asked, not dropped after upload.
    mesh->releaseDrawDataAfterUpload = !keepMeshData;
  }
  // With keepMeshData the mesh is filled even beside batches; leaving its renderer on would draw
  // the faces twice.
  if (meshRenderer) meshRenderer->setEnabled(!batches);
  if (drawing && batches) {
    s.drawForm.Clear();
    s.merger.Merge(builder, batches->tiles(), true, s.drawForm);
    drawnQuadCount_ = int64_t(s.drawForm.opaque.size() + s.drawForm.seeThrough.size());
    SectionVisibility::Connectivity(around.views[1][1].blocks, s.sight);
    // A form without quads makes SetChunk remove the chunk from its region.
    batches->SetChunk(position, s.drawForm, s.sight);
  } else if (drawing) {
    // One quad per face, in the packed layout.
    mesh->SetPackedDraw(ChunkVertexLayout::Pack(*mesh, textures->seeThroughTiles ? &*textures->seeThroughTiles : nullptr));
    drawnQuadCount_ = quadCount_;
  }
  gameObject().SetActive(true);
  builder.Clear();
  if (meshCollider) {
    meshCollider->setSharedMesh(mesh);
    // Bodies collide with the blocks themselves (leaves included), as drawn.
    meshCollider->SetVoxels({0, 0, 0}, chunk::kSizeX, chunk::kSizeY, chunk::kSizeZ, around.views[1][1].blocks, BlockTypes::AIR);
  }
  // Failed builds return earlier, so this keeps the time of the last successful one.
  lastBuildMicroseconds_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
  return true;
}

// The mesh object and bindings stay for reuse; the next successful Build activates the object
// again.
void Chunk::Unload() {
  mesh->Clear();
  quadCount_ = drawnQuadCount_ = 0;
  if (batches) batches->RemoveChunk(position);
  if (meshCollider) meshCollider->Clear();
  gameObject().SetActive(false);
}
