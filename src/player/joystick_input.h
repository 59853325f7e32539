#pragma once
// A two-axis direction that a control reports each frame: x to the right, y
// forward (or up for look), each -1..1. On a phone an on-screen stick writes
// it; on a desktop the keys and the mouse do (DesktopControls). The player
// reads it; whoever writes it owns its meaning for the frame.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

class JoystickInput : public engine::Behaviour<JoystickInput> {
 public:
  engine::Vec2 direction{0, 0};
  bool run = false;    // the control asks to run (an on-screen stick pushed to its rim)
  bool touch = false;  // an on-screen stick gives the direction (not keys)
};
