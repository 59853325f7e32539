#pragma once
// The phone's back key (Escape on a desktop) for a screen that has no other
// handler of it: runs onBack when the key goes down while this object is
// active. Frame thread only.
#include <functional>

#include "engine/scene/component.h"

class BackKey : public engine::Behaviour<BackKey> {
 public:
  std::function<void()> onBack;  // set in the scene

  BackKey() = default;
  BackKey(const BackKey& o) : engine::Behaviour<BackKey>(o), onBack(o.onBack) {}

  void Update() override;
};
