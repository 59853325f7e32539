/*
 * Start hides the button and a one-second task shows it again; a null button skips both.
 */
#include "services/button_activator.h"

#include "engine/scene/game_object.h"

void ButtonActivator::Start() {
  if (button) button->SetActive(false);
  StartTask(ActivateButtonAfterDelay());
}

engine::Task ButtonActivator::ActivateButtonAfterDelay() {
  co_await engine::WaitForSeconds{1.0f};
  if (button) button->SetActive(true);
}
