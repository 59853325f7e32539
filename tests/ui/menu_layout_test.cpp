// The main menu's screens on the screen shapes phones and desktops have,
// landscape and portrait: every control lies inside the screen, no two of a
// screen's controls overlap, buttons stay big enough for a thumb and texts
// big enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/gui/canvas.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/text.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "scenes/scene_list.h"
#include "storage/world_list.h"
#include "test_support.h"
#include "ui/lost_seed_dialog.h"
#include "ui/world_list_screen.h"

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

// A screen in pixels. The sizes drive the tests; the name holds the aspect ratio as a label.
struct ScreenShape {
  const char* name;
  int width, height;
};

constexpr ScreenShape kShapes[] = {
    {"16:9", 1280, 720},  {"19.5:9", 2340, 1080},          {"4:3", 1024, 768},
    {"9:16", 720, 1280},  {"9:19.5", 1080, 2340},          {"3:4", 768, 1024},
};

class MenuLayoutTest : public testing::TestWithParam<ScreenShape> {
 protected:
  void SetUp() override {
    engine::AppOptions o;
    o.dataDir = data.path();
    o.width = GetParam().width;
    o.height = GetParam().height;
    app = std::make_unique<TestApp>(scenes::SceneList(), o);
    app->Frames(3);
  }
  engine::Rect RectNamed(const std::string& name) {
    engine::GameObject* object = app->scene().Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {};
    EXPECT_TRUE(object->activeInHierarchy()) << name << " is not showing";
    return engine::RectOf(*object).screenRect();
  }
  // The banner along the top covers none of `panel`: a margin lies between them.
  void ExpectClearOfTheBanner(const char* panel) {
    const engine::Vec4 b = engine::StandInAdSdk::BannerRect({float(GetParam().width), float(GetParam().height)});
    const float unit = std::min(GetParam().width, GetParam().height) / 720.0f;
    EXPECT_GE(RectNamed(panel).y, b.y + b.w + 8 * unit) << panel << " meets the banner";
  }
  // No showing text runs past its box (a label under its button).
  void ExpectNoTextRunsOut() {
    app->runtime().gui().BuildBatch();  // lays the texts out
    for (const engine::Text* t : app->scene().FindComponents<engine::Text>())
      if (t->gameObject().activeInHierarchy() && !t->wrap && t->overflow == engine::TextOverflow::Visible) {
        EXPECT_FALSE(t->overflowed()) << t->gameObject().name() << " \"" << t->text << "\" runs past its box";
      }
  }
  void Tap(const char* name) {
    engine::Vec2 at;
    ASSERT_TRUE(app->runtime().gui().FindControlCenter(name, at)) << "no " << name << " on the screen";
    app->Frame(1.0f / 60, [at](engine::Input& in) { in.TouchDown(9, at); });
    app->Frame(1.0f / 60, [](engine::Input& in) { in.TouchUp(9); });
    app->Frames(2);
  }
  // A thumb's 7 mm across and high where a reference pixel is smallest.
  void ExpectThumbSized(const std::vector<std::string>& names) {
    const float scale = app->scene().FindComponent<engine::Canvas>()->scaleFactor();
    const float mm = testing_support::SmallestMillimetresPerUnit();
    for (const std::string& n : names) {
      const engine::Rect r = RectNamed(n);
      EXPECT_GE(std::min(r.width, r.height) / scale * mm, 7.0f) << n;
    }
  }
  // The list named `list` shows that it goes on: its scroll bar shows (a
  // thumb shorter than the track, at the top) and the view's bottom edge
  // cuts through one of `parts`, showing a fifth to 60 % of it (a row
  // that shows nearly whole reads as the list's last, a sliver as nothing).
  void ExpectScrollCue(const char* list, const std::vector<std::string>& parts) {
    const engine::Rect view = RectNamed(list);
    engine::GameObject* bar = app->scene().Find(list)->FindInChildren("Scroll Bar");
    ASSERT_NE(bar, nullptr) << list;
    ASSERT_TRUE(bar->activeInHierarchy()) << list << " scrolls without a bar";
    const engine::Rect track = engine::RectOf(*bar).screenRect();
    const engine::Rect thumb = engine::RectOf(*bar->FindInChildren("Thumb")).screenRect();
    EXPECT_TRUE(track.x >= view.x && track.xMax() <= view.xMax() && track.y >= view.y && track.yMax() <= view.yMax())
        << "the bar lies inside " << list;
    EXPECT_LT(thumb.height, track.height - 1);
    EXPECT_NEAR(thumb.y, track.y, 1) << "the thumb starts at the top";
    bool cut = false;
    for (const std::string& n : parts) {
      const engine::Rect r = RectNamed(n);
      const float shown = (view.yMax() - r.y) / r.height;
      cut = cut || (shown >= 0.19f && shown <= 0.61f);
    }
    EXPECT_TRUE(cut) << list << " ends between two rows: nothing peeks out";
  }
  // Inside the screen, pairwise apart; `buttons` at least a thumb high.
  void ExpectApart(const std::vector<std::string>& names, const std::vector<std::string>& buttons) {
    const float w = float(GetParam().width), h = float(GetParam().height);
    std::vector<engine::Rect> rects;
    for (const std::string& n : names) {
      const engine::Rect r = RectNamed(n);
      EXPECT_GT(r.width, 0) << n;
      EXPECT_GE(r.x, 0) << n << " leaves the screen on the left";
      EXPECT_GE(r.y, 0) << n << " leaves the screen at the top";
      EXPECT_LE(r.xMax(), w) << n << " leaves the screen on the right";
      EXPECT_LE(r.yMax(), h) << n << " leaves the screen at the bottom";
      rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].Overlaps(rects[j])) << names[i] << " overlaps " << names[j];
    // 7% of the shorter side: 50 px on a 720 px screen, 6 mm or more on a phone.
    const float thumb = 0.07f * std::min(w, h);
    for (const std::string& b : buttons) {
      const engine::Rect r = RectNamed(b);
      EXPECT_GE(std::min(r.width, r.height), thumb) << b << " is smaller than a thumb";
    }
    ExpectThumbSized(buttons);
    // Every text showing is 2.5 mm high where a reference pixel is smallest.
    const float scale = app->scene().FindComponent<engine::Canvas>()->scaleFactor();
    const std::vector<std::string> small =
        testing_support::TextsUnder(app->scene(), scale, testing_support::SmallestMillimetresPerUnit(), 2.5f);
    EXPECT_TRUE(small.empty()) << "texts under 2.5 mm: " << testing::PrintToString(small);
  }

  TempDir data;
  std::unique_ptr<TestApp> app;
};

TEST_P(MenuLayoutTest, TheFirstScreensPartsAreApartAndOnTheScreen) {
  // The title's line pulses up to 1.0875 times its size; check it at its largest.
  engine::RectOf(*app->scene().Find("Sub Title")).scale = {1.0875f, 1.0875f};
  app->Frames(1);
  ExpectApart({"Title", "Sub Title", "PlayButton", "Play World", "WorldsButton", "SettingsButton", "Promotion Button",
               "Rate Button"},
              {"PlayButton", "WorldsButton", "SettingsButton", "Rate Button"});
  // The banner at the top centre covers none of it.
  const engine::Vec4 b = engine::StandInAdSdk::BannerRect({float(GetParam().width), float(GetParam().height)});
  // The banner comes as left, top, width and height in one vector, and is repacked to use
  // Overlaps.
  const engine::Rect banner{b.x, b.y, b.z, b.w};
  for (const char* n : {"Title", "Sub Title", "PlayButton", "Promotion Button", "Rate Button"})
    EXPECT_FALSE(RectNamed(n).Overlaps(banner)) << n << " lies under the banner";
}

TEST_P(MenuLayoutTest, TheWorldListAndItsDialogsFit) {
  constexpr int kWorlds = 10;  // more than the tallest screen's list holds
  {
    std::filesystem::create_directories(data.path() + "/Worlds");
    WorldList maker(data.path() + "/Worlds");
    for (int i = 0; i < kWorlds; ++i) ASSERT_TRUE(maker.Create("World " + std::to_string(i), std::to_string(i)));
  }
  Tap("WorldsButton");
  const std::vector<std::string> buttons = {"WorldsPlay",  "WorldsNew",    "WorldsRename",
                                            "WorldsCopy",  "WorldsDelete", "WorldsBack"};
  std::vector<std::string> parts = buttons;
  parts.insert(parts.end(), {"World Rows", "World List Message"});
  ExpectApart(parts, buttons);
  EXPECT_GE(RectNamed("World Rows").height, 2.5f * RectNamed("WorldsNew").height) << "room for rows";
  ExpectClearOfTheBanner("World List Panel");
  std::vector<std::string> rows;
  for (int i = 0; i < kWorlds; ++i) rows.push_back("WorldRow" + std::to_string(i));
  ExpectScrollCue("World Rows", rows);
  // The rows leave the bar its room.
  const engine::Rect bar = engine::RectOf(*app->scene().Find("World Rows")->FindInChildren("Scroll Bar")).screenRect();
  EXPECT_FALSE(RectNamed("WorldRow0").Overlaps(bar));
  ExpectNoTextRunsOut();

  // Each dialog: how it opens, its parts, its buttons (and fields), how it closes.
  auto* screen = app->scene().FindComponent<WorldListScreen>();
  ASSERT_NE(screen, nullptr);
  struct Dialog {
    const char* panel;
    std::function<void()> open;
    std::vector<std::string> parts, buttons;
    const char* close;
  } const dialogs[] = {
      {"Name Panel",
       [this] { Tap("WorldsNew"); },
       {"Name Title", "NameField", "SeedField", "Name Error", "DialogOK", "DialogCancel"},
       {"NameField", "SeedField", "DialogOK", "DialogCancel"},
       "DialogCancel"},
      {"Delete Panel",
       [this] { Tap("WorldsDelete"); },
       {"Delete Question", "ConfirmDelete", "ConfirmCancel"},
       {"ConfirmDelete", "ConfirmCancel"},
       "ConfirmCancel"},
      {"Lost Seed Panel",
       [this, screen] {
         screen->lostSeedDialog().Ask("World 1", 12);
         app->Frames(2);
       },
       {"Lost Seed Title", "Lost Seed Text", "LostSeedField", "Lost Seed Error", "LostSeedUse", "LostSeedNew",
        "LostSeedCancel"},
       {"LostSeedField", "LostSeedUse", "LostSeedNew", "LostSeedCancel"},
       "LostSeedCancel"},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.close);
    d.open();
    ExpectApart(d.parts, d.buttons);
    ExpectClearOfTheBanner(d.panel);
    ExpectNoTextRunsOut();
    Tap(d.close);
    EXPECT_FALSE(app->scene().Find(d.close)->activeInHierarchy());
  }
}

// The first screen's own dialogs: the back key's question and the rating.
TEST_P(MenuLayoutTest, TheFirstScreensDialogsFit) {
  struct Dialog {
    const char* name;
    const char* panel;
    const char* tap;  // what shows the rest (Submit shows once a star is chosen)
    std::vector<std::string> parts, buttons;
  } const dialogs[] = {
      {"Leave Dialog", "Leave Panel", nullptr, {"Leave Question", "StayButton", "LeaveButton"},
       {"StayButton", "LeaveButton"}},
      {"Rate Panel",
       "Rate Dialog",
       "Star Button 4",
       {"Rate Title", "Rate Line", "Star Button 1", "Star Button 2", "Star Button 3", "Star Button 4", "Star Button 5",
        "Submit Button", "Not Now Button"},
       {"Star Button 1", "Star Button 5", "Submit Button", "Not Now Button"}},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.name);
    app->scene().Find(d.name)->SetActive(true);
    app->Frames(2);
    if (d.tap) Tap(d.tap);
    ExpectApart(d.parts, d.buttons);
    ExpectClearOfTheBanner(d.panel);
    ExpectNoTextRunsOut();
    app->scene().Find(d.name)->SetActive(false);
  }
}

TEST_P(MenuLayoutTest, TheSettingsFit) {
  Tap("SettingsButton");
  ExpectApart({"SettingsBack", "Settings Rows"}, {"SettingsBack"});
  ExpectClearOfTheBanner("Settings Panel");
  std::vector<std::string> parts = {"InvertLook", "Invert look Label", "AutoJump", "Auto-jump Label", "ShowDebugInfo",
                                    "Show debug info Label", "Settings Note"};
  const char* const rows[] = {"Render distance", "Field of view", "Render scale", "Look speed", "Music volume",
                              "Effects volume", "Control size", "Control opacity"};
  for (const char* row : rows) {
    parts.push_back(row);
    parts.push_back(std::string(row) + " Label");
    parts.push_back(std::string(row) + " Value");
  }
  // The rows scroll: pairwise apart, across inside the list, and every one
  // reached by scrolling.
  const engine::Rect view = RectNamed("Settings Rows");
  const float scale = app->scene().FindComponent<engine::Canvas>()->scaleFactor();
  const float mm = testing_support::SmallestMillimetresPerUnit();
  std::vector<engine::Rect> atStart;
  for (const std::string& n : parts) atStart.push_back(RectNamed(n));
  auto* scroll = app->scene().Find("Settings Rows")->GetComponent<engine::ScrollRect>();
  scroll->setScrollOffset(1e6f);
  app->Frames(1);
  for (size_t i = 0; i < parts.size(); ++i) {
    const engine::Rect r = atStart[i], end = RectNamed(parts[i]);
    EXPECT_TRUE(r.x >= view.x && r.xMax() <= view.xMax()) << parts[i] << " runs out of the list's sides";
    // Not above the list's top at the start, not below its bottom at the end: in view on the way.
    EXPECT_TRUE(r.y >= view.y - 0.5f && end.yMax() <= view.yMax() + 0.5f && r.height <= view.height)
        << parts[i] << " is never in view";
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(r.Overlaps(atStart[j])) << parts[i] << " overlaps " << parts[j];
  }
  scroll->setScrollOffset(0);
  app->Frames(1);
  ExpectScrollCue("Settings Rows", parts);
  // A thumb's 7 mm where a reference pixel is smallest: each slider and
  // switch that tall, and the rows that far apart.
  ExpectThumbSized({"Render distance", "Control opacity", "InvertLook", "AutoJump", "ShowDebugInfo", "SettingsBack"});
  for (size_t i = 1; i < std::size(rows); ++i)
    EXPECT_GE((RectNamed(rows[i]).y - RectNamed(rows[i - 1]).y) / scale * mm, 7.0f) << rows[i] << " under " << rows[i - 1];
  ExpectNoTextRunsOut();
}

// Runs the three tests above on each of the six shapes, 18 runs in all.
INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayoutTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ScreenShape>& info) {
                           // Test names may hold only letters, digits and underscores, so a label
                           // like "16:9" cannot serve. The size can, as in 1280x720, and no two
                           // shapes share one.
                           std::string n = std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                           return n;
                         });

}  // namespace
