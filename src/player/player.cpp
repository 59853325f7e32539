#include "player/player.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "engine/app/runtime.h"
#include "engine/gui/slider.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "player/hotbar.h"
#include "player/joystick_input.h"
#include "player/speed_settings.h"
#include "storage/save_data_manager.h"
#include "world/block_access.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

using engine::Vec2;
using engine::Vec3;

Player* Player::init = nullptr;

namespace {

// Below this squared length the stick counts as untouched.
constexpr float kStickDeadZoneSq = 1e-10f;
// Auto-jump: how far beyond the body's front it looks for a rise, how near a
// block top the feet count as standing, and the vertical speed below which the
// body counts as resting.
constexpr float kStepProbe = 0.35f;
constexpr float kGroundSlack = 0.05f;
constexpr float kRestingSpeed = 0.5f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

Player::Player() = default;

// Pending presses, the running flag, the bob and restored_ start fresh in a copy. With restored_
// false, a copy cannot overwrite the stored player before it has been placed in the world itself.
// init changes only in Awake.
Player::Player(const Player& o)
    : engine::Behaviour<Player>(o), euler(o.euler), cameraRotation(o.cameraRotation), cameraPosition(o.cameraPosition),
      state(o.state), setup(o.setup), Movmentsjoystick(o.Movmentsjoystick), CameraJoystick(o.CameraJoystick),
      CameraRotationSpeed(o.CameraRotationSpeed), invertLook(o.invertLook), timeSource(o.timeSource) {}

Player::~Player() {
  if (init == this) init = nullptr;
}

void Player::Awake() { init = this; }

void Player::OnDestroy() {
  SaveToWorld();
  if (init == this) init = nullptr;
}

int64_t Player::TimeStamp() const { return timeSource ? timeSource() : engine::UnixTimeMs(); }

void Player::Start() {
  engine::Prefs& prefs = runtime().prefs();
  using namespace SpeedSettings;
  StoreFirstStartValues(prefs);
  setup.walkForce = Read(prefs, kWalking);
  setup.runForce = Read(prefs, kRunning);
  CameraRotationSpeed = Read(prefs, kCamera);
  // Starts the camera state at its goal; CameraUpdate closes only part of the gap each frame, so
  // the view would otherwise glide in from the origin.
  cameraRotation = engine::Euler(euler);
  cameraPosition = transform().position() + Vec3(0, kEyeHeight, 0);
}

void Player::RestoreFromWorld() {
  SaveDataManager* saves = SaveDataManager::instance;
  if (!saves || saves->worldDirectory().empty()) return;
  restored_ = true;
  std::optional<PlayerSaveData> stored = saves->LoadPlayer();
  if (!stored) {
    needsGround_ = true;  // logged; the scene's start column, on its ground once it is shown
    return;
  }
  lastSaved_ = *stored;
  transform().setPosition(stored->position);
  euler = {stored->pitch, stored->yaw, 0};
  if (stored->flying && state == State::Creative_Walking) state = State::Creative_Flying;
  if (!stored->flying && state == State::Creative_Flying) state = State::Creative_Walking;
  cameraRotation = engine::Euler(euler);
  cameraPosition = stored->position + Vec3(0, kEyeHeight, 0);
  if (setup.mainCamera) {
    setup.mainCamera->transform().setPosition(cameraPosition);
    setup.mainCamera->transform().setRotation(cameraRotation);
  }
  engine::LogInfo("Player restored at ({:.2f}, {:.2f}, {:.2f}){}", stored->position.x, stored->position.y,
                  stored->position.z, stored->flying ? ", flying" : "");
}

bool Player::ReadyToStart() {
  BlockAccess* world = setup.world;
  if (!world) return true;
  const Vec3 p = transform().position();
  const int32_t x = int32_t(std::floor(p.x)), z = int32_t(std::floor(p.z));
  int top = -1;
  try {
    // A chunk not shown yet answers with an error: wait for it.
    world->GetBlock(x, 0, z);
    if (needsGround_) top = ColumnTop(*world, x, z);
  } catch (const std::exception&) {
    return false;
  }
  if (!needsGround_) return true;
  needsGround_ = false;
  StandOn(top);
  const Vec3 standing = transform().position();
  engine::LogInfo("Player starts on the ground at ({:.2f}, {:.2f}, {:.2f})", standing.x, standing.y, standing.z);
  return true;
}

int Player::ColumnTop(BlockAccess& world, int32_t x, int32_t z) {
  for (int y = chunk::kMaxY; y >= 0; --y)
    if (world.GetBlock(x, y, z) != BlockTypes::AIR) return y;
  return -1;
}

void Player::StandOn(int top) {
  const Vec3 p = transform().position();
  const Vec3 standing(p.x, float(top + 1) + setup.feetBelow, p.z);
  transform().setPosition(standing);
  if (setup.myBody) setup.myBody->velocity = Vec3(0);
  cameraPosition = standing + Vec3(0, kEyeHeight, 0);
  if (setup.mainCamera) setup.mainCamera->transform().setPosition(cameraPosition);
}

void Player::ReturnFromBelowWorld() {
  BlockAccess* world = setup.world;
  if (!world) return;
  const Vec3 p = transform().position();
  int top;
  try {
    top = ColumnTop(*world, int32_t(std::floor(p.x)), int32_t(std::floor(p.z)));
  } catch (const std::exception&) {
    return;  // its chunk is not shown yet: asked again next frame
  }
  // A column dug out to the bottom has nothing to stand on: the player hovers
  // at its foot instead of dropping straight back out.
  if (top < 0 && state == State::Creative_Walking) state = State::Creative_Flying;
  StandOn(top);
  const Vec3 q = transform().position();
  engine::LogWarning("The player fell out of the bottom of the world; back at ({:.2f}, {:.2f}, {:.2f})", q.x, q.y, q.z);
}

PlayerSaveData Player::Place() const {
  PlayerSaveData data;
  // Flying goes higher (and, in principle, farther) than a player file holds:
  // the nearest place it gives back is stored, not one read as damage next time.
  const Vec3 p = transform().position();
  const float h = PlayerSaveData::kMaxHorizontal;
  data.position = Vec3(std::clamp(p.x, -h, h), std::clamp(p.y, PlayerSaveData::kMinHeight, PlayerSaveData::kMaxHeight),
                       std::clamp(p.z, -h, h));
  data.pitch = euler.x;
  data.yaw = euler.y;
  data.flying = state == State::Creative_Flying;
  return data;
}

void Player::SaveToWorld() {
  SaveDataManager* saves = SaveDataManager::instance;
  if (!restored_ || !saves || saves->worldDirectory().empty()) return;
  lastSaved_ = Place();
  saves->SavePlayer(*lastSaved_);
}

void Player::SaveToWorldIfMoved() {
  SaveDataManager* saves = SaveDataManager::instance;
  if (!restored_ || !saves || saves->worldDirectory().empty()) return;
  PlayerSaveData data = Place();
  if (lastSaved_ == data) return;
  lastSaved_ = data;
  engine::LogInfo("Saving the player's place ({:.2f}, {:.2f}, {:.2f})", data.position.x, data.position.y,
                  data.position.z);
  // The frame goes on; the writer puts it on disk with the chunks' lists.
  saves->SavePlayer(data, false);
}

void Player::OnApplicationPause(bool paused) {
  // A phone may end a paused app without another word.
  if (paused) SaveToWorld();
}

void Player::ChangeWalkSpeed() { ApplySlider(WalkSpeedSlider, SpeedSettings::kWalking, setup.walkForce); }
void Player::ChangeRunSpeed() { ApplySlider(RunSpeedSpeedSlider, SpeedSettings::kRunning, setup.runForce); }
void Player::ChangeCameraSpeed() { ApplySlider(LookSpeedSlider, SpeedSettings::kCamera, CameraRotationSpeed); }

void Player::ApplySlider(const engine::Slider* slider, const SpeedSetting& setting, float& target) {
  if (!slider) return;
  engine::Prefs& prefs = runtime().prefs();
  prefs.SetFloat(setting.key, slider->value());
  target = SpeedSettings::Read(prefs, setting);
}

void Player::OnApplicationQuit() {
  SaveToWorld();
  engine::Prefs& prefs = runtime().prefs();
  prefs.SetFloat(SpeedSettings::kWalking.key, setup.walkForce);
  prefs.SetFloat(SpeedSettings::kRunning.key, setup.runForce);
  prefs.SetFloat(SpeedSettings::kCamera.key, CameraRotationSpeed);
}

bool Player::InStartup() const { return setup.inStartup && *setup.inStartup; }

Vec2 Player::MoveInput() const { return Movmentsjoystick ? Movmentsjoystick->direction : Vec2(0); }

void Player::Update() {
  engine::Input& input = runtime().input();
  const float t = runtime().time().deltaTime();

  // The chunks around the player are still being built during startup: hold still.
  if (setup.myBody) setup.myBody->isKinematic = InStartup() || state == State::Spectator;

  Vec2 d = MoveInput();
  const bool still = glm::dot(d, d) < kStickDeadZoneSq;
  // The keyboard runs from left Control until the stick is let go; the
  // on-screen stick runs while it is pushed to its rim.
  const bool rim = Movmentsjoystick && Movmentsjoystick->run;
  if (rim && !still && !running) running = runningByStick_ = true;
  if (runningByStick_ && !rim) running = runningByStick_ = false;
  if (input.GetKeyDown(engine::Key::LeftControl) && !still) {
    running = true;
    runningByStick_ = false;
  }
  if (still) running = runningByStick_ = false;

  float bobTarget = still ? 0.0f : (running ? 2.0f : 1.0f);
  if (state == State::Creative_Flying || state == State::Spectator) bobTarget = 0;
  wobbleIntensity += (bobTarget - wobbleIntensity) * Clamp01(16 * t);

  // A dig through the bottom layer opens the void under the world, where the
  // body would fall for ever, and be stored there.
  if (!InStartup() && state != State::Spectator && transform().position().y < kBelowWorld) ReturnFromBelowWorld();

  StepSounds();
  if (state == State::Spectator) SpectatorMovement(d, running);
  else Movement();
  CameraUpdate();
  RepeatHeld(t);
  BlockPlacement();
}

void Player::StepSounds() {
  engine::Rigidbody* body = setup.myBody;
  BlockAccess* world = setup.world;
  if (!body) return;
  Footsteps::Frame f;
  f.feet = transform().position() - Vec3(0, kFeetBelow, 0);
  f.verticalSpeed = body->velocity.y;
  const bool walking = state == State::Survival || state == State::Creative_Walking;
  const float below = std::floor(f.feet.y - 0.05f);
  if (walking && world && !InStartup() && below >= 0 && below <= 255) {
    try {
      const uint8_t under = world->GetBlock(int32_t(std::floor(f.feet.x)), int32_t(below), int32_t(std::floor(f.feet.z)));
      f.standing = under != BlockTypes::AIR && std::fabs(f.verticalSpeed) < Footsteps::kStandingSpeed;
      if (BlockTypes::IsDefined(under)) f.ground = BlockTypes::digSound(under);
    } catch (const std::exception&) {
      // The chunk underfoot is not shown (rebuilt, or just behind the
      // streaming edge): no step sound this frame, and play goes on.
    }
  }
  const std::optional<Footsteps::Step> step = footsteps.Update(f);
  if (step && AudioManager::instance) AudioManager::instance->step.Play(step->kind, step->position);
}

void Player::FlatAxes(Vec3& f, Vec3& r) const {
  // Zero axes turn the callers' forces and moves into nothing, so they need no camera check of
  // their own.
  if (!setup.mainCamera) {
    f = r = Vec3(0);
    return;
  }
  const engine::Quat heading = engine::Euler(0, euler.y, 0);
  f = heading * engine::kForward;
  r = heading * engine::kRight;
}

void Player::FixedUpdate() {
  engine::Rigidbody* body = setup.myBody;
  if (!body || body->isKinematic || state == State::Spectator) return;
  HorizontalStep(MoveInput(), running, runtime().time().fixedDeltaTime());
}

float Player::SteadySpeed(float limitFactor, float force, float mass, float dt) {
  // The negated comparisons refuse NaN along with zero and negative values.
  if (!(dt > 0) || !(mass > 0)) return 0;
  // The share of speed that survives one step. The damping per tuning frame is 8 / 60 = 0.133, so
  // a step of 1/60 s keeps 0.867, and one of 1/50 s keeps 0.867 to the power 1.2, about 0.842.
  const float keep = std::pow(1 - Clamp01(kDampingPerTuningFrame), dt / kTuningFrame);
  // HorizontalStep turns v into min(v * keep, limit) + push, and v = v * keep + push solves to
  // push / (1 - keep). At 1/60 s that is 7.5 * push: a push of 1 with limit 5 settles at 6, with
  // limit 10 at 7.5. Keep this formula in step with HorizontalStep.
  const float limit = limitFactor * kTuningFrame, push = force * dt * dt / mass;
  // Held at the limit and pushed past it each step, or, with a weak push, where damping and push balance.
  return std::min(limit + push, push / (1 - keep));
}

void Player::HorizontalStep(Vec2 d, bool isRunning, float dt) {
  engine::Rigidbody* body = setup.myBody;
  if (!body || !(dt > 0)) return;
  const float F = isRunning ? setup.runForce : setup.walkForce;
  const float S = isRunning ? setup.runSpeed : setup.walkSpeed;
  Vec3 f, r;
  FlatAxes(f, r);
  // Damping compounded over the step, so a second loses the same share at any step length.
  const float keep = std::pow(1 - Clamp01(kDampingPerTuningFrame), dt / kTuningFrame);
  Vec3 h(body->velocity.x * keep, 0, body->velocity.z * keep);
  // A walkSpeed of 300 allows 5 units per second. The limit is applied before the push, so the
  // speed after the step can exceed it by that one push.
  const float limit = S * kTuningFrame;
  const float hl = glm::length(h);
  // Scaling the whole vector keeps the heading; limiting x and z separately would bend it.
  if (hl > limit) h *= limit / hl;
  body->velocity = Vec3(h.x, body->velocity.y, h.z);
  // Applied by the step that follows at once: dv = F * dt * dt / mass.
  body->AddForce(f * d.y * F * dt, engine::ForceMode::Force);
  body->AddForce(r * d.x * F * dt, engine::ForceMode::Force);
}

void Player::Movement() {
  engine::Rigidbody* body = setup.myBody;
  if (!body) {
    if (!warnedNoBody_) engine::LogWarning("Player has no body to move");
    warnedNoBody_ = true;
    return;
  }
  const float t = runtime().time().deltaTime();
  if (state < State::Creative_Flying) body->AddForce(Vec3(0, -setup.fallForce * t, 0), engine::ForceMode::Force);

  const Vec3 v = body->velocity;
  // A paused frame stops the body where it stands.
  const Vec3 h = t > 0 ? Vec3(v.x, 0, v.z) : Vec3(0);
  float y = v.y;
  if (std::fabs(y) > setup.fallSpeed) y = std::copysign(setup.fallSpeed, v.y);

  if (JumpNow) {
    const int64_t now = TimeStamp();
    // 0: no press yet, or the last one ended a double tap (a clock that starts near 0 is no double tap).
    if (lastPressedSpace != 0 && now < lastPressedSpace + kDoubleTapMs) {
      if (state == State::Creative_Walking) state = State::Creative_Flying;
      else if (state == State::Creative_Flying) state = State::Creative_Walking;
      lastPressedSpace = 0;
    } else {
      lastPressedSpace = now;
      y = setup.jumpVelocity;
    }
    JumpNow = false;
  }

  if (!JumpNow && state < State::Creative_Flying && t > 0 && AutoJumpWanted() && std::fabs(v.y) < kRestingSpeed) {
    Vec3 f, r;
    FlatAxes(f, r);
    const Vec2 d = MoveInput();
    const Vec3 toward = f * d.y + r * d.x;
    if (glm::dot(toward, toward) > kStickDeadZoneSq && StepAhead(transform().position(), glm::normalize(toward)))
      y = setup.jumpVelocity;
  }

  if (state >= State::Creative_Flying) {
    engine::Input& input = runtime().input();
    const bool sink = input.GetKey(engine::Key::LeftShift) || descendHeld;
    y = (JumpButtonIsStillPressed ? kFlyUpSpeed : 0.0f) + (sink ? kFlyDownSpeed : 0.0f);
  }
  descendHeld = false;
  body->velocity = Vec3(h.x, y, h.z);
}

void Player::SpectatorMovement(Vec2 d, bool isRunning) {
  const float t = runtime().time().deltaTime();
  Vec3 f, r;
  FlatAxes(f, r);
  const float k = isRunning ? 16.0f : 8.0f;
  transform().Translate(f * d.y * t * k);
  transform().Translate(r * d.x * t * k);
  engine::Input& input = runtime().input();
  float u = (input.GetKey(engine::Key::Space) ? 8.0f : 0.0f) - (input.GetKey(engine::Key::LeftShift) ? 8.0f : 0.0f);
  transform().Translate(Vec3(0, u * t, 0));
}

bool Player::AutoJumpWanted() const {
  const bool touch = Movmentsjoystick && Movmentsjoystick->touch;
  return touch ? setup.autoJumpTouch : setup.autoJumpKeys;
}

bool Player::StepAhead(Vec3 position, Vec3 toward) {
  BlockAccess* world = setup.world;
  if (!world) return false;
  auto solid = [world](float x, int y, float z) {
    try {
      return world->GetBlock(int32_t(std::floor(x)), y, int32_t(std::floor(z))) != BlockTypes::AIR;
    } catch (const std::exception&) {
      return true;  // a chunk not shown yet: never jump into it
    }
  };
  const float feet = position.y - setup.feetBelow;
  const int feetCell = int(std::floor(feet + kGroundSlack));
  // Standing: the feet rest on a block top under some corner of the body.
  if (feet - float(feetCell) > kGroundSlack) return false;
  const float w = setup.halfWidth - 0.01f;
  bool ground = false;
  for (float dx : {-w, w})
    for (float dz : {-w, w}) ground = ground || solid(position.x + dx, feetCell - 1, position.z + dz);
  if (!ground) return false;
  // Room over the head for the rise: the body is a block higher at its top.
  const int headCell = int(std::floor(position.y + setup.headAbove + 1 - kGroundSlack));
  for (int y = int(std::floor(position.y + setup.headAbove)) + 1; y <= headCell; ++y)
    if (solid(position.x, y, position.z)) return false;
  // The rise: just beyond the body's front, a block at the feet with room for the body above it.
  const Vec3 ahead = position + toward * (setup.halfWidth + kStepProbe);
  if (!solid(ahead.x, feetCell, ahead.z)) return false;
  const int bodyCells = int(std::ceil(setup.feetBelow + setup.headAbove - kGroundSlack));
  for (int y = feetCell + 1; y <= feetCell + bodyCells; ++y)
    if (solid(ahead.x, y, ahead.z)) return false;
  return true;
}

void Player::CameraUpdate() {
  const float t = runtime().time().deltaTime();
  Vec2 l = CameraJoystick ? CameraJoystick->direction : Vec2(0);
  // The look input is already this frame's share (TouchControls scales the held
  // stick by the frame time; mouse and drag are distances): degrees = input * speed.
  euler.x -= (invertLook ? -l.y : l.y) * CameraRotationSpeed;
  euler.y += l.x * CameraRotationSpeed;
  euler.x = std::clamp(euler.x, -kLookClamp, kLookClamp);
  cameraRotation = engine::Euler(euler);

  Vec3 target = transform().position() + Vec3(0, kEyeHeight, 0);
  // Follows the eye point by a third of the gap per frame at 60 frames a second, so body moves
  // that arrive in physics steps reach the view smoothed. With t = 0 the camera stands still.
  cameraPosition += (target - cameraPosition) * Clamp01(20 * t);
  // The phase runs on even while standing; wobbleIntensity alone fades the bob, so it starts and
  // stops without a jump.
  wobble += t * 8 * (running ? 1.3f : 1.0f);

  if (!setup.mainCamera) return;
  engine::Transform& cam = setup.mainCamera->transform();
  // Start from the unshaken pose every frame, so the bob never accumulates.
  cam.localRotation = cameraRotation;
  cam.setPosition(cameraPosition);
  const float a = wobbleIntensity, w = wobble;
  // Pitch and height swing at 2 * w, roll and sideways shift at w, which gives two dips for each
  // full sway. While running, a approaches 2, so roll reaches about 0.4 degrees.
  cam.Rotate(engine::kForward, a * 0.2f * std::sin(w));
  cam.Rotate(engine::kRight, a * 0.3f * std::sin(2 * w));
  cam.Rotate(engine::kUp, a * -0.2f * std::sin(w));
  cam.Translate(cam.up() * (a * 0.05f * std::sin(2 * w)));
  cam.Translate(cam.right() * (a * 0.05f * std::sin(w)));

  ApplyFieldOfView(t);
}

void Player::ApplyFieldOfView(float t) {
  // Needs a camera: CameraUpdate returns before this call when there is none.
  engine::Camera& camera = *setup.mainCamera;
  engine::Input& input = runtime().input();
  const float target = setup.fieldOfView + (running ? 10.0f : 0.0f);
  camera.fieldOfView += (target - camera.fieldOfView) * Clamp01(8 * t);
  // Comes after the easing and overrides it in each frame the key is held. On release the view
  // jumps to target instead of easing up from 20.
  if (input.GetKey(engine::Key::Tab)) camera.fieldOfView = 20;  // zoom
  if (input.GetKeyUp(engine::Key::Tab)) camera.fieldOfView = target;
}

engine::Int3 Player::RemovalCell(Vec3 p, Vec3 n) {
  return {chunk::CellOf(p.x - 0.5f * n.x), chunk::CellOf(p.y - 0.5f * n.y), chunk::CellOf(p.z - 0.5f * n.z)};
}

engine::Int3 Player::PlacementCell(Vec3 p, Vec3 n) {
  return {chunk::CellOf(p.x + 0.5f * n.x), chunk::CellOf(p.y + 0.5f * n.y), chunk::CellOf(p.z + 0.5f * n.z)};
}

void Player::RepeatHeld(float t) {
  // The press itself asked at once; a held button asks again while nothing
  // waits, so holding never piles up requests behind a slow rebuild.
  auto repeat = [&](bool& held, float& heldFor, bool& request) {
    if (!held) {
      heldFor = 0;
      return;
    }
    held = false;
    heldFor += t;
    if (heldFor < kHoldRepeatSeconds) return;
    if (waiting_.empty() && !remove && !place) {
      request = true;
      heldFor -= kHoldRepeatSeconds;
    }
  };
  repeat(removeHeld, removeHeldFor_, remove);
  repeat(placeHeld, placeHeldFor_, place);
}

void Player::BlockPlacement() {
  if (remove || place) {
    if (waiting_.size() < kMaxWaitingRequests) {
      waiting_.push_back({remove, place});
    } else if (!warnedFullQueue_) {
      engine::LogWarning("Too many block changes waiting; one is dropped");
      warnedFullQueue_ = true;
    }
  }
  remove = place = false;
  engine::RaycastHit hit;
  bool got = setup.mainCamera &&
             engine::Physics::Raycast(scene(), setup.mainCamera->transform().position(),
                                      setup.mainCamera->transform().forward(), hit, kReach, kPlacementMask);
  if (!got) {
    // Nothing in sight: what was asked has no target and is dropped.
    if (setup.highlightObject) setup.highlightObject->SetActive(false);
    waiting_.clear();
    return;
  }
  // Each applied change keeps the world busy until its chunks are rebuilt, so
  // the next request runs in a later frame, aimed at the world as it is then.
  while (!waiting_.empty() && Apply(waiting_.front(), hit.point, hit.normal)) waiting_.pop_front();
  if (setup.highlightObject) {
    const engine::Int3 r = RemovalCell(hit.point, hit.normal);
    setup.highlightObject->transform().setPosition(Vec3(float(r.x), float(r.y), float(r.z)) + Vec3(0.5f));
    setup.highlightObject->SetActive(true);
  }
}

bool Player::Apply(Request& request, Vec3 point, Vec3 normal) {
  BlockAccess* world = setup.world;
  if (!world) return true;
  const engine::Int3 r = RemovalCell(point, normal);
  const engine::Int3 q = PlacementCell(point, normal);
  const Vec3 corner(float(r.x), float(r.y), float(r.z));
  // Sounds come from the middle of their cell: from its corner, a dig under
  // the feet is 4 dB louder in the left ear.
  const Vec3 removedCentre = corner + Vec3(0.5f), placedCentre = Vec3(float(q.x), float(q.y), float(q.z)) + Vec3(0.5f);
  AudioManager* audio = AudioManager::instance;
  // A target in a chunk that is not shown yet drops the request (the
  // placement too, after a removal); the frame goes on.
  auto dropped = [](const BlockChange& change, engine::Int3 cell) {
    if (change.outcome != BlockChange::Outcome::ChunkNotAvailable) return false;
    engine::LogWarning("Block change at {} dropped: {}", cell.ToString(), BlockChange::Describe(change.outcome));
    return true;
  };
  if (request.remove) {
    const BlockChange removal = world->Modify(r.x, r.y, r.z, BlockTypes::AIR);
    if (removal.outcome == BlockChange::Outcome::Busy) return false;
    request.remove = false;
    if (removal.applied() && audio) audio->dig.Play(BlockTypes::digSound(removal.previous), removedCentre);
    // A removal wins over a placement asked in the same frame.
    if (removal.applied() || dropped(removal, r)) request.place = false;
  }
  if (request.place) {
    Hotbar* hotbar = setup.hotbar ? setup.hotbar : Hotbar::init;
    uint8_t b = hotbar ? hotbar->GetCurrentHighlighted() : BlockTypes::AIR;
    const BlockChange placement = world->Modify(q.x, q.y, q.z, b);
    if (placement.outcome == BlockChange::Outcome::Busy) return false;
    request.place = false;
    // The new block sounds of its own material, where it now sits.
    if (placement.applied() && audio) audio->PlayPlace(BlockTypes::digSound(b), placedCentre);
    dropped(placement, q);
  }
  return true;
}
