// Any text as a world's info file, and as a world name: parsing never
// crashes, and whatever is accepted is a world that can be written and read
// back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/save_file_format.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const WorldInfo defaults{"Default", 7};
  if (auto info = SaveFileFormat::ParseWorldInfo(text, defaults)) {
    Check(SaveFileFormat::CheckWorldName(info->name).empty());
    std::string written = SaveFileFormat::EncodeWorldInfo(*info);
    auto back = SaveFileFormat::ParseWorldInfo(written, {"Other", 8});
    Check(back && *back == *info);
  }

  // The same bytes as a name typed by the player.
  std::string name(text);
  if (SaveFileFormat::CheckWorldName(name).empty()) {
    Check(!name.empty() && name.size() <= SaveFileFormat::kMaxWorldNameBytes);
    Check(name.find('/') == std::string::npos && name.find("..") == std::string::npos && name[0] != '.');
    auto back = SaveFileFormat::ParseWorldInfo(SaveFileFormat::EncodeWorldInfo({name, -1}), defaults);
    Check(back && back->name == name && back->seed == -1);
  }
  return 0;
}
