#pragma once
// Keyboard and mouse for desktops, feeding the same inputs the on-screen
// controls feed: W A S D into the movement stick, mouse motion (while the
// cursor is captured) into the look stick, Space as the press-and-hold jump
// button, left click remove, right click place (held: again at the player's
// repeat rate), 1-9 the hotbar slots.
//
// A click while the cursor is free captures it and does nothing else, so the
// click that brings the window into play does not dig; a click on an
// on-screen control (a hotbar slot, the pause button) is left to the control. Must update before the
// player in the frame (create its object first); the movement keys are also
// read before each physics step, which moves the player. Frame thread only.
#include "engine/scene/component.h"

class Player;
class Hotbar;
class JoystickInput;

class DesktopControls : public engine::Behaviour<DesktopControls> {
 public:
  // Look stick deflection per unit of mouse axis (one axis unit is 10 pixels):
  // with the stored look speed 5 degrees, a pixel turns the view 0.15 degrees.
  static constexpr float kMouseLookScale = 0.3f;

  Player* player = nullptr;            // set in the scene
  JoystickInput* moveStick = nullptr;  // set in the scene
  JoystickInput* lookStick = nullptr;  // set in the scene
  Hotbar* hotbar = nullptr;            // set in the scene (may be null)

  void FixedUpdate() override;
  void Update() override;

 private:
  void FeedMoveStick();

  bool holdingLeft_ = false, holdingRight_ = false;
};
