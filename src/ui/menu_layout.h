#pragma once
// Fits the main menu's screens to the screen's shape. The canvas keeps at
// least 720 reference pixels on the shorter side, so the longer side is what
// changes: 960 (4:3) to 1560 (19.5:9) wide in landscape, 720 wide and 1280 to
// 1560 tall in portrait. The first screen keeps its column of title, Play and
// the two buttons, centred, with the pulsing line under the title (beside it
// where there is room); the world list and the settings fill the screen up to
// their landscape size and stack their buttons and rows where the screen is
// narrow. Lays out again whenever the canvas size changes (the way the
// playing screen's GameLayout does), after all updates. Frame thread only.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class SettingsScreen;
class WorldListScreen;

class MenuLayout : public engine::Behaviour<MenuLayout> {
 public:
  static constexpr float kMargin = 16;  // reference pixels from the screen's edges
  // Kept free along the top of the first screen for the banner (a 50 dp
  // banner is 100 reference pixels high on a 720-pixel side).
  static constexpr float kBannerBand = 100;

  // The first screen's parts; set in the scene.
  struct Home {
    engine::RectTransform* title = nullptr;
    engine::RectTransform* subTitle = nullptr;
    engine::RectTransform* play = nullptr;
    engine::RectTransform* playWorld = nullptr;
    engine::RectTransform* worlds = nullptr;
    engine::RectTransform* settings = nullptr;
  };

  engine::Canvas* canvas = nullptr;      // set in the scene
  Home home;
  WorldListScreen* worldList = nullptr;  // set in the scene
  SettingsScreen* settings = nullptr;    // set in the scene

  // A screen's panel of at most `most` reference pixels, centred in the
  // canvas below the banner's band, a margin clear of it.
  static void PlacePanel(engine::RectTransform& panel, engine::Vec2 most, engine::Vec2 size);

  // Every screen for a canvas of `size` reference pixels.
  void Apply(engine::Vec2 size);
  static void PlaceHome(const Home& home, engine::Vec2 size);

  void LateUpdate() override;

 private:
  engine::Vec2 lastSize_{-1, -1};
};
