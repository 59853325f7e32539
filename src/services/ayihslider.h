#pragma once
// An animated loading bar: each frame it adds the frame's duration times
// `speedloading` to the slider's value (the slider's range bounds it). It
// raises `isloaded` in every frame in which the device has no network and
// once the bar is full; nothing reads the flag or SceneNum, and a full bar
// loads nothing. Frame thread only.
#include <cstdint>

#include "engine/scene/component.h"

namespace engine {
class Slider;
}

class ayihslider : public engine::Behaviour<ayihslider> {
 public:
  engine::Slider* loading = nullptr;  // set in the scene
  float speedloading = 0;             // bar units per second
  bool isloaded = false;
  int32_t SceneNum = 0;               // set in the scene; nothing reads it

  void Update() override;
};
