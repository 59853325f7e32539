/*
 * Checks that player settings survive a trip through the preference store and that unusable stored
 * values are replaced when loaded. Most tests write single keys or a whole settings object to a
 * store in a temporary folder, load again and compare; one writes the file by hand to get JSON of
 * the wrong kind. The last test drives a live player instead, to see the inverted look take
 * effect.
 */
#include "player/player_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "player_fixture.h"
#include "test_support.h"

namespace {

class PlayerSettingsTest : public ::testing::Test {
 protected:
  // The folder must be declared before the store, whose path is built from it.
  testing_support::TempDir dir;
  engine::Prefs prefs{dir.path() + "/settings.json"};
};

TEST_F(PlayerSettingsTest, AnEmptyStoreReadsAsTheDefaults) {
  PlayerSettings s = PlayerSettings::Load(prefs);
  EXPECT_EQ(s, PlayerSettings{});
  EXPECT_EQ(s.renderDistance, 16);
  EXPECT_EQ(s.fieldOfView, 60);
  EXPECT_EQ(s.lookSensitivity, 5);
  EXPECT_FALSE(s.invertLook);
  EXPECT_EQ(s.musicVolume, 1);
  // A render scale never chosen follows the device, and is not written down.
  EXPECT_EQ(s.RenderScaleFor(true), PlayerSettings::kRenderScaleForTouch);
  EXPECT_EQ(s.RenderScaleFor(false), 100);
  s.Store(prefs);
  // Leaving the key out keeps "never chosen" apart from a chosen 100, so the same store still
  // gives the touch scale on a touch device.
  EXPECT_FALSE(prefs.HasKey("RenderScale"));
  EXPECT_EQ(PlayerSettings::Load(prefs).RenderScaleFor(true), PlayerSettings::kRenderScaleForTouch);
}

TEST_F(PlayerSettingsTest, StoredValuesRoundTripAndOddOnesAreBounded) {
  PlayerSettings s;
  s.renderDistance = 7;
  s.fieldOfView = 85;
  s.lookSensitivity = 9;
  s.invertLook = true;
  s.musicVolume = 0.25f;
  s.effectsVolume = 0;
  s.controlSize = 1.25f;
  s.controlOpacity = 0.5f;
  s.frameCap = 30;
  s.renderScale = 60;
  s.Store(prefs);
  EXPECT_EQ(PlayerSettings::Load(prefs), s);
  EXPECT_EQ(prefs.GetInt("RenderDistance"), 7);
  EXPECT_EQ(prefs.GetFloat("MusicVolume"), 0.25f);

  // The member pointer names the field a key loads into, so one loop can check them all.
  struct Case {
    const char* key;
    float stored;
    float PlayerSettings::*field;
    float expected;
  };
  const Case cases[] = {
      {"FieldOfView", 500, &PlayerSettings::fieldOfView, 100},
      {"FieldOfView", -3, &PlayerSettings::fieldOfView, 50},
      {"FieldOfView", std::numeric_limits<float>::quiet_NaN(), &PlayerSettings::fieldOfView, 60},
      {"MusicVolume", 7, &PlayerSettings::musicVolume, 1},
      {"EffectsVolume", -1, &PlayerSettings::effectsVolume, 0},
      {"ControlSize", 0.1f, &PlayerSettings::controlSize, 0.5f},
      {"ControlOpacity", 0, &PlayerSettings::controlOpacity, 0.2f},
      {"CameraSpeed", 0, &PlayerSettings::lookSensitivity, 0.5f},
      {"RenderScale", 10, &PlayerSettings::renderScale, 50},
      {"RenderScale", 250, &PlayerSettings::renderScale, 100},
      {"RenderScale", 62.4f, &PlayerSettings::renderScale, 62},
  };
  // Finite values out of range go to the nearer bound, such as 500 to 100 for the field of view,
  // while NaN has no nearer bound and gives the default 60. A render scale in range is made whole,
  // 62.4 to 62.
  for (const Case& c : cases) {
    prefs.SetFloat(c.key, c.stored);
    EXPECT_EQ(PlayerSettings::Load(prefs).*c.field, c.expected) << c.key << " = " << c.stored;
  }
  prefs.SetInt("RenderDistance", 1000);
  EXPECT_EQ(PlayerSettings::Load(prefs).renderDistance, 32);
  prefs.SetInt("RenderDistance", 0);
  EXPECT_EQ(PlayerSettings::Load(prefs).renderDistance, 2);
  // The cap becomes 30 or 60, whichever is nearer: 44 gives 30 and 46 gives 60.
  for (auto [stored, cap] : {std::pair{0, 30}, {44, 30}, {46, 60}, {144, 60}}) {
    prefs.SetInt("FrameCap", stored);
    EXPECT_EQ(PlayerSettings::Load(prefs).frameCap, cap) << stored;
  }
}

// Every stored value the game does not take as it stands says so in the log:
// out of range, not whole, not a number at all.
TEST(PlayerSettingsLog, EveryValueThatIsChangedIsLogged) {
  // The stored text goes into the file as raw JSON: 7.5 rounds to 8, while a string or a list
  // gives the default 16, even when the list holds a usable 8.
  struct Case {
    const char* stored;
    int expected;
    bool logged;
  } cases[] = {{"7", 7, false}, {"1000", 32, true}, {"7.5", 8, true}, {"\"far\"", 16, true}, {"[8]", 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    testing_support::TempDir dir;
    std::string path = dir.path() + "/settings.json";
    ASSERT_TRUE(engine::Files::WriteAtomic(path, std::string("{\"RenderDistance\":") + c.stored + "}"));
    engine::Prefs prefs(path);
    // Capturing starts just before the load, so the count below covers what loading itself
    // reports.
    engine::LogCapture log;
    EXPECT_EQ(PlayerSettings::Load(prefs).renderDistance, c.expected);
    EXPECT_EQ(log.CountContaining("Stored setting \"RenderDistance\" is "), c.logged ? 1 : 0);
  }
}

TEST_F(PlayerSettingsTest, StoringBeforeTheFirstGameKeepsTheChosenLookSpeed) {
  PlayerSettings s;
  s.lookSensitivity = 11;
  s.Store(prefs);
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 3000);
  EXPECT_EQ(prefs.GetFloat("RunningSpeed"), 7000);
  EXPECT_EQ(prefs.GetFloat("CameraSpeed"), 11);
  // Later stores leave the pause menu's speeds as they are.
  prefs.SetFloat("WalkingSpeed", 2000);
  s.Store(prefs);
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 2000);
}

class InvertLookTest : public player_test::PlayerFixture {};

TEST_F(InvertLookTest, PushingUpLooksDownWhenInverted) {
  Frames(5);
  look->direction = {0, 1};
  Frames(2);
  const float normal = player->euler.x;
  EXPECT_LT(normal, 0) << "up looks up";
  // The stick is still pushed up, so the pitch goes back to 0 to give both runs the same start;
  // otherwise the inverted turn would only undo the first and end near 0.
  player->euler.x = 0;
  player->invertLook = true;
  Frames(2);
  EXPECT_FLOAT_EQ(player->euler.x, -normal);
}

}  // namespace
