/*
 * Finds the asset folder once and serves file reads from it through SDL. Path, Open and ReadAll go
 * through Folder or Found, which run the search on first use and share its result in one static
 * record. UseFolder fills that record directly, so it replaces the search or its outcome.
 */
#include "engine/files/assets.h"

#include <SDL.h>

#include <filesystem>

#include "engine/log/log.h"

namespace engine {
namespace {

// Where an installed copy keeps its assets, from the executable's folder.
constexpr const char* kInstalledAssets = "../share/voxelgame";
// A folder is the asset folder when it has this in it.
constexpr const char* kMarker = "shaders";

// `resolved` without `found` means the search ran and failed, so it is not repeated and its
// warning is logged once.
struct Location {
  bool resolved = false;
  bool found = false;
  std::string folder;
};

// Found once at the first call (the app's start), read-only afterwards.
Location& Where() {
  static Location where;
  return where;
}

std::string ExecutableFolder() {
  char* base = SDL_GetBasePath();  // ends with a separator
  std::string folder = base ? base : "";
  SDL_free(base);
  return folder;
}

void Resolve() {
  Location& where = Where();
  if (where.resolved) return;
  where.resolved = true;
#ifdef __ANDROID__
  where.found = true;  // the APK's assets: names relative to their root
  return;
#else
  std::string tried;
  for (const std::string& candidate : Assets::Candidates()) {
    // With an error code a missing or unreadable folder counts as no match instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(candidate) / kMarker, ec)) {
      where.folder = std::filesystem::weakly_canonical(candidate, ec).string();
      // weakly_canonical returns an empty path on an error, so the candidate's own name is kept.
      if (ec) where.folder = candidate;
      where.found = true;
      LogInfo("Assets from {}", where.folder);
      return;
    }
    tried += (tried.empty() ? "" : ", ") + candidate;
  }
  LogWarning("The game's assets were not found: looked in {}", tried);
#endif
}

}  // namespace

std::vector<std::string> Assets::Candidates() {
#ifdef __ANDROID__
  return {""};
#else
  const std::filesystem::path exe = ExecutableFolder();
  return {(exe / "assets").lexically_normal().string(), (exe / kInstalledAssets).lexically_normal().string()};
#endif
}

const std::string& Assets::Folder() {
  Resolve();
  return Where().folder;
}

bool Assets::Found() {
  Resolve();
  return Where().found;
}

std::string Assets::Path(const std::string& relative) {
  const std::string& folder = Folder();
  return folder.empty() ? relative : folder + "/" + relative;
}

SDL_RWops* Assets::Open(const std::string& relative) {
  // After a failed search Folder is empty and Path would give the bare name, which SDL would look
  // for in the working folder.
  if (!Found()) return nullptr;
  return SDL_RWFromFile(Path(relative).c_str(), "rb");
}

std::optional<std::string> Assets::ReadAll(const std::string& relative) {
  if (!Found()) return std::nullopt;
  return ReadFile(Path(relative));
}

std::optional<std::string> Assets::ReadFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  // Element size 1 makes n a byte count, so just the bytes read are appended; 0 ends the loop.
  for (size_t n; (n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0;) bytes.append(buffer, n);
  SDL_RWclose(rw);
  return bytes;
}

void Assets::UseFolder(std::string folder) {
  Location& where = Where();
  where.resolved = true;
  where.found = true;
  where.folder = std::move(folder);
}

}  // namespace engine
