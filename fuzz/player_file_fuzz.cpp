// Any text as a world's player file: parsing never crashes, and whatever is
// accepted is a place in range that is written and read back as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/player_save_data.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader never hands over more than the cap.
  if (size > PlayerSaveData::kMaxFileBytes) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto player = PlayerSaveData::Parse(text);
  if (!player) return 0;
  Check(std::fabs(player->position.x) <= PlayerSaveData::kMaxHorizontal &&
        std::fabs(player->position.z) <= PlayerSaveData::kMaxHorizontal);
  Check(player->position.y >= PlayerSaveData::kMinHeight && player->position.y <= PlayerSaveData::kMaxHeight);
  Check(player->pitch >= -90 && player->pitch <= 90 && std::fabs(player->yaw) < 360);
  std::string written = player->Encode();
  Check(written.size() <= PlayerSaveData::kMaxFileBytes);
  auto back = PlayerSaveData::Parse(written);
  Check(back && *back == *player);
  return 0;
}
