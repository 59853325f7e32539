#pragma once
// The nine-slot hotbar: which block type each slot holds, which is selected,
// and the slot pictures.
//
// Initialize (once, from the UI's initialisation, after the texture map is
// built) copies the slot template nine times under the template's parent, at
// anchored x = -80 + 20 i and the template's y, binds each copy's button to
// its BlocksUi, hides the template and rebuilds. Rebuild moves the selection
// highlight to highlightPositions[selected] and shows each slot's block as
// the front-face tile of the block atlas tinted with the block's default
// colour; an empty slot (negative element) shows nothing but can still be
// selected. Selection comes from the mouse wheel (UpdateHotbar, once per
// frame from the UI), from slot buttons (HotBarButtons, BlocksUi) and from
// the number keys (DesktopControls).
//
// Where one row of nine is too wide for a thumb-sized slot (a phone held
// upright), the layout asks for two rows (Arrange): five over four, centred.
// Then the slots, their frames and the highlight stand at SlotPosition, and
// the highlight also takes its slot's row. Frame thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class BlocksUi;
class TextureMapper;
struct TextureMap;

class Hotbar : public engine::Behaviour<Hotbar> {
 public:
  static Hotbar* init;
  static constexpr int32_t kSlots = 9;

  Hotbar();
  Hotbar(const Hotbar& o);
  ~Hotbar() override;

  std::array<int32_t, kSlots> highlightPositions{};  // anchored x of the highlight per slot; set in the scene
  std::array<int32_t, kSlots> elements{};            // block type per slot; negative = empty; set in the scene
  engine::Image* elementTemplate = nullptr;          // the slot image copied nine times; set in the scene
  std::array<engine::Image*, kSlots> elementGraphics{};  // the copies, in slot order (Initialize)
  int32_t currentHighlighted = 0;
  engine::RectTransform* currentSelectedGraphic = nullptr;  // the selection highlight; set in the scene
  std::vector<BlocksUi*> blocksUi;                   // the copies' slot bindings (Initialize)
  // The frame drawn around each slot (moved with it by Arrange); set in the scene.
  std::array<engine::RectTransform*, kSlots> frames{};
  // The block texture map, handed over by the game manager before Initialize.
  const TextureMapper* textureMapper = nullptr;

  void Initialize();
  // Mouse wheel: up selects the slot to the left, down the one to the right,
  // wrapping around both ends.
  void UpdateHotbar();
  // Selects slot i (0-8); other values are refused with a warning.
  void HotBarButtons(int32_t i);
  void Rebuild();
  // One row (the default) or two: moves the slots, frames and highlight, and
  // sets the hotbar's own size to RowsSize(rows). The layout calls it, before
  // or after Initialize.
  void Arrange(int32_t rows);
  int32_t rows() const { return rows_; }
  // Where slot i stands in `rows` rows (1 or 2), in the hotbar's units.
  static engine::Vec2 SlotPosition(int32_t i, int32_t rows);
  // The hotbar's size in `rows` rows: the slots and the highlight's overhang.
  static engine::Vec2 RowsSize(int32_t rows);
  // The selected slot's block type, reduced to its low 8 bits (-1 gives 255).
  uint8_t GetCurrentHighlighted() const { return uint8_t(elements[size_t(currentHighlighted)] & 0xff); }

  // The part of an 8 x 8 tile atlas that shows a block's front face (u, v,
  // width, height; v = 0 at the bottom), and its tint as 0-1 floats.
  static engine::Vec4 FrontTileRect(const TextureMap& map);
  static engine::Vec4 Tint(const TextureMap& map);

  // Times Rebuild ran, so callers can see a redraw was asked.
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  uint64_t rebuilds_ = 0;
  int32_t rows_ = 1;
  float oneRowY_ = 0;  // the highlight's anchored y in one row, as the scene set it
};
