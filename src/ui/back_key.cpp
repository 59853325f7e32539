/*
 * Polls Escape every update and passes a press on to onBack.
 */
#include "ui/back_key.h"

#include "engine/app/runtime.h"
#include "engine/input/input.h"

void BackKey::Update() {
  if (onBack && runtime().input().GetKeyDown(engine::Key::Escape)) onBack();
}
