#pragma once
// Counts the time the player spends playing a world into an
// InterstitialPacing: frames after startup (the loading screen is no play)
// with the game running; a paused game's time does not move. Frame thread only.
#include "engine/scene/component.h"

class InterstitialPacing;

class PlayTimeCounter : public engine::Behaviour<PlayTimeCounter> {
 public:
  InterstitialPacing* pacing = nullptr;  // set in the scene: the app's
  const bool* inStartup = nullptr;       // set in the scene: the game manager's startup flag

  void Update() override;
};
