// Placeholder so the tree builds; the save files are built with storage.
#include "storage/save_data_manager.h"

#include "engine/files/files.h"

SaveDataManager* SaveDataManager::instance = nullptr;

SaveDataManager::SaveDataManager() {
  instance = this;
  saveDirectory_ = engine::Files::PersistentDataPath() + "/Worlds";
  engine::Files::CreateDirectories(saveDirectory_);
}

SaveDataManager::~SaveDataManager() {
  if (instance == this) instance = nullptr;
}

WorldInfo SaveDataManager::Initialize(const WorldInfo& world) {
  worldDirectory_ = saveDirectory_ + "/" + world.name;
  worldInfoFile_ = worldDirectory_ + "/Info.json";
  return world;
}

bool SaveDataManager::WriteWorldInfo(const WorldInfo&) { return true; }

ChunkSaveData SaveDataManager::Load(engine::Int2 position) {
  ChunkSaveData d;
  d.position = position;
  return d;
}

bool SaveDataManager::Save(const ChunkSaveData&) { return true; }

std::string SaveDataManager::GetFileName(engine::Int2 p) { return "R." + std::to_string(p.x) + "." + std::to_string(p.y) + ".bin"; }
