#pragma once
// A button: raises onClick when a pointer that went down on it lifts over it
// (sliding off and lifting elsewhere is no click, nor is a finger the system
// took away), and the pointer events as
// they come. Its look follows its state through the tint of its target
// graphic (the Graphic on the same object, usually an Image): normal,
// highlighted (the free mouse over it), pressed (held by a pointer), disabled
// (not interactable). A button that is not interactable raises nothing.
//
// Several pointers may hold a button at once; it is pressed while any does,
// and each lift over it is a click. Events run on the frame thread in the
// event phase, before the fixed steps.
#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Graphic;

class Button : public Behaviour<Button>, public PointerHandler {
 public:
  struct Colors {
    Vec4 normal{1, 1, 1, 1};
    Vec4 highlighted{0.92f, 0.92f, 0.92f, 1};
    Vec4 pressed{0.72f, 0.72f, 0.72f, 1};
    Vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  Colors colors;

  UiEvent<> onClick;
  UiEvent<const PointerEventData&> onPointerDown;
  UiEvent<const PointerEventData&> onPointerUp;
  UiEvent<const PointerEventData&> onPointerEnter;
  UiEvent<const PointerEventData&> onPointerExit;

  bool isPressed() const { return pressCount_ > 0; }
  bool isHighlighted() const { return hoverCount_ > 0; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

  void LateUpdate() override { ApplyTint(); }
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;

 private:
  void ApplyTint();

  int pressCount_ = 0;
  int hoverCount_ = 0;
};

}  // namespace engine
