#pragma once
// A press-and-hold button: while a pointer holds it, whilePressed runs at the
// press and then once in every later frame, until the pointer lifts or slides
// off it. Lifting also clears the player's jump-held flag, whatever this
// button repeats (the jump button repeats Player::JumpbtnStillPressed, so the
// player rises while flying for as long as it is held); sliding off stops the
// repetition but leaves the flag to the later lift. A second press before a
// release starts a second repetition beside the first; both stop together.
//
// It listens to the Button on the same object (set `button`, or it is found
// at Awake); the button itself shows the pressed and highlighted looks. When
// the button is hidden while held, the repetition stops and the flag clears,
// as at a lift. Events run in the frame's event phase, repetitions after the
// first in the task phase. Frame thread only.
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class Button;
}
class Player;

class ContinuesButton : public engine::Behaviour<ContinuesButton> {
 public:
  engine::Button* button = nullptr;  // set in the scene, or the one on this object
  engine::UiEvent<> whilePressed;    // set in the scene
  Player* player = nullptr;          // whose jump flag a release clears; null: Player::init

  void OnPointerDown();
  void OnPointerUp();
  void OnPointerExit();

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Task WhilePressed();
  void ClearJumpFlag();
};
