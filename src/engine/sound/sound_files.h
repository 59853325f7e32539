#pragma once
// Where the game's sound files come from.
//
// Every sound file is opened through Open and every folder listed through List.
// By default they are the game's assets (engine::Assets: a desktop folder or an
// APK); tests may point them at folders of their own. Paths are relative
// ("Audio/dig/x.ogg"); with several folders the first that holds a path wins.
//
// An APK cannot be listed, so the asset folder carries an index of its sounds,
// "Audio/index.txt" (one path a line, written by the generator); List reads it
// when present and otherwise walks the folder. Any thread may call.
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

class SoundFiles {
 public:
  static constexpr const char* kIndex = "Audio/index.txt";

  // No folders: the game's assets.
  static std::vector<std::string> DefaultRoots() { return {}; }

  explicit SoundFiles(std::vector<std::string> roots = DefaultRoots()) : roots_(std::move(roots)) {}

  // The file opened for reading (the caller closes it), or null when missing.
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
