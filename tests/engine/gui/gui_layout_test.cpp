// Layout of anchored rectangles and the canvas scale, headless.
#include <gtest/gtest.h>

#include "engine/gui/canvas.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Canvas;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(RectTransformTest, AnchorsPivotPositionSizeAndScale) {
  const Rect parent{100, 50, 400, 200};  // screen pixels, y down
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, position, size, scale;
    Vec2 unit;
    Rect expected;
  } cases[] = {
      // Pinned to the centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {1, 1}, {1, 1}, {250, 130, 100, 40}},
      // Bottom left corner, pivot bottom left, moved right and up (y up).
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {1, 1}, {1, 1}, {110, 200, 50, 30}},
      // Top right, pivot top right, moved in.
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {1, 1}, {1, 1}, {440, 60, 50, 30}},
      // Stretched over the parent with insets.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {1, 1}, {1, 1}, {110, 55, 380, 190}},
      // Stretched horizontally along the bottom, 30 high.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {1, 1}, {1, 1}, {100, 215, 400, 30}},
      // Twice the reference pixel: offsets and size double, anchors do not.
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {1, 1}, {2, 2}, {120, 150, 100, 60}},
      // Scale about the pivot (centre): 100x40 becomes 50x20, same centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {0.5f, 0.5f}, {1, 1}, {275, 140, 50, 20}},
      // Insets larger than the parent: empty, not negative.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-500, -500}, {1, 1}, {1, 1}, {300, 150, 0, 0}},
  };
  for (const Case& c : cases) {
    RectTransform t;
    t.anchorMin = c.anchorMin;
    t.anchorMax = c.anchorMax;
    t.pivot = c.pivot;
    t.anchoredPosition = c.position;
    t.sizeDelta = c.size;
    t.scale = c.scale;
    Rect out;
    Vec2 unit;
    RectTransform::Compute(t, parent, c.unit, out, unit);
    SCOPED_TRACE(testing::Message() << "size " << c.size.x << "x" << c.size.y << " unit " << c.unit.x);
    ExpectRect(out, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    EXPECT_NEAR(unit.x, c.unit.x * c.scale.x, 1e-6f);
  }
}

TEST(CanvasTest, ScaleFollowsTheShorterSideAndShrinksOnlyForLowDensity) {
  const Vec2 ref{1280, 720};
  struct Case {
    float w, h, dpi, expected;
  } cases[] = {
      {1280, 720, 0, 1},        // the reference, density unknown
      {720, 1280, 0, 1},        // portrait: the shorter side still decides
      {2560, 1440, 0, 2},       // twice as big
      {2340, 1080, 420, 1.5f},  // a phone: dense, the side decides
      {1280, 720, 96, 1},       // a desktop window at the reference density
      {2560, 1440, 96, 1.4142135f},  // a big monitor: half way (log) to the density's 1
      {1280, 720, 48, 0.7071068f},   // a coarse screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi);
    EXPECT_NEAR(Canvas::ComputeScale(ref, c.w, c.h, c.dpi, 0.5f, 96), c.expected, 1e-4f);
  }
  EXPECT_EQ(Canvas::ComputeScale(ref, 0, 0, 0, 0.5f, 96), 1);
}

// A canvas with a corner button and a stretched bar, laid out on 1280x720
// then on a rotated and a bigger screen.
TEST(GuiLayoutTest, ResizeAndRotationLayOutAgainAndInactiveObjectsAreLeftOut) {
  testing_support::TestApp app({{"ui", [](engine::Scene& scene) {
                                   Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
                                   auto& button = engine::CreateButton(canvas.gameObject(), "Corner", "OK");
                                   engine::RectOf(button).Place({1, 0}, {1, 0}, {-20, 20}, {200, 80});
                                   auto& bar = engine::CreatePanel(canvas.gameObject(), "Bar");
                                   engine::RectOf(bar).anchorMin = {0, 1};
                                   engine::RectOf(bar).anchorMax = {1, 1};
                                   engine::RectOf(bar).pivot = {0.5f, 1};
                                   engine::RectOf(bar).sizeDelta = {0, 60};
                                   auto& hidden = engine::CreatePanel(bar.gameObject(), "Hidden");
                                   hidden.gameObject().SetActive(false);
                                   // A canvas inside the canvas is part of it: drawn once, in the bar.
                                   auto& inner = engine::CreateCanvas(scene, "Inner", &bar.gameObject());
                                   engine::CreatePanel(inner.gameObject(), "Inner Panel");
                                 }}});
  engine::GuiSystem& gui = app.runtime().gui();
  auto rectOf = [&](const char* name) { return app.scene().Find(name)->GetComponent<RectTransform>()->screenRect(); };
  app.Frame();
  ExpectRect(rectOf("Corner"), 1280 - 20 - 200, 720 - 20 - 80, 200, 80);
  ExpectRect(rectOf("Bar"), 0, 0, 1280, 60);
  ExpectRect(rectOf("Inner Panel"), 640 - 200, 30 - 150, 400, 300);
  // Drawn once: its sliced panel adds nine quads, not eighteen.
  const int withInner = gui.stats().quads;
  app.scene().Find("Inner")->SetActive(false);
  gui.BuildBatch();
  EXPECT_EQ(withInner - gui.stats().quads, 9);
  app.scene().Find("Inner")->SetActive(true);
  Vec2 at;
  EXPECT_FALSE(gui.FindControlCenter("Hidden", at));
  EXPECT_TRUE(gui.FindControlCenter("Corner", at));
  EXPECT_NEAR(at.x, 1280 - 120, 1e-3f);

  // Portrait: same reference scale (shorter side 720), the corner follows.
  gui.SetScreen(720, 1280);
  gui.Layout();
  ExpectRect(rectOf("Corner"), 720 - 220, 1280 - 100, 200, 80);
  ExpectRect(rectOf("Bar"), 0, 0, 720, 60);
  // Twice the pixels: everything doubles.
  gui.SetScreen(2560, 1440);
  gui.Layout();
  ExpectRect(rectOf("Corner"), 2560 - 440, 1440 - 200, 400, 160);
  ExpectRect(rectOf("Bar"), 0, 0, 2560, 120);
}

}  // namespace
