#include "player/hotbar.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"

Hotbar* Hotbar::init = nullptr;

Hotbar::Hotbar() { init = this; }

Hotbar::Hotbar(const Hotbar& o)
    : engine::Behaviour<Hotbar>(o), highlightPositions(o.highlightPositions), elements(o.elements),
      currentHighlighted(o.currentHighlighted) {
  init = this;
}

Hotbar::~Hotbar() {
  if (init == this) init = nullptr;
}

void Hotbar::UpdateHotbar() {
  float s = runtime().input().mouseScrollDelta().y;
  if (s == 0) return;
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

void Hotbar::Rebuild() { ++rebuilds_; }
