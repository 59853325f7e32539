#pragma once
// The binding of one hotbar slot's button: clicking it selects the slot.
#include <cstdint>

#include "engine/scene/component.h"

class BlocksUi : public engine::Behaviour<BlocksUi> {
 public:
  int32_t i = 0;  // the slot's index, set by the hotbar when it makes the slot

  // Bound to the slot button's click.
  void HotBarUiButton();
};
