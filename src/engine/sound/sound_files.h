#pragma once
// Where the game's sound files come from.
//
// Every sound file is opened through Open and every folder listed through List,
// so moving the assets (an installed share folder, an APK) changes only these
// two functions. Paths are relative to the asset roots ("Audio/dig/x.ogg"); the
// first root that holds a path wins. Any thread may call (no shared state).
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

class SoundFiles {
 public:
  // The game's asset folder (see Assets).
  static std::vector<std::string> DefaultRoots();

  explicit SoundFiles(std::vector<std::string> roots = DefaultRoots()) : roots_(std::move(roots)) {}

  // The file opened for reading, or null when no root has it.
  SDL_RWops* Open(const std::string& path) const;
  // The .ogg files under `folder` and its subfolders, as relative paths sorted
  // by name (the same on every machine); empty when the folder is absent.
  std::vector<std::string> List(const std::string& folder) const;

  const std::vector<std::string>& roots() const { return roots_; }
  void setRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }

 private:
  std::vector<std::string> roots_;
};

}  // namespace engine
