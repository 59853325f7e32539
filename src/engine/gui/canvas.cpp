#include "engine/gui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_system.h"
#include "engine/scene/scene.h"

namespace engine {

float Canvas::ComputeScale(Vec2 reference, float screenWidth, float screenHeight, float dpi, float match,
                           float referenceDpi) {
  float refShort = std::min(reference.x, reference.y);
  float screenShort = std::min(screenWidth, screenHeight);
  if (!(refShort > 0) || !(screenShort > 0)) return 1;
  float bySide = screenShort / refShort;
  if (!(dpi > 0) || !(referenceDpi > 0)) return bySide;
  float byDensity = dpi / referenceDpi;
  float m = std::clamp(match, 0.0f, 1.0f);
  float blended = std::exp((1 - m) * std::log(bySide) + m * std::log(byDensity));
  return std::min(bySide, blended);
}

void Canvas::OnEnable() { scene().gui().Register(this); }
void Canvas::OnDisable() { scene().gui().Unregister(this); }

}  // namespace engine
