#pragma once
// The services around the game, added to the scenes that hold them:
//   - the main menu: the scene switch (to "send traffic"), the rate switch
//     with its "Rate us" button and the rating panel, the promotion button,
//     the banner (shown when the menu starts) and an interstitial shown by
//     the first press of the start button when one is ready and the launch's
//     pacing allows one (InterstitialPacing: after play in a world, a few
//     minutes of play apart, once the click counter has come round);
//   - the game: the pause button's presses advance the game manager's click
//     counter, and play time is counted for that pacing; the pause menu's
//     "Support the game: watch an ad" button shows a rewarded ad (which
//     grants nothing but thanks).
// Every address and identifier comes from the build settings (ServicesConfig);
// a developer build has none, so each switch fails with its own log line and
// the menu goes on as if offline.
#include <functional>

#include "scenes/services_launch.h"
#include "world/world_info.h"
#include "services/services_config.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace scenes {

// `canvas`: the menu's canvas object (the rating panel goes under it, in
// front of everything). `home`: the menu's first screen (the promotion and
// "Rate us" buttons go in its bottom corners, so they leave with it).
// `startButton`: the menu's start button, or null. `launch`: the app's.
void AddMenuServices(engine::Scene& scene, const ServicesConfig& config, engine::GameObject& canvas,
                     engine::GameObject& home, engine::Button* startButton, ServicesLaunch& launch);

// The promotion button under `parent` (place it with RectOf): the game's own
// picture until the promotion document names another, and that document's link.
engine::Button& AddPromotionButton(engine::GameObject& parent, const ServicesConfig& config);

// `pausePanel`: the pause menu's panel; the button sits in its top right corner.
void AddPauseMenuRewardButton(engine::Scene& scene, const ServicesConfig& config, engine::GameObject& pausePanel);

// The game scene's part of the interstitial pacing: its play time, and the
// click counter of its game manager, advanced by its pause button.
void AddPlayPacing(engine::Scene& scene, ServicesLaunch& launch);

// The promotion scene "send traffic", the last promotion page "3" and the
// loading scene that leads from there into the game. The last page's Play
// leaves in `chooseWorld` the world to open: the one played last, or a new one
// (WorldList::LatestOrNew). The back key goes a page back on "send traffic"
// and from its first page, or from "3", back to the main menu.
void BuildSendTraffic(engine::Scene& scene);
void BuildPromotionEnd(engine::Scene& scene, const ServicesConfig& config,
                       std::function<void(const WorldInfo&)> chooseWorld = {});
void BuildPromotionLoading(engine::Scene& scene);

}  // namespace scenes
