#pragma once
// The game's read-only asset files (shaders, textures, sounds, fonts the game
// ships), found at run time and read through SDL's file abstraction, so the
// same calls read them from a desktop folder or from an Android APK.
//
// The asset folder is the first of these that holds a "shaders" folder:
//   1. "assets" next to the executable (the build tree: the build links the
//      source assets there beside what it generates);
//   2. "../share/voxelgame" from the executable's folder (an installed or
//      unpacked package, wherever its prefix is).
// On Android the APK's assets are the folder (relative names). Nothing depends
// on the working folder. When no place holds the assets, one warning names
// every place looked at, and Open and ReadAll then fail quietly.
// Any thread may call once the folder was found; the first call (the app's
// start) finds it.
#include <optional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

class Assets {
 public:
  // The asset folder ("" on Android, or when none was found).
  static const std::string& Folder();
  static bool Found();
  // Where the folder is looked for, in order.
  static std::vector<std::string> Candidates();
  // The name to hand to SDL for an asset ("shaders/block.vert"): the folder joined with it.
  static std::string Path(const std::string& relative);
  // The asset opened for reading (the caller closes it), or null when it is missing.
  static SDL_RWops* Open(const std::string& relative);
  // The whole asset, or nothing when it is missing.
  static std::optional<std::string> ReadAll(const std::string& relative);
  // The whole file at an SDL file name (an asset Path, or any file), or nothing.
  static std::optional<std::string> ReadFile(const std::string& path);

  // For tests and tools: read assets from `folder` from now on (before other threads read).
  static void UseFolder(std::string folder);
};

}  // namespace engine
