#pragma once
// The one entry point through which the game reads and changes blocks by world
// coordinates. It holds the open world's info, fixes the seed (drawing one when
// the info carries 0), owns the terrain generator (the seeded noise), brings up
// the chunk manager, maps world cells to chunk positions and local cells, and
// refuses heights outside 0-255. Frame thread only.
#include <cstdint>
#include <memory>

#include "engine/math/int2.h"
#include "engine/math/int3.h"
#include "engine/scene/component.h"
#include "world/block_access.h"
#include "world/world_info.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine
class ChunkManager;
class TerrainGenerator;

class World : public engine::Behaviour<World>, public BlockAccess {
 public:
  static World* activeWorld;

  World();
  World(const World& o);
  ~World() override;

  WorldInfo info;
  engine::Camera* mainCamera = nullptr;   // set in the scene
  ChunkManager* chunkManager = nullptr;   // set in the scene
  engine::Text* debugText = nullptr;      // set in the scene (may be null)

  // Called once by the game manager with the world the save files returned.
  void Initialize(const WorldInfo& worldInfo);
  bool initialized() const { return initialized_; }

  // Block type at a world cell; 255 (air) before Initialize and outside 0-255.
  // Throws std::runtime_error("Chunk is not available") for a chunk not shown.
  uint8_t GetBlock(int32_t x, int32_t y, int32_t z) override;
  // A block change by world coordinates: Refused before Initialize and outside
  // 0-255 (with a warning), otherwise the chunk manager's answer for the
  // cell's chunk and local cell (ChunkManager::Modify).
  BlockChange Modify(int32_t x, int32_t y, int32_t z, uint8_t blockType) override;

  // The chunk position and local cell of a world cell (chunk::FloorDiv and
  // FloorMod: floor division by 16, so cell -1 is in chunk -1 at local 15).
  static engine::Int2 ChunkPositionOf(int32_t x, int32_t z);
  static engine::Int3 LocalCellOf(int32_t x, int32_t y, int32_t z);

  // Valid after Initialize; immutable, shared read-only with the terrain workers.
  const TerrainGenerator* generator() const { return generator_.get(); }
  // The debug line as last written (also shown through debugText).
  const std::string& debugLine() const { return debugLine_; }
  void AppendDebug(const std::string& s);

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  int32_t GenerateSeed();

  bool initialized_ = false;
  std::unique_ptr<TerrainGenerator> generator_;
  std::string debugLine_;
};
