// Reading what lies under the data folder as outside input, and writes that
// fail: the files layer's bounded reads, the retry schedule and the settings
// file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/files/files.h"
#include "engine/files/retry_schedule.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using Status = engine::Files::ReadResult::Status;
using testing_support::TempDir;

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// this returns.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The limit is 8 bytes: a file of exactly 8 is read and one of 9 is refused. Links are judged by
// what they lead to. The FIFO and the device must be turned away before reading, since opening a
// FIFO normally waits for a writer and /dev/zero never ends.
TEST(FilesRead, OnlyRegularFilesWithinTheLimitAreRead) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    Status status;
    const char* problem;
  } cases[] = {
      {"file", [](const std::string& p) { WriteFile(p, "12345678"); }, Status::Ok, ""},
      {"missing", [](const std::string&) {}, Status::Missing, "No such file"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, Status::NotAFile, "it is a folder"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, Status::NotAFile, "it is a FIFO"},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, Status::NotAFile,
       "it is a device"},
      {"link to a file", [](const std::string& p) { WriteFile(p + ".real", "12345678"); fs::create_symlink(p + ".real", p); },
       Status::Ok, ""},
      {"too large", [](const std::string& p) { WriteFile(p, "123456789"); }, Status::TooLarge,
       "it holds more than 8 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string path = dir.path() + "/f";
    c.make(path);
    Files::ReadResult r = Files::ReadFile(path, 8);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    // A refused read hands back no bytes at all, not the first 8.
    EXPECT_EQ(r.bytes, c.status == Status::Ok ? "12345678" : "");
    // ReadAll has no such limit, so the 9-byte file is the one case where the two reads differ.
    EXPECT_EQ(Files::ReadAll(path).has_value(), c.status == Status::Ok || c.status == Status::TooLarge);
  }
}

// A positive count fails that many writes and then lets them through; -1 fails them until it is
// set back to 0. The setting is static and outlives the test, so it must be 0 again at the end.
TEST(FilesWrite, InjectedFailuresStandInForAFullDisk) {
  TempDir dir;
  std::string path = dir.path() + "/f";
  Files::FailWrites(2);
  std::string error;
  EXPECT_FALSE(Files::TryWriteAtomic(path, "a", error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_FALSE(Files::TryWriteAtomic(path, "a", error));
  EXPECT_TRUE(Files::TryWriteAtomic(path, "a", error));
  Files::FailWrites(-1);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Files::TryWriteAtomic(path, "b", error));
  Files::FailWrites(0);
  // The failed writes of "b" left the earlier content whole.
  EXPECT_EQ(Files::ReadAll(path), "a");
}

// The times are passed in, so nothing here waits. The delay doubles from 500 ms through 1000 and
// 2000, and is then held at 3000 where doubling would give 4000. Failed returns true only for the
// first failure of an episode, which is the caller's cue to log.
TEST(RetrySchedule, DelaysDoubleToTheLongestAndASuccessOrANudgeEndsTheWait) {
  using engine::RetrySchedule;
  using namespace std::chrono_literals;
  RetrySchedule r;
  auto t = RetrySchedule::Clock::time_point{} + 100s;
  EXPECT_TRUE(r.Due(t));
  EXPECT_TRUE(r.Failed(t));  // the first of the episode: the caller logs
  EXPECT_EQ(r.retryAt() - t, RetrySchedule::kFirstDelay);
  EXPECT_FALSE(r.Due(t + 499ms));
  EXPECT_TRUE(r.Due(t + 500ms));
  std::vector<std::chrono::milliseconds> delays;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(r.Failed(t));
    delays.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(r.retryAt() - t));
  }
  EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms, 3000ms, 3000ms, 3000ms}));
  // The nudge makes the next try due at once and resets the delay, but neither ends the episode
  // nor clears its count of failures.
  r.RetryNow(t);
  EXPECT_TRUE(r.Due(t));
  EXPECT_FALSE(r.Failed(t));  // still the same episode, from the first delay again
  EXPECT_EQ(r.retryAt() - t, RetrySchedule::kFirstDelay);
  // Success returns the number of failures in the episode: one at first, five in the loop and one
  // after the nudge make 7.
  EXPECT_EQ(r.Succeeded(), 7);
  EXPECT_FALSE(r.failing());
  EXPECT_TRUE(r.Failed(t));  // a new episode
}

// Hostile stored values: nothing the file holds makes a read overflow or
// brings back a number that is not finite.
TEST(PrefsRead, HostileValuesReadAsFiniteNumbersOfTheirType) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  WriteFile(path, R"({"WalkingSpeed": 1e300, "RunningSpeed": -1e300,
                      "Huge": 18446744073709551615, "Small": -9223372036854775808, "Text": "x", "List": [1]})");
  engine::LogCapture log;
  engine::Prefs prefs(path);
  // Numbers too large for the type asked for are held at its nearest limit, so 1e300 reads as the
  // largest float here and as the largest int below.
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), std::numeric_limits<float>::max());
  EXPECT_EQ(prefs.GetFloat("RunningSpeed"), -std::numeric_limits<float>::max());
  EXPECT_EQ(prefs.GetInt("WalkingSpeed"), std::numeric_limits<int>::max());
  EXPECT_EQ(prefs.GetInt("Huge"), std::numeric_limits<int>::max());
  EXPECT_EQ(prefs.GetInt("Small"), std::numeric_limits<int>::min());
  // Members that are not numbers count as absent, and as the check on warnings shows, they are
  // dropped without one.
  EXPECT_FALSE(prefs.HasKey("Text"));
  EXPECT_FALSE(prefs.HasKey("List"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  // A value that is not finite is not kept in the file (JSON has no such numbers).
  prefs.SetFloat("CameraSpeed", std::numeric_limits<float>::infinity());
  ASSERT_TRUE(prefs.SaveNow());
  // Opened afresh, so this sees what was written to the file and not what prefs holds in memory.
  EXPECT_FALSE(engine::Prefs(path).HasKey("CameraSpeed"));

  // 1e400 is past a double: the reader refuses the file as damaged.
  WriteFile(path, R"({"CameraSpeed": 1e400, "WalkingSpeed": 3})");
  engine::Prefs again(path);
  EXPECT_FALSE(again.HasKey("CameraSpeed"));
  // The capture has run since the start of the test, so the single line also shows that the first
  // file was not taken as damaged.
  EXPECT_EQ(log.CountContaining("are damaged"), 1);
}

TEST(PrefsRead, AFileThatIsNotASettingsFileIsSetAside) {
  // The large file is valid in form but six bytes over the limit, from the text around its digits.
  // None of the three may stop the settings from working: what was there is renamed and a new file
  // takes its place.
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"too large", [](const std::string& p) { WriteFile(p, "{\"a\":" + std::string(engine::Prefs::kMaxFileBytes, '1') + "}"); }},
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string path = dir.path() + "/prefs.json";
    c.make(path);
    engine::LogCapture log;
    {
      engine::Prefs prefs(path);
      EXPECT_EQ(log.CountContaining("are damaged"), 1);
      prefs.SetInt("A", 1);
    }
    int kept = 0;
    // rfind with position 0 tests whether the name starts with the prefix; each match adds 1.
    for (auto& e : fs::directory_iterator(dir.path())) kept += e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(engine::Prefs(path).GetInt("A"), 1);
  }
}

// A full disk: the settings are not rewritten every frame, one warning per
// episode, and they are written once the disk takes them.
TEST(PrefsWrite, FailingWritesAreRetriedOnTheScheduleAndLoggedOncePerEpisode) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  engine::LogCapture log;
  engine::Prefs prefs(path);
  Files::FailWrites(-1);
  prefs.SetInt("A", 1);
  // Stands for a game that saves every frame. Only the first call tries to write; the others find
  // the retry not yet due and return false, as the count of 1 failed attempt below confirms. This
  // relies on the loop ending within the first delay.
  for (int frame = 0; frame < 10000; ++frame) EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log.CountContaining("Could not write the settings"), 1);
  // The shorter text would also match a line from the files layer, so a count of 1 shows that the
  // failure is reported once and not by both.
  EXPECT_EQ(log.CountContaining("Could not write"), 1);
  Files::FailWrites(0);
  // The disk takes writes again, but Save still keeps to the schedule. SaveNow does not wait for
  // it.
  EXPECT_FALSE(prefs.Save());  // not due yet
  EXPECT_TRUE(prefs.SaveNow());
  EXPECT_EQ(log.CountContaining("Wrote the settings " + path + " after 1 failed attempts"), 1);
  Files::FailWrites(1);
  prefs.SetInt("A", 2);
  // The success above ended the wait, so this Save tries at once, uses up the one injected failure
  // and gives a second warning.
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log.CountContaining("Could not write the settings"), 2);  // a new episode
  EXPECT_TRUE(prefs.SaveNow());
  EXPECT_EQ(engine::Prefs(path).GetInt("A"), 2);
}

}  // namespace
