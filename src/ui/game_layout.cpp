#include "ui/game_layout.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/gui/canvas.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "player/touch_controls.h"

GameLayout::HotbarPlace GameLayout::Choose(engine::Vec2 size, float hotbarWidth, float leftWidth, float rightWidth,
                                           bool controlsShown, float margin) {
  if (!controlsShown) return HotbarPlace::Bottom;
  if (size.x - leftWidth - rightWidth - 2 * margin >= hotbarWidth) return HotbarPlace::Bottom;
  return size.y > size.x ? HotbarPlace::AboveControls : HotbarPlace::Top;
}

engine::Vec2 GameLayout::ClusterExtent(const std::vector<engine::RectTransform*>& cluster, bool fromRight) {
  engine::Vec2 extent(0);
  for (const engine::RectTransform* r : cluster) {
    if (!r) continue;
    const engine::Vec2 size = r->sizeDelta * r->scale;
    const float x = fromRight ? r->pivot.x * size.x - r->anchoredPosition.x : r->anchoredPosition.x + (1 - r->pivot.x) * size.x;
    const float y = r->anchoredPosition.y + (1 - r->pivot.y) * size.y;
    extent = glm::max(extent, engine::Vec2(x, y));
  }
  return extent;
}

void GameLayout::Apply(engine::Vec2 size, bool shown) {
  const engine::Vec2 left = ClusterExtent(leftCluster, false), right = ClusterExtent(rightCluster, true);
  const engine::Vec2 bar = hotbar ? hotbar->sizeDelta * hotbar->scale : engine::Vec2(0);
  place_ = Choose(size, bar.x, left.x, right.x, shown, margin);
  float besideTop = 0;
  if (besideJump && jumpButton) {
    // Both pinned at the bottom right with their pivot at that corner.
    const engine::Vec2 jump = jumpButton->sizeDelta * jumpButton->scale, own = besideJump->sizeDelta * besideJump->scale;
    const float right = jumpButton->anchoredPosition.x - jump.x - margin;  // from the right edge, negative
    const float x0 = size.x + right - own.x, x1 = size.x + right;
    float y = jumpButton->anchoredPosition.y;
    if (x0 < left.x + margin) y = std::max(y, left.y + margin);  // a narrow screen: above the movement stick
    const float barLeft = (size.x - bar.x) / 2, barRight = (size.x + bar.x) / 2;
    if (place_ == HotbarPlace::Bottom && x0 < barRight + margin && x1 + margin > barLeft) y = std::max(y, 2 * margin + bar.y);
    besideJump->Place({1, 0}, {1, 0}, {right, y}, besideJump->sizeDelta);
    besideTop = y + own.y;
  }
  if (hotbar) {
    switch (place_) {
      case HotbarPlace::Bottom: hotbar->Place({0.5f, 0}, {0.5f, 0}, {0, margin}, hotbar->sizeDelta); break;
      case HotbarPlace::AboveControls:
        hotbar->Place({0.5f, 0}, {0.5f, 0}, {0, std::max({left.y, right.y, besideTop}) + margin}, hotbar->sizeDelta);
        break;
      case HotbarPlace::Top: hotbar->Place({0.5f, 1}, {0.5f, 1}, {0, -(margin + topLineHeight)}, hotbar->sizeDelta); break;
    }
  }
  if (noInternetWindow) {
    float below = place_ == HotbarPlace::Top ? topLineHeight + 2 * margin + bar.y : margin;
    noInternetWindow->Place({0.5f, 1}, {0.5f, 1}, {0, -below}, noInternetWindow->sizeDelta);
  }
}

bool GameLayout::CanvasSize(const engine::Canvas* canvas, engine::Vec2& size) {
  if (!canvas) return false;
  const engine::GuiSystem& gui = canvas->runtime().gui();
  if (gui.screenWidth() <= 0 || gui.screenHeight() <= 0 || !(canvas->scaleFactor() > 0)) return false;
  size = engine::Vec2(float(gui.screenWidth()), float(gui.screenHeight())) / canvas->scaleFactor();
  return true;
}

void GameLayout::LateUpdate() {
  engine::Vec2 size;
  if (!CanvasSize(canvas, size)) return;
  const bool shown = touchControls && touchControls->shown();
  if (size == lastSize_ && shown == lastShown_) return;
  lastSize_ = size;
  lastShown_ = shown;
  Apply(size, shown);
}
