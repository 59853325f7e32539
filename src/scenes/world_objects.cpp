/*
 * Assembles a block world in a scene: sky and materials, a chunk template, and the World and
 * ChunkManager components that share one object. The template is completed and hidden before World
 * is added and given its camera, manager and debug text. The returned pointers refer to components
 * on that shared object.
 */
#include "scenes/world_objects.h"

#include "core/world.h"
#include "engine/app/runtime.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/block_materials.h"
#include "render/chunk.h"
#include "render/chunk_vertex_layout.h"
#include "stream/chunk_manager.h"

namespace scenes {

WorldObjects AddWorldObjects(engine::Scene& scene, engine::Camera& camera, engine::Text* debugText, bool colliders) {
  // The world is drawn with the block materials under the game's sky.
  BlockMaterials::Define(scene.runtime().materials());
  // The background takes the sky's horizon colour.
  camera.backgroundColor = BlockMaterials::kSkyHorizon;
  camera.skyMaterial = BlockMaterials::kSky;

  auto& worldObject = scene.CreateObject("World");
  auto& chunkManager = worldObject.AddComponent<ChunkManager>();
  // The object the chunk pool copies; it stays hidden itself.
  auto& chunksObject = scene.CreateObject("Chunks");
  auto& chunkObject = scene.CreateObject("Chunk", &chunksObject);
  chunkObject.AddComponent<engine::MeshFilter>();
  chunkObject.AddComponent<engine::MeshRenderer>().material = ChunkVertexLayout::kOpaqueMaterial;
  // Decided once on the template, so the chunks copied from it agree: all have a collider or none
  // does.
  if (colliders) chunkObject.AddComponent<engine::MeshCollider>();
  chunkManager.chunkTemplate = &chunkObject.AddComponent<Chunk>();
  chunkObject.SetActive(false);
  auto& world = worldObject.AddComponent<World>();
  world.mainCamera = &camera;
  world.chunkManager = &chunkManager;
  // Passed on unchecked, so a null stays null here.
  world.debugText = debugText;
  return {&world, &chunkManager};
}

}  // namespace scenes
