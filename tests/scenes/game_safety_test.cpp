// The game binary meeting what a hostile tester hands it: change files that
// are no files, command lines out of range, a quit signal in the middle of
// play, a disk that takes nothing. Each run is a child process with a time
// limit, so a hang fails here instead of holding the suite.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <array>
#include <cmath>
#include <map>
#include <regex>

#include "engine/files/files.h"
#include "engine/app/app.h"
#include "storage/player_save_data.h"
#include "storage/save_file_format.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildRun;
using testing_support::RunGame;
using testing_support::TempDir;

// A script that captures the mouse, looks straight down and digs every
// quarter second: the player digs a shaft, one change per dig. `quitAt` 0:
// it never quits by itself.
std::string WriteDigScript(const std::string& dir, double quitAt) {
  std::string path = dir + "/dig.txt";
  std::ofstream out(path);
  out << "0.1 mouse tap left\n0.2 mouse move 0 3000\n";
  // The look goes down again every second: on a loaded machine the start may
  // outlast the first move, and a look straight ahead digs nothing.
  for (double t = 2.0; t < 120; t += 0.25) {
    if (t == std::floor(t)) out << t - 0.1 << " mouse move 0 3000\n";
    out << t << " mouse tap left\n";
  }
  if (quitAt > 0) out << quitAt << " quit\n";
  return path;
}

// Every "Chunk (x, y) Modifying X Y Z B" line of a run, per chunk, in order.
std::map<std::pair<int, int>, std::vector<ChunkSaveData::C>> ChangesLogged(const std::string& output) {
  std::map<std::pair<int, int>, std::vector<ChunkSaveData::C>> changes;
  static const std::regex line(R"(Chunk \((-?\d+), (-?\d+)\) Modifying (\d+) (\d+) (\d+) (\d+))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    changes[{std::stoi(m[1]), std::stoi(m[2])}].push_back(
        {uint8_t(std::stoi(m[3])), uint8_t(std::stoi(m[4])), uint8_t(std::stoi(m[5])), uint8_t(std::stoi(m[6]))});
  }
  return changes;
}

std::vector<ChunkSaveData::C> Stored(const std::string& file) {
  std::vector<ChunkSaveData::C> out;
  if (auto bytes = engine::Files::ReadAll(file)) SaveFileFormat::ParseChangeFile(*bytes, out);
  return out;
}

// A FIFO or a folder where chunk (0, 0)'s change file should be: the game
// still starts (the chunk under the player loads), plays and quits.
TEST(GameSafety, AChangeFileThatIsNoFileNeitherHangsNorStopsTheGame) {
  struct Case {
    const char* what;
    void (*make)(const std::string& file);
  } cases[] = {
      {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
      {"folder", [](const std::string& f) { fs::create_directories(f + "/inside"); }},
      {"link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string world = dir.path() + "/Worlds/world";
    fs::create_directories(world);
    std::ofstream(world + "/Info.json") << R"({"name":"world","seed":5})";
    c.make(world + "/R.0.0.bin");
    ChildRun run = RunGame({"--headless", "--bench-startup", "--render-distance", "2", "--data-dir", dir.path()}, 60s);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode(), 0) << run.output;
    EXPECT_NE(run.output.find("Could not read the change file " + world + "/R.0.0.bin"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Startup frames: "), std::string::npos) << "startup did not end: " << run.output;
  }
}

// What once made a four-million-object pool, an overflow or a world with
// nothing in it is refused before anything starts, with the usage; a run that
// could show nothing says why instead of running unseen.
TEST(GameSafety, CommandLinesOutOfRangeAreRefusedWithTheUsage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
    const char* shellPrefix = "";
  } cases[] = {
      {{"--headless", "--render-distance", "0"}, 2, "--render-distance: expected a whole number from 2 to 32, got 0"},
      {{"--headless", "--render-distance", "1000"}, 2, "from 2 to 32, got 1000"},
      {{"--headless", "--render-distance", "20000"}, 2, "from 2 to 32, got 20000"},
      {{"--headless", "--render-distance", "2147483647"}, 2, "from 2 to 32, got 2147483647"},
      {{"--headless", "--render-distance", "100000"}, 2, "from 2 to 32, got 100000"},
      {{"--headless", "--size", "640x480junk"}, 2, "--size: expected WxH"},
      {{"--headless", "--data-dir", ""}, 2, "--data-dir: the folder name is empty"},
      {{"--headless", "--world", "a/b"}, 2, "--world: not a world name: "},
      {{"--headless", "--world", "  "}, 2, "--world: not a world name: "},
      {{"--headless", "--world", "\xff\xfe"}, 2, "--world: not a world name: the name is not UTF-8 text"},
      {{"--headless", "--world", "tab\there"}, 2, "--world: not a world name: "},
      {{}, 1, "No display: set DISPLAY, or SDL_VIDEODRIVER=offscreen for pictures",
       "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER;"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"--frames", "5", "--data-dir", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildRun run = RunGame(args, 30s, {}, c.shellPrefix);
    EXPECT_EQ(run.exitCode(), c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    if (c.exitCode == 2) {
      EXPECT_NE(run.output.find("usage: game"), std::string::npos) << run.output;
    }
  }
}

// A name on the command line is trimmed as the world list trims a typed one.
TEST(GameSafety, AWorldNameOnTheCommandLineIsTrimmedLikeATypedOne) {
  TempDir dir;
  ChildRun run = RunGame({"--headless", "--frames", "5", "--render-distance", "2", "--data-dir", dir.path(), "--world",
                          "  Hill \t"},
                         30s);
  EXPECT_EQ(run.exitCode(), 0) << run.output;
  EXPECT_TRUE(fs::is_directory(dir.path() + "/Worlds/Hill")) << run.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/Worlds"), fs::directory_iterator()), 1);
}

TEST(GameSafety, AScriptThatIsAFolderStopsTheStart) {
  TempDir dir;
  fs::create_directory(dir.path() + "/script");
  ChildRun run = RunGame({"--headless", "--frames", "5", "--data-dir", dir.path(), "--script", dir.path() + "/script"}, 30s);
  EXPECT_EQ(run.exitCode(), engine::App::kExitFailed) << run.output;
  EXPECT_NE(run.output.find("Input script " + dir.path() + "/script could not be read: it is a folder"),
            std::string::npos)
      << run.output;
}

// SIGTERM in the middle of digging: the game quits the normal way, every
// change it made is in its chunk's file, and the run counts as clean.
TEST(GameSafety, SigtermInAHeadlessRunSavesEveryChange) {
  TempDir dir;
  std::string script = WriteDigScript(dir.path(), 0);
  int changes = 0;
  bool sent = false;
  ChildRun run = RunGame({"--headless", "--frames", "100000000", "--render-distance", "2", "--seed", "5", "--data-dir",
                          dir.path() + "/data", "--script", script},
                         60s, [&](const std::string& line, pid_t child) {
                           if (line.find(" Modifying ") != std::string::npos && ++changes == 6 && !sent) {
                             ::kill(child, SIGTERM);
                             sent = true;
                           }
                         });
  ASSERT_TRUE(sent) << run.output;
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitCode(), 0) << run.output;
  EXPECT_NE(run.output.find("Quitting on SIGTERM"), std::string::npos);
  auto logged = ChangesLogged(run.output);
  ASSERT_FALSE(logged.empty());
  for (const auto& [chunk, list] : logged) {
    std::string file = fmt::format("{}/data/Worlds/world/R.{}.{}.bin", dir.path(), chunk.first, chunk.second);
    EXPECT_EQ(Stored(file), list) << file;
  }
}

// Two games on one world: the second, started while the first digs, says the
// world is open in another window and opens nothing; the first keeps every
// change it made; once it has quit, the world opens again.
TEST(GameSafety, ASecondGameOnAnOpenWorldOpensNothing) {
  TempDir dir;
  const std::string data = dir.path() + "/data";
  std::string script = WriteDigScript(dir.path(), 0);
  int changes = 0;
  ChildRun second;
  bool ran = false;
  ChildRun first = RunGame(
      {"--headless", "--frames", "100000000", "--render-distance", "2", "--seed", "5", "--data-dir", data, "--script",
       script},
      90s, [&](const std::string& line, pid_t child) {
        if (line.find(" Modifying ") == std::string::npos || ++changes != 3 || ran) return;
        ran = true;
        second = RunGame({"--headless", "--frames", "200", "--render-distance", "2", "--world", "world", "--data-dir", data},
                         60s);
        ::kill(child, SIGTERM);
      });
  ASSERT_TRUE(ran) << first.output;
  EXPECT_NE(second.exitCode(), 0) << second.output;
  EXPECT_NE(second.output.find("This world is open in another window"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("Loading world info"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("Saving changes"), std::string::npos) << second.output;
  EXPECT_EQ(first.exitCode(), 0) << first.output;
  auto logged = ChangesLogged(first.output);
  ASSERT_FALSE(logged.empty());
  for (const auto& [chunk, list] : logged) {
    std::string file = fmt::format("{}/Worlds/world/R.{}.{}.bin", data, chunk.first, chunk.second);
    EXPECT_EQ(Stored(file), list) << file;
  }
  ChildRun third = RunGame({"--headless", "--frames", "30", "--render-distance", "2", "--world", "world", "--data-dir", data}, 60s);
  EXPECT_EQ(third.exitCode(), 0) << third.output;
  EXPECT_NE(third.output.find("World already exists, Loading world info"), std::string::npos) << third.output;
}

// A game killed while the player walks: its player file holds a place the
// periodic save logged, away from the start, and the next start puts the
// player there.
TEST(GameSafety, AKilledGameKeepsThePlayersPlace) {
  TempDir dir;
  const std::string data = dir.path() + "/data";
  std::ofstream(dir.path() + "/walk.txt") << "0.1 key down W\n";
  static const std::regex saved(R"(Saving the player's place \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
  std::vector<std::array<float, 3>> places;
  ChildRun run = RunGame({"--headless", "--frames", "100000000", "--render-distance", "2", "--seed", "5", "--data-dir",
                          data, "--script", dir.path() + "/walk.txt"},
                         60s, [&](const std::string& line, pid_t child) {
                           std::smatch m;
                           if (!std::regex_search(line, m, saved)) return;
                           places.push_back({std::stof(m[1]), std::stof(m[2]), std::stof(m[3])});
                           // Two cycles after walking off: the first is surely on disk.
                           if (places.size() == 3) ::kill(child, SIGKILL);
                         });
  ASSERT_EQ(places.size(), 3u) << run.output;
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
  auto file = PlayerSaveData::Parse(engine::Files::ReadAll(data + "/Worlds/world/Player.json").value_or(""));
  ASSERT_TRUE(file) << run.output;
  const engine::Vec3 p = file->position;
  bool logged = false;
  for (size_t i = 1; i < places.size(); ++i)
    logged |= std::fabs(p.x - places[i][0]) < 0.01f && std::fabs(p.y - places[i][1]) < 0.01f &&
              std::fabs(p.z - places[i][2]) < 0.01f;
  EXPECT_TRUE(logged) << p.x << ", " << p.y << ", " << p.z;
  EXPECT_GT(std::hypot(p.x - 0.5f, p.z - 0.5f), 2.0f) << "the player walked away from the start";
  ChildRun again = RunGame({"--headless", "--frames", "5", "--render-distance", "2", "--world", "world", "--data-dir", data}, 30s);
  EXPECT_NE(again.output.find(fmt::format("Player restored at ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z)), std::string::npos)
      << again.output;
}

// A disk that takes nothing (a file size limit of 0 stands in for a full
// disk; the tests run as root, for whom no folder is read-only): the game
// ignores SIGXFSZ, retries for a bounded time at quit, says what is lost and
// exits non-zero, and leaves no torn or temporary file behind.
TEST(GameSafety, QuittingWithWritesThatFailSaysWhatIsLostAndExitsNonZero) {
  TempDir dir;
  std::string script = WriteDigScript(dir.path(), 0);
  int changes = 0;
  // Quits once it has dug a little, however long a loaded machine takes to start.
  ChildRun run = RunGame({"--headless", "--frames", "100000000", "--render-distance", "2", "--seed", "5", "--data-dir",
                          dir.path() + "/data", "--script", script},
                         60s,
                         [&](const std::string& line, pid_t child) {
                           if (line.find(" Modifying ") != std::string::npos && ++changes == 3) ::kill(child, SIGTERM);
                         },
                         "ulimit -f 0;");
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_FALSE(ChangesLogged(run.output).empty()) << run.output;
  EXPECT_EQ(run.exitCode(), engine::App::kExitLostChanges) << run.output;
  EXPECT_NE(run.output.find("Waiting up to 5 s for"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Some of what you made could not be saved and is lost:\n- the changes to chunk ("),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("- the world's seed 5"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("- the player's position"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(std::strerror(EFBIG)), std::string::npos) << run.output;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path() + "/data/Worlds"))
    if (entry.is_regular_file() && entry.path().filename() != "World.lock")
      ADD_FAILURE() << "written under a size limit of 0: " << entry.path();
}

// The same disk in a windowed run that a player did not end (a logout's
// SIGTERM): the loss is logged and the exit status says so, but no message
// box is put up, since no one may be there to click it and the logout would
// wait on it.
TEST(GameSafety, AWindowedRunQuitOnASignalLogsItsLossAndShowsNoBox) {
  TempDir dir;
  bool sent = false;
  ChildRun run = RunGame({"--render-distance", "2", "--seed", "5", "--world", "world", "--data-dir", dir.path() + "/data"},
                         60s,
                         [&](const std::string& line, pid_t child) {
                           if (line.find("View filled") != std::string::npos && !sent) {
                             ::kill(child, SIGTERM);
                             sent = true;
                           }
                         },
                         "ulimit -f 0;");
  ASSERT_TRUE(sent) << run.output;
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitCode(), engine::App::kExitLostChanges) << run.output;
  EXPECT_NE(run.output.find("Some of what you made could not be saved and is lost:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("- the player's position"), std::string::npos) << run.output;
  // Offscreen no box can show: an attempt would say so.
  EXPECT_EQ(run.output.find("message box"), std::string::npos) << run.output;
}

}  // namespace
