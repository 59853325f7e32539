/*
 * Finds sound files either in the game's assets or, once roots_ has entries, only in those
 * folders. List returns paths relative to a root, in the form Open accepts, so its results can be
 * passed straight back.
 */
#include "engine/sound/sound_files.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/files/assets.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

bool IsUnder(const std::string& path, const std::string& folder) {
  // The slash test keeps "Audio/digger/a.ogg" out of "Audio/dig". The size test comes first, so
  // the index is in range.
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

void Walk(const std::string& root, const std::string& folder, std::vector<std::string>& out) {
  fs::path base = fs::path(root) / folder;
  std::error_code ec;
  // The error_code overloads keep a missing folder from throwing; an error on the way ends the
  // walk with what was found so far.
  if (!fs::is_directory(base, ec)) return;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".ogg") continue;
    out.push_back((fs::path(folder) / fs::relative(it->path(), base, ec)).generic_string());
  }
}

}  // namespace

SDL_RWops* SoundFiles::Open(const std::string& path) const {
  if (roots_.empty()) return Assets::Open(path);
  // The first root holding the file wins; one that cannot be opened falls through to the next.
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
  if (roots_.empty()) {
    if (auto index = Assets::ReadAll(kIndex)) {
      std::istringstream lines(*index);
      for (std::string line; std::getline(lines, line);)
        if (IsUnder(line, folder) && line.size() > 4 && line.compare(line.size() - 4, 4, ".ogg") == 0)
          out.push_back(line);
    } else if (Assets::Found()) {
      Walk(Assets::Folder(), folder, out);
    }
  }
  for (const std::string& root : roots_) Walk(root, folder, out);
  std::sort(out.begin(), out.end());
  // The same path may exist under several roots. unique removes only neighbours, so the sort has
  // to come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace engine
