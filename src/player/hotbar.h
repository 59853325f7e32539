#pragma once
// The nine-slot hotbar: which block type each slot holds and which is selected.
//
// Selection comes from the mouse wheel (UpdateHotbar, once per frame from the
// UI), from slot buttons (HotBarButtons, BlocksUi) and from the number keys
// (DesktopControls). Rebuild redraws the slots; the slot pictures belong to
// the in-game UI. Frame thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

class BlocksUi;

class Hotbar : public engine::Behaviour<Hotbar> {
 public:
  static Hotbar* init;
  static constexpr int32_t kSlots = 9;

  Hotbar();
  Hotbar(const Hotbar& o);
  ~Hotbar() override;

  std::array<int32_t, kSlots> highlightPositions{};  // anchored x of the highlight per slot
  std::array<int32_t, kSlots> elements{};            // block type per slot; negative = empty
  int32_t currentHighlighted = 0;
  std::vector<BlocksUi*> blocksUi;                   // filled by Initialize

  void Initialize() {}
  // Mouse wheel: up selects the slot to the left, down the one to the right,
  // wrapping around both ends.
  void UpdateHotbar();
  // Selects slot i (0-8); other values are refused with a warning.
  void HotBarButtons(int32_t i);
  void Rebuild();
  // The selected slot's block type, reduced to its low 8 bits (-1 gives 255).
  uint8_t GetCurrentHighlighted() const { return uint8_t(elements[size_t(currentHighlighted)] & 0xff); }

  // Times Rebuild ran, so callers can see a redraw was asked.
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  uint64_t rebuilds_ = 0;
};
