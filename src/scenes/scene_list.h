#pragma once
// The game's scenes in build order: 0 the main menu, 1 the game.
#include <vector>

#include "engine/scene/scene_manager.h"

namespace scenes {

inline constexpr int kMainMenuIndex = 0;
inline constexpr int kGameIndex = 1;

void BuildMainMenu(engine::Scene& scene);
void BuildGame(engine::Scene& scene);

std::vector<engine::SceneEntry> SceneList();

}  // namespace scenes
