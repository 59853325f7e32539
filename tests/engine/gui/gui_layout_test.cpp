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

TEST(CanvasTest, AUnitHasAPhysicalSizeWhereTheDensityIsKnown) {
  const Vec2 ref{1280, 720};
  constexpr float mm = 0.095f, desk = 0.14f;
  struct Case {
    const char* what;
    float w, h, dpi;
    float scale;        // screen pixels per unit
    float millimetres;  // one unit, 0: density unknown
  } cases[] = {
      {"the reference, density unknown", 1280, 720, 0, 1, 0},
      {"portrait, density unknown", 720, 1280, 0, 1, 0},
      {"bigger, density unknown", 2560, 1440, 0, 2, 0},
      {"4.7-inch phone: the shorter side holds 720 units", 1334, 750, 326, 750.0f / 720, 0.0812f},
      {"6.4-inch phone", 2340, 1080, 403, 1.5f, 0.0945f},
      {"6.7-inch phone", 2400, 1080, 393, 393 / 25.4f * mm, mm},
      {"10-inch tablet: the same millimetres", 1920, 1200, 226, 226 / 25.4f * mm, mm},
      {"96-dpi monitor", 1920, 1080, 96, 96 / 25.4f * desk, desk},
      {"96-dpi window held upright", 720, 1280, 96, 96 / 25.4f * desk, desk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float s = Canvas::ComputeScale(ref, c.w, c.h, c.dpi, mm, desk);
    EXPECT_NEAR(s, c.scale, 1e-3f);
    EXPECT_NEAR(Canvas::Millimetres(s, c.dpi), c.millimetres, 1e-3f);
    EXPECT_GE(std::min(c.w, c.h) / s, 720 - 1e-2f) << "the shorter side holds the reference's";
    if (c.dpi > 0) {
      // The layout tests measure at the smallest unit: nothing here is smaller,
      // so the least text and a thumb-high control keep their size everywhere.
      const float unit = Canvas::Millimetres(s, c.dpi);
      EXPECT_GE(unit, testing_support::SmallestMillimetresPerUnit() - 1e-5f);
      EXPECT_GE(engine::GuiStyle::kSmallestText * unit, 2.5f) << "the smallest text";
      EXPECT_GE(88 * unit, 7.0f) << "a slider, switch or hotbar slot";
    }
  }
  EXPECT_EQ(Canvas::ComputeScale(ref, 0, 0, 0, mm, desk), 1);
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
