#include "scenes/world_objects.h"

#include "core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/scene.h"
#include "render/chunk.h"
#include "render/chunk_manager.h"

namespace scenes {

WorldObjects AddWorldObjects(engine::Scene& scene, engine::Camera& camera, engine::Text* debugText, bool colliders) {
  auto& worldObject = scene.CreateObject("World");
  auto& chunkManager = worldObject.AddComponent<ChunkManager>();
  // The object the chunk pool copies; it stays hidden itself.
  auto& chunksObject = scene.CreateObject("Chunks");
  auto& chunkObject = scene.CreateObject("Chunk", &chunksObject);
  chunkObject.AddComponent<engine::MeshFilter>();
  chunkObject.AddComponent<engine::MeshRenderer>().material = "block";
  if (colliders) chunkObject.AddComponent<engine::MeshCollider>();
  chunkManager.chunkTemplate = &chunkObject.AddComponent<Chunk>();
  chunkObject.SetActive(false);
  auto& world = worldObject.AddComponent<World>();
  world.mainCamera = &camera;
  world.chunkManager = &chunkManager;
  world.debugText = debugText;
  return {&world, &chunkManager};
}

}  // namespace scenes
