// The UI drawn offscreen (SDL's offscreen driver, Mesa's llvmpipe): a panel,
// a button with its label, text from the glyph atlas, in one batched pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "drawing_support.h"
#include "engine/app/app.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/text_field.h"
#include "engine/gui/ui_atlas.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Rgba32;

constexpr int kWidth = 640, kHeight = 360;  // half the reference: scale 0.5

class GuiDrawTest : public testing::Test {
 protected:
  void Start(const std::function<void(engine::Scene&)>& build) {
    engine::AppOptions o;
    o.dataDir = dir.path();
    o.width = kWidth;
    o.height = kHeight;
    testing_support::StartDrawingApp(app, clock, o, {{"ui", build}});
  }

  std::shared_ptr<engine::Texture> Draw() {
    auto frame = testing_support::CaptureFrame(*app, *clock);
    EXPECT_TRUE(frame);
    EXPECT_EQ(app->runtime().graphics().stats().glErrors, 0);
    if (const char* dirName = std::getenv("GUI_SHOT_DIR"); frame && dirName)
      frame->SavePng(std::string(dirName) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return frame;
  }

  static Rgba32 At(const engine::Texture& t, int x, int yFromTop) { return testing_support::PixelFromTop(t, x, yFromTop); }

  testing_support::TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;
};

TEST_F(GuiDrawTest, ButtonAndLabelAreDrawnInOnePassWithCachedGlyphs) {
  Start([](engine::Scene& scene) {
    engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
    auto& panel = engine::CreatePanel(canvas.gameObject(), "Panel", {0.1f, 0.1f, 0.6f, 1});
    engine::RectOf(panel).Place({0, 1}, {0, 1}, {40, -40}, {560, 280});  // pixels 20..300, 20..160
    auto& button = engine::CreateButton(canvas.gameObject(), "Go", "Play");
    button.gameObject().GetComponent<engine::Image>()->color = {0.8f, 0.1f, 0.1f, 1};
    engine::RectOf(button).Place({1, 0}, {1, 0}, {-40, 40}, {400, 160});  // pixels 420..620, 260..340
    engine::RectOf(*button.gameObject().GetComponentInChildren<engine::Text>()).sizeDelta = {0, 0};
    button.gameObject().GetComponentInChildren<engine::Text>()->fontSize = 60;
  });
  auto f = Draw();
  ASSERT_TRUE(f);
  const Rgba32 sky = At(*f, 320, 200);
  // The panel's middle is its colour; outside it the sky shows.
  Rgba32 p = At(*f, 160, 90);
  EXPECT_NEAR(p.b, 153, 4);
  EXPECT_NEAR(p.r, 26, 4);
  EXPECT_NE(At(*f, 10, 10), p);
  // The button's corner is red (lit from above: a little brighter at the top).
  Rgba32 b = At(*f, 440, 275);
  EXPECT_GT(b.r, 150);
  EXPECT_LT(b.g, 60);
  // Its rounded corner lets the sky through.
  EXPECT_EQ(At(*f, 420, 260), sky);
  // The label: white pixels in the middle of the button, none near its ends.
  int white = 0, whiteAtEnds = 0;
  for (int y = 265; y < 335; ++y)
    for (int x = 425; x < 615; ++x) {
      Rgba32 c = At(*f, x, y);
      bool isWhite = c.r > 230 && c.g > 230 && c.b > 230;
      if (isWhite && x > 470 && x < 570) ++white;
      if (isWhite && (x < 450 || x > 590)) ++whiteAtEnds;
    }
  EXPECT_GT(white, 150);
  EXPECT_EQ(whiteAtEnds, 0);
  // Everything came from the UI atlas: one draw call.
  EXPECT_EQ(app->runtime().graphics().stats().uiDrawCalls, 1);
  // Glyphs are rasterised once, not every frame.
  const uint64_t glyphs = app->runtime().gui().atlas().glyphsRasterised();
  EXPECT_GE(glyphs, 4u);
  Draw();
  EXPECT_EQ(app->runtime().gui().atlas().glyphsRasterised(), glyphs);
}

// A text field, a toggle and a scrolled list clipped to its view.
TEST_F(GuiDrawTest, ScrolledListIsClippedToItsView) {
  Start([](engine::Scene& scene) {
    engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
    auto& panel = engine::CreatePanel(canvas.gameObject(), "Panel");
    engine::RectOf(panel).Stretch(40, 40, 40, 40);
    auto& field = engine::CreateTextField(panel.gameObject(), "Name", "World name");
    engine::RectOf(field).Place({0, 1}, {0, 1}, {40, -40}, {500, 70});
    auto& toggle = engine::CreateToggle(panel.gameObject(), "Music", "Music", true);
    engine::RectOf(toggle).Place({0, 1}, {0, 1}, {40, -140}, {300, 60});
    auto& list = engine::CreateScrollList(panel.gameObject(), "Worlds");  // pixels 350..600, 40..240
    engine::RectOf(list).Place({1, 1}, {1, 1}, {-40, -40}, {500, 400});
    list.content()->sizeDelta.y = 10 * 90;
    for (int i = 0; i < 10; ++i) {
      auto& row = engine::CreateButton(list.content()->gameObject(), "Row", "World " + std::to_string(i + 1));
      row.gameObject().GetComponent<engine::Image>()->color = {0.9f, 0.5f, 0.1f, 1};
      engine::RectOf(row).anchorMin = {0, 1};
      engine::RectOf(row).anchorMax = {1, 1};
      engine::RectOf(row).pivot = {0.5f, 1};
      engine::RectOf(row).anchoredPosition = {0, -90.0f * float(i)};
      engine::RectOf(row).sizeDelta = {0, 80};
    }
    list.setScrollOffset(45);
  });
  Draw();
  auto f = Draw();
  ASSERT_TRUE(f);
  // Rows show inside the view, and the orange stops at its top and bottom edges.
  auto orange = [](Rgba32 c) { return c.r > 180 && c.g > 80 && c.g < 160 && c.b < 80; };
  int inside = 0;
  for (int y = 41; y < 239; ++y) inside += orange(At(*f, 360, y)) ? 1 : 0;
  EXPECT_GT(inside, 150);
  EXPECT_TRUE(orange(At(*f, 360, 41)));  // row 1, scrolled half out at the top
  for (int y = 25; y < 39; ++y) EXPECT_FALSE(orange(At(*f, 360, y))) << y;
  for (int y = 242; y < 330; ++y) EXPECT_FALSE(orange(At(*f, 360, y))) << y;
  EXPECT_LE(app->runtime().graphics().stats().uiDrawCalls, 3);
}

// The --screenshot path of a run (frames counted, picture written at the end)
// holds the UI: the picture is read back after the UI pass.
TEST_F(GuiDrawTest, AScreenshotRunShowsTheUi) {
  testing_support::UseOffscreenDevices();
  engine::AppOptions o;
  o.dataDir = dir.path();
  o.width = kWidth;
  o.height = kHeight;
  o.frames = 3;
  o.screenshot = dir.path() + "/shot.png";
  engine::App run(o, {{"ui", [](engine::Scene& scene) {
                        engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
                        auto& button = engine::CreateButton(canvas.gameObject(), "Go", "Play");
                        button.gameObject().GetComponent<engine::Image>()->color = {0.1f, 0.8f, 0.1f, 1};
                        engine::RectOf(button).sizeDelta = {400, 200};  // pixels 220..420, 130..230
                      }}},
                  std::make_unique<engine::ManualClock>());
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.Run(), 0);
  auto shot = engine::Texture::LoadPng(o.screenshot);
  ASSERT_TRUE(shot);
  Rgba32 c = At(*shot, 240, 150);
  EXPECT_GT(c.g, 150);
  EXPECT_LT(c.r, 60);
}

TEST_F(GuiDrawTest, AMissingFontIsLoggedWithItsPackageAndTextIsSkipped) {
  engine::LogCapture capture;
  Start([](engine::Scene& scene) {
    scene.runtime().gui().SetFontPath("/nonexistent/DejaVuSans.ttf");
    engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
    engine::CreateButton(canvas.gameObject(), "Go", "Play");
  });
  Draw();
  Draw();
  int lines = 0;
  for (const std::string& l : capture.Texts())
    if (l.find("fonts-dejavu-core") != std::string::npos && l.find("/nonexistent/DejaVuSans.ttf") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_GT(app->runtime().gui().stats().quads, 0);  // the button itself still draws
}

}  // namespace
