/*
 * Moves a loading bar at a rate independent of the frame rate.
 */
#include "services/ayihslider.h"

#include "engine/app/runtime.h"
#include "engine/gui/slider.h"
#include "engine/time/time.h"

void ayihslider::Update() {
  // Tested before the null check, so being offline raises the flag even without a slider.
  if (!runtime().NetworkReachable()) isloaded = true;
  if (!loading) return;
  loading->setValue(loading->value() + runtime().time().deltaTime() * speedloading);
  if (loading->value() >= 1) isloaded = true;
}
