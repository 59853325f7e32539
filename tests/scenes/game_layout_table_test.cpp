// The playing screen on every shape and at every control size: no two
// controls overlap and none leaves the screen, the hotbar's slots stay a
// thumb wide and take taps over their whole frame, and no text is too small
// to read; and the targets' sizes in millimetres at the densities of real
// screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/prefs/prefs.h"
#include "game_ui_fixture.h"
#include "player/hotbar.h"
#include "player/player_settings.h"
#include "test_support.h"

namespace game_ui_test {
namespace {

const char* const kControls[] = {"Movement Stick", "Look Stick", "Jump Button", "Place Button", "Remove Button",
                                 "Descend Button", "Hotbar",     "Pause Button", "Crosshair"};

class GameLayoutTableTest : public GameUiFixture {
 protected:
  engine::Rect RectNamed(const char* name) {
    engine::GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
  }
};

TEST_F(GameLayoutTableTest, NoTwoControlsMeetAndAllStayOnTheScreen) {
  struct Shape {
    int w, h;
  } shapes[] = {{1024, 768}, {1280, 720}, {1700, 1000}, {2340, 1080}, {2640, 1080}, {720, 1280}, {1080, 2340}};
  for (float size : {PlayerSettings::kControlSize.min, 1.0f, PlayerSettings::kControlSize.max}) {
    for (const Shape& s : shapes) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " at control size " << size);
      StartGame(s.w, s.h);
      app->runtime().prefs().SetFloat(PlayerSettings::kControlSizeKey, size);
      StartGame(s.w, s.h);
      RevealTouchControls();
      player->state = Player::State::Creative_Flying;  // the descend button shows too
      Frames(2);
      std::vector<engine::Rect> rects;
      for (const char* name : kControls) {
        ASSERT_TRUE(Find(name)->activeInHierarchy()) << name;
        const engine::Rect r = RectNamed(name);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.w + 0.5f && r.y + r.height <= s.h + 0.5f)
            << name << " leaves the screen";
        rects.push_back(r);
      }
      for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
          EXPECT_FALSE(rects[i].Overlaps(rects[j])) << kControls[i] << " meets " << kControls[j];

      // Where a reference pixel is smallest (a 4.7-inch phone), a slot is 7 mm
      // wide unless the player chose controls under 100 %; its frame's corner
      // takes the tap (in one row or two), and the frames stay apart.
      const float scale = app->scene().FindComponent<engine::Canvas>()->scaleFactor();
      const float mm = testing_support::SmallestMillimetresPerUnit();
      const Hotbar& hotbar = *app->scene().FindComponent<Hotbar>();
      std::vector<engine::Rect> frames;
      for (int slot = Hotbar::kSlots - 1; slot >= 0; --slot) {
        const std::string name = "Hotbar Frame " + std::to_string(slot + 1);
        const engine::Rect f = RectNamed(name.c_str());
        const engine::Rect inner{f.x + 0.5f, f.y + 0.5f, f.width - 1, f.height - 1};  // neighbours share an edge
        EXPECT_GE(f.width / scale * mm, 7.0f * std::min(1.0f, size) - 0.01f) << name;
        const engine::Vec2 corner{f.x + 0.1f * f.width, f.y + 0.1f * f.height};
        Frame([&](engine::Input& in) {
          in.TouchDown(8, corner);
          in.TouchUp(8, corner);
        });
        EXPECT_EQ(hotbar.currentHighlighted, slot) << "a tap on the corner of " << name;
        for (const engine::Rect& other : frames) EXPECT_FALSE(inner.Overlaps(other)) << name << " meets another frame";
        frames.push_back(inner);
      }
      const std::vector<std::string> small = testing_support::TextsUnder(app->scene(), scale, mm, 2.5f, {"Debug Text"});
      EXPECT_TRUE(small.empty()) << "texts under 2.5 mm: " << testing::PrintToString(small);
      Tap("Pause Button");
      Frames(2);
      ASSERT_TRUE(Find("Pause Panel")->activeInHierarchy());
      const std::vector<std::string> paused = testing_support::TextsUnder(app->scene(), scale, mm, 2.5f, {"Debug Text"});
      EXPECT_TRUE(paused.empty()) << "paused, texts under 2.5 mm: " << testing::PrintToString(paused);
    }
  }
}

TEST_F(GameLayoutTableTest, TargetsAreTheirSizeInMillimetresOnRealScreens) {
  StartGame();
  RevealTouchControls();
  player->state = Player::State::Creative_Flying;  // the descend button shows
  Frames(2);
  const engine::Canvas& canvas = *app->scene().FindComponent<engine::Canvas>();
  // Sizes in reference pixels, as laid out at control size 100 % (1280 x 720: one unit a pixel).
  auto units = [&](const char* name) {
    const engine::Rect r = RectNamed(name);
    return std::min(r.width, r.height) / canvas.scaleFactor();
  };
  const float slot = RectNamed("Hotbar Frame 1").width / canvas.scaleFactor();
  struct Screen {
    const char* what;
    float w, h, dpi;
  } screens[] = {{"4.7-inch phone", 1334, 750, 326},
                 {"6.7-inch phone", 2400, 1080, 393},
                 {"10-inch tablet", 1920, 1200, 226},
                 {"96-dpi monitor", 1920, 1080, 96}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.what);
    const float scale = engine::Canvas::ComputeScale(canvas.referenceResolution, s.w, s.h, s.dpi, canvas.millimetresPerUnit,
                                                     canvas.desktopMillimetresPerUnit);
    const float mm = engine::Canvas::Millimetres(scale, s.dpi);
    for (const char* thumb : {"Movement Stick", "Look Stick", "Jump Button", "Place Button", "Remove Button",
                              "Descend Button"})
      EXPECT_GE(units(thumb) * mm, 9.0f) << thumb;
    EXPECT_GE(units("Pause Button") * mm, 7.0f);
    EXPECT_GE(slot * mm, 7.0f) << "a hotbar slot";
    EXPECT_LE(units("Jump Button") * mm, 18.0f) << "not a giant on a big screen";
  }
}

}  // namespace
}  // namespace game_ui_test
