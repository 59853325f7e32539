/*
 * Turns keyboard and mouse state into the stick deflections and player calls of the on-screen
 * controls. Update feeds both sticks, then handles jump, block clicks and hotbar digits, skipping
 * whichever target is null. Whether the cursor was captured at the start of the frame decides if a
 * click plays or captures.
 */
#include "player/desktop_controls.h"

#include "engine/app/runtime.h"
#include "engine/gui/gui_system.h"
#include "player/hotbar.h"
#include "player/joystick_input.h"
#include "player/player.h"

void DesktopControls::FeedMoveStick() {
  if (!moveStick) return;
  engine::Input& input = runtime().input();
  using engine::Key;
  // Opposite keys cancel out. W with D gives (1, 1), length 1.41, which is scaled down to about
  // (0.71, 0.71).
  engine::Vec2 d(float(input.GetKey(Key::D)) - float(input.GetKey(Key::A)),
                 float(input.GetKey(Key::W)) - float(input.GetKey(Key::S)));
  float len = glm::length(d);
  moveStick->direction = len > 1 ? d / len : d;  // a stick never reports more than 1
}

void DesktopControls::FixedUpdate() { FeedMoveStick(); }

void DesktopControls::Update() {
  engine::Input& input = runtime().input();
  using engine::Key;
  using engine::MouseButton;
  const bool captured = input.cursorLockState() == engine::CursorLockMode::Locked;

  FeedMoveStick();
  if (lookStick) {
    // Set to zero while the cursor is free, or the stick would keep its last deflection and the
    // view would go on turning.
    lookStick->direction = captured ? engine::Vec2(input.GetAxis("Mouse X"), input.GetAxis("Mouse Y")) * kMouseLookScale
                                    : engine::Vec2(0);
  }

  if (player) {
    if (input.GetKeyDown(Key::Space)) player->Jump();
    if (input.GetKey(Key::Space)) player->JumpbtnStillPressed();
    if (input.GetKeyUp(Key::Space)) player->JumpButtonIsStillPressed = false;

    const bool left = input.GetMouseButtonDown(MouseButton::Left);
    const bool right = input.GetMouseButtonDown(MouseButton::Right);
    if ((left || right) && !captured) {
      // A click on an on-screen control is the control's; elsewhere it captures the mouse.
      if (!runtime().gui().PointerCaptured(engine::Input::kMousePointer)) {
        input.setCursorLockState(engine::CursorLockMode::Locked);
        input.setCursorVisible(false);
      }
    } else {
      if (left) player->RemoveCubes();
      if (right) player->PlaceCubes();
      // Only a press made in play repeats (not the click that captured the mouse).
      if (left) holdingLeft_ = true;
      if (right) holdingRight_ = true;
    }
    // A hold ends when the button is released or the cursor is freed, and only a new press in play
    // starts another. In the frame of the press, the held call follows the single one.
    holdingLeft_ = holdingLeft_ && captured && input.GetMouseButton(MouseButton::Left);
    holdingRight_ = holdingRight_ && captured && input.GetMouseButton(MouseButton::Right);
    if (holdingLeft_) player->RemoveHeld();
    if (holdingRight_) player->PlaceHeld();
  }

  if (hotbar) {
    static constexpr Key kDigits[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                                      Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};
    for (int i = 0; i < 9; ++i)
      if (input.GetKeyDown(kDigits[i])) hotbar->HotBarButtons(i);
  }
}
