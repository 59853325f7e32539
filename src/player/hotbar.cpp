/*
 * Turns the selected index and the per-slot block types into what the screen shows. Input handlers
 * change currentHighlighted and then call Rebuild, which redraws from the fields, so callers need
 * not track what changed. Arrange and Rebuild skip null entries in elementGraphics, so both can
 * run before Initialize fills it. highlightPositions carries the highlight's x from the scene or
 * Arrange to Rebuild.
 */
#include "player/hotbar.h"

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/blocks_ui.h"
#include "render/texture_mapper.h"

Hotbar* Hotbar::init = nullptr;

namespace {
// Slot spacing and first slot, in the slots' parent's units; in two rows the
// first five slots go above the other four.
constexpr float kSlotStep = 20, kFirstSlot = -80, kTopRow = 5;
// How far the highlight stands out of its slot on each side.
constexpr float kHighlightOverhang = 2;
// One tile of the 8 x 8 atlas, in texture coordinates.
constexpr float kTileUv = 0.0078125f * 16;
}  // namespace

Hotbar::Hotbar() { init = this; }

// The newest hotbar takes over init, copies included. elementGraphics and blocksUi are not carried
// over, so a copy has no slot pictures until its own Initialize runs.
Hotbar::Hotbar(const Hotbar& o)
    : engine::Behaviour<Hotbar>(o), highlightPositions(o.highlightPositions), elements(o.elements),
      elementTemplate(o.elementTemplate), currentHighlighted(o.currentHighlighted),
      currentSelectedGraphic(o.currentSelectedGraphic), textureMapper(o.textureMapper) {
  init = this;
}

Hotbar::~Hotbar() {
  // A newer hotbar may already hold init; destroying an older one must not clear it.
  if (init == this) init = nullptr;
}

void Hotbar::Initialize() {
  if (!elementTemplate) {
    engine::LogWarning("Hotbar has no slot template: no slot is shown");
    // The highlight is still placed; the slot loop finds no pictures.
    Rebuild();
    return;
  }
  engine::GameObject& original = elementTemplate->gameObject();
  auto* templateRect = original.GetComponent<engine::RectTransform>();
  const float y = templateRect ? templateRect->anchoredPosition.y : 0;
  blocksUi.clear();
  for (int32_t i = 0; i < kSlots; ++i) {
    engine::GameObject& copy = scene().Instantiate(original);
    copy.setName(original.name() + " " + std::to_string(i + 1));
    if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
      rect->scale = {1, 1};
      // Arrange may have run first, so rows_ can already be 2 here. One row keeps the template's
      // y, which SlotPosition does not know.
      rect->anchoredPosition = rows_ == 1 ? engine::Vec2(kFirstSlot + kSlotStep * float(i), y) : SlotPosition(i, rows_);
    }
    elementGraphics[size_t(i)] = copy.GetComponent<engine::Image>();
    BlocksUi* slot = copy.GetComponent<BlocksUi>();
    if (!slot) slot = &copy.AddComponent<BlocksUi>();
    slot->i = i;
    blocksUi.push_back(slot);
    // The copy came with the template's listeners; its click is its own slot's.
    if (auto* button = copy.GetComponent<engine::Button>()) {
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([slot] { slot->HotBarUiButton(); });
    }
  }
  original.SetActive(false);
  Rebuild();
}

// Each row is centred on x = 0. In two rows, slot 0 stands at 20 * (0 - 2) = -40, y 10, and slot 5
// starts the lower row at 20 * (0 - 1.5) = -30, y -10.
engine::Vec2 Hotbar::SlotPosition(int32_t i, int32_t rows) {
  if (rows < 2) return {kFirstSlot + kSlotStep * float(i), 0};
  const bool top = float(i) < kTopRow;
  const float inRow = top ? kTopRow : float(kSlots) - kTopRow;
  const float column = top ? float(i) : float(i) - kTopRow;
  return {kSlotStep * (column - (inRow - 1) / 2), top ? kSlotStep / 2 : -kSlotStep / 2};
}

// One row gives 9 * 20 + 4 = 184 by 24, two rows 104 by 44.
engine::Vec2 Hotbar::RowsSize(int32_t rows) {
  const float across = rows < 2 ? float(kSlots) : kTopRow;
  return engine::Vec2(across, rows < 2 ? 1 : 2) * kSlotStep + engine::Vec2(2 * kHighlightOverhang);
}

void Hotbar::Arrange(int32_t rows) {
  rows = rows < 2 ? 1 : 2;
  if (rows == rows_) return;
  // Must be read before rows_ changes: in two rows Rebuild overwrites this y, and in one row it
  // leaves y alone, so the return to one row restores it from here.
  if (rows_ == 1 && currentSelectedGraphic) oneRowY_ = currentSelectedGraphic->anchoredPosition.y;
  rows_ = rows;
  if (auto* own = gameObject().GetComponent<engine::RectTransform>()) own->sizeDelta = RowsSize(rows);
  for (int32_t i = 0; i < kSlots; ++i) {
    const engine::Vec2 at = SlotPosition(i, rows);
    // The slot x values are whole numbers in both layouts, so the cast loses nothing.
    highlightPositions[size_t(i)] = int32_t(at.x);
    if (engine::RectTransform* frame = frames[size_t(i)]) frame->anchoredPosition = at;
    if (engine::Image* g = elementGraphics[size_t(i)])
      if (auto* rect = g->gameObject().GetComponent<engine::RectTransform>()) rect->anchoredPosition = at;
  }
  if (rows == 1 && currentSelectedGraphic) currentSelectedGraphic->anchoredPosition.y = oneRowY_;
  Rebuild();
}

void Hotbar::UpdateHotbar() {
  float s = runtime().input().mouseScrollDelta().y;
  if (s == 0) return;
  // One slot per call, however far the wheel turned, so a single correction is enough to wrap: 0 -
  // 1 becomes 8, and 8 + 1 becomes 0.
  int32_t next = currentHighlighted + (s > 0 ? -1 : 1);
  if (next < 0) next += kSlots;
  if (next >= kSlots) next -= kSlots;
  currentHighlighted = next;
  Rebuild();
}

void Hotbar::HotBarButtons(int32_t i) {
  if (i < 0 || i >= kSlots) {
    engine::LogWarning("Hotbar slot {} does not exist", i);
    return;
  }
  currentHighlighted = i;
  Rebuild();
}

// bl counts tiles, with y going down from the atlas top: (2, 3) gives u = 0.25 and v = 1 - 0.375 =
// 0.625.
engine::Vec4 Hotbar::FrontTileRect(const TextureMap& map) {
  const engine::Vec2 bl = map.front.bl;
  return {bl.x * kTileUv, 1 - bl.y * kTileUv, 0.125f, 0.125f};
}

engine::Vec4 Hotbar::Tint(const TextureMap& map) {
  const engine::Rgba32 c = map.defaultColor;
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void Hotbar::Rebuild() {
  ++rebuilds_;
  if (currentSelectedGraphic) {
    // currentHighlighted is not checked here; whoever sets it must keep it within 0-8.
    currentSelectedGraphic->anchoredPosition.x = float(highlightPositions[size_t(currentHighlighted)]);
    if (rows_ > 1) currentSelectedGraphic->anchoredPosition.y = SlotPosition(currentHighlighted, rows_).y;
  }
  for (size_t i = 0; i < size_t(kSlots); ++i) {
    engine::Image* g = elementGraphics[i];
    if (!g) continue;
    const int32_t e = elements[i];
    // Null covers an empty slot, a missing mapper and an unknown type; all three hide the picture,
    // but only a non-negative element is logged.
    const TextureMap* m = e >= 0 && textureMapper ? textureMapper->Find(uint8_t(e)) : nullptr;
    if (e >= 0 && !m) engine::LogWarning("Hotbar slot {} holds block type {} with no texture map", i, e);
    g->setEnabled(m != nullptr);
    if (!m) continue;
    g->color = Tint(*m);
    g->sprite.uvRect = FrontTileRect(*m);
  }
}
