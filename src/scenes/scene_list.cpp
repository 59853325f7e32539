/*
 * Builds the list of scenes, each entry a name with the function that fills that scene. SceneList
 * makes three shared objects: the chosen world, the service settings and the run's service state.
 * The entries' lambdas capture them, so they live as long as the list's entries and carry data
 * from one scene to the next. The menu and game entries build their scene first and add the
 * service controls second, because the adders find objects by name.
 */
#include "scenes/scene_list.h"

#include <memory>

#include "engine/app/app_options.h"
#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/gui_factory.h"
#include "engine/scene/scene.h"
#include "scenes/menu_services.h"
#include "ui/menu_screens.h"

namespace scenes {

bool StraightIntoGame(const engine::AppOptions& options) {
  return options.world || options.seed || options.benchStartup || options.benchFrame;
}

namespace {

// The menu's services go in front of the menu's own controls, wired to its
// start button.
void AddServicesToMenu(engine::Scene& scene, const ServicesConfig& services, ServicesLaunch& launch) {
  if (StraightIntoGame(scene.runtime().options())) return;  // no menu to hold them
  engine::GameObject* canvas = scene.Find("Menu Canvas");
  engine::GameObject* play = scene.Find("PlayButton");
  engine::GameObject* home = scene.Find("Home Screen");
  // An object of that name without a Canvas component is no use as a parent, so it is replaced by
  // a new canvas just as a missing one is.
  if (!canvas || !canvas->GetComponent<engine::Canvas>()) canvas = &engine::CreateCanvas(scene, "Services Canvas").gameObject();
  // Must follow the canvas fallback: home then always points at an object when it is dereferenced
  // below.
  if (!home) home = canvas;
  AddMenuServices(scene, services, *canvas, *home, play ? play->GetComponent<engine::Button>() : nullptr, launch);
  // The back key closes the rating panel as its "Not now" does.
  MenuScreens* screens = canvas->GetComponent<MenuScreens>();
  engine::GameObject* rate = scene.Find("Rate Panel");
  engine::GameObject* later = scene.Find("Not Now Button");
  engine::Button* laterButton = later ? later->GetComponent<engine::Button>() : nullptr;
  // Invoking the button's own click event runs whatever listeners it has, so the back key and the
  // button cannot drift apart. The entry is added only if the menu, the panel and the button were
  // all found.
  if (screens && rate && laterButton) screens->panels.push_back({rate, [laterButton] { laterButton->onClick.Invoke(); }});
}

// The pause menu's rewarded-ad button, under the pause menu's panel, and the
// game's part of the interstitial pacing.
void AddServicesToGame(engine::Scene& scene, const ServicesConfig& services, ServicesLaunch& launch) {
  // Without a pause panel only the button is left out; the pacing is still added.
  if (engine::GameObject* panel = scene.Find("Pause Panel")) AddPauseMenuRewardButton(scene, services, *panel);
  AddPlayPacing(scene, launch);
}

}  // namespace

std::vector<engine::SceneEntry> SceneList(const ServicesConfig& servicesConfig) {
  auto start = std::make_shared<GameStart>();
  auto services = std::make_shared<const ServicesConfig>(servicesConfig);
  auto launch = std::make_shared<ServicesLaunch>();
  // The setting is in minutes and the pacing in seconds, so 3 becomes 180.
  launch->interstitials.minPlaySeconds = double(services->interstitialMinutes) * 60;
  return {
      {"Main Menu",
       [start, services, launch](engine::Scene& scene) {
         BuildMainMenu(scene, *start);
         AddServicesToMenu(scene, *services, *launch);
       }},
      {kGameSceneName,
       [start, services, launch](engine::Scene& scene) {
         BuildGame(scene, *start);
         AddServicesToGame(scene, *services, *launch);
       }},
      {kSendTrafficScene, BuildSendTraffic},
      {kPromotionEndScene,
       [start, services](engine::Scene& scene) {
         // This scene gets only a callback: the world it passes lands in the same GameStart that
         // BuildGame receives.
         BuildPromotionEnd(scene, *services, [start](const WorldInfo& world) { start->world = world; });
       }},
      {kPromotionLoadingScene, BuildPromotionLoading},
  };
}

}  // namespace scenes
