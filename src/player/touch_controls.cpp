#include "player/touch_controls.h"

#include "engine/app/runtime.h"
#include "engine/gui/drag_area.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/image.h"
#include "engine/gui/joystick.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "player/joystick_input.h"
#include "player/player.h"

namespace {

engine::Vec2 Direction(const JoystickInput* input) { return input ? input->direction : engine::Vec2(0); }

engine::Vec2 AtMostOne(engine::Vec2 d) {
  const float len = glm::length(d);
  return len > 1 ? d / len : d;
}

}  // namespace

void TouchControls::Start() { Show(runtime().input().hasTouchScreen()); }

void TouchControls::Show(bool show) {
  shown_ = show;
  if (touchUi && touchUi->activeSelf() != show) touchUi->SetActive(show);
}

bool TouchControls::KeyboardOrMousePlay() const {
  const engine::Input& input = runtime().input();
  using engine::Key;
  for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Space, Key::LeftControl})
    if (input.GetKeyDown(k)) return true;
  if (input.cursorLockState() != engine::CursorLockMode::Locked) return false;
  return input.GetAxis("Mouse X") != 0 || input.GetAxis("Mouse Y") != 0 ||
         input.GetMouseButtonDown(engine::MouseButton::Left) || input.GetMouseButtonDown(engine::MouseButton::Right);
}

void TouchControls::FeedMove() {
  if (!moveInput) return;
  engine::Vec2 stick = shown_ && moveStick ? moveStick->value() : engine::Vec2(0);
  const float len = glm::length(stick);
  atRim_ = len >= (atRim_ ? kRunRimKeep : kRunRim);
  // At the rim the stick is fully over: the player runs at the running speed.
  if (atRim_) stick /= len;
  moveInput->direction = AtMostOne(Direction(desktopMove) + stick);
  moveInput->run = atRim_;
  moveInput->touch = len > 0;
  if (moveHandle) {
    if (!handleColorKept_) {
      handleColor_ = moveHandle->color;
      handleColorKept_ = true;
    }
    moveHandle->color = atRim_ ? engine::Vec4(kRunColor.x, kRunColor.y, kRunColor.z, handleColor_.w) : handleColor_;
  }
}

void TouchControls::FixedUpdate() { FeedMove(); }

void TouchControls::Update() {
  bool touched = false;
  for (const engine::PointerInput& e : runtime().input().pointerEvents()) touched = touched || e.touch;
  if (touched && !shown_) {
    Show(true);
    // The finger that reveals the controls is a real touch: it takes the stick
    // or the view it went down on.
    for (const engine::PointerInput& e : runtime().input().pointerEvents())
      if (e.touch && e.phase == engine::PointerPhase::Down) runtime().gui().PressAgain(e.id);
  } else if (!touched && shown_ && KeyboardOrMousePlay()) {
    Show(false);
  }

  FeedMove();
  if (descendButton) {
    const bool flying = player && player->state == Player::State::Creative_Flying;
    if (descendButton->activeSelf() != flying) descendButton->SetActive(flying);
  }
  if (lookInput) {
    engine::Vec2 look = Direction(desktopLook);
    // A held stick is a rate: scaled to this frame's share of a 60 Hz frame, so
    // it turns as far per second at any frame rate. Mouse and drag are
    // distances already moved and go in as they are.
    const float frames = runtime().time().deltaTime() / Player::kTuningFrame;
    if (shown_ && lookStick) look += lookStick->value() * frames;
    if (shown_ && lookArea) look += lookArea->delta() * kDragLookScale;
    lookInput->direction = look;
  }
}

void TouchControls::OnDisable() {
  // Paused or gone: the player stops turning and walking from these inputs.
  if (moveInput) {
    moveInput->direction = {0, 0};
    moveInput->run = false;
    moveInput->touch = false;
  }
  if (lookInput) lookInput->direction = {0, 0};
}
