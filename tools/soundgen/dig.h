#pragma once
// The dig sounds: short mono clips for stone, wood, gravel and grass, several
// variants of each. File names carry the kind ("stone2.ogg"), which is how the
// game sorts them into kinds.
#include <string>
#include <vector>

namespace soundgen {

struct DigPlan {
  std::string path;  // e.g. "Audio/dig/stone2.ogg"
  int kind;          // 0 stone, 1 wood, 2 gravel, 3 grass
  int variant;
};

const std::vector<DigPlan>& DigPlans();

// Mono samples at `sampleRate`, peak-normalised.
std::vector<float> RenderDig(const DigPlan& plan, int sampleRate);

}  // namespace soundgen
