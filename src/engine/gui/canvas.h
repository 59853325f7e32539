#pragma once
// The root of a UI: everything under the canvas's object is laid out over the
// whole screen and drawn on top of the world, canvases in sortOrder (then in
// the order they were enabled).
//
// Scale: where the display's density is known, a reference pixel has a
// fixed physical size, millimetresPerUnit on phones and tablets (a thumb
// control has the same size in millimetres on every one of them; a tablet
// shows more world, not bigger buttons) and desktopMillimetresPerUnit on a
// screen under kDesktopDpi (a monitor, looked at from farther away). The
// screen's shorter side never holds fewer reference pixels than the
// reference's shorter side, though, so a layout made for the reference fits
// in either orientation (on a small phone the units shrink a little). With
// the density unknown (offscreen, headless) the shorter side alone decides.
//
// A canvas under another canvas is simply part of the outer one (laid out in
// its parent's rectangle, drawn in its tree order).
//
// Frame thread only. The canvas registers itself with the GUI system while
// it is active and enabled.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Behaviour<Canvas> {
 public:
  static constexpr float kDesktopDpi = 160;
  Vec2 referenceResolution{1280, 720};
  float millimetresPerUnit = 0.095f;
  float desktopMillimetresPerUnit = 0.14f;
  int sortOrder = 0;

  // Screen pixels per reference pixel at the last layout.
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float s) { scaleFactor_ = s; }

  // The rule above. dpi <= 0: unknown.
  static float ComputeScale(Vec2 referenceResolution, float screenWidth, float screenHeight, float dpi,
                            float millimetresPerUnit, float desktopMillimetresPerUnit);
  // Millimetres a reference pixel measures at `scale` on a `dpi` screen.
  static float Millimetres(float scale, float dpi) { return dpi > 0 ? scale * 25.4f / dpi : 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

}  // namespace engine
