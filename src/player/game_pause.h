#pragma once
// Pausing the game: shows the pause menu over the playing controls, stops the
// world (time scale 0: no physics steps, no movement, frame duration 0) and
// switches off the components that turn input into play, so nothing acts
// through the menu; frees the mouse so the menu can be used with it.
// Resume undoes all of it and captures the mouse again if play had it.
//
// Escape (a phone's back key) is this component's key: it pauses (freeing
// the mouse) and, while paused, resumes; while the world is still loading it
// does nothing (the loading screen is not a game to pause). Bound to the pause and resume buttons in the scene.
// Leaving the scene while paused sets the time scale back. Frame thread only.
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class GamePause : public engine::Behaviour<GamePause> {
 public:
  engine::GameObject* pauseMenu = nullptr;            // set in the scene; hidden while playing
  std::vector<engine::Component*> stopWhilePaused;    // set in the scene (player, desktop and touch input)
  const bool* inStartup = nullptr;                    // set in the scene: the game manager's startup flag

  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  void Update() override;
  void OnDisable() override;

 private:
  bool paused_ = false;
  bool cursorWasLocked_ = false;
  float timeScale_ = 1;
};
