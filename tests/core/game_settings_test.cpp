#include "core/game_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "test_support.h"

namespace {

// The stored render distance is taken only as a whole number in the range the
// command line takes; anything else falls back, with a line when it was set.
TEST(GameSettingsTest, TheStoredRenderDistanceIsTakenOnlyInRange) {
  struct Case {
    const char* stored;  // the member's JSON value; null: absent
    int32_t expected;
    int warnings;
  } cases[] = {
      {nullptr, 16, 0}, {"2", 2, 0},   {"32", 32, 0},      {"8.0", 8, 0},   {"0", 16, 1},
      {"1", 16, 1},     {"33", 16, 1}, {"1000", 16, 1},    {"-5", 16, 1},   {"2147483647", 16, 1},
      {"4.5", 16, 1},   {"1e300", 16, 1}, {"-1e300", 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    testing_support::TempDir dir;
    std::string path = dir.path() + "/prefs.json";
    if (c.stored) std::ofstream(path) << "{\"" << GameSettings::kRenderDistanceKey << "\": " << c.stored << "}";
    engine::Prefs prefs(path);
    engine::LogCapture log;
    EXPECT_EQ(GameSettings::StoredRenderDistance(prefs, 16), c.expected);
    EXPECT_EQ(log.CountContaining("The stored render distance"), c.warnings);
  }
}

}  // namespace
