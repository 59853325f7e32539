#pragma once
// What the services remember for the whole run of the app, across scenes:
// one per scene list (so per launch), kept by its entries.
#include "services/interstitial_pacing.h"

namespace scenes {

struct ServicesLaunch {
  // The scene switch sends the player to the promotion at most once a launch.
  bool sceneSwitchRedirected = false;
  InterstitialPacing interstitials;
};

}  // namespace scenes
