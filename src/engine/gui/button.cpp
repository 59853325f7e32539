/*
 * Turns pointer events into button callbacks and a tint on the graphic of the same object. Each
 * pointer handler updates its count first, raises events only while interactable and tints last,
 * so listeners already see the new isPressed or isHighlighted.
 */
#include "engine/gui/button.h"

#include "engine/gui/graphic.h"
#include "engine/scene/game_object.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData& e) {
  ++pressCount_;
  if (interactable) onPointerDown.Invoke(e);
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
  if (pressCount_ > 0) --pressCount_;
  if (interactable) {
    onPointerUp.Invoke(e);
    // A lift outside the button or a cancelled one still raises onPointerUp, but no click.
    if (e.over && !e.cancelled) onClick.Invoke();
  }
  ApplyTint();
}

void Button::OnPointerEnter(const PointerEventData& e) {
  ++hoverCount_;
  if (interactable) onPointerEnter.Invoke(e);
  ApplyTint();
}

void Button::OnPointerExit(const PointerEventData& e) {
  if (hoverCount_ > 0) --hoverCount_;
  if (interactable) onPointerExit.Invoke(e);
  ApplyTint();
}

void Button::OnDisable() {
  // Pointers that held it are let go by the GUI system without events.
  pressCount_ = 0;
  hoverCount_ = 0;
  ApplyTint();
}

void Button::ApplyTint() {
  Graphic* g = gameObject().GetComponent<Graphic>();
  if (!g) return;
  // Disabled outranks pressed, and pressed outranks highlighted.
  if (!interactable) g->stateTint = colors.disabled;
  else if (isPressed()) g->stateTint = colors.pressed;
  else if (isHighlighted()) g->stateTint = colors.highlighted;
  else g->stateTint = colors.normal;
}

}  // namespace engine
