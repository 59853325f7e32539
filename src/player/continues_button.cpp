/*
 * Pointer events from the button start and stop a coroutine that repeats whilePressed. Awake must
 * find a button for that link to exist; without one, only direct calls to the handlers have an
 * effect. Lifting and disabling share one path, which clears the jump flag before stopping the
 * tasks.
 */
#include "player/continues_button.h"

#include "engine/gui/button.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "player/player.h"

void ContinuesButton::Awake() {
  if (!button) button = gameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::LogWarning("Press-and-hold control {} has no button", gameObject().name());
    return;
  }
  // The button's own enter handling already shows its highlighted look.
  button->onPointerDown.AddListener([this](const engine::PointerEventData&) { OnPointerDown(); });
  button->onPointerUp.AddListener([this](const engine::PointerEventData&) { OnPointerUp(); });
  button->onPointerExit.AddListener([this](const engine::PointerEventData&) { OnPointerExit(); });
}

void ContinuesButton::OnPointerDown() { StartTask(WhilePressed()); }

void ContinuesButton::OnPointerUp() {
  ClearJumpFlag();
  StopAllTasks();
}

void ContinuesButton::OnPointerExit() { StopAllTasks(); }

void ContinuesButton::OnDisable() { OnPointerUp(); }

void ContinuesButton::ClearJumpFlag() {
  Player* p = player ? player : Player::init;
  if (p) p->JumpButtonIsStillPressed = false;
}

engine::Task ContinuesButton::WhilePressed() {
  for (;;) {
    // Invoking before the wait makes the first call happen during the press itself.
    whilePressed.Invoke();
    co_await engine::NextFrame{};
  }
}
