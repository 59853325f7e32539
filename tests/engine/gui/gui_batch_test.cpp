// What the UI batch holds, headless: runs of one texture batched across
// controls without changing what covers what, clip rectangles, text placement.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/texture.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/ui_atlas.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Rect;
using engine::RectOf;
using engine::UiBatch;
using engine::Vec2;

// Bounding box of the quads of one command.
Rect Bounds(const UiBatch& b, const engine::UiDrawCommand& c) {
  // Starts inside out so that the first corner replaces all four limits. A command without quads
  // would come back with a width and height of -2e9, so callers pass commands that hold some.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q)
    for (int k = 0; k < 4; ++k) {
      // Quad q owns the vertices 4q to 4q + 3. A command with firstQuad 9 and quadCount 10
      // therefore reads vertices 36 to 75.
      Vec2 p = b.vertices[q * 4 + uint32_t(k)].position;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Drawn strictly in hierarchy order, nine pairs of slot and tile, the highlight and the far
// picture would switch texture at every quad and need 20 calls. Moving quads past others they do
// not overlap brings this down to three.
TEST(GuiBatchTest, SlotsOfTwoTexturesBatchIntoThreeCallsKeepingWhatCoversWhat) {
  auto tiles = std::make_shared<engine::Texture>(16, 16);
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   for (int i = 0; i < 9; ++i) {
                                     auto& slot = engine::CreateImage(canvas.gameObject(), "Slot", {1, 1, 1, 0.5f});
                                     // Slots are 80 apart and 70 wide, so a gap of 10 keeps
                                     // neighbours from overlapping. This is what lets all nine
                                     // frames be drawn before any tile.
                                     RectOf(slot).Place({0.5f, 0}, {0.5f, 0}, {-320.0f + 80 * float(i), 10}, {70, 70});
                                     auto& tile = engine::CreateImage(slot.gameObject(), "Tile");
                                     tile.sprite.texture = tiles;
                                     RectOf(tile).sizeDelta = {50, 50};
                                   }
                                   // A highlight over slot 3 and a tile-textured picture far away on top.
                                   auto& mark = engine::CreateImage(canvas.gameObject(), "Highlight", {1, 1, 0, 0.5f});
                                   // Slot 3 sits at -320 + 3 * 80 = -80, the same x as this. The
                                   // highlight shares the frames' texture but lies over that
                                   // slot's tile, so it may not join their command and needs a
                                   // later one of its own.
                                   RectOf(mark).Place({0.5f, 0}, {0.5f, 0}, {-80, 5}, {80, 80});
                                   auto& far = engine::CreateImage(canvas.gameObject(), "Far");
                                   far.sprite.texture = tiles;
                                   // Comes after the highlight in the hierarchy but overlaps
                                   // nothing there, so it may be drawn earlier, along with the
                                   // tiles.
                                   RectOf(far).Place({0, 1}, {0, 1}, {10, -10}, {40, 40});
                                 }}});
  app.Frame();
  const UiBatch& b = app.runtime().gui().batch();
  ASSERT_EQ(b.commands.size(), 3u);
  // Nine frames, ten quads of the tile texture and one highlight; the commands below split the
  // same sum.
  EXPECT_EQ(b.quadCount(), 20u);
  // Frames first (atlas), then every tile with the far picture, then the highlight.
  const auto& atlas = app.runtime().gui().atlas().texture();
  EXPECT_EQ(b.commands[0].texture, atlas);
  EXPECT_EQ(b.commands[0].quadCount, 9u);
  EXPECT_EQ(b.commands[1].texture, tiles);
  EXPECT_EQ(b.commands[1].quadCount, 10u);
  EXPECT_EQ(b.commands[2].texture, atlas);
  EXPECT_EQ(b.commands[2].quadCount, 1u);
  // A width of 80 tells the highlight from a slot frame, which would measure 70.
  Rect mark = Bounds(b, b.commands[2]);
  EXPECT_NEAR(mark.width, 80, 1e-3f);
}

// The same wide button is tapped outside and inside the window's rectangle, so drawing and hit
// testing are held to one clip.
TEST(GuiBatchTest, AMaskClipsDrawingAndHits) {
  engine::Button* inside = nullptr;
  int clicks = 0;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   auto& window = engine::CreatePanel(canvas.gameObject(), "Window");
                                   RectOf(window).Place({0, 1}, {0, 1}, {100, -100}, {200, 200});  // 100..300 x 100..300
                                   window.gameObject().AddComponent<engine::RectMask>();
                                   inside = &engine::CreateButton(window.gameObject(), "Wide", "Wide");
                                   RectOf(*inside).sizeDelta = {600, 50};  // sticks out both sides
                                   inside->onClick.AddListener([&] { ++clicks; });
                                 }}});
  app.Frame();
  const UiBatch& b = app.runtime().gui().batch();
  ASSERT_FALSE(b.commands.empty());
  // The clip is x, y, width and height, not two corners: a window from 100 to 300 gives 200 for
  // both sizes. The window's own commands carry it as well as the button's.
  for (const auto& c : b.commands) EXPECT_EQ(c.clip, engine::Vec4(100, 100, 200, 200));
  auto tap = [&](Vec2 at) {
    // Press and release arrive within a single frame, and that must still count as one full click.
    app.Frame(1.0f / 60, [&](engine::Input& in) {
      in.TouchDown(1, at);
      in.TouchUp(1);
    });
  };
  tap({50, 200});  // on the button, outside the window
  EXPECT_EQ(clicks, 0);
  tap({200, 200});
  EXPECT_EQ(clicks, 1);
}

// Measures the quads actually laid out instead of asking the label, first for three alignments
// across the box's diagonal, then wrapped.
TEST(GuiBatchTest, TextSitsWhereItsAlignmentSaysAndWrapsInsideItsWidth) {
  engine::Text* label = nullptr;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   label = &engine::CreateLabel(canvas.gameObject(), "Label", "Hello there", 30);
                                   // Without a shadow the measured bounds are those of the letters
                                   // alone.
                                   label->shadow = false;
                                   RectOf(*label).Place({0, 1}, {0, 1}, {100, -100}, {400, 200});  // 100..500 x 100..300
                                 }}});
  // The batch reflects a change to the label only after a frame, so each measurement runs one
  // first. An empty batch yields a zero rectangle, which fails the checks instead of reading past
  // the end.
  auto textBounds = [&] {
    app.Frame();
    const UiBatch& b = app.runtime().gui().batch();
    EXPECT_EQ(b.commands.size(), 1u);
    return b.commands.empty() ? Rect{} : Bounds(b, b.commands[0]);
  };
  // Every number below comes from real glyphs, so the test stops here if no font could be loaded.
  ASSERT_TRUE(app.runtime().gui().atlas().fontAvailable());
  struct Case {
    engine::TextAlignment alignment;
    float expectX, expectY;  // where the box's left/centre/right and top/middle/bottom land
  } cases[] = {
      {engine::TextAlignment::UpperLeft, 100, 100},
      {engine::TextAlignment::MiddleCenter, 300, 200},
      {engine::TextAlignment::LowerRight, 500, 300},
  };
  for (const Case& c : cases) {
    label->alignment = c.alignment;
    Rect r = textBounds();
    // Relies on the alignments being numbered row by row from 0 in a three by three grid.
    // MiddleCenter is 4: column 4 % 3 = 1 and row 4 / 3 = 1, so both centres are compared.
    int column = int(c.alignment) % 3, row = int(c.alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.center().x : r.xMax();
    float y = row == 0 ? r.y : row == 1 ? r.center().y : r.yMax();
    SCOPED_TRACE(int(c.alignment));
    EXPECT_NEAR(x, c.expectX, 6);  // glyph side bearings and the line's ascent and descent
    EXPECT_NEAR(y, c.expectY, 12);
    EXPECT_GT(r.width, 100);
    EXPECT_LT(r.height, 40);
  }
  // Wrapped into a narrow box: two lines, none wider than the box.
  label->alignment = engine::TextAlignment::UpperLeft;
  label->wrap = true;
  RectOf(*label).sizeDelta = {120, 200};
  Rect r = textBounds();
  // The box now runs from 100 to 220, with one pixel of slack. The height check after it exceeds
  // the 40 that a single line stayed under, so the text must have broken.
  EXPECT_LE(r.xMax(), 100 + 120 + 1);
  EXPECT_GT(r.height, 50);
  // Steady text rasterises nothing more.
  uint64_t glyphs = app.runtime().gui().atlas().glyphsRasterised();
  textBounds();
  EXPECT_EQ(app.runtime().gui().atlas().glyphsRasterised(), glyphs);
}

// Takes one label through each way of handling a line too long for its box, a frame per setting,
// since the layout follows the label's fields only when drawn.
TEST(GuiBatchTest, ALongLineEndsInAnEllipsisKeepsItsEndInViewOrBreaksWhenWrapped) {
  // No spaces, so wrapping has no word boundary to use and must break within the word.
  const std::string name = "Averyveryverylongworldnamewithoutanyspacesatalltofillsixtyfourby";
  engine::Text* label = nullptr;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   label = &engine::CreateLabel(canvas.gameObject(), "Label", name, 30,
                                                                engine::TextAlignment::MiddleLeft);
                                   label->shadow = false;
                                   RectOf(*label).Place({0, 1}, {0, 1}, {100, -100}, {300, 120});  // x 100..400
                                 }}});
  ASSERT_TRUE(app.runtime().gui().atlas().fontAvailable());
  auto drawn = [&] {
    app.Frame();
    const UiBatch& b = app.runtime().gui().batch();
    return b.commands.empty() ? Rect{} : Bounds(b, b.commands[0]);
  };
  Rect r = drawn();
  EXPECT_GT(r.xMax(), 450) << "by default a long line runs past its box";
  EXPECT_TRUE(label->overflowed());

  label->overflow = engine::TextOverflow::Ellipsis;
  r = drawn();
  EXPECT_GE(r.x, 99);
  EXPECT_LE(r.xMax(), 401);
  const std::string& shown = label->shownText();
  // Guards the subtractions below, which are unsigned and would wrap on a shorter string, and
  // demands at least one byte of the name before the ellipsis.
  ASSERT_GT(shown.size(), 3u);
  // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are compared.
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  // What stands before the ellipsis must be an unchanged beginning of the name.
  EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;

  label->overflow = engine::TextOverflow::KeepEnd;
  r = drawn();
  EXPECT_NEAR(r.xMax(), 400, 6) << "the end meets the right edge";
  // Right-aligned at 400, a line wider than 400 starts left of 0, well outside the box's own left
  // edge at 100.
  EXPECT_LT(r.x, 0) << "the start runs out on the left";

  // Back to the default, so that wrapping alone has to keep the text inside.
  label->overflow = engine::TextOverflow::Visible;
  label->wrap = true;
  r = drawn();
  EXPECT_LE(r.xMax(), 401) << "a word longer than the box breaks inside it";
  EXPECT_GT(r.height, 70) << "over several lines";

  // An underlined range adds one bar under its characters.
  label->wrap = false;
  label->text = "abc def";
  app.Frame();
  // Counted before the underline is set, as the baseline for the one extra quad. Reading with at()
  // makes an empty batch throw instead of being read out of bounds.
  const uint32_t plain = app.runtime().gui().batch().commands.at(0).quadCount;
  // The end is exclusive: 4 to 7 covers the characters 4, 5 and 6, "def". The bar is one quad for
  // the whole range, not one per letter.
  label->underlineFrom = 4;
  label->underlineTo = 7;
  app.Frame();
  EXPECT_EQ(app.runtime().gui().batch().commands.at(0).quadCount, plain + 1);
}

// Two atlases with the same main font, one with the default fallbacks and one with none, are asked
// for the same characters; any difference must come from the fallbacks.
TEST(GuiBatchTest, CharactersTheMainFontLacksComeFromAFallbackFont) {
  testing_support::TestApp app({{"ui", [](engine::Scene&) {}}});
  engine::UiAtlas with;
  engine::UiAtlas without(engine::UiAtlas::kDefaultFontPath, {});
  ASSERT_TRUE(with.fontAvailable());
  // The last two points lie above 0xFFFF, so the lookup must carry more than 16 bits.
  for (uint32_t cp : {0x5C71u /* mountain */, 0x3072u /* hiragana hi */, 0xD55Cu /* hangul han */,
                      0x1F332u /* evergreen tree */, 0x1F34Eu /* red apple */}) {
    SCOPED_TRACE(cp);
    EXPECT_TRUE(with.HasGlyph(cp));
    EXPECT_FALSE(without.HasGlyph(cp));
    const engine::UiAtlas::Glyph& g = with.GetGlyph(cp, 32);
    // An atlas lacking the character still returns a glyph, the box drawn in its place, so there
    // is something to compare against.
    const engine::UiAtlas::Glyph& box = without.GetGlyph(cp, 32);
    EXPECT_GT(g.width, 0);
    // Two fonts may agree in one measure by chance, so a difference in any of the three is enough.
    EXPECT_TRUE(g.advance != box.advance || g.width != box.width || g.height != box.height)
        << "drawn from another font than the box";
  }
  // Shows that HasGlyph can still say no with fallbacks present.
  EXPECT_FALSE(with.HasGlyph(0x10FFFD)) << "a private-use point no font has";
  EXPECT_EQ(with.GetGlyph('A', 32).advance, without.GetGlyph('A', 32).advance) << "Latin stays in the main font";
}

}  // namespace
