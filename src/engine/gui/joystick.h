#pragma once
// A fixed on-screen stick. A pointer pressed on it holds it until it lifts;
// while held, value() is where the pointer is against the stick's centre, in
// units of the stick's radius (half its shorter side): x to the right, y up,
// each -1..1, its length at most 1 (farther pointers give the unit vector).
// The axis options keep only one axis; inside the dead zone (a length below
// deadZone, 0-1, after the axis option) the value is zero, as it is while no
// pointer holds it and after it becomes inactive.
//
// The child named "Handle" (when present) follows the value, moved by
// value * handleRange radii. Frame thread only; read value() in any update.
#include "engine/gui/pointer_handler.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Joystick : public Behaviour<Joystick>, public PointerHandler {
 public:
  enum class Axes { Both, Horizontal, Vertical };

  float handleRange = 1;
  float deadZone = 0;
  Axes axes = Axes::Both;

  Vec2 value() const { return value_; }
  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  bool held() const { return holding_; }

  // The rule above for a pointer `offset` screen pixels from the centre
  // (y down, as the screen counts), on a stick of `radius` pixels.
  static Vec2 ValueFor(Vec2 offset, float radius, float deadZone, Axes axes);

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void LateUpdate() override { UpdateHandle(); }
  void OnDisable() override;

 private:
  void Follow(const PointerEventData& e);
  void UpdateHandle();

  Vec2 value_{0, 0};
  bool holding_ = false;
  int64_t pointer_ = 0;
};

}  // namespace engine
