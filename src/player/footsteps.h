#pragma once
// Footsteps: one step sound per stride walked on the ground, of the material
// under the feet, and one when the body lands from a fall. None in the air,
// while flying or as a spectator (the player says whether the body stands).
// Running covers the strides sooner, so its steps come faster.
//
// Plain state, fed once a frame by the player; frame thread only.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/math/vec.h"
#include "world/dig_sound_type.h"

class Footsteps {
 public:
  static constexpr float kStride = 0.5f;         // blocks walked per step
  static constexpr float kLandingSpeed = 3.0f;   // falling faster than this (blocks/s) lands audibly
  static constexpr float kStandingSpeed = 0.5f;  // vertical speed below which a body on a block stands

  struct Frame {
    engine::Vec3 feet;       // the bottom of the body
    bool standing = false;   // on a block, walking (not flying, not a spectator)
    float verticalSpeed = 0; // blocks per second, up positive
    DigSoundType ground = DigSoundType::Silent;  // the material under the feet
  };
  struct Step {
    engine::Vec3 position;
    DigSoundType kind;
  };

  // The step to play this frame, if any.
  std::optional<Step> Update(const Frame& f);

  // Steps played so far, by kind (for the player's statistics and tests).
  int count(DigSoundType kind) const { return counts_[size_t(kind)]; }

 private:
  std::optional<Step> Play(const Frame& f);

  bool wasStanding_ = false;
  bool hasLast_ = false;
  engine::Vec3 last_{0, 0, 0};
  float walked_ = 0;
  float fastestFall_ = 0;
  std::array<int, 5> counts_{};
};
