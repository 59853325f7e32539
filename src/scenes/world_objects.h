#pragma once
// The objects every scene that shows a block world needs: the world facade,
// its chunk manager, and the hidden chunk object the chunk pool copies.
namespace engine {
class Camera;
class Scene;
class Text;
}  // namespace engine
class ChunkManager;
class World;

namespace scenes {

struct WorldObjects {
  World* world = nullptr;
  ChunkManager* chunkManager = nullptr;
};

// Defines the block materials and gives `camera` the game's sky.
// `colliders`: chunks get mesh colliders (the player walks on them; a world
// that is only looked at does without). `debugText` may be null.
WorldObjects AddWorldObjects(engine::Scene& scene, engine::Camera& camera, engine::Text* debugText, bool colliders);

}  // namespace scenes
