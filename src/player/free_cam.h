#pragma once
// A free-flying camera for building: the mouse looks, W A S D move it 1 unit
// per frame (4 with left Shift), and the mouse buttons remove and place blocks
// along an unlimited ray. Waits while the game is starting. Frame thread only.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
class BlockAccess;
class Hotbar;

class FreeCam : public engine::Behaviour<FreeCam> {
 public:
  // Every layer but the one rays skip; the player's own body can be hit.
  static constexpr int32_t kRayMask = ~(1 << engine::Physics::kIgnoreRaycastLayer);  // -5
  static constexpr float kLookScale = 2;          // degrees per unit of mouse axis
  static constexpr float kPitchLimit = 89;

  engine::Vec3 euler{0, 0, 0};
  // Set in the scene.
  BlockAccess* world = nullptr;
  const bool* inStartup = nullptr;  // the game manager's startup flag
  Hotbar* hotbar = nullptr;         // null: Hotbar::init
  engine::GameObject* highlightObject = nullptr;

  void Start() override;
  void Update() override;
};
