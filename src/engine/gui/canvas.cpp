/*
 * Works out screen pixels per reference pixel from screen size and density, and keeps an enabled
 * canvas registered with its scene's GUI system.
 */
#include "engine/gui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_system.h"
#include "engine/scene/scene.h"

namespace engine {

float Canvas::ComputeScale(Vec2 reference, float screenWidth, float screenHeight, float dpi, float mm,
                           float desktopMm) {
  float refShort = std::min(reference.x, reference.y);
  float screenShort = std::min(screenWidth, screenHeight);
  if (!(refShort > 0) || !(screenShort > 0)) return 1;
  float bySide = screenShort / refShort;
  if (!(dpi > 0)) return bySide;
  const float unit = dpi < kDesktopDpi ? desktopMm : mm;
  if (!(unit > 0)) return bySide;
  // Reference 1280x720 on a 2400x1080 screen at 400 dpi and 0.095 mm: min(1.5, 1.496) gives 1.496.
  return std::min(bySide, dpi / 25.4f * unit);
}

void Canvas::OnEnable() { scene().gui().Register(this); }
void Canvas::OnDisable() { scene().gui().Unregister(this); }

}  // namespace engine
