// The game binary plays a script headless and stops when it says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/files/files.h"
#include "test_support.h"

namespace {

// Runs the game on a script and returns its exit code, or -1 if it did not exit normally. Both
// output streams go to one log, which is handed back in output; an unreadable log gives an empty
// string.
int RunGame(const testing_support::TempDir& dir, const std::string& script, std::string& output) {
  std::string scriptPath = dir.path() + "/script.txt";
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the game opens it.
  std::ofstream(scriptPath) << script;
  std::string log = dir.path() + "/out.txt";
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + GAME_BINARY +
                    "' --headless --frames 100000 --seed 7 --render-distance 2 --data-dir '" + dir.path() +
                    "' --script '" + scriptPath + "' > '" + log + "' 2>&1";
  int status = std::system(cmd.c_str());
  output = engine::Files::ReadAll(log).value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScriptRun, GamePlaysTheScriptAndQuitsWhenItSays) {
  testing_support::TempDir dir;
  std::string out;
  // Without the quit line the run would last 100000 frames.
  EXPECT_EQ(RunGame(dir, "0.2 key down W\n0.5 key tap Space\n1 quit\n", out), 0) << out;
  EXPECT_NE(out.find("Input script"), std::string::npos) << out;
  EXPECT_NE(out.find("3 events"), std::string::npos) << out;
}

TEST(ScriptRun, BadScriptStopsTheGameWithTheLine) {
  testing_support::TempDir dir;
  std::string out;
  // A run that ended abnormally would also give a nonzero result, so the message check below shows
  // that the script was the cause.
  EXPECT_NE(RunGame(dir, "0.2 key down W\n0.5 key mash Space\n", out), 0) << out;
  EXPECT_NE(out.find("line 2: key takes down, up or tap, not 'mash'"), std::string::npos) << out;
}

}  // namespace
