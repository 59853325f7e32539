// Stand-in until the chunk manager is built: nothing is ever shown.
#include "render/chunk_manager.h"

#include <stdexcept>

#include "storage/chunk_data_manager.h"

// Answers every query as a world without chunks would: no positions, block access throws, and the
// data manager pointer stays null; a copy takes over chunkTemplate while isInStartup starts again
// at false.
ChunkManager::ChunkManager(const ChunkManager& o) : engine::Behaviour<ChunkManager>(o), chunkTemplate(o.chunkTemplate) {}
ChunkManager::ChunkManager() = default;
// Defaulted here rather than in the header because unique_ptr needs the complete ChunkDataManager
// type to delete it.
ChunkManager::~ChunkManager() = default;
void ChunkManager::Initialize() {}
void ChunkManager::UpdateChunks(const engine::Camera&) {}
bool ChunkManager::StartupFinished() { return false; }
std::vector<engine::Int2> ChunkManager::GetActiveChunkPositions() { return {}; }
uint8_t ChunkManager::GetBlock(engine::Int2, int, int, int) { throw std::runtime_error("Chunk is not available"); }
bool ChunkManager::Modify(engine::Int2, int, int, int, uint8_t) { throw std::runtime_error("Chunk is not available"); }
void ChunkManager::OnDestroy() {}
