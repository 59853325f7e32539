/*
 * Support shared by the tests: temporary folders, an app that runs headless one frame at a time,
 * child processes with captured output, and a search for GUI texts that are too small. TestApp
 * runs on a manual clock that Frame moves forward. RunGame builds the command line and leaves the
 * running to RunChild, which reads the child's output until the pipe closes.
 */
#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <fmt/format.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

extern char** environ;

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter the folders
  // within one program. Clearing the path removes what an earlier process with the same id may
  // have left.
  path_ = ::testing::TempDir() + "game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestApp::TestApp(std::vector<engine::SceneEntry> scenes, engine::AppOptions options) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  options.headless = true;
  // A test that restarts the game on the same data passes its folder in.
  if (options.dataDir.empty()) options.dataDir = dir.path();
  // The app takes over the clock; the plain pointer kept here is valid as long as the app lives.
  auto c = std::make_unique<engine::ManualClock>();
  clock = c.get();
  app = std::make_unique<engine::App>(options, std::move(scenes), std::move(c));
  app->AddInputSource([this](engine::Runtime& rt) {
    if (pendingInput_) pendingInput_(rt.input());
  });
  if (!app->Start()) ADD_FAILURE() << "the app did not start";
}

void TestApp::Frame(float seconds, const std::function<void(engine::Input&)>& input) {
  clock->Advance(seconds);
  // The input function is set for this one frame and cleared after it, so a later frame cannot
  // repeat a key press.
  pendingInput_ = input;
  app->Frame();
  pendingInput_ = nullptr;
}

void TestApp::Frames(int n, float seconds) {
  for (int i = 0; i < n; ++i) Frame(seconds);
}

std::function<int64_t()> GameTimeMs(engine::Runtime& runtime) {
  return [&runtime] { return int64_t(runtime.time().unscaledTime() * 1000.0); };
}

bool ChildRun::exited() const { return !timedOut && WIFEXITED(status); }
// -1 stands for a child that was killed by a signal or ran out of time.
int ChildRun::exitCode() const { return exited() ? WEXITSTATUS(status) : -1; }

ChildRun RunChild(const std::vector<std::string>& argv, std::chrono::seconds limit,
                  const std::function<void(const std::string& line, pid_t child)>& onLine) {
  ChildRun run;
  int fds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child's program; the copies made as 1
  // and 2 below stay open there.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<std::string> env;
  // The two variables are left out of the copy and added again with fixed values, so the caller's
  // own settings do not get through; TestApp keeps them.
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("ALSOFT_DRIVERS=", 0) != 0) env.push_back(v);
  }
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("ALSOFT_DRIVERS=null");
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    ADD_FAILURE() << "could not start " << argv[0];
    return run;
  }
  auto giveUp = std::chrono::steady_clock::now() + limit;
  std::string pendingLine;
  for (bool open = true; open;) {
    // After the kill the loop goes on reading until the pipe closes, so the output written before
    // it is kept.
    if (!run.timedOut && std::chrono::steady_clock::now() > giveUp) {
      ::kill(pid, SIGKILL);
      run.timedOut = true;
    }
    // Waking every 20 ms lets the limit be checked while the child is silent.
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 20);
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    char buffer[65536];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, size_t(n));
    pendingLine.append(buffer, size_t(n));
    // A read may end in the middle of a line, so the rest waits in pendingLine. A last line
    // without a newline is in output but never reaches onLine.
    for (size_t nl; (nl = pendingLine.find('\n')) != std::string::npos;) {
      if (onLine) onLine(pendingLine.substr(0, nl), pid);
      pendingLine.erase(0, nl + 1);
    }
  }
  ::close(fds[0]);
  ::waitpid(pid, &run.status, 0);
  return run;
}

ChildRun RunGame(const std::vector<std::string>& args, std::chrono::seconds limit,
                 const std::function<void(const std::string& line, pid_t child)>& onLine,
                 const std::string& shellPrefix) {
  if (shellPrefix.empty()) {
    std::vector<std::string> argv{GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunChild(argv, limit, onLine);
  }
  // exec puts the game in the shell's place, so the pid given to onLine, and the one killed at the
  // limit, is the game's.
  std::string command = shellPrefix + " exec '" GAME_BINARY "'";
  for (const std::string& a : args) command += " '" + a + "'";  // the tests' own arguments, no quotes in them
  return RunChild({"/bin/sh", "-c", command}, limit, onLine);
}

float SmallestMillimetresPerUnit() {
  const engine::Vec2 reference{1280, 720};
  constexpr float kDpi = 326;
  const float scale = engine::Canvas::ComputeScale(reference, 1334, 750, kDpi, engine::Canvas().millimetresPerUnit,
                                                   engine::Canvas().desktopMillimetresPerUnit);
  return engine::Canvas::Millimetres(scale, kDpi);
}

std::vector<std::string> TextsUnder(const engine::Scene& scene, float canvasScale, float mmPerUnit, float mm,
                                    const std::vector<std::string>& except) {
  std::vector<std::string> small;
  for (const engine::Text* t : scene.FindComponents<engine::Text>()) {
    const engine::GameObject& o = t->gameObject();
    if (!o.activeInHierarchy() || !t->enabled() || t->text.empty()) continue;
    if (std::find(except.begin(), except.end(), o.name()) != except.end()) continue;
    const auto* rect = o.GetComponent<engine::RectTransform>();
    // Size in canvas units: a font of 20 under a childUnit of 1 on a canvas scale of 2 counts as
    // 10 units, and at 0.2 mm a unit that is 2 mm.
    const float units = t->fontSize * (rect ? rect->childUnit().y : canvasScale) / canvasScale;
    if (units * mmPerUnit < mm) small.push_back(fmt::format("{}: {:.1f} units", o.name(), units));
  }
  return small;
}

}  // namespace testing_support
