/*
 * Checks how a player's position, look and flying flag turn into JSON text and back, and how
 * SaveDataManager keeps that text as Player.json in the open world's folder. The first two tests
 * use Encode and Parse alone, without files. The other two set the process-wide data path to a
 * temporary folder before opening a world there.
 */
#include "storage/player_save_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/save_data_manager.h"
#include "test_support.h"

namespace {

TEST(PlayerSaveData, RoundTripsAndKeepsItsOwnFormat) {
  PlayerSaveData p;
  // The fractions are quarters and halves, exact in binary, so text and equality need no
  // tolerance.
  p.position = {-120.25f, 71.5f, 3000.75f};
  p.pitch = 12.5f;
  p.yaw = 225;
  p.flying = true;
  EXPECT_EQ(p.Encode(), R"({"position":[-120.25,71.5,3000.75],"look":[12.5,225.0],"flying":true})");
  EXPECT_EQ(PlayerSaveData::Parse(p.Encode()), p);
}

TEST(PlayerSaveData, DamagedOrOddTextIsRefused) {
  // Values out of range are refused, not clamped: heights -300 and 5000, a coordinate of 1e30, a
  // pitch of 91. 1e400 does not even fit a double.
  const char* bad[] = {
      "",
      "{",
      "[]",
      R"({"position":[1,2],"look":[0,0],"flying":false})",
      R"({"position":[1,2,3],"look":[0],"flying":false})",
      R"({"position":[1,2,3],"look":[0,0]})",
      R"({"position":[1,"2",3],"look":[0,0],"flying":false})",
      R"({"position":[1,2,3],"look":[0,0],"flying":1})",
      R"({"position":[1e30,2,3],"look":[0,0],"flying":false})",
      R"({"position":[1,-300,3],"look":[0,0],"flying":false})",
      R"({"position":[1,5000,3],"look":[0,0],"flying":false})",
      R"({"position":[1,2,3],"look":[91,0],"flying":false})",
      R"({"position":[1,2,3],"look":[0,1e400],"flying":false})",
  };
  for (const char* text : bad) EXPECT_FALSE(PlayerSaveData::Parse(text)) << text;
  // Pitch -90 is still accepted, yaw 725 becomes 725 - 2 * 360 = 5, and the unknown key is
  // ignored.
  auto turned = PlayerSaveData::Parse(R"({"position":[1,2,3],"look":[-90,725],"flying":false,"extra":1})");
  ASSERT_TRUE(turned);
  EXPECT_FLOAT_EQ(turned->yaw, 5) << "whole turns are dropped";
  EXPECT_FLOAT_EQ(turned->pitch, -90);
}

TEST(PlayerSaveData, TheSaveFilesKeepItBesideTheInfoFileWithoutTouchingIt) {
  testing_support::TempDir dir;
  engine::Files::SetPersistentDataPath(dir.path());
  SaveDataManager saves;
  EXPECT_FALSE(saves.SavePlayer({})) << "no world open yet";
  saves.Initialize({"w", 5});
  // Taken before the first player save and compared after it, so a save that rewrote the info file
  // would show.
  std::string info = *engine::Files::ReadAll(saves.worldInfoFile());
  engine::LogCapture log;
  EXPECT_FALSE(saves.LoadPlayer());
  EXPECT_EQ(log.CountContaining("No stored player"), 1);
  PlayerSaveData p;
  p.position = {1, 80, 2};
  ASSERT_TRUE(saves.SavePlayer(p));
  EXPECT_EQ(saves.LoadPlayer(), p);
  EXPECT_EQ(*engine::Files::ReadAll(saves.worldInfoFile()), info);
  std::ofstream(saves.worldDirectory() + "/Player.json") << "{\"position\":[";
  EXPECT_FALSE(saves.LoadPlayer());
  EXPECT_EQ(log.CountContaining("is damaged; the player starts at the start position"), 1);
}

// A player file past the cap is not read at all (a 64 GiB sparse file would
// otherwise be read whole): the player starts at the start position, and the
// file is kept aside before the next save replaces it.
TEST(PlayerSaveData, AFileOverTheCapIsNotReadAndIsKeptAside) {
  testing_support::TempDir dir;
  engine::Files::SetPersistentDataPath(dir.path());
  SaveDataManager saves;
  saves.Initialize({"w", 5});
  const std::string file = saves.worldDirectory() + "/Player.json";
  std::ofstream(file).close();
  // The cast comes before the shift because 64 << 30 does not fit a 32-bit int.
  std::filesystem::resize_file(file, std::uintmax_t(64) << 30);
  engine::LogCapture log;
  EXPECT_FALSE(saves.LoadPlayer());
  EXPECT_EQ(log.CountContaining("is unreadable ("), 1);
  PlayerSaveData p;
  p.position = {1, 80, 2};
  ASSERT_TRUE(saves.SavePlayer(p));
  EXPECT_EQ(saves.LoadPlayer(), p);
  int kept = 0;
  // Name and size must both match: the full 64 GiB shows the file was moved aside unshortened.
  for (auto& e : std::filesystem::directory_iterator(saves.worldDirectory()))
    kept += e.path().filename().string().rfind("Player.json.damaged-", 0) == 0 && e.file_size() == (std::uintmax_t(64) << 30);
  EXPECT_EQ(kept, 1);
}

}  // namespace
