#pragma once
// The world's files: the "/Worlds" folder under the persistent data path, one
// folder per world holding "/Info.json" and a change file "R.{x}.{z}.bin" per
// changed chunk. Terrain is never stored; change lists are replayed over it.
#include <string>

#include "core/world_info.h"
#include "world/chunk_save_data.h"

class SaveDataManager : public ChangeStore {
 public:
  static SaveDataManager* instance;

  // Frame thread. Sets instance; makes sure "/Worlds" exists.
  SaveDataManager();
  ~SaveDataManager() override;

  // Frame thread, once: opens or creates the world's folder. Returns the world
  // record to play (the stored one for an existing world). Throws
  // std::invalid_argument for a world name that is not a plain name.
  WorldInfo Initialize(const WorldInfo& world);
  // Writes the world record to the info file again (a drawn seed is kept).
  bool WriteWorldInfo(const WorldInfo& world);

  ChunkSaveData Load(engine::Int2 position) override;
  bool Save(const ChunkSaveData& data) override;
  static std::string GetFileName(engine::Int2 position);

  const std::string& saveDirectory() const { return saveDirectory_; }
  const std::string& worldDirectory() const { return worldDirectory_; }
  const std::string& worldInfoFile() const { return worldInfoFile_; }

 private:
  std::string saveDirectory_;
  std::string worldDirectory_;
  std::string worldInfoFile_;
};
