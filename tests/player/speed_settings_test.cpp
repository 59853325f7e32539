// Stored speed settings as the player reads them: held to the pause-menu
// slider ranges, an absent key reading 0 and left absent, and a game that
// still plays over a settings file with nonsense in it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "player/speed_settings.h"
#include "player_fixture.h"
#include "test_support.h"

namespace player_test {
namespace {

using SpeedSettings::kCamera;
using SpeedSettings::kRunning;
using SpeedSettings::kWalking;

// Values inside the range come back unchanged and silently. Those outside go to the nearer end,
// infinities included, while NaN has no nearer end and becomes the default. Each correction logs
// one message that names the key.
TEST(SpeedSettingsTest, StoredValuesAreHeldToTheSliderRanges) {
  testing_support::TempDir dir;
  engine::Prefs prefs(dir.path() + "/prefs.json");
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const SpeedSetting& setting;
    float stored, read;
    bool warns;
  } cases[] = {
      {kWalking, 3000, 3000, false}, {kWalking, -50, kWalking.minValue, true}, {kWalking, 1e30f, kWalking.maxValue, true},
      {kWalking, nan, kWalking.defaultValue, true}, {kRunning, 9000, 9000, false}, {kRunning, 0, kRunning.minValue, true},
      {kRunning, inf, kRunning.maxValue, true},    {kCamera, 0.5f, 0.5f, false}, {kCamera, -inf, kCamera.minValue, true},
      {kCamera, 16, kCamera.maxValue, true},
  };
  for (const Case& c : cases) {
    prefs.SetFloat(c.setting.key, c.stored);
    // Created after SetFloat and anew for each case, so the count covers only what this Read logs.
    engine::LogCapture log;
    EXPECT_EQ(SpeedSettings::Read(prefs, c.setting), c.read) << c.setting.key << " stored " << c.stored;
    EXPECT_EQ(log.CountContaining(c.setting.key), c.warns ? 1 : 0) << c.setting.key << " stored " << c.stored;
  }
  prefs.DeleteKey(kCamera.key);
  // An absent key differs from a stored 0: the running case above raises 0 to the minimum, whereas
  // here 0 is returned as it is and nothing is written back.
  EXPECT_EQ(SpeedSettings::Read(prefs, kCamera), 0);
  EXPECT_FALSE(prefs.HasKey(kCamera.key));
}

// First start stores these defaults, so one outside its range would be changed by the next Read.
TEST(SpeedSettingsTest, EveryFirstStartValueLiesInItsRange) {
  for (const SpeedSetting& s : {kWalking, kRunning, kCamera}) {
    EXPECT_LT(s.minValue, s.defaultValue) << s.key;
    EXPECT_LT(s.defaultValue, s.maxValue) << s.key;
  }
}

// A player over a floor, started on a settings file written beforehand.
class StoredSpeedsTest : public ::testing::Test {
 protected:
  void Start(const std::string& prefsJson) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the app below is created.
    std::ofstream(dataDir.path() + "/prefs.json") << prefsJson;
    engine::AppOptions options;
    options.dataDir = dataDir.path();
    app = std::make_unique<testing_support::TestApp>(
        std::vector<engine::SceneEntry>{{"speeds", [this](engine::Scene& s) { Build(s); }}}, options);
    app->Frames(30);  // start-up, and landing on the floor
  }
  // Fills a slab 20 cells high. Cells are indexed as (x * 24 + y) * 64 + z, so x 1, y 2, z 3 lands
  // at 26 * 64 + 3 = 1667; the sizes must match those given to SetVoxels.
  void Build(engine::Scene& s) {
    cells.assign(size_t(8 * 24 * 64), 0);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 20; ++y)
        for (int z = 0; z < 64; ++z) cells[size_t((x * 24 + y) * 64 + z)] = 1;
    s.CreateObject("Ground").AddComponent<engine::MeshCollider>().SetVoxels({-4, 0, -32}, 8, 24, 64, cells.data());
    auto& camera = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
    move = &s.CreateObject("Move Stick").AddComponent<JoystickInput>();
    look = &s.CreateObject("Look Stick").AddComponent<JoystickInput>();
    // Starts slightly above the slab and near its low z end, which leaves a long stretch for
    // walking towards +z.
    player = &AddPlayerBody(s, {0.5f, 21.2f, -20.5f});
    player->setup.mainCamera = &camera;
    player_test::UseGameSceneSpeeds(*player);
    player->Movmentsjoystick = move;
    player->CameraJoystick = look;
  }

  // Members are destroyed in reverse order, so the app goes before the cells its collider was
  // given and before its data directory. The pointers below stay null until Start() has built the
  // scene.
  testing_support::TempDir dataDir;
  std::vector<uint8_t> cells;
  std::unique_ptr<testing_support::TestApp> app;
  Player* player = nullptr;
  JoystickInput *move = nullptr, *look = nullptr;
};

TEST_F(StoredSpeedsTest, NonsenseInTheFileIsClampedAndThePlayerStillWalksAndLooks) {
  // Must exist before Start(), because the stored speeds are read during start-up.
  engine::LogCapture log;
  // 1e300 is too large for a float, yet it still has to end at the camera maximum like any other
  // value above the range.
  Start(R"({"WalkingSpeed": -50, "RunningSpeed": 1e30, "CameraSpeed": 1e300})");
  EXPECT_EQ(player->setup.walkForce, kWalking.minValue);
  EXPECT_EQ(player->setup.runForce, kRunning.maxValue);
  EXPECT_EQ(player->CameraRotationSpeed, kCamera.maxValue);
  EXPECT_EQ(log.CountContaining("is outside"), 3);
  const float z0 = player->transform().position().z;
  move->direction = {0, 1};
  app->Frames(60);
  EXPECT_GT(player->transform().position().z - z0, 2.0f);  // a second at the slowest walk
  look->direction = {1, 0};
  app->Frame();
  // One frame at full stick turns the view by CameraRotationSpeed degrees, so the clamped value is
  // the one in use.
  EXPECT_FLOAT_EQ(player->euler.y, kCamera.maxValue);
}

// Defaults are stored on a first start, but here two of the three keys exist and the third is not
// filled in. Its speed stays 0, so even a fully pushed stick leaves both angles at 0.
TEST_F(StoredSpeedsTest, AStoreWithoutTheLookSpeedIsNotRepairedAndTheViewDoesNotTurn) {
  Start(R"({"WalkingSpeed": 3000, "RunningSpeed": 7000})");
  EXPECT_EQ(player->CameraRotationSpeed, 0);
  EXPECT_FALSE(app->runtime().prefs().HasKey(kCamera.key));
  look->direction = {1, 1};
  app->Frames(10);
  EXPECT_EQ(player->euler.x, 0);
  EXPECT_EQ(player->euler.y, 0);
}

}  // namespace
}  // namespace player_test
