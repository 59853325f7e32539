// Any bytes as the contents of a world's folder, opened the way the game opens
// a world: the info file and the change files (or folders in their places)
// come from the input. Opening never crashes or hangs, the record it returns
// has the folder's name, every change it loads is one a chunk can hold, and a
// chunk saved afterwards reads back as saved.
//
// Input: a sequence of entries, each
//   1 byte  kind: bit 0-1 what (0 file, 1 folder, 2 empty file, 3 file), bit 7
//           the name: set, Info.json; clear, a change file
//   1 byte  chunk x (signed), 1 byte chunk z (signed), for a change file
//   2 bytes length (little-endian, at most what is left), then the bytes
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/save_data_manager.h"
#include "storage/save_file_format.h"

namespace {
namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& Root() {
  static const std::string dir = [] {
    std::string root = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string d = root + "/world-open-fuzz-" + std::to_string(::getpid());
    engine::Log::SetStderr(false);
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(Root(), ec);
  const std::string world = Root() + "/Worlds/W";
  fs::create_directories(world);
  std::set<std::pair<int, int>> chunks;
  for (size_t i = 0; i + 5 <= size;) {
    uint8_t kind = data[i];
    int x = int8_t(data[i + 1]), z = int8_t(data[i + 2]);
    size_t length = std::min<size_t>(size_t(data[i + 3]) | size_t(data[i + 4]) << 8, size - i - 5);
    const char* bytes = reinterpret_cast<const char*>(data + i + 5);
    i += 5 + length;
    std::string path = world + "/" + ((kind & 0x80) ? "Info.json" : SaveDataManager::GetFileName({x, z}));
    if (!(kind & 0x80)) chunks.insert({x, z});
    fs::remove_all(path, ec);
    if ((kind & 3) == 1) {
      fs::create_directories(path + "/inside", ec);
    } else {
      std::ofstream(path, std::ios::binary).write(bytes, std::streamsize((kind & 3) == 2 ? 0 : length));
    }
  }

  engine::Files::SetPersistentDataPath(Root());
  SaveDataManager saves;
  WorldInfo info = saves.Initialize({"W", 7});
  Check(info.name == "W");
  for (auto [x, z] : chunks) {
    ChunkSaveData d = saves.Load({x, z});
    Check(d.position == engine::Int2(x, z));
    for (const auto& c : d.changes) Check(c.x <= 15 && c.z <= 15);
  }
  // Saving a chunk replaces whatever was there; it reads back as saved.
  ChunkSaveData mine;
  mine.position = chunks.empty() ? engine::Int2{0, 0} : engine::Int2{chunks.begin()->first, chunks.begin()->second};
  mine.changes = saves.Load(mine.position).changes;
  mine.changes.push_back({1, 2, 3, 4});
  Check(saves.Save(mine));
  Check(saves.Flush());
  Check(saves.Load(mine.position).changes == mine.changes);
  Check(saves.Close().empty());
  // The world opens again as it was left.
  SaveDataManager again;
  Check(again.Initialize({"W", 9}) == info || info.seed == 0);
  Check(again.Load(mine.position).changes == mine.changes);
  return 0;
}
