// Kills a process that keeps changing blocks and saving, at random moments,
// many times over; every file must read cleanly with old or new content, and
// no change the process saw saved may be missing. Some rounds end with SIGTERM
// instead: the process then quits the normal way and every change it made
// must be on disk.
//
// The test binary runs itself as the child (StorageCrashChild.Run with the
// world folder and a pipe in the environment). The child reports on the pipe,
// one line per event:
//   W seed            opened the world; the info file held this seed
//   L x y n hash      chunk (x, y) opened with n changes whose bytes hash so
//   M x y n hash      the same, for a chunk left and loaded again in the run
//   R                 ready: changes follow
//   C x y cx cy cz b  changed one block
//   Q x y n           handed chunk (x, y)'s list of n changes to the store
//   S                 the store reported everything handed over on disk
//   I seed / J seed   writing the info file with seed / written
//   T                 quitting on SIGTERM (an S follows once all is on disk)
// The parent keeps the history of each chunk and checks every load against it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/quit_signals.h"
#include "engine/files/files.h"
#include "engine/jobs/job_pool.h"
#include "storage/chunk_data_manager.h"
#include "storage/save_data_manager.h"
#include "storage/save_file_format.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/terrain_generator.h"

extern char** environ;

namespace {

using engine::Int2;
using C = ChunkSaveData::C;

constexpr const char* kDirVar = "STORAGE_CRASH_DIR";
constexpr const char* kFdVar = "STORAGE_CRASH_FD";
constexpr const char* kWorld = "Crash";
const Int2 kCenter{3, -2};
// A child that is never killed stops by itself, so no test leaves one behind.
constexpr auto kChildLifetime = std::chrono::seconds(20);

uint64_t Hash(const std::vector<C>& changes, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    for (uint8_t v : {changes[i].x, changes[i].y, changes[i].z, changes[i].b}) {
      h = (h ^ v) * 1099511628211ull;
    }
  }
  return h;
}

// ---- the child ------------------------------------------------------------

class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  void Line(const std::string& s) {
    std::string line = s + "\n";
    for (size_t done = 0; done < line.size();) {
      ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n <= 0) std::_Exit(3);  // the parent is gone
      done += size_t(n);
    }
  }

 private:
  int fd_;
};

// `kind` L: opened from disk; M: loaded again within the run.
void LoadAround(ChunkDataManager& m, engine::JobPool& jobs, Reporter& out, char kind) {
  while (!m.Load(kCenter)) {
    jobs.WaitIdle();
    m.Update();
  }
  m.Update();
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      Int2 p{kCenter.x + dx, kCenter.y + dy};
      const auto& changes = m.data.at(p)->saveData.changes;
      out.Line(fmt::format("{} {} {} {} {}", kind, p.x, p.y, changes.size(), Hash(changes, changes.size())));
    }
  }
}

void HandOver(ChunkDataManager& m, Reporter& out) {
  for (auto& [p, d] : m.data) {
    if (d->isDirty) out.Line(fmt::format("Q {} {} {}", p.x, p.y, d->saveData.changes.size()));
  }
}

TEST(StorageCrashChild, Run) {
  const char* dir = std::getenv(kDirVar);
  const char* fd = std::getenv(kFdVar);
  if (!dir || !fd) GTEST_SKIP() << "runs only as the crash test's child";
  Reporter out(std::atoi(fd));
  engine::QuitSignals::Install();
  auto start = std::chrono::steady_clock::now();
  BlockTypes::Initialize();
  engine::Files::SetPersistentDataPath(dir);
  SaveDataManager saves;
  WorldInfo info = saves.Initialize({kWorld, 1});
  out.Line(fmt::format("W {}", info.seed));
  TerrainGenerator generator{info.seed};
  engine::JobPool jobs{1};
  ChunkDataManager m{{&generator, &saves, &jobs}};
  LoadAround(m, jobs, out, 'L');
  out.Line("R");

  std::mt19937 rng{uint32_t(::getpid())};  // braces: with parentheses this declares a function
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const uint8_t kinds[] = {BlockTypes::STONE, BlockTypes::DIRT, BlockTypes::AIR, BlockTypes::GLOWSTONE,
                           BlockTypes::PLANKS_OAK};
  int32_t seed = info.seed;
  while (std::chrono::steady_clock::now() - start < kChildLifetime) {
    if (engine::QuitSignals::Received() == SIGTERM) {
      // The game's quit path: every dirty list handed over, then on disk.
      out.Line("T");
      HandOver(m, out);
      m.SaveAllDirty();
      if (saves.Close().empty()) out.Line("S");
      return;
    }
    Int2 p{kCenter.x + pick(-1, 1), kCenter.y + pick(-1, 1)};
    int x = pick(0, 15), y = pick(0, 255), z = pick(0, 15);
    uint8_t b = kinds[pick(0, 4)];
    m.Modify(p, x, y, z, b);
    out.Line(fmt::format("C {} {} {} {} {} {}", p.x, p.y, x, y, z, b));
    switch (pick(0, 15)) {
      case 0:
      case 1:
      case 2:
        HandOver(m, out);
        m.SaveAllDirty();
        break;
      case 3:
        HandOver(m, out);
        m.SaveAllDirty();
        if (saves.Flush()) out.Line("S");
        break;
      case 4:
        out.Line(fmt::format("I {}", ++seed));
        if (saves.WriteWorldInfo({kWorld, seed})) out.Line(fmt::format("J {}", seed));
        break;
      case 5:
        // Leave and come back: the lists go through Unload, then Load again.
        HandOver(m, out);
        m.UnloadChunk(kCenter);
        LoadAround(m, jobs, out, 'M');
        break;
      default:
        break;
    }
  }
}

// ---- the parent -----------------------------------------------------------

struct ChunkModel {
  std::vector<C> history;    // every change since the world was made, as last loaded + made since
  std::set<size_t> handed{0};  // list lengths ever handed to the store since the last load
  size_t confirmed = 0;        // a length the store reported on disk
  std::vector<size_t> unconfirmed;
};

struct WorldModel {
  std::map<std::pair<int, int>, ChunkModel> chunks;
  bool quitOnSignal = false;  // the round ended with T
  std::vector<int32_t> seeds{1};  // seeds written (or tried) since the last open
  size_t confirmedSeed = 0;       // index into seeds
  int changes = 0;
  int confirmations = 0;

  // A length found on disk must be one handed over and not older than the confirmed one.
  void CheckStored(std::pair<int, int> key, size_t n, uint64_t hash, const char* where) {
    ChunkModel& c = chunks[key];
    SCOPED_TRACE(fmt::format("{} chunk ({}, {}) with {} changes", where, key.first, key.second, n));
    ASSERT_GE(n, c.confirmed) << "a saved change is missing";
    ASSERT_LE(n, c.history.size());
    ASSERT_TRUE(c.handed.count(n)) << "not a list that was ever saved";
    ASSERT_EQ(hash, Hash(c.history, n)) << "the content differs from the history";
  }

  void Apply(const std::string& line) {
    std::istringstream in(line);
    char kind;
    in >> kind;
    int x, y;
    switch (kind) {
      case 'W': {
        int32_t seed;
        in >> seed;
        auto it = std::find(seeds.begin() + ptrdiff_t(confirmedSeed), seeds.end(), seed);
        ASSERT_NE(it, seeds.end()) << "info file seed " << seed << " is neither the old nor a new one";
        seeds = {seed};
        confirmedSeed = 0;
        break;
      }
      case 'L': {
        size_t n;
        uint64_t hash;
        in >> x >> y >> n >> hash;
        CheckStored({x, y}, n, hash, "loaded");
        ChunkModel& c = chunks[{x, y}];
        c.history.resize(n);
        c.handed = {n};
        c.confirmed = n;
        c.unconfirmed.clear();
        break;
      }
      case 'M': {
        // Within a run the store answers with the newest list, on disk or not.
        size_t n;
        uint64_t hash;
        in >> x >> y >> n >> hash;
        ChunkModel& c = chunks[{x, y}];
        ASSERT_EQ(n, c.history.size()) << "reloaded chunk (" << x << ", " << y << ")";
        ASSERT_EQ(hash, Hash(c.history, n)) << "reloaded chunk (" << x << ", " << y << ")";
        break;
      }
      case 'C': {
        int cx, cy, cz, b;
        in >> x >> y >> cx >> cy >> cz >> b;
        chunks[{x, y}].history.push_back({uint8_t(cx), uint8_t(cy), uint8_t(cz), uint8_t(b)});
        ++changes;
        break;
      }
      case 'Q': {
        size_t n;
        in >> x >> y >> n;
        ChunkModel& c = chunks[{x, y}];
        c.handed.insert(n);
        c.unconfirmed.push_back(n);
        break;
      }
      case 'T':
        quitOnSignal = true;
        break;
      case 'S':
        for (auto& [key, c] : chunks) {
          for (size_t n : c.unconfirmed) c.confirmed = std::max(c.confirmed, n);
          c.unconfirmed.clear();
        }
        ++confirmations;
        break;
      case 'I': {
        int32_t seed;
        in >> seed;
        seeds.push_back(seed);
        break;
      }
      case 'J': {
        int32_t seed;
        in >> seed;
        confirmedSeed = size_t(std::find(seeds.begin(), seeds.end(), seed) - seeds.begin());
        break;
      }
      default:
        break;
    }
  }
};

// Runs one child and sends it `signal` `killAfter` after it is ready; returns
// the lines it wrote. SIGKILL ends it at once; SIGTERM asks it to quit, which
// it must do by itself, cleanly.
std::vector<std::string> RunChildAndKill(const std::string& dir, std::chrono::milliseconds killAfter, int signal) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 clears close-on-exec
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kDirVar) + "=" + dir);
  env.push_back(std::string(kFdVar) + "=3");
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string filter = "--gtest_filter=StorageCrashChild.Run";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid;
  int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  EXPECT_EQ(spawned, 0);
  std::vector<std::string> lines;
  if (spawned != 0) {
    ::close(fds[0]);
    return lines;
  }

  std::string buffer;
  bool ready = false, open = true, signalled = false, killed = false;
  auto readyAt = std::chrono::steady_clock::now();
  auto giveUp = readyAt + std::chrono::seconds(15);
  while (open) {
    auto now = std::chrono::steady_clock::now();
    if (!signalled && ready && now - readyAt >= killAfter) {
      ::kill(pid, signal);
      signalled = true;
    }
    if (!killed && now > giveUp) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 2);
    char chunk[65536];
    if (p.revents & (POLLIN | POLLHUP)) {
      ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n <= 0) {
        open = false;
      } else {
        buffer.append(chunk, size_t(n));
      }
    }
    for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
      lines.push_back(buffer.substr(0, nl));
      buffer.erase(0, nl + 1);
      if (!ready && lines.back() == "R") {
        ready = true;
        readyAt = std::chrono::steady_clock::now();
      }
    }
  }
  ::close(fds[0]);  // a torn last line (in `buffer`) was never reported
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (signal == SIGKILL) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && !killed)
        << "the child did not quit cleanly on signal " << signal;
  }
  return lines;
}

TEST(StorageCrash, KilledAtRandomMomentsLosesNoSavedChangeAndTearsNoFile) {
  testing_support::TempDir dir;
  WorldModel model;
  std::mt19937 rng(20261223);
  constexpr int kRounds = 30;
  // Bounds the run on a slow machine; every round that ran is checked in full.
  auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  int rounds = 0, termRounds = 0;
  for (; rounds < kRounds && std::chrono::steady_clock::now() < budget; ++rounds) {
    auto killAfter = std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 120)(rng));
    const int signal = rounds % 3 == 2 ? SIGTERM : SIGKILL;
    model.quitOnSignal = false;
    std::vector<std::string> lines = RunChildAndKill(dir.path(), killAfter, signal);
    ASSERT_FALSE(lines.empty()) << "round " << rounds << ": the child reported nothing";
    for (const std::string& line : lines) {
      model.Apply(line);
      if (::testing::Test::HasFatalFailure()) FAIL() << "round " << rounds << ", line: " << line;
    }
    if (signal == SIGTERM) {
      ++termRounds;
      ASSERT_TRUE(model.quitOnSignal) << "round " << rounds << ": the child did not see SIGTERM";
      EXPECT_EQ(lines.back(), "S") << "round " << rounds << ": not everything reached the disk";
      for (auto& [key, c] : model.chunks) {
        EXPECT_EQ(c.confirmed, c.history.size())
            << "round " << rounds << ": chunk (" << key.first << ", " << key.second << ") lost changes at SIGTERM";
      }
    }
  }
  std::cout << "crash rounds " << rounds << " (" << termRounds << " ended by SIGTERM), changes " << model.changes
            << ", confirmed saves " << model.confirmations << "\n";
  EXPECT_GE(rounds, 10);
  EXPECT_GE(termRounds, 3);
  EXPECT_GT(model.confirmations, 0);
  EXPECT_GT(model.changes, 100);

  // The files as the last kill left them: whole records, old or new content.
  std::string world = dir.path() + "/Worlds/" + kWorld;
  for (auto& [key, c] : model.chunks) {
    std::string file = world + "/" + SaveDataManager::GetFileName({key.first, key.second});
    std::vector<C> stored;
    if (auto bytes = engine::Files::ReadAll(file)) {
      EXPECT_FALSE(SaveFileFormat::ParseChangeFile(*bytes, stored).damaged()) << file;
    }
    model.CheckStored(key, stored.size(), Hash(stored, stored.size()), "finally");
  }
  auto info = engine::Files::ReadAll(world + "/Info.json");
  ASSERT_TRUE(info);
  auto parsed = SaveFileFormat::ParseWorldInfo(*info, {"none", 0});
  ASSERT_TRUE(parsed) << *info;
  EXPECT_NE(std::find(model.seeds.begin() + ptrdiff_t(model.confirmedSeed), model.seeds.end(), parsed->seed),
            model.seeds.end());
  for (auto& e : std::filesystem::directory_iterator(world)) {
    EXPECT_EQ(e.path().filename().string().find(".damaged"), std::string::npos) << e.path();
  }
}

}  // namespace
