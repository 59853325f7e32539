/*
 * Folds a stream of change records into one slot per cell. Feed cuts the bytes into records,
 * holding an incomplete one in `carry_` until the next piece, and Take lets each valid record
 * overwrite its cell. Finish, called after the last piece, lists the marked cells.
 */
#include "storage/change_list_compactor.h"

#include <algorithm>
#include <optional>

ChangeListCompactor::ChangeListCompactor(bool (*isBlockType)(uint8_t)) : isBlockType_(isBlockType) {}

void ChangeListCompactor::Take(const char* r) {
  std::optional<ChunkSaveData::C> c = SaveFileFormat::DecodeRecord(r, isBlockType_);
  if (!c) {
    ++report_.badRecords;
    return;
  }
  // Needs x and z below 16 to stay within kCells. For x 1, y 2, z 3 the cell is (256 + 2) * 16 + 3
  // = 4131; Finish reverses it: 4131 / 4096 = 1, 258 % 256 = 2, 4131 % 16 = 3.
  const size_t cell = (size_t(c->x) * 256 + c->y) * 16 + c->z;
  last_[cell] = c->b;
  changed_.set(cell);
  ++report_.records;
}

void ChangeListCompactor::Feed(std::string_view bytes) {
  constexpr size_t kSize = SaveFileFormat::kRecordSize;
  if (carried_ > 0) {
    size_t n = std::min(kSize - carried_, bytes.size());
    std::copy_n(bytes.data(), n, carry_.data() + carried_);
    carried_ += n;
    bytes.remove_prefix(n);
    // The piece was too short to complete the record; its bytes are already in `carry_`.
    if (carried_ < kSize) return;
    Take(carry_.data());
    carried_ = 0;
  }
  size_t whole = bytes.size() / kSize;
  for (size_t i = 0; i < whole; ++i) Take(bytes.data() + i * kSize);
  bytes.remove_prefix(whole * kSize);
  // Fewer than kSize bytes remain here, so they fit in `carry_`.
  std::copy_n(bytes.data(), bytes.size(), carry_.data());
  carried_ = bytes.size();
}

SaveFileFormat::ChangeFileReport ChangeListCompactor::Finish(std::vector<ChunkSaveData::C>& out) {
  out.reserve(out.size() + changed_.count());
  for (size_t cell = 0; cell < kCells; ++cell) {
    // The bitset is needed because `last_` starts at zero and cannot tell a change to type 0 from
    // no change.
    if (!changed_.test(cell)) continue;
    out.push_back({uint8_t(cell / (256 * 16)), uint8_t(cell / 16 % 256), uint8_t(cell % 16), last_[cell]});
  }
  SaveFileFormat::ChangeFileReport report = report_;
  // Bytes still carried at the end belong to a record that was cut off.
  report.trailingBytes = carried_;
  return report;
}
