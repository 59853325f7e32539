#pragma once
// The first-person body the user steers: states, movement by forces and speed
// limits (or direct moves as a spectator), the jump double tap, the camera step
// and the block placement step. Frame thread only.
//
// Per frame (Update): body kinematic switch, running flag, a body fallen out
// of the world put back on its column,
// head-bob strength, footsteps, Movement or SpectatorMovement, CameraUpdate,
// then BlockPlacement. Start reads the stored speed settings; quitting writes them.
//
// Walking and running follow the clock, not the frame rate: the horizontal
// drive, damping and speed limit run once per physics step (FixedUpdate,
// HorizontalStep), with the feel the game was tuned to at 60 frames a second.
// The per-frame Movement keeps the vertical rules and the jump.
//
// Dig and place requests wait in order while the world takes no change (the
// chunks of the last change are still being rebuilt) and run as soon as it
// does, aimed where the player looks then; a held dig or place button asks
// again every kHoldRepeatSeconds while nothing waits.
//
// RestoreFromWorld takes the world's stored player (position, look, flying);
// leaving the world (scene end, quit, the app going to the background) stores
// it again.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "engine/math/int3.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "player/footsteps.h"
#include "storage/player_save_data.h"

namespace engine {
class Camera;
class GameObject;
class Rigidbody;
class Slider;
}  // namespace engine
struct SpeedSetting;
class BlockAccess;
class Hotbar;
class JoystickInput;

class Player : public engine::Behaviour<Player> {
 public:
  static Player* init;
  static constexpr int32_t playerLayer = 8;
  // Mask of the aiming ray: every layer but the player's own body.
  static constexpr int32_t kPlacementMask = ~(1 << playerLayer);  // -257
  static constexpr float kReach = 5;                  // aiming ray length, blocks
  static constexpr int64_t kDoubleTapMs = 500;        // two jump presses closer than this
  static constexpr float kFlyUpSpeed = 8;             // jump button held while flying
  static constexpr float kFlyDownSpeed = -30;         // left Shift while flying
  static constexpr float kEyeHeight = 0.5f;           // camera above the body's position
  static constexpr float kLookClamp = 89.99f;         // never quite straight up or down
  static constexpr float kHoldRepeatSeconds = 0.25f;  // a held dig or place button: 4 a second
  static constexpr size_t kMaxWaitingRequests = 32;   // more taps than this while the world is busy are dropped
  // The body's box (1.8 high, centred 0.2 below the position) ends this far below it.
  static constexpr float kFeetBelow = 1.1f;
  // A body (not a spectator's) this far under the world's floor has fallen
  // out of it: it is put back on the top of its column.
  static constexpr float kBelowWorld = -64;
  // The frame the walking values were tuned at: the horizontal limit is
  // walkSpeed (or runSpeed) times this, whatever the real frame duration, and
  // the damping loses per second what 8 x this per frame lost at 60 Hz.
  static constexpr float kTuningFrame = 1.0f / 60;
  static constexpr float kDampingPerTuningFrame = 8 * kTuningFrame;

  enum class State : int32_t { Survival = 0, Creative_Walking = 1, Creative_Flying = 2, Spectator = 3 };

  struct Setup {
    BlockAccess* world = nullptr;        // the open world
    const bool* inStartup = nullptr;     // the game manager's startup flag (null: never starting)
    Hotbar* hotbar = nullptr;            // what right clicks place (null: Hotbar::init)
    engine::Camera* mainCamera = nullptr;
    float walkSpeed = 0;
    float walkForce = 0;
    float fallSpeed = 0;
    float fallForce = 0;
    float jumpVelocity = 0;
    float runSpeed = 0;
    float runForce = 0;
    float fieldOfView = 60;
    // Auto-jump (walking into a one-block rise steps up onto it), by the input that steers.
    bool autoJumpTouch = false;
    bool autoJumpKeys = false;
    // The body's box below and above its position (feet and head), for auto-jump.
    float feetBelow = 1.1f, headAbove = 0.7f, halfWidth = 0.3f;
    engine::Rigidbody* myBody = nullptr;
    engine::GameObject* highlightObject = nullptr;
  };

  Player();
  Player(const Player& o);
  ~Player() override;

  engine::Vec3 euler{0, 0, 0};
  engine::Quat cameraRotation{1, 0, 0, 0};
  engine::Vec3 cameraPosition{0, 0, 0};
  int64_t lastPressedSpace = 0;
  State state = State::Creative_Walking;
  bool running = false;
  float wobble = 0;
  float wobbleIntensity = 0;
  Setup setup;
  JoystickInput* Movmentsjoystick = nullptr;
  JoystickInput* CameraJoystick = nullptr;
  bool JumpButtonIsStillPressed = false;
  // The sliders whose value-changed events call the handlers below; set in the scene.
  engine::Slider* WalkSpeedSlider = nullptr;
  engine::Slider* RunSpeedSpeedSlider = nullptr;
  engine::Slider* LookSpeedSlider = nullptr;
  float CameraRotationSpeed = 2;
  bool invertLook = false;  // set in the scene (the player's settings): pushing up looks down
  bool remove = false;
  bool place = false;
  bool JumpNow = false;
  // One-frame flags: the dig or place button is held (set every frame while it is).
  bool removeHeld = false;
  bool placeHeld = false;
  // One-frame flag: the on-screen descend button is held (flying sinks as with left Shift).
  bool descendHeld = false;
  Footsteps footsteps;

  // Where TimeStamp reads the time; tests give a hand clock. Null: UTC wall time.
  std::function<int64_t()> timeSource;

  void Jump() { JumpNow = true; }
  void JumpbtnStillPressed() { JumpButtonIsStillPressed = true; }
  void PlaceCubes() { place = true; }
  void RemoveCubes() { remove = true; }
  void RemoveHeld() { removeHeld = true; }
  void PlaceHeld() { placeHeld = true; }
  void DescendHeld() { descendHeld = true; }
  // Dig and place requests not yet run (the world was busy).
  size_t waitingRequests() const { return waiting_.size(); }
  int64_t TimeStamp() const;

  // Slider handlers: store the slider's value under its key and read it back
  // (held to the key's range), so the new value applies at once.
  void ChangeWalkSpeed();
  void ChangeRunSpeed();
  void ChangeCameraSpeed();

  // Per frame: fall force, vertical limit, jump and flying rules. A frame of
  // duration 0 (paused) stops the body horizontally and adds no force.
  void Movement();
  // Per physics step of dt seconds: horizontal damping, speed limit and driving
  // force from stick direction d. Steady walking speed on flat ground:
  // walkSpeed * kTuningFrame + walkForce * dt * dt / mass.
  void HorizontalStep(engine::Vec2 d, bool isRunning, float dt);
  // The speed that HorizontalStep settles at on flat ground, units per second,
  // for a speed limit factor, a driving force, the body's mass and the step.
  static float SteadySpeed(float limitFactor, float force, float mass, float dt);
  void SpectatorMovement(engine::Vec2 d, bool isRunning);
  // True when a body standing at `position` and walking along the level
  // direction `toward` meets a one-block rise it fits onto: the cell ahead at
  // its feet is solid, the two above it are free, it stands on ground and
  // has room above its head. Cells the world cannot give count as solid.
  bool StepAhead(engine::Vec3 position, engine::Vec3 toward);
  void CameraUpdate();
  void BlockPlacement();

  // The block that a hit at p with face normal n targets, and the cell in front of that face.
  static engine::Int3 RemovalCell(engine::Vec3 p, engine::Vec3 n);
  static engine::Int3 PlacementCell(engine::Vec3 p, engine::Vec3 n);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

  // Once the world's saves are open (the game manager calls it through the
  // scene): takes the position, look and flying of the world's player file, if
  // it has a good one, and puts the camera there; otherwise the scene's start
  // position stays (logged by the save files).
  void RestoreFromWorld();
  // Asked each frame at the end of startup (the game manager waits for true):
  // false while the chunk under the player is not shown yet; then a player
  // without a stored place is put standing on the top solid block of its
  // column (camera with it), and the answer is true.
  bool ReadyToStart();
  // The world's periodic save (the chunk manager's save cycle): writes the
  // player's place when it changed since it was last written, without waiting
  // for the disk, so a killed game restarts within a few seconds of it.
  void SaveToWorldIfMoved();

 private:
  // Leaving the world (scene end, quit, background): writes them back.
  void SaveToWorld();
  PlayerSaveData Place() const;
  engine::Vec2 MoveInput() const;
  bool AutoJumpWanted() const;
  bool InStartup() const;
  // Level forward and right of the view's heading. They come from the look yaw,
  // not from the camera: the head bob tilts the camera by up to 0.6 degrees,
  // which looking straight down turns past the vertical, so the camera's
  // flattened forward flipped back and forth and the player walked nowhere.
  void FlatAxes(engine::Vec3& f, engine::Vec3& r) const;
  void ApplyFieldOfView(float t);
  // The step sound of this frame, if the body walked a stride or landed.
  void StepSounds();
  void ApplySlider(const engine::Slider* slider, const SpeedSetting& setting, float& target);
  // The highest non-air cell of the column (-1: none). Throws as the world's
  // GetBlock does for a chunk not shown.
  static int ColumnTop(BlockAccess& world, int32_t x, int32_t z);
  // Puts the body (and camera) at rest with its feet on top of cell `top`.
  void StandOn(int top);
  // Back from under the world onto its column, once the column is shown; a
  // walker over a column dug out to the bottom hovers there, flying.
  void ReturnFromBelowWorld();

  struct Request {
    bool remove, place;
  };
  // Turns held buttons into requests at the repeat rate.
  void RepeatHeld(float t);
  // Runs what the world takes of a request now; false when the world is busy
  // (what is left of the request waits), true when it is done with.
  bool Apply(Request& request, engine::Vec3 point, engine::Vec3 normal);

  std::deque<Request> waiting_;
  float removeHeldFor_ = 0, placeHeldFor_ = 0;
  bool runningByStick_ = false;  // the stick's rim started the run: leaving the rim ends it
  bool warnedNoBody_ = false;  // say it once, not every frame
  bool warnedFullQueue_ = false;
  bool restored_ = false;      // only a player placed in its world has a place worth storing
  bool needsGround_ = false;   // no stored place: it starts on the ground of its column
  std::optional<PlayerSaveData> lastSaved_;  // what the player file was last given
};
