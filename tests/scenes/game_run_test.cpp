/*
 * These tests run the built game from outside and its scene from inside. Two of them start the
 * binary as a child process through the shell and judge it by its exit status and by what it
 * leaves on disk. The third loads the game scene in the test process with the offline option set
 * and counts captured log lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "scenes/scene_list.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

// The child's output, for failure messages.
std::string ReadText(const std::string& path) { return engine::Files::ReadAll(path).value_or(""); }

TEST(GameRun, HeadlessFramesRunEndToEndAndQuitCleanly) {
  TempDir dir;
  std::string log = dir.path() + "/out.txt";
  // Single quotes keep a path with spaces in one piece, and the log redirect stands before 2>&1 so
  // that both streams end up in the file.
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + GAME_BINARY +
                    "' --headless --frames 120 --seed 12345 --world run --data-dir '" + dir.path() + "' > '" + log +
                    "' 2>&1";
  // This is a wait status, not an exit code, so WEXITSTATUS means something only once WIFEXITED
  // holds.
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << ReadText(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(log);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Worlds")) << "the worlds folder is made at startup";
}

TEST(GameRun, UnknownFlagsAreRefusedWithAnError) {
  std::string cmd = std::string("'") + GAME_BINARY + "' --headless --no-such-flag > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

TEST(GameRun, OfflineShowsTheNoInternetWindowEveryFrame) {
  engine::AppOptions options;
  options.offline = true;
  engine::LogCapture log;
  TestApp app(scenes::SceneList(), options);
  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  app.Frame();  // the load happens at the end of this frame
  app.Frames(3);
  engine::GameObject* window = app.scene().Find("No Internet Window");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->activeSelf());
  EXPECT_GE(log.Count("Error. Check internet connection!"), 3);
}

}  // namespace
