#pragma once
// Keeps the playing screen's parts apart on every screen shape. The sticks
// and buttons sit in the bottom corners and the pause button in the top
// right; the hotbar goes where it fits:
//   - at the bottom centre when the on-screen controls are hidden, or when
//     it fits centred between the two corner clusters, a margin from the
//     wider one (wider than 16:9 at the default control size, landscape);
//   - above the clusters on a portrait screen;
//   - along the top, left of the pause button, on a narrower landscape
//     screen, with the no-network window moved below it.
// A hotbar wider than its room shrinks to fit, its slots down to
// smallestHotbarScale (a thumb's 7 mm); where one row cannot keep them that
// big (a phone held upright), it takes two rows. The on-screen controls shrink
// together (the touch root's scale) where the clusters would not fit side by
// side, would reach the hotbar along the top, or would reach the crosshair.
// The button beside jump (descend, shown while flying) sits left of the jump
// button, raised above the hotbar where the two would meet.
// Runs after all updates (the UI lays out again before drawing), and only
// moves things when the canvas size or the controls' visibility changed.
// Frame thread only.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class Hotbar;
class TouchControls;

class GameLayout : public engine::Behaviour<GameLayout> {
 public:
  enum class HotbarPlace { Bottom, AboveControls, Top };

  // Set in the scene.
  engine::Canvas* canvas = nullptr;
  TouchControls* touchControls = nullptr;
  engine::RectTransform* hotbar = nullptr;
  Hotbar* hotbarSlots = nullptr;    // the hotbar's slots: one row or two
  float smallestHotbarScale = 0;    // the least the hotbar shrinks to in one row (0: any)
  engine::RectTransform* noInternetWindow = nullptr;
  // Controls anchored at the bottom left and at the bottom right corners.
  std::vector<engine::RectTransform*> leftCluster, rightCluster;
  engine::RectTransform* jumpButton = nullptr;  // of the right cluster
  engine::RectTransform* besideJump = nullptr;  // not of the cluster: placed from the jump button
  // The group of on-screen controls (both clusters and besideJump): scaled
  // down as one where the clusters would not fit side by side.
  engine::RectTransform* touchRoot = nullptr;
  engine::RectTransform* pauseButton = nullptr;  // top right; the hotbar along the top keeps left of it
  float margin = 16;        // reference pixels between parts and from the edges
  float topLineHeight = 28; // the debug line along the top left
  float centreClearance = 36;  // the crosshair's half and a margin, kept free in the middle

  // The rule above, for a canvas of `size` reference pixels.
  static HotbarPlace Choose(engine::Vec2 size, float hotbarWidth, float leftWidth, float rightWidth, bool controlsShown,
                            float margin);
  // Width and height a cluster takes from its corner (reference pixels).
  static engine::Vec2 ClusterExtent(const std::vector<engine::RectTransform*>& cluster, bool fromRight);

  // The canvas's size in reference pixels on the current screen; false
  // before the first layout (no screen or no scale yet). The menu's layout
  // follows the screen shape through this too.
  static bool CanvasSize(const engine::Canvas* canvas, engine::Vec2& size);

  HotbarPlace place() const { return place_; }
  void Apply(engine::Vec2 canvasSize, bool controlsShown);

  void LateUpdate() override;

 private:
  HotbarPlace place_ = HotbarPlace::Bottom;
  float hotbarScale_ = 0;  // the scene's, before any fit
  // One layout with the touch controls scaled by k; returns how high they reach.
  float Place(engine::Vec2 size, bool shown, float k);
  // Chooses the hotbar's place and scale in `rows` rows; false where its
  // slots would have to shrink below smallestHotbarScale.
  bool FitHotbar(engine::Vec2 size, bool shown, engine::Vec2 left, engine::Vec2 right, float pauseSpan, int rows);
  engine::Vec2 lastSize_{-1, -1};
  bool lastShown_ = false;
};
