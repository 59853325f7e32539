#pragma once
// Helpers shared by tests: a temporary data folder, and a headless app on a
// manual clock whose frames the test runs one by one.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/app/app.h"
#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace testing_support {

// A fresh folder under the test temp dir, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A headless app (no window, no GL) with its data in a fresh temporary folder.
class TestApp {
 public:
  explicit TestApp(std::vector<engine::SceneEntry> scenes, engine::AppOptions options = {});
  // Advances the clock by `seconds` and runs one frame; `input` (if given) runs
  // in the frame's input phase, so keys pressed there count as went-down.
  void Frame(float seconds = 1.0f / 60, const std::function<void(engine::Input&)>& input = {});
  void Frames(int n, float seconds = 1.0f / 60);

  engine::Runtime& runtime() { return app->runtime(); }
  engine::Scene& scene() { return *app->runtime().scenes().activeScene(); }

  TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;

 private:
  std::function<void(engine::Input&)> pendingInput_;
};

// The unscaled game time of `runtime` in milliseconds, as a player's
// timeSource: double taps are then judged on the frames a test runs, not on
// the wall clock.
std::function<int64_t()> GameTimeMs(engine::Runtime& runtime);

// A child process run by a test: its output (stdout and stderr together) and
// how it ended. A child that outlives the time limit is killed (timedOut), so
// a hang fails the test instead of holding the suite.
struct ChildRun {
  bool timedOut = false;
  int status = 0;  // as waitpid reports it
  std::string output;
  bool exited() const;
  int exitCode() const;  // -1 unless exited
};
// Runs argv[0] with `argv` (SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null
// set); `onLine` sees each whole output line as it arrives, with the child's id.
ChildRun RunChild(const std::vector<std::string>& argv, std::chrono::seconds limit,
                  const std::function<void(const std::string& line, pid_t child)>& onLine = {});
// The game binary with `args`, through `sh -c` when `shellPrefix` is given
// ("ulimit -f 0;"), so a test can set limits on the child.
ChildRun RunGame(const std::vector<std::string>& args, std::chrono::seconds limit,
                 const std::function<void(const std::string& line, pid_t child)>& onLine = {},
                 const std::string& shellPrefix = "");

// Millimetres a reference pixel measures where it is smallest of the screens
// the tests know: a 4.7-inch phone (1334 x 750 at 326 dpi), whose shorter
// side keeps 720 of them.
float SmallestMillimetresPerUnit();
// The showing, non-empty texts of `scene` whose letters (the font's size) are
// under `mm` high where a reference pixel measures `mmPerUnit`, each as
// "name: N units"; texts named in `except` are left out.
std::vector<std::string> TextsUnder(const engine::Scene& scene, float canvasScale, float mmPerUnit, float mm,
                                    const std::vector<std::string>& except = {});

}  // namespace testing_support
