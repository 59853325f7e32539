#include "player/hotbar.h"

Hotbar* Hotbar::init = nullptr;

Hotbar::Hotbar() { init = this; }
Hotbar::Hotbar(const Hotbar& o) : engine::Behaviour<Hotbar>(o), elements(o.elements), currentHighlighted(o.currentHighlighted) { init = this; }
Hotbar::~Hotbar() {
  if (init == this) init = nullptr;
}
