#include "ui/menu_layout.h"

#include <algorithm>

#include "engine/gui/rect_transform.h"
#include "ui/game_layout.h"
#include "ui/settings_screen.h"
#include "ui/world_list_screen.h"

void MenuLayout::PlaceHome(const Home& h, engine::Vec2 size) {
  const bool portrait = size.y > size.x;
  const float width = size.x - 2 * kMargin;
  // The column is laid out for a 720-high block; a taller (portrait) screen
  // moves the block down, a little above the middle, rather than stretching it.
  const float top = portrait ? -(size.y - 720) * 0.42f : 0;
  if (h.title) h.title->Place({0.5f, 1}, {0.5f, 1}, {0, top - 48}, {std::min(1100.0f, width), 132});
  if (h.subTitle) {
    // Beside the title's right end where the screen is wide enough for the
    // line's pulse, else centred under it.
    const engine::Vec2 line{std::min(640.0f, width), 50};
    const float room = size.x / 2 - kMargin - line.x * 0.55f;
    const float x = std::clamp(250.0f, 0.0f, std::max(0.0f, room));
    h.subTitle->Place({0.5f, 1}, {0.5f, 0.5f}, {x, top - 214}, line);
  }
  const float middle = portrait ? top - 360 + size.y / 2 : 0;  // the block's centre, from the screen's centre
  if (h.play) h.play->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, middle - 10}, {420, 110});
  if (h.playWorld) h.playWorld->Place({0.5f, 0.5f}, {0.5f, 1}, {0, middle - 72}, {std::min(700.0f, width), 40});
  if (h.worlds) h.worlds->Place({0.5f, 0.5f}, {1, 0.5f}, {-12, middle - 180}, {260, 84});
  if (h.settings) h.settings->Place({0.5f, 0.5f}, {0, 0.5f}, {12, middle - 180}, {260, 84});
}

void MenuLayout::Apply(engine::Vec2 size) {
  PlaceHome(home, size);
  if (worldList) worldList->Layout(size, kMargin);
  if (settings) settings->Layout(size, kMargin);
}

void MenuLayout::LateUpdate() {
  engine::Vec2 size;
  if (!GameLayout::CanvasSize(canvas, size) || size == lastSize_) return;
  lastSize_ = size;
  Apply(size);
}
