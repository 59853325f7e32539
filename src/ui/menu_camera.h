#pragma once
// Turns the main menu's camera slowly about the world's vertical axis, so the
// block world behind the menu drifts past. Frame thread only.
#include "engine/scene/component.h"

class MenuCamera : public engine::Behaviour<MenuCamera> {
 public:
  float rotateSpeed = 10;  // degrees per second; set in the scene

  // Each frame: rotateSpeed x the frame's duration, about the world's up axis.
  void Update() override;
};
