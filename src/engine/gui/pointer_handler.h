#pragma once
// How UI controls take pointers (fingers, and the mouse while the cursor is
// free).
//
// Every UI object says what it does with a pointer that lands on it through
// the pointer mode of its control (its first enabled PointerHandler), or, on
// an object without one, of its graphics (the strongest enabled one counts):
//   Stop   - it takes the pointer; nothing behind it sees it (images, buttons);
//   Pass   - it takes the pointer and lets what lies behind take it too;
//   Ignore - it is not there for pointers (text labels by default).
// The topmost objects under a pointer at its press are its owners; the events
// go to the nearest PointerHandler at or above each hit object, and that
// handler keeps the pointer until it lifts, wherever it moves (so a stick and
// a button can be held at once, each by its own finger). A handler whose
// object becomes inactive or is destroyed gets no further events of that
// pointer; controls reset themselves in OnDisable.
//
// The GUI system calls these on the frame thread in the frame's event phase,
// before the fixed steps.
#include <cstdint>

#include "engine/gui/rect.h"
#include "engine/math/vec.h"

namespace engine {

enum class PointerMode { Ignore, Pass, Stop };

// How far (reference pixels) a pressed pointer moves before a scrolling
// container around the pressed control takes it over.
inline constexpr float kDragStartDistance = 12;

struct PointerEventData {
  int64_t pointerId = 0;      // a finger's id, or Input::kMousePointer
  bool touch = false;         // a finger (false: the mouse)
  Vec2 position{0, 0};        // screen pixels (drawable), origin top left
  Vec2 delta{0, 0};           // movement since the pointer's last event, screen pixels, y down
  Vec2 pressPosition{0, 0};   // where it went down
  bool over = false;          // the pointer is over the handler's rectangle now
  bool cancelled = false;     // an up that is no release (the finger was taken away): no click
  Rect handlerRect;           // the handler's laid-out rectangle, screen pixels
  Vec2 unit{1, 1};            // screen pixels per reference pixel inside the handler
};

// Something that can be hit by a pointer.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  PointerMode pointerMode = PointerMode::Stop;
};

// Something that handles the pointers that hit it (or hit an object under it
// that has no handler of its own).
class PointerHandler : public PointerTarget {
 public:
  // The pointer went down on this control (enter comes first).
  virtual void OnPointerDown(const PointerEventData&) {}
  // An owned pointer lifted; `over` says whether it lifted over the control.
  virtual void OnPointerUp(const PointerEventData&) {}
  // A pointer came over the control: an owned one moving back over it, a
  // finger at its press, or the free mouse hovering.
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  // An owned pointer moved (over the control or not).
  virtual void OnPointerDrag(const PointerEventData&) {}
  // Once per event phase, before that phase's pointer events, while the
  // control is laid out.
  virtual void OnEventPhase() {}
  // True for scrolling containers: a pointer pressed on a control inside
  // them that then moves far enough is handed over to them (scroll_rect.h).
  virtual bool TakesDrags() const { return false; }
};

}  // namespace engine
