#include "player/footsteps.h"

#include <algorithm>
#include <cmath>

std::optional<Footsteps::Step> Footsteps::Play(const Frame& f) {
  if (f.ground == DigSoundType::Silent) return std::nullopt;
  ++counts_[size_t(f.ground)];
  return Step{f.feet, f.ground};
}

std::optional<Footsteps::Step> Footsteps::Update(const Frame& f) {
  const engine::Vec3 here = f.feet;
  const engine::Vec3 moved = hasLast_ ? here - last_ : engine::Vec3(0);
  last_ = here;
  hasLast_ = true;
  if (!f.standing) {
    wasStanding_ = false;
    fastestFall_ = std::max(fastestFall_, -f.verticalSpeed);
    return std::nullopt;
  }
  if (!wasStanding_) {
    // Touching down: a fall is heard once; the walk starts its stride afresh.
    wasStanding_ = true;
    walked_ = 0;
    const bool fell = fastestFall_ > kLandingSpeed;
    fastestFall_ = 0;
    return fell ? Play(f) : std::nullopt;
  }
  // Level distance only: a stair step up is not a stride.
  walked_ += std::sqrt(moved.x * moved.x + moved.z * moved.z);
  if (walked_ < kStride) return std::nullopt;
  walked_ = std::fmod(walked_, kStride);
  return Play(f);
}
