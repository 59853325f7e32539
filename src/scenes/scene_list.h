#pragma once
// The game's scenes in build order: 0 the main menu, 1 the game, then the
// promotion scenes.
#include <optional>
#include <string>
#include <vector>

#include "world/world_info.h"
#include "engine/app/app_options.h"
#include "engine/scene/scene_manager.h"
#include "services/services_config.h"

namespace scenes {

// The game's name, on the main menu's title.
inline constexpr const char* kGameTitle = "Pebblewold";

inline constexpr int kMainMenuIndex = 0;
inline constexpr int kGameIndex = 1;
inline constexpr const char* kGameSceneName = "Game";
// After the game: the promotion scenes, which the scene switch and the
// promotion helpers reach by name.
inline constexpr const char* kSendTrafficScene = "send traffic";
inline constexpr const char* kPromotionEndScene = "3";
inline constexpr const char* kPromotionLoadingScene = "Loading";

// What the menu hands to the next game scene: the world the player chose.
// One per scene list (so per app), kept by the list's entries.
struct GameStart {
  std::optional<WorldInfo> world;  // empty: the command line's world (or "world")
  // Why the world chosen in the menu could not be opened (the game scene went
  // back to the menu); the menu's world list shows it once.
  std::string refusal;
};

// True when the command line names a world (--world, --seed) or asks for a
// measurement of the game (--bench-startup, --bench-frame): the menu then
// opens the game at once, as the game did before it had a menu.
bool StraightIntoGame(const engine::AppOptions& options);

void BuildMainMenu(engine::Scene& scene, GameStart& start);
void BuildGame(engine::Scene& scene, GameStart& start);

// The scene list with the services' settings of this build, or others (tests).
std::vector<engine::SceneEntry> SceneList(const ServicesConfig& services = ServicesConfig::Build());

}  // namespace scenes
