#include "render/chunk.h"

#include <exception>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "render/chunk_vertex_layout.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

namespace {

std::shared_ptr<engine::Mesh> NewChunkMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "ChunkMesh";
  mesh->dynamic = true;  // rebuilt after every block change nearby
  // Only the renderer reads uv, normals and colours (bodies collide with the
  // block grid), so the CPU copies go once they are on the GPU.
  mesh->releaseDrawDataAfterUpload = true;
  return mesh;
}

}  // namespace

Chunk::Chunk() : mesh(NewChunkMesh()) {}

Chunk::Chunk(const Chunk& o) : engine::Behaviour<Chunk>(o), position(o.position), mesh(NewChunkMesh()), textureMapper(o.textureMapper), lightMode(o.lightMode) {}

void Chunk::Awake() { BindComponents(); }

void Chunk::BindComponents() {
  // Copies carry the template's pointers; always take this object's own.
  meshFilter = gameObject().GetComponent<engine::MeshFilter>();
  meshRenderer = gameObject().GetComponent<engine::MeshRenderer>();
  meshCollider = gameObject().GetComponent<engine::MeshCollider>();
  if (meshFilter) meshFilter->mesh = mesh;
  if (meshCollider && meshCollider->sharedMesh() != mesh) meshCollider->setSharedMesh(mesh);
}

bool Chunk::Build(ChunkDataManager& chunkDataManager) {
  if (!meshFilter || meshFilter->mesh != mesh) BindComponents();
  transform().setPosition({float(chunk::kSizeX) * float(position.x), 0.0f, float(chunk::kSizeZ) * float(position.y)});
  mesh->Clear();

  const TextureMapper* textures = textureMapper;
  if (!textures) {
    engine::LogWarning("Chunk {} was not built: there is no texture map", position);
    return false;
  }
  ChunkNeighborhood around;
  for (engine::Int2 offset : chunk::kAround3x3) {
    engine::Int2 p = position + offset;
    auto it = chunkDataManager.data.find(p);
    ChunkData* data = it == chunkDataManager.data.end() ? nullptr : it->second.get();
    if (!data || !data->chunkReady() || !data->GetBlocks()) {
      engine::LogWarning("Chunk {} was not built: chunk {} is not ready", position, p);
      return false;
    }
    around.views[offset.x + 1][offset.y + 1] = ChunkNeighborhood::ViewOf(*data);
  }
  try {
    builder_.Build(around, *textures, lightMode);
  } catch (const std::exception& e) {
    builder_.Clear();
    engine::LogWarning("Chunk {} was not built: {}", position, e.what());
    return false;
  }
  mesh->SetVertices(builder_.vertices);
  mesh->SetTriangles(builder_.triangles, 0);
  mesh->SetUVs(0, builder_.uvs);
  mesh->SetNormals(builder_.normals);
  mesh->SetColors(builder_.colors);
  // Without a GPU (headless runs) nothing would ever upload and free the packed copy.
  if (!runtime().graphics().isNull())
    mesh->SetPackedDraw(ChunkVertexLayout::Pack(*mesh, textures->seeThroughTiles ? &*textures->seeThroughTiles : nullptr));
  gameObject().SetActive(true);
  builder_.Clear();
  if (meshCollider) {
    meshCollider->setSharedMesh(mesh);
    // Bodies collide with the blocks themselves (leaves included), as drawn.
    meshCollider->SetVoxels({0, 0, 0}, chunk::kSizeX, chunk::kSizeY, chunk::kSizeZ, around.views[1][1].blocks, BlockTypes::AIR);
  }
  return true;
}

void Chunk::Unload() {
  mesh->Clear();
  if (meshCollider) meshCollider->Clear();
  gameObject().SetActive(false);
}
