#pragma once
// The root of a UI: everything under the canvas's object is laid out over the
// whole screen and drawn on top of the world, canvases in sortOrder (then in
// the order they were enabled).
//
// Scale: a reference pixel is scaleFactor() screen pixels, from the screen's
// shorter side against the reference resolution's shorter side, corrected by
// the display's density where it is known (physicalMatch blends, in log
// space, between 0 = shorter side only and 1 = a constant physical size at
// referenceDpi, a desktop monitor's density). The correction only ever makes things smaller, so the canvas
// always has at least the reference's shorter side in reference pixels and a
// layout made for the reference fits in either orientation. With the density
// unknown (offscreen, headless) the shorter side alone decides.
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
  Vec2 referenceResolution{1280, 720};
  float physicalMatch = 0.5f;
  float referenceDpi = 96;
  int sortOrder = 0;

  // Screen pixels per reference pixel at the last layout.
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float s) { scaleFactor_ = s; }

  // The rule above. dpi <= 0: unknown.
  static float ComputeScale(Vec2 referenceResolution, float screenWidth, float screenHeight, float dpi,
                            float physicalMatch, float referenceDpi);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

}  // namespace engine
