// The game as a person plays it from its first screen, driven by input
// a script in a real run of the game: through the world list to a new world,
// away from the start to place a block, through the pause menu back to the
// menu, and with the menu's Play into the same world again, where the player
// stands and looks where they were and digs the very block they placed.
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

TEST(MenuScriptRun, FromTheMenuIntoAWorldBackToTheMenuAndIntoItAgain) {
  TempDir data;
  std::string log;
  ASSERT_EQ(RunGame(data, "trip",
                    "# the world list: a new world of a known seed (a random one may wall the start in), then Play\n"
                    "# (the first press arms)\n"
                    "0.2 tap WorldsButton\n"
                    "0.4 tap WorldsNew\n"
                    "0.45 tap SeedField\n"
                    "0.5 type 12345\n"
                    "0.6 tap DialogOK\n"
                    "0.8 tap WorldsPlay\n"
                    "1.0 tap WorldsPlay\n"
                    "# walk away from the start, hopping up the steps\n"
                    "5 key down W\n"
                    "5.2 key tap Space\n"
                    "5.9 key tap Space\n"
                    "6.6 key tap Space\n"
                    "7.3 key tap Space\n"
                    "8 key up W\n"
                    "# capture the mouse, look down, place the selected block\n"
                    "8.3 mouse tap left\n"
                    "8.5 mouse move 0 500\n"
                    "8.8 mouse tap right\n"
                    "# the pause menu's menu button, then the menu's Play (twice) opens the world played last\n"
                    "9.2 tap Pause Button\n"
                    "9.5 tap Menu Button\n"
                    "10 tap PlayButton\n"
                    "10.2 tap PlayButton\n"
                    "# standing and looking where they were, the player digs what is in front: the block\n"
                    "13.5 mouse tap left\n"
                    "13.8 mouse tap left\n"
                    "14.2 quit\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("Created the world \"New World\" with seed 12345"), std::string::npos) << log;
  const std::regex change(R"(Chunk \((-?\d+), (-?\d+)\) Modifying (\d+) (\d+) (\d+) (\d+))");
  std::vector<std::smatch> changes;
  for (std::sregex_iterator it(log.begin(), log.end(), change), end; it != end; ++it) changes.push_back(*it);
  ASSERT_EQ(changes.size(), 2u) << "one block placed, one dug\n" << log;
  const std::smatch& placed = changes[0];
  const std::smatch& dug = changes[1];
  EXPECT_NE(placed[6].str(), "255") << "the first change places a block";
  EXPECT_EQ(dug[6].str(), "255") << "the second digs one";
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(dug[i].str(), placed[i].str()) << "the dug block is the placed one";

  const std::string world = data.path() + "/Worlds/New World";
  auto stored = PlayerSaveData::Parse(ReadText(world + "/" + PlayerSaveData::kFileName));
  ASSERT_TRUE(stored) << ReadText(world + "/Player.json");
  EXPECT_GT(std::hypot(stored->position.x - 0.5f, stored->position.z - 0.5f), 2.0f) << "walked away from the start";
  EXPECT_EQ(log.find("No stored player"), log.rfind("No stored player")) << "only the first opening starts at the start";
  EXPECT_NE(log.find("Player restored at"), std::string::npos) << log;
}

}  // namespace
