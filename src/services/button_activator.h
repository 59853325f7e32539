#pragma once
// A scene helper: hides `button` at start and shows it again one second
// later. Frame thread only.
#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class GameObject;
}

class ButtonActivator : public engine::Behaviour<ButtonActivator> {
 public:
  engine::GameObject* button = nullptr;  // set in the scene

  void Start() override;

 private:
  engine::Task ActivateButtonAfterDelay();
};
