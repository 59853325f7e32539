#pragma once
// Reads a change file piece by piece and keeps only the last change of each
// cell: the list that, replayed over the same terrain, gives the same blocks
// as the whole file. For a file far longer than a chunk has cells, so that
// neither the file's bytes nor its whole list are ever held at once: the
// memory is one byte and one bit per cell of a chunk (72 KiB), whatever the
// file's length. Records are checked by SaveFileFormat::DecodeRecord, as
// ParseChangeFile checks them. Any thread; one object per file.
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/save_file_format.h"

class ChangeListCompactor {
 public:
  explicit ChangeListCompactor(bool (*isBlockType)(uint8_t) = nullptr);

  // The next bytes of the file (a record may be split between two pieces).
  void Feed(std::string_view bytes);
  // Appends the last change of each changed cell to `out`, in cell order, and
  // says what was read: `records` counts every valid record of the file.
  SaveFileFormat::ChangeFileReport Finish(std::vector<ChunkSaveData::C>& out);

  // How many cells the list has so far.
  size_t cells() const { return changed_.count(); }

 private:
  static constexpr size_t kCells = 16 * 256 * 16;
  void Take(const char* record);

  bool (*isBlockType_)(uint8_t);
  std::vector<uint8_t> last_ = std::vector<uint8_t>(kCells);
  std::bitset<kCells> changed_;
  std::array<char, SaveFileFormat::kRecordSize> carry_{};
  size_t carried_ = 0;
  SaveFileFormat::ChangeFileReport report_;
};
