#pragma once
// A button helper: GoNext loads the scene named `sceneNum`. Frame thread only.
#include <string>

#include "engine/scene/component.h"

class tdoo : public engine::Behaviour<tdoo> {
 public:
  std::string sceneNum;  // the name of the scene to load

  // For the button.
  void GoNext();
};
