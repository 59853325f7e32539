// The game: the scene list and the app.
#include <SDL_main.h>  // on Android, renames main to the SDL_main that SDL's activity calls

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/files/files.h"
#include "scenes/scene_list.h"
#include "storage/save_file_format.h"
#include "storage/world_list.h"
#include "world/game_settings.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string error;
  if (!engine::AppOptions::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), engine::AppOptions::Usage());
    return engine::App::kExitUsage;
  }
  if (options.renderDistance) {
    if (std::string why = GameSettings::CheckRenderDistance(*options.renderDistance); !why.empty()) {
      std::fprintf(stderr, "--render-distance: %s\n%s", why.c_str(), engine::AppOptions::Usage());
      return engine::App::kExitUsage;
    }
  }
  if (options.world) {
    // Trimmed as the world list trims a typed name, so both reach one folder.
    options.world = WorldList::CleanName(*options.world);
    if (std::string why = SaveFileFormat::CheckWorldName(*options.world); !why.empty()) {
      std::fprintf(stderr, "--world: not a world name: %s\n%s", why.c_str(), engine::AppOptions::Usage());
      return engine::App::kExitUsage;
    }
  }
  options.windowTitle = scenes::kGameTitle;
  // The services' settings: this build's, or a file's (to point them at a test
  // server without building again).
  ServicesConfig services = ServicesConfig::Build();
  if (!options.services.empty()) {
    std::optional<std::string> text = engine::Files::ReadAll(options.services);
    if (!text) {
      std::fprintf(stderr, "--services: cannot read %s\n%s", options.services.c_str(), engine::AppOptions::Usage());
      return engine::App::kExitUsage;
    }
    services = ServicesConfig::Read(*text);
  }
  try {
    engine::App app(options, scenes::SceneList(services));
    // The ad SDK these settings ask for, before any scene talks to it.
    // A headless run has no screen to show an ad on (nor to close one with):
    // it keeps the engine's SDK, which never fills.
    if (!options.headless) app.runtime().setAds(services.MakeAdSdk());
    if (!app.Start()) return engine::App::kExitFailed;
    return app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return engine::App::kExitFailed;
  }
}
