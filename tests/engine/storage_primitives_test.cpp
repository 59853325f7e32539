/*
 * Checks that settings survive being closed and reopened, that damaged or unfamiliar settings
 * files lose none of their content, and that a failed write leaves the folder as it was. The tests
 * use real files in a TempDir of their own, and a second Prefs on the same path plays the part of
 * a restart. Where warnings are counted, a LogCapture is set up before the call that should log
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "engine/log/log.h"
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
    prefs.SetFloat("WalkingSpeed", 3000.5f);
    prefs.SetInt("IsRated", 1);
    EXPECT_TRUE(prefs.Save());
  }
  engine::Prefs again(path);
  EXPECT_TRUE(again.HasKey("WalkingSpeed"));
  // 3000.5 has an exact binary form, so plain equality holds after the trip through text.
  EXPECT_EQ(again.GetFloat("WalkingSpeed"), 3000.5f);
  EXPECT_EQ(again.GetInt("IsRated"), 1);
  EXPECT_EQ(again.GetFloat("CameraSpeed"), 0.0f);
}

// The files kept aside beside `path`, with what each holds.
std::vector<std::string> KeptAside(const std::string& path) {
  std::vector<std::string> kept;
  const std::string prefix = std::filesystem::path(path).filename().string() + ".damaged-";
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(*engine::Files::ReadAll(e.path().string()));
  // Directory order is unspecified; sorting by content makes the comparison repeatable.
  std::sort(kept.begin(), kept.end());
  return kept;
}

TEST(Prefs, EachDamagedFileIsKeptAsideUnderItsOwnNameAndDefaultsUsed) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  // JSON without its closing brace. The stream is a temporary, closed at the end of the statement,
  // so the text is on disk before Prefs reads it.
  std::ofstream(path) << "{\"WalkingSpeed\": 3";
  engine::LogCapture log;
  {
    engine::Prefs prefs(path);
    EXPECT_FALSE(prefs.HasKey("WalkingSpeed"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  }
  // A second damaged file in the same second keeps the first copy.
  std::ofstream(path) << "[second";
  { engine::Prefs prefs(path); }
  // "[" sorts before "{", so the second file comes first here.
  EXPECT_EQ(KeptAside(path), (std::vector<std::string>{"[second", "{\"WalkingSpeed\": 3"}));
}

// Members the settings do not understand (a later version's text, switches,
// lists) stay in the file through a save; a Set replaces one.
TEST(Prefs, MembersThatAreNoNumbersAreKeptThroughASave) {
  TempDir dir;
  std::string path = dir.path() + "/prefs.json";
  std::ofstream(path) << R"({"Name":"Ann","Sound":true,"Keys":[1,"a"],"Deep":{"x":null},"Gone":"x","A":2})";
  {
    engine::Prefs prefs(path);
    EXPECT_FALSE(prefs.HasKey("Name"));
    // Returns the member as JSON text, quotes included; for a member that is a number it returns
    // an empty string.
    EXPECT_EQ(prefs.NotANumber("Name"), "\"Ann\"");
    EXPECT_EQ(prefs.NotANumber("A"), "");
    prefs.SetInt("A", 3);
    prefs.SetInt("Gone", 5);
    EXPECT_TRUE(prefs.SaveNow());
  }
  // Compares parsed documents, so the order of members and the spacing in the file do not matter.
  auto doc = nlohmann::json::parse(*engine::Files::ReadAll(path));
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"Name":"Ann","Sound":true,"Keys":[1,"a"],"Deep":{"x":null},"Gone":5,"A":3})"));
}

TEST(Files, AWriteThatFailsPartWayLeavesTheOldFile) {
  TempDir dir;
  std::string path = dir.path() + "/data.bin";
  ASSERT_TRUE(engine::Files::WriteAtomic(path, "old content"));
  // Applies to one write: the last WriteAtomic below succeeds without any reset.
  engine::Files::FailNextWriteAfter(3);
  engine::LogCapture log;
  EXPECT_FALSE(engine::Files::WriteAtomic(path, "new content that is longer"));
  EXPECT_EQ(*engine::Files::ReadAll(path), "old content");
  // No temporary file is left behind either.
  int files = 0;
  // Adds one for each regular file; the old one must be alone in the folder.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(engine::Files::WriteAtomic(path, "new"));
  EXPECT_EQ(*engine::Files::ReadAll(path), "new");
}

TEST(Files, AWriteIntoAMissingFolderFailsWithoutAFile) {
  TempDir dir;
  engine::LogCapture log;
  // The parent folders are not created on the way; the write reports false and logs one warning.
  EXPECT_FALSE(engine::Files::WriteAtomic(dir.path() + "/no/such/folder/x", "x"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

}  // namespace
