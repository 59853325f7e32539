#pragma once
// A text label on the UI canvas.
#include <string>

#include "engine/scene/component.h"

namespace engine {

class Text : public Behaviour<Text> {
 public:
  std::string text;
  int fontSize = 14;
};

}  // namespace engine
