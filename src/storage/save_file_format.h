#pragma once
// The bytes of the world's files, with no file system in sight: change files
// (4-byte records x, y, z, block type, in the order the changes were made) and
// the info file ({"name":...,"seed":...}, no whitespace). Pure functions, safe
// on any thread; the save data manager does the reading, writing and logging.
//
// Readers never trust their input: a damaged file yields every whole valid
// record (or nothing, for the info file) and says what it skipped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/world_info.h"
#include "world/chunk_save_data.h"

namespace SaveFileFormat {

inline constexpr size_t kRecordSize = 4;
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

// Appends every whole record of `bytes` whose x and z are 0-15 (and, when
// `isBlockType` is given, whose block type it accepts) to `out`, in order.
ChangeFileReport ParseChangeFile(std::string_view bytes, std::vector<ChunkSaveData::C>& out,
                                 bool (*isBlockType)(uint8_t) = nullptr);
std::string EncodeChangeFile(const std::vector<ChunkSaveData::C>& changes);

// The world record of an info file, or nothing when the text is not a JSON
// object, a member has the wrong type, the seed does not fit 32 bits or the
// stored name is not a valid world name. Members that are absent keep the
// values of `defaults` (the record the caller opened the world with).
std::optional<WorldInfo> ParseWorldInfo(std::string_view text, const WorldInfo& defaults);
// {"name":"...","seed":N}. The name must pass CheckWorldName.
std::string EncodeWorldInfo(const WorldInfo& info);

// Empty when `name` can be a world's folder name; otherwise why not. Refused:
// empty, over kMaxWorldNameBytes, '/', '\\', "..", a leading '.', control
// characters, text that is not UTF-8.
std::string CheckWorldName(std::string_view name);

}  // namespace SaveFileFormat
