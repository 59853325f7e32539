// Placeholder so the tree builds; the chunk data manager is built with storage.
#include "storage/chunk_data_manager.h"

ChunkDataManager::ChunkDataManager(ChunkData::Context context) : context_(context) {}
ChunkDataManager::~ChunkDataManager() = default;
void ChunkDataManager::Update() {}
bool ChunkDataManager::Load(engine::Int2) { return false; }
void ChunkDataManager::UnloadChunk(engine::Int2) {}
uint8_t ChunkDataManager::GetBlock(engine::Int2, int, int, int) { return 255; }
void ChunkDataManager::Modify(engine::Int2, int, int, int, uint8_t) {}
int ChunkDataManager::SaveAllDirty() { return 0; }
