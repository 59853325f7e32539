#pragma once
// The on-screen controls' side of steering: the movement stick, the look
// stick and a finger dragged over free screen space, added to what the
// keyboard and mouse give (DesktopControls writes its own inputs), into the
// two inputs the player reads.
//
// When the on-screen controls show: from the start on a device with a touch
// screen, and as soon as any finger touches the screen (that finger then acts
// on the control it went down on, as any later one). Keyboard and mouse
// play hides them again: a movement, jump or run key going down, or the mouse
// turning the view or clicking while it is captured. The hotbar, the pause
// button and the crosshair are not part of them and always show.
//
// Looking: the look stick turns the view by its deflection times the look
// speed times 60 per second (look speed 5: 300 degrees a second at full
// deflection, at any frame rate; a frame of no duration turns nothing); a drag
// turns it by kDragLookScale look-stick units per reference pixel moved (at
// look speed 5, a drag across the 720-pixel height turns 144 degrees), so the
// look speed applies to both. The drag and the mouse are distances and are not
// scaled by the frame time.
// Running: the movement stick pushed to its rim (kRunRim of its range, kept
// down to kRunRimKeep once running) asks the player to run at full
// deflection, and its handle takes the run colour. While the player flies
// the descend button shows beside jump.
//
// Must update after DesktopControls and before the player (create its object
// between them). Frame thread only.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class DragArea;
class GameObject;
class Image;
class Joystick;
}  // namespace engine
class JoystickInput;
class Player;

class TouchControls : public engine::Behaviour<TouchControls> {
 public:
  static constexpr float kDragLookScale = 0.04f;
  static constexpr float kRunRim = 0.9f, kRunRimKeep = 0.8f;
  static constexpr engine::Vec4 kRunColor{1.0f, 0.78f, 0.3f, 1};

  // Set in the scene.
  engine::Joystick* moveStick = nullptr;
  engine::Joystick* lookStick = nullptr;
  engine::DragArea* lookArea = nullptr;
  JoystickInput* desktopMove = nullptr;  // what the keys gave (may be null)
  JoystickInput* desktopLook = nullptr;  // what the mouse gave (may be null)
  JoystickInput* moveInput = nullptr;    // the player's
  JoystickInput* lookInput = nullptr;    // the player's
  engine::GameObject* touchUi = nullptr; // the group of on-screen controls
  engine::Image* moveHandle = nullptr;   // the movement stick's handle: the run cue
  engine::GameObject* descendButton = nullptr;  // shown while the player flies
  const Player* player = nullptr;

  bool shown() const { return shown_; }
  void Show(bool show);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

 private:
  void FeedMove();
  bool KeyboardOrMousePlay() const;

  bool shown_ = false;
  bool atRim_ = false;
  engine::Vec4 handleColor_{1, 1, 1, 1};
  bool handleColorKept_ = false;
};
