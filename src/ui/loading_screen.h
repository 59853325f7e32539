#pragma once
// The loading screen shown during startup.
#include "engine/scene/component.h"

class LoadingScreen : public engine::Behaviour<LoadingScreen> {
 public:
  void Initialize() {}
};
