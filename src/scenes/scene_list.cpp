#include "scenes/scene_list.h"

#include <memory>

#include "engine/app/app_options.h"

namespace scenes {

bool StraightIntoGame(const engine::AppOptions& options) {
  return options.world || options.seed || options.benchStartup || options.benchFrame;
}

std::vector<engine::SceneEntry> SceneList() {
  auto start = std::make_shared<GameStart>();
  return {
      {"Main Menu", [start](engine::Scene& scene) { BuildMainMenu(scene, *start); }},
      {"Game", [start](engine::Scene& scene) { BuildGame(scene, *start); }},
  };
}

}  // namespace scenes
