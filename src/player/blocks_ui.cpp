/*
 * A click passes this slot's index to the shared hotbar, if one exists.
 */
#include "player/blocks_ui.h"

#include "engine/log/log.h"
#include "player/hotbar.h"

void BlocksUi::HotBarUiButton() {
  if (!Hotbar::init) {
    engine::LogWarning("Hotbar slot {} clicked with no hotbar", i);
    return;
  }
  Hotbar::init->HotBarButtons(i);
}
