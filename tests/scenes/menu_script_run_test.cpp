// The game as a person plays it from its first screen, driven by input
// scripts in two real runs of the game on one data folder: the first goes
// through the world list to a new world, walks away from the start, places a
// block and quits; the second opens the world played last from the menu's
// Play and finds the player where they stood.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/files/files.h"
#include "storage/player_save_data.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

std::string ReadText(const std::string& path) { return engine::Files::ReadAll(path).value_or(""); }

// Runs the game headless with `script` on `data`; returns its exit status and fills `log`.
int RunGame(const TempDir& data, const std::string& name, const std::string& script, std::string& log) {
  std::string scriptFile = data.path() + "/" + name + ".txt";
  std::ofstream(scriptFile) << script;
  std::string logFile = data.path() + "/" + name + ".log";
  std::string cmd = std::string("ALSOFT_DRIVERS=null '") + GAME_BINARY + "' --headless --render-distance 3 --data-dir '" +
                    data.path() + "' --script '" + scriptFile + "' > '" + logFile + "' 2>&1";
  int status = std::system(cmd.c_str());
  log = ReadText(logFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MenuScriptRun, FromTheMenuIntoAWorldAndBackToItInTheNextRun) {
  TempDir data;
  std::string log;
  ASSERT_EQ(RunGame(data, "first",
                    "# the world list: a new world, then Play (the first press arms)\n"
                    "0.2 tap WorldsButton\n"
                    "0.4 tap WorldsNew\n"
                    "0.6 tap DialogOK\n"
                    "0.8 tap WorldsPlay\n"
                    "1.0 tap WorldsPlay\n"
                    "# walk away from the start, hopping up the steps\n"
                    "3 key down W\n"
                    "3.2 key tap Space\n"
                    "3.9 key tap Space\n"
                    "4.6 key tap Space\n"
                    "5.3 key tap Space\n"
                    "6 key up W\n"
                    "# capture the mouse, look down, place the selected block\n"
                    "6.3 mouse tap left\n"
                    "6.5 mouse move 0 500\n"
                    "6.8 mouse tap right\n"
                    "7.2 quit\n",
                    log),
            0)
      << log;
  const std::string world = data.path() + "/Worlds/New World";
  EXPECT_NE(log.find("Created the world \"New World\""), std::string::npos) << log;
  std::smatch placed;
  ASSERT_TRUE(std::regex_search(log, placed, std::regex(R"(Chunk \((-?\d+), (-?\d+)\) Modifying (\d+) (\d+) (\d+) (\d+))")))
      << "no block was placed\n" << log;
  auto stored = PlayerSaveData::Parse(ReadText(world + "/" + PlayerSaveData::kFileName));
  ASSERT_TRUE(stored) << ReadText(world + "/Player.json");
  EXPECT_GT(std::hypot(stored->position.x - 0.5f, stored->position.z - 0.5f), 2.0f) << "walked away from the start";
  // The placed block is in its chunk's change file.
  std::string changes = ReadText(world + "/R." + placed[1].str() + "." + placed[2].str() + ".bin");
  ASSERT_EQ(changes.size() % 4, 0u);
  bool found = false;
  for (size_t i = 0; i + 4 <= changes.size(); i += 4)
    found |= uint8_t(changes[i]) == std::stoi(placed[3]) && uint8_t(changes[i + 1]) == std::stoi(placed[4]) &&
             uint8_t(changes[i + 2]) == std::stoi(placed[5]) && uint8_t(changes[i + 3]) == std::stoi(placed[6]);
  EXPECT_TRUE(found) << "the change file holds the placed block";

  ASSERT_EQ(RunGame(data, "second", "0.3 tap PlayButton\n0.5 tap PlayButton\n2.5 quit\n", log), 0) << log;
  EXPECT_NE(log.find("World already exists, Loading world info"), std::string::npos) << log;
  char expected[128];
  std::snprintf(expected, sizeof expected, "Player restored at (%.2f, %.2f, %.2f)", stored->position.x,
                stored->position.y, stored->position.z);
  EXPECT_NE(log.find(expected), std::string::npos) << "expected " << expected << "\n" << log;
}

}  // namespace
