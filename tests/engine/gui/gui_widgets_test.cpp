// Toggles and scrolling lists, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Input;
using engine::RectOf;
using engine::Vec2;

// Presses and lifts finger 1 within a single frame, so a control gets the whole tap in one round
// of events. The position is in window pixels, y down.
void Tap(testing_support::TestApp& app, Vec2 at) {
  app.Frame(1.0f / 60, [at](Input& in) {
    in.TouchDown(1, at);
    in.TouchUp(1);
  });
}

// The toggle starts on. The first tap turns it off and records false; setIsOn(false) then changes
// nothing and records nothing; SetIsOnWithoutNotify(true) turns it on silently; the second tap
// turns it off and records false again. An event from either setter would add a third entry.
TEST(GuiWidgetsTest, ToggleFlipsOnTapAndRaisesOnlyOnChange) {
  engine::Toggle* toggle = nullptr;
  std::vector<bool> seen;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   toggle = &engine::CreateToggle(canvas.gameObject(), "Music", "Music", true);
                                   toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
                                 }}});
  app.Frame();
  EXPECT_TRUE(app.scene().Find("Checkmark")->activeSelf());
  Tap(app, {640, 360});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(app.scene().Find("Checkmark")->activeSelf());
  toggle->setIsOn(false);
  toggle->SetIsOnWithoutNotify(true);
  Tap(app, {640, 360});
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

// A 400-high list of ten 80-high rows (800 in all).
TEST(GuiWidgetsTest, ListScrollsUnderAFingerThatStartedOnARowWithoutClickingIt) {
  engine::ScrollRect* list = nullptr;
  std::vector<int> clicks;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   list = &engine::CreateScrollList(canvas.gameObject(), "Worlds");  // y 160..560
                                   // Ten rows 80 apart need 800. The view shows 400 of that, which
                                   // leaves 400 as the largest scroll offset.
                                   list->content()->sizeDelta.y = 800;
                                   for (int i = 0; i < 10; ++i) {
                                     auto& row = engine::CreateButton(list->content()->gameObject(), "Row", "World");
                                     // Both anchors lie on the content's top edge and the pivot is
                                     // the row's own top, so a row is as wide as the content and
                                     // its y is minus its distance from the top. Row 1 at -80
                                     // covers 240..316 on screen.
                                     RectOf(row).anchorMin = {0, 1};
                                     RectOf(row).anchorMax = {1, 1};
                                     RectOf(row).pivot = {0.5f, 1};
                                     RectOf(row).anchoredPosition = {0, -80.0f * float(i)};
                                     RectOf(row).sizeDelta = {0, 76};
                                     // The index is copied because the loop variable is gone by
                                     // the time a click arrives.
                                     row.onClick.AddListener([&clicks, i] { clicks.push_back(i); });
                                   }
                                 }}});
  app.Frame();
  Tap(app, {640, 200});  // row 0
  EXPECT_EQ(clicks, (std::vector<int>{0}));
  // Down on row 1, up by 100: the list takes the finger, the row does not click.
  app.Frame(1.0f / 60, [](Input& in) { in.TouchDown(2, {640, 280}); });
  app.Frame(1.0f / 60, [](Input& in) { in.TouchMove(2, {640, 230}); });
  // The two moves of 50 add up from the press: 280 - 180 = 100, the offset expected next.
  app.Frame(1.0f / 60, [](Input& in) { in.TouchMove(2, {640, 180}); });
  EXPECT_NEAR(list->scrollOffset(), 100, 1e-3f);
  app.Frame(1.0f / 60, [](Input& in) { in.TouchUp(2); });
  EXPECT_EQ(clicks, (std::vector<int>{0}));
  // The rows moved up by 100: row 3 now spans 300..376.
  Tap(app, {640, 310});
  // Before the scroll, y 310 lay on row 1, so the 3 also shows that hits follow the moved rows.
  EXPECT_EQ(clicks, (std::vector<int>{0, 3}));
  // Never past the ends: 800 - 400 at most, 0 at least.
  list->setScrollOffset(5000);
  EXPECT_NEAR(list->scrollOffset(), 400, 1e-3f);
  list->setScrollOffset(-50);
  EXPECT_NEAR(list->scrollOffset(), 0, 1e-3f);
  // A row scrolled out of the view cannot be tapped through the clip.
  Tap(app, {640, 100});
  EXPECT_EQ(clicks.size(), 2u);
}

// The bar of a 400-high list (its track 388, inside 6 from the ends): the
// thumb is the view's share of the content and where the view is in it.
TEST(GuiWidgetsTest, AListShowsItsBarWhileItGoesOnAndWhereTheViewIs) {
  engine::ScrollRect* list = nullptr;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   list = &engine::CreateScrollList(canvas.gameObject(), "Worlds");
                                 }}});
  engine::GameObject& bar = *app.scene().Find("Scroll Bar");
  auto thumb = [&app] { return RectOf(*app.scene().Find("Thumb")).screenRect(); };
  const struct {
    float length, offset;
    bool shown;
    float thumbTop, thumbHeight;  // reference pixels from the track's top
  } cases[] = {
      {300, 0, false, 0, 0},    {400, 0, false, 0, 0},       {800, 0, true, 0, 194},
      {800, 400, true, 194, 194}, {800, 100, true, 48.5f, 194}, {40000, 0, true, 0, 40},  // never shorter than 40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    list->content()->sizeDelta.y = c.length;
    list->setScrollOffset(c.offset);
    app.Frames(2);
    EXPECT_EQ(bar.activeSelf(), c.shown);
    if (!c.shown) continue;
    const engine::Rect track = RectOf(bar).screenRect(), view = RectOf(*list).screenRect();
    EXPECT_NEAR(track.xMax(), view.xMax() - 6, 0.5f);
    EXPECT_NEAR(track.height, 388, 0.5f);
    EXPECT_NEAR(thumb().y - track.y, c.thumbTop, 0.5f);
    EXPECT_NEAR(thumb().height, c.thumbHeight, 0.5f);
  }
}

// Rows 88 high every 96: where the view's edge falls decides its height.
TEST(GuiWidgetsTest, AListThatGoesOnEndsPartWayThroughARow) {
  std::vector<Vec2> rows;
  for (int i = 0; i < 6; ++i) rows.push_back({96.0f * float(i), 96.0f * float(i) + 88});
  const struct {
    float room, height;
  } cases[] = {
      {462, 436.8f},  // 89 % of row 4 would show: 60 % of it
      {420, 420},     // 41 % of row 4 shows: kept
      {300, 244.8f},  // 14 % of row 3 would show, too little to see: 60 % of row 2
      {380, 340.8f},  // between rows 3 and 4: 60 % of row 3
      {90, 52.8f},    // between rows 0 and 1
      {17, 17},       // not a fifth of the first row: kept
      {568, 568},   // everything fits
      {1000, 1000},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(engine::ScrollRect::PeekingHeight(c.room, rows), c.height) << c.room;
  EXPECT_FLOAT_EQ(engine::ScrollRect::PeekingHeight(300, {}), 300);
}

}  // namespace
