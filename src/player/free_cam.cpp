/*
 * Flies a camera and edits the blocks it looks at. Each Update turns and moves the transform
 * first, then casts a ray from the new pose, so edits and the marker follow this frame's view. One
 * hit yields both the cell to remove and the cell to fill; without a hit the marker is hidden and
 * clicks do nothing.
 */
#include "player/free_cam.h"

#include <algorithm>
#include <limits>

#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "player/hotbar.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/block_types.h"

void FreeCam::Start() { runtime().input().setCursorLockState(engine::CursorLockMode::Locked); }

void FreeCam::Update() {
  // A null flag counts as started. While it is set, looking and moving wait too.
  if (inStartup && *inStartup) return;
  engine::Input& input = runtime().input();
  using engine::Key;
  using engine::MouseButton;

  if (input.GetKeyDown(Key::F1)) {
    bool locked = input.cursorLockState() == engine::CursorLockMode::Locked;
    input.setCursorLockState(locked ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
  }

  euler.x -= kLookScale * input.GetAxis("Mouse Y");
  euler.y += kLookScale * input.GetAxis("Mouse X");
  // Stopping at 89 degrees keeps the view from reaching straight up or down and tipping over.
  euler.x = std::clamp(euler.x, -kPitchLimit, kPitchLimit);
  transform().setRotation(engine::Euler(euler));

  const float m = input.GetKey(Key::LeftShift) ? 4.0f : 1.0f;
  const float fwd = float(input.GetKey(Key::W)) - float(input.GetKey(Key::S));
  const float side = float(input.GetKey(Key::D)) - float(input.GetKey(Key::A));
  transform().Translate(transform().forward() * fwd * m);
  transform().Translate(transform().right() * side * m);

  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(scene(), transform().position(), transform().forward(), hit,
                                std::numeric_limits<float>::infinity(), kRayMask)) {
    if (highlightObject) highlightObject->SetActive(false);
    return;
  }
  // Both cells come from the hit before any change, so removing and placing in one frame still
  // uses the face that was seen.
  const engine::Int3 r = Player::RemovalCell(hit.point, hit.normal);
  const engine::Int3 q = Player::PlacementCell(hit.point, hit.normal);
  BlockAccess* w = world;
  const bool ctrl = input.GetKey(Key::LeftControl);
  // A change in a chunk that is not shown yet is dropped, and the placement after it too.
  using Outcome = BlockChange::Outcome;
  // Starts as Applied so that a placement without a removal passes the check below.
  Outcome outcome = Outcome::Applied;
  // A plain click acts once; with left Control held, the change repeats in every frame the button
  // is down.
  if (w && (input.GetMouseButtonDown(MouseButton::Left) || (ctrl && input.GetMouseButton(MouseButton::Left))))
    outcome = w->Modify(r.x, r.y, r.z, BlockTypes::AIR).outcome;
  if (w && outcome != Outcome::ChunkNotAvailable &&
      (input.GetMouseButtonDown(MouseButton::Right) || (ctrl && input.GetMouseButton(MouseButton::Right)))) {
    Hotbar* hotbar = this->hotbar ? this->hotbar : Hotbar::init;
    outcome = w->Modify(q.x, q.y, q.z, hotbar ? hotbar->GetCurrentHighlighted() : BlockTypes::AIR).outcome;
  }
  if (outcome == Outcome::ChunkNotAvailable) engine::LogWarning("Block change dropped: {}", BlockChange::Describe(outcome));
  if (highlightObject) {
    // The marker is centred on the cell: cell (3, 4, 5) puts it at (3.5, 4.5, 5.5).
    highlightObject->transform().setPosition(engine::Vec3(float(r.x), float(r.y), float(r.z)) + engine::Vec3(0.5f));
    highlightObject->SetActive(true);
  }
}
