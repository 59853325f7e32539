#pragma once
// The nine-slot hotbar: which block type each slot holds and which is selected.
#include <array>
#include <cstdint>

#include "engine/scene/component.h"

class Hotbar : public engine::Behaviour<Hotbar> {
 public:
  static Hotbar* init;

  Hotbar();
  Hotbar(const Hotbar& o);
  ~Hotbar() override;

  std::array<int32_t, 9> elements{};  // block type per slot; negative = empty
  int32_t currentHighlighted = 0;

  void Initialize() {}
  void UpdateHotbar() {}
  // The selected slot's block type, reduced to its low 8 bits (-1 gives 255).
  uint8_t GetCurrentHighlighted() const { return uint8_t(elements[size_t(currentHighlighted)] & 0xff); }
};
