/*
 * Checks that stored data survives restarts, damage and failed writes. The tests work in a
 * temporary folder, and a restart is played by building a second Prefs on the same path. Log
 * captures count the warnings that failures give.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files/files.h"
#include "engine/prefs/prefs.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

TEST(Prefs, ValuesSurviveARestartAndAbsentKeysReadZero) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  {
    engine::Prefs prefs(path);
    EXPECT_FALSE(prefs.HasKey("WalkingSpeed"));
    EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 0.0f);
    EXPECT_EQ(prefs.GetInt("IsRated"), 0);
    // 3000.5 has an exact float value, so it can be compared for equality after the trip through
    // the file.
    prefs.SetFloat("WalkingSpeed", 3000.5f);
    prefs.SetInt("IsRated", 1);
    EXPECT_TRUE(prefs.Save());
  }
  engine::Prefs again(path);
  EXPECT_TRUE(again.HasKey("WalkingSpeed"));
  EXPECT_EQ(again.GetFloat("WalkingSpeed"), 3000.5f);
  EXPECT_EQ(again.GetInt("IsRated"), 1);
  EXPECT_EQ(again.GetFloat("CameraSpeed"), 0.0f);
}

TEST(Prefs, ADamagedFileIsKeptAsideAndDefaultsUsed) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  // JSON cut off before its closing brace, so it cannot be parsed.
  std::ofstream(path) << "{\"WalkingSpeed\": 3";
  engine::LogCapture log;
  engine::Prefs prefs(path);
  EXPECT_FALSE(prefs.HasKey("WalkingSpeed"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

TEST(Files, AWriteThatFailsPartWayLeavesTheOldFile) {
  TempDir dir;
  std::string path = dir.path() + "/data.bin";
  ASSERT_TRUE(engine::Files::WriteAtomic(path, "old content"));
  // Affects a single write: the longer content fails, and the later write of "new" succeeds.
  engine::Files::FailNextWriteAfter(3);
  engine::LogCapture log;
  EXPECT_FALSE(engine::Files::WriteAtomic(path, "new content that is longer"));
  EXPECT_EQ(*engine::Files::ReadAll(path), "old content");
  // No temporary file is left behind either.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(engine::Files::WriteAtomic(path, "new"));
  EXPECT_EQ(*engine::Files::ReadAll(path), "new");
}

TEST(Files, AWriteIntoAMissingFolderFailsWithoutAFile) {
  TempDir dir;
  engine::LogCapture log;
  // WriteAtomic does not create missing parent folders; it returns false and logs one warning.
  EXPECT_FALSE(engine::Files::WriteAtomic(dir.path() + "/no/such/folder/x", "x"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

}  // namespace
