#include "ui/game_layout.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/gui/canvas.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "player/hotbar.h"
#include "player/touch_controls.h"

GameLayout::HotbarPlace GameLayout::Choose(engine::Vec2 size, float hotbarWidth, float leftWidth, float rightWidth,
                                           bool controlsShown, float margin) {
  if (!controlsShown) return HotbarPlace::Bottom;
  // Centred, it must clear the wider of the two corner groups on both sides.
  if (size.x - 2 * std::max(leftWidth, rightWidth) - 2 * margin >= hotbarWidth) return HotbarPlace::Bottom;
  return size.y > size.x ? HotbarPlace::AboveControls : HotbarPlace::Top;
}

engine::Vec2 GameLayout::ClusterExtent(const std::vector<engine::RectTransform*>& cluster, bool fromRight) {
  engine::Vec2 extent(0);
  for (const engine::RectTransform* r : cluster) {
    if (!r) continue;
    const engine::Vec2 size = r->sizeDelta * r->scale;
    // Measured from the right corner, positions inside the screen are negative: width 100, pivot 1
    // and x -20 reach 100 + 20 = 120 inwards.
    const float x = fromRight ? r->pivot.x * size.x - r->anchoredPosition.x : r->anchoredPosition.x + (1 - r->pivot.x) * size.x;
    const float y = r->anchoredPosition.y + (1 - r->pivot.y) * size.y;
    extent = glm::max(extent, engine::Vec2(x, y));
  }
  return extent;
}

void GameLayout::Apply(engine::Vec2 size, bool shown) {
  // Controls too big for the screen (a large control size held upright, or
  // a narrow screen with the hotbar along the top) shrink together, by k.
  float k = 1;
  for (int pass = 0; pass < 3; ++pass) {
    const float top = Place(size, shown, k);
    float fit = 1;
    const float both = ClusterExtent(leftCluster, false).x + ClusterExtent(rightCluster, true).x;
    if (both * k + margin > size.x) fit = std::min(fit, (size.x - margin) / (both * k));
    if (hotbar && place_ != HotbarPlace::Bottom) {
      // Along the top the controls stay under the hotbar; above them, it stays clear of the crosshair.
      const float bar = hotbar->sizeDelta.y * hotbar->scale.y;
      const float ceiling = place_ == HotbarPlace::Top ? size.y - (margin + topLineHeight) - bar - margin
                                                       : size.y / 2 - centreClearance - bar - margin;
      if (top > ceiling) fit = std::min(fit, ceiling / top);
    }
    // Neither corner group reaches into the middle, where the crosshair is.
    const engine::Vec2 middle = size / 2.0f - engine::Vec2(centreClearance);
    for (const engine::Vec2 ext : {ClusterExtent(leftCluster, false) * k, ClusterExtent(rightCluster, true) * k})
      if (ext.x > middle.x && ext.y > middle.y) fit = std::min(fit, std::max(middle.x / ext.x, middle.y / ext.y));
    if (fit >= 0.999f) break;
    k *= fit;
  }
}

float GameLayout::Place(engine::Vec2 size, bool shown, float k) {
  if (touchRoot) {
    touchRoot->Place({0, 0}, {0, 0}, {0, 0}, size / k);
    touchRoot->scale = engine::Vec2(k);
  } else {
    k = 1;
  }
  const engine::Vec2 left = ClusterExtent(leftCluster, false) * k, right = ClusterExtent(rightCluster, true) * k;
  if (hotbar && hotbarScale_ <= 0) hotbarScale_ = hotbar->scale.x;
  // Along the top the hotbar keeps left of the pause button.
  const float pauseSpan = pauseButton ? -pauseButton->anchoredPosition.x + pauseButton->sizeDelta.x * pauseButton->scale.x + margin : 0;
  place_ = Choose(size, 0, left.x, right.x, shown, margin);
  if (hotbar && !FitHotbar(size, shown, left, right, pauseSpan, 1) && hotbarSlots)
    FitHotbar(size, shown, left, right, pauseSpan, 2);
  const engine::Vec2 bar = hotbar ? hotbar->sizeDelta * hotbar->scale : engine::Vec2(0);
  float besideTop = 0;
  if (besideJump && jumpButton) {
    // In screen units (the touch root may be scaled); placed back in the root's.
    const engine::Vec2 jump = jumpButton->sizeDelta * jumpButton->scale * k, own = besideJump->sizeDelta * besideJump->scale * k;
    const float right = jumpButton->anchoredPosition.x * k - jump.x - margin;  // from the right edge, negative
    const float x0 = size.x + right - own.x, x1 = size.x + right;
    float y = jumpButton->anchoredPosition.y * k;
    if (x0 < left.x + margin) y = std::max(y, left.y + margin);  // a narrow screen: above the movement stick
    const float barLeft = (size.x - bar.x) / 2, barRight = (size.x + bar.x) / 2;
    if (place_ == HotbarPlace::Bottom && x0 < barRight + margin && x1 + margin > barLeft) y = std::max(y, 2 * margin + bar.y);
    besideJump->Place({1, 0}, {1, 0}, engine::Vec2(right, y) / k, besideJump->sizeDelta);
    besideTop = y + own.y;
  }
  if (hotbar) {
    switch (place_) {
      case HotbarPlace::Bottom: hotbar->Place({0.5f, 0}, {0.5f, 0}, {0, margin}, hotbar->sizeDelta); break;
      case HotbarPlace::AboveControls:
        hotbar->Place({0.5f, 0}, {0.5f, 0}, {0, std::max({left.y, right.y, besideTop}) + margin}, hotbar->sizeDelta);
        break;
      case HotbarPlace::Top:
        hotbar->Place({0.5f, 1}, {0.5f, 1}, {-pauseSpan / 2, -(margin + topLineHeight)}, hotbar->sizeDelta);
        break;
    }
  }
  if (noInternetWindow) {
    float below = place_ == HotbarPlace::Top ? topLineHeight + 2 * margin + bar.y : margin;
    noInternetWindow->Place({0.5f, 1}, {0.5f, 1}, {0, -below}, noInternetWindow->sizeDelta);
  }
  return std::max({left.y, right.y, besideTop});
}

bool GameLayout::FitHotbar(engine::Vec2 size, bool shown, engine::Vec2 left, engine::Vec2 right, float pauseSpan,
                           int rows) {
  if (hotbarSlots) hotbarSlots->Arrange(rows);
  const float width = hotbar->sizeDelta.x;
  const float smallest = smallestHotbarScale > 0 ? std::min(smallestHotbarScale, hotbarScale_) : 0;
  // The place is chosen for the hotbar at its smallest; there it takes what room it has.
  place_ = Choose(size, width * smallest, left.x, right.x, shown, margin);
  float span = size.x - 2 * margin;
  if (place_ == HotbarPlace::Top) span -= pauseSpan;
  else if (place_ == HotbarPlace::Bottom && shown) span -= 2 * std::max(left.x, right.x);
  float scale = std::min(hotbarScale_, span / width);
  // Two rows along the top of a landscape screen take a thumb's size, no more: the view needs the room.
  if (rows > 1 && place_ == HotbarPlace::Top && smallest > 0) scale = std::min(scale, smallest);
  hotbar->scale = engine::Vec2(scale);
  return scale >= smallest * 0.999f;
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
  // lastSize_ starts at -1, -1, which CanvasSize cannot return, so the first valid size gets a
  // layout.
  if (size == lastSize_ && shown == lastShown_) return;
  lastSize_ = size;
  lastShown_ = shown;
  Apply(size, shown);
}
