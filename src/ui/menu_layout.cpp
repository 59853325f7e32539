#include "ui/menu_layout.h"

#include <algorithm>

#include "engine/gui/rect_transform.h"
#include "ui/game_layout.h"
#include "ui/settings_screen.h"
#include "ui/world_list_screen.h"

void MenuLayout::PlaceHome(const Home& h, engine::Vec2 size) {
  const bool portrait = size.y > size.x;
  const float width = size.x - 2 * kMargin;
  // The column is laid out for a 720-high block under the banner's band; a
  // taller (portrait) screen moves the block down, a little above the
  // middle, rather than stretching it. Below the block, the corners stay free
  // for the promotion and rating buttons.
  const float top = -kBannerBand - (portrait ? std::max(0.0f, size.y - 720 - kBannerBand) * 0.42f : 0);
  if (h.title) h.title->Place({0.5f, 1}, {0.5f, 1}, {0, top - 8}, {std::min(1100.0f, width), 112});
  if (h.subTitle) {
    // Beside the title's right end where the screen is wide enough for the
    // line's pulse, else centred under it.
    const engine::Vec2 line{std::min(640.0f, width), 50};
    const float room = size.x / 2 - kMargin - line.x * 0.55f;
    const float x = std::clamp(250.0f, 0.0f, std::max(0.0f, room));
    h.subTitle->Place({0.5f, 1}, {0.5f, 0.5f}, {x, top - 150}, line);
  }
  if (h.play) h.play->Place({0.5f, 1}, {0.5f, 1}, {0, top - 192}, {420, 100});
  if (h.playWorld) h.playWorld->Place({0.5f, 1}, {0.5f, 1}, {0, top - 298}, {std::min(700.0f, width), 44});
  // 88 high: a thumb's 7 mm where a reference pixel is smallest.
  if (h.worlds) h.worlds->Place({0.5f, 1}, {1, 1}, {-12, top - 350}, {260, 88});
  if (h.settings) h.settings->Place({0.5f, 1}, {0, 1}, {12, top - 350}, {260, 88});
}

void MenuLayout::PlacePanel(engine::RectTransform& panel, engine::Vec2 most, engine::Vec2 size) {
  // A margin under the banner's band too: a panel touching the banner reads as covered by it.
  const engine::Vec2 free{size.x - 2 * kMargin, size.y - kBannerBand - 2 * kMargin};
  const engine::Vec2 fit = glm::min(most, free);
  panel.Place({0.5f, 0}, {0.5f, 0}, {0, kMargin + (free.y - fit.y) / 2}, fit);
}

void MenuLayout::Apply(engine::Vec2 size) {
  PlaceHome(home, size);
  if (worldList) worldList->Layout(size, kMargin);
  if (settings) settings->Layout(size);
}

void MenuLayout::LateUpdate() {
  engine::Vec2 size;
  if (!GameLayout::CanvasSize(canvas, size) || size == lastSize_) return;
  lastSize_ = size;
  Apply(size);
}
