// Any bytes as a chunk's change file: the reader must never crash, must
// account for every byte, and must keep only records a chunk can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "storage/save_file_format.h"

namespace {
bool EvenTypesOnly(uint8_t b) { return b % 2 == 0; }
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ChunkSaveData::C> out;
  SaveFileFormat::ChangeFileReport r = SaveFileFormat::ParseChangeFile(bytes, out);
  Check(r.records == out.size());
  Check(r.records + r.badRecords == size / 4);
  Check(r.trailingBytes == size % 4);
  for (const auto& c : out) Check(c.x <= 15 && c.z <= 15);

  // What it kept writes and reads back unchanged and undamaged.
  std::string again = SaveFileFormat::EncodeChangeFile(out);
  std::vector<ChunkSaveData::C> back;
  Check(!SaveFileFormat::ParseChangeFile(again, back).damaged());
  Check(back == out);

  // A block type check drops records, never adds any.
  std::vector<ChunkSaveData::C> filtered;
  auto f = SaveFileFormat::ParseChangeFile(bytes, filtered, &EvenTypesOnly);
  Check(f.records <= r.records && f.records + f.badRecords == size / 4);
  for (const auto& c : filtered) Check(c.b % 2 == 0);
  return 0;
}
