#pragma once
// The bytes of the world's files, with no file system in sight: change files
// (4-byte records x, y, z, block type, in the order the changes were made) and
// the info file ({"name":...,"seed":...}, no whitespace). Pure functions, safe
// on any thread; the save data manager does the reading, writing and logging.
//
// Readers never trust their input: a damaged file yields every whole valid
// record (or nothing, for the info file) and says what it skipped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/world_info.h"
#include "world/chunk_save_data.h"

namespace SaveFileFormat {

inline constexpr size_t kRecordSize = 4;
// Most bytes a change file may hold: 4,194,304 records (16 MiB). A chunk has
// 16 x 256 x 16 = 65,536 cells and its file keeps the whole history, so this is
// 64 changes of every cell. The game takes at most one change per nine frames
// (a change waits for its nine rebuilds), under 7 a second at 60 frames per
// second: a player would have to build inside one chunk for a week without a
// pause to get there. A larger file is not one the game wrote; reading it whole
// (a link to /dev/zero) would only exhaust memory.
inline constexpr size_t kMaxChangeFileBytes = size_t(16) << 20;
inline constexpr size_t kMaxChangeRecords = kMaxChangeFileBytes / kRecordSize;
// Most bytes an info file may hold. The game writes under 100 (a name of at
// most 64 bytes and a seed); 64 KiB leaves room for members a later version
// may add and is still nothing to read.
inline constexpr size_t kMaxInfoFileBytes = size_t(64) << 10;
// Longest world name in bytes (UTF-8). The name is also a folder name, and
// every file system the game runs on takes this many.
inline constexpr size_t kMaxWorldNameBytes = 64;

// What ParseChangeFile found.
struct ChangeFileReport {
  size_t records = 0;        // whole valid records appended
  size_t badRecords = 0;     // whole records skipped (x or z above 15, unknown block type)
  size_t trailingBytes = 0;  // bytes after the last whole record (0-3)
  bool damaged() const { return badRecords != 0 || trailingBytes != 0; }
};

// The change in the kRecordSize bytes at `record`, or nothing when it is not
// valid: x or z above 15, or (when `isBlockType` is given) a block type it
// refuses. Inline: readers call it for every record of a file.
inline std::optional<ChunkSaveData::C> DecodeRecord(const char* record, bool (*isBlockType)(uint8_t)) {
  ChunkSaveData::C c{uint8_t(record[0]), uint8_t(record[1]), uint8_t(record[2]), uint8_t(record[3])};
  if (c.x > 15 || c.z > 15 || (isBlockType && !isBlockType(c.b))) return std::nullopt;
  return c;
}

// Appends every whole record of `bytes` that DecodeRecord accepts to `out`,
// in order.
ChangeFileReport ParseChangeFile(std::string_view bytes, std::vector<ChunkSaveData::C>& out,
                                 bool (*isBlockType)(uint8_t) = nullptr);
std::string EncodeChangeFile(const std::vector<ChunkSaveData::C>& changes);
// The last change of each cell, in the order of those last changes: replayed
// over the same terrain it gives the same blocks as the whole list. Used for a
// list that has outgrown kMaxChangeRecords, so its file stays readable.
std::vector<ChunkSaveData::C> CompactChanges(const std::vector<ChunkSaveData::C>& changes);

// What ReadWorldInfo found.
struct WorldInfoReport {
  // The whole record, when the file is valid: a JSON object whose members
  // have the right types, a seed that fits 32 bits and a valid world name.
  // Members that are absent keep the values of the caller's defaults.
  std::optional<WorldInfo> info;
  // The stored seed whenever it can still be read without guessing, also from
  // a damaged file: an integer, an integral float, a decimal integer stored as
  // text, or (in text that is not JSON) one complete "seed": number. Never set
  // for a seed out of the 32-bit range or with a fraction (4294967296, 1.5).
  std::optional<int32_t> seed;
  // Why the file is not valid (empty when it is), fit for a log line.
  std::string problem;
};
WorldInfoReport ReadWorldInfo(std::string_view text, const WorldInfo& defaults);
// ReadWorldInfo's whole record, or nothing when the file is not valid.
std::optional<WorldInfo> ParseWorldInfo(std::string_view text, const WorldInfo& defaults);
// {"name":"...","seed":N}. The name must pass CheckWorldName.
std::string EncodeWorldInfo(const WorldInfo& info);

// Empty when `name` can be a world's folder name; otherwise why not. Refused:
// empty, over kMaxWorldNameBytes, '/', '\\', "..", a leading '.', control
// characters, text that is not UTF-8.
std::string CheckWorldName(std::string_view name);

}  // namespace SaveFileFormat
