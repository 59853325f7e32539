#include "ui/back_key.h"

#include "engine/app/runtime.h"

void BackKey::Update() {
  if (onBack && runtime().input().GetKeyDown(engine::Key::Escape)) onBack();
}
