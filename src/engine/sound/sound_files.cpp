#include "engine/sound/sound_files.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/files/assets.h"

namespace engine {
namespace fs = std::filesystem;

std::vector<std::string> SoundFiles::DefaultRoots() {
  return {Assets::Folder()};
}

SDL_RWops* SoundFiles::Open(const std::string& path) const {
  for (const std::string& root : roots_) {
    std::string full = root + "/" + path;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) continue;
    if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) return rw;
  }
  return nullptr;
}

std::vector<std::string> SoundFiles::List(const std::string& folder) const {
  std::vector<std::string> out;
  for (const std::string& root : roots_) {
    fs::path base = fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".ogg") continue;
      std::string rel = (fs::path(folder) / fs::relative(it->path(), base, ec)).generic_string();
      if (std::find(out.begin(), out.end(), rel) == out.end()) out.push_back(rel);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
