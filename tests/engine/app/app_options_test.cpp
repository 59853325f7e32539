/*
 * Feeds command-line text to the option parser and checks both the values it stores and the errors
 * it reports. The camera pose has its own parser, tested directly first and then once through the
 * full command line. The other options go through one table of accepted and refused arguments.
 */
#include "engine/app/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The order is x, y, z, yaw, pitch, and fractions and negative numbers are allowed.
TEST(AppOptionsTest, CameraPoseParsesFiveNumbers) {
  engine::CameraPose p;
  ASSERT_TRUE(engine::AppOptions::ParseCameraPose("1.5,-2,300,45,-30", p));
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.y, -2);
  EXPECT_FLOAT_EQ(p.z, 300);
  EXPECT_FLOAT_EQ(p.yaw, 45);
  EXPECT_FLOAT_EQ(p.pitch, -30);
}

// Covers too few and too many numbers, a word, a wrong separator and nan, which common number
// readers accept. In the row ending in 91 all five are numbers, but the pitch is out of range.
TEST(AppOptionsTest, CameraPoseRejectsMalformedText) {
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5,6", "1,2,3,4,x", "1,2,3,4,91", "nan,0,0,0,0", "1;2;3;4;5"}) {
    engine::CameraPose p;
    EXPECT_FALSE(engine::AppOptions::ParseCameraPose(bad, p)) << bad;
  }
}

// The refused pose must fail the whole parse, and the error must name the option so that the
// player knows which argument to mend.
TEST(AppOptionsTest, BadCameraArgumentIsAnError) {
  const char* argv[] = {"game", "--camera", "1,2"};
  engine::AppOptions o;
  std::string error;
  EXPECT_FALSE(engine::AppOptions::Parse(3, const_cast<char**>(argv), o, error));
  EXPECT_NE(error.find("--camera"), std::string::npos);
}

// Each argument either parses to the value or is refused with a message
// naming the option.
TEST(AppOptionsTest, RenderDistanceSizeDataDirAndScriptAreChecked) {
  // Rows sit on both sides of a limit where there is one: a render scale of 50 passes while 49 and
  // 101 fail. Trailing text, as in 8x or 3ms, is refused, not cut off. For accepted rows the
  // message is not looked at.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* message;  // part of the error when refused
  } cases[] = {
      {{"--render-distance", "2"}, true, ""},
      {{"--render-distance", "2147483647"}, true, ""},  // the game checks the range
      {{"--render-distance", "-4"}, true, ""},
      {{"--render-distance", "99999999999"}, false, "--render-distance: not a whole number: 99999999999"},
      {{"--render-distance", "8x"}, false, "not a whole number"},
      {{"--render-distance"}, false, "--render-distance needs a value"},
      {{"--size", "640x480"}, true, ""},
      {{"--size", "640x480junk"}, false, "--size: expected WxH"},
      {{"--size", "640x"}, false, "--size: expected WxH"},
      {{"--size", " 640x480"}, false, "--size: expected WxH"},
      {{"--size", "8x8"}, false, "from 16 to 16384"},
      {{"--size", "99999999999x480"}, false, "--size: expected WxH"},
      {{"--data-dir", ""}, false, "--data-dir: the folder name is empty"},
      {{"--data-dir", "/tmp/x"}, true, ""},
      {{"--script", ""}, false, "--script: the file name is empty"},
      {{"--fps", "30"}, true, ""},
      {{"--fps", "45"}, false, "--fps: expected 30 or 60, got 45"},
      {{"--fps", "x"}, false, "--fps: not a valid number"},
      {{"--render-scale", "50"}, true, ""},
      {{"--render-scale", "49"}, false, "--render-scale: expected 50 to 100"},
      {{"--render-scale", "101"}, false, "--render-scale: expected 50 to 100"},
      {{"--build-budget", "2.5"}, true, ""},
      {{"--build-budget", "-1"}, false, "--build-budget: expected milliseconds from 0 to 50"},
      {{"--build-budget", "nan"}, false, "--build-budget: expected milliseconds"},
      {{"--build-budget", "3ms"}, false, "--build-budget: expected milliseconds"},
  };
  for (const Case& c : cases) {
    // Parse takes writable char pointers as main does, so the words are copied into strings that
    // own the text. The pointers are gathered only once the list is complete, because adding a
    // word later could move the strings and leave them dangling.
    std::vector<std::string> words{"game"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    engine::AppOptions o;
    std::string error;
    bool ok = engine::AppOptions::Parse(int(argv.size()), argv.data(), o, error);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ok, c.ok) << error;
    if (!c.ok) {
      // Looks for a part of the message, so a row may give the full text or just the piece that
      // matters.
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    } else if (c.args[0] == "--render-distance") {
      EXPECT_EQ(o.renderDistance, std::stoi(c.args[1]));
    } else if (c.args[0] == "--size") {
      // Checks both sides in one number: 640 * 1000 + 480 = 640480. Swapped sides would give
      // 480640.
      EXPECT_EQ(o.width * 1000 + o.height, 640480);
    } else if (c.args[0] == "--fps") {
      EXPECT_EQ(o.frameCap, std::stoi(c.args[1]));
    } else if (c.args[0] == "--render-scale") {
      EXPECT_EQ(o.renderScale, std::stoi(c.args[1]));
    } else if (c.args[0] == "--build-budget") {
      EXPECT_EQ(o.buildBudgetMs, std::stof(c.args[1]));
    }
  }
}

}  // namespace
