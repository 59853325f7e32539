#pragma once
// The short effect clips: what a block sounds like when dug, stepped on and
// placed, for each material (stone, wood, gravel, grass), in a few variants.
// File names carry the material ("Audio/dig/stone2.ogg"), which is how the
// game sorts them into kinds.
//
// Each clip is levelled by loudness, not by peak: its loudest 400 ms (the
// mean of the full-range and the phone-speaker measure, see loudness.h) is
// set to its action's target, so every material sounds as loud as the others
// on headphones and on a phone, and a dig as loud as the music's body.
#include <string>
#include <vector>

namespace soundgen {

enum class Material { Stone, Wood, Gravel, Grass };
enum class Action { Dig, Step, Place };

struct EffectPlan {
  std::string path;  // e.g. "Audio/dig/stone2.ogg"
  Material material;
  Action action;
  int variant;  // 1..
};

// LUFS of the loudest 400 ms, per action: digs sit with the music, steps well
// under it (they come several times a second), placing just under a dig.
double LoudnessTarget(Action action);
const char* MaterialName(Material m);

const std::vector<EffectPlan>& EffectPlans();

// Mono samples at `sampleRate`, levelled to the action's target.
std::vector<float> RenderEffect(const EffectPlan& plan, int sampleRate);

}  // namespace soundgen
