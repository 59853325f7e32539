#pragma once
// The three speeds a player sets with the pause menu's sliders, kept in the
// stored settings so they survive restarts: walking force, running force and
// look speed. One table gives each its key, first-start value and the range
// its slider offers; the values read back are held to that range, so a hand-
// edited or damaged settings file cannot stop the player or fling it away.
//
// What the ranges mean on flat ground (see Player::HorizontalStep): walking
// 1000..8000 moves 2.5..6.5 units a second (3000: 4.5), running 3000..15000
// 5.9..10.7 (7000: 7.5); the look speed 0.5..15 turns that many degrees per
// frame at full look-stick deflection (5: 300 degrees a second at 60 Hz).
// Frame thread only (stored settings are).
namespace engine {
class Prefs;
}

struct SpeedSetting {
  const char* key;
  float defaultValue;
  float minValue;
  float maxValue;
};

namespace SpeedSettings {

inline constexpr SpeedSetting kWalking{"WalkingSpeed", 3000, 1000, 8000};
inline constexpr SpeedSetting kRunning{"RunningSpeed", 7000, 3000, 15000};
inline constexpr SpeedSetting kCamera{"CameraSpeed", 5, 0.5f, 15};

// The stored value of `s`. An absent key reads as 0 and is left absent (a
// store is never repaired behind the player's back). A value outside the
// range is clamped into it, one that is not a number gives the first-start
// value; both with a warning. The store itself is not changed.
float Read(const engine::Prefs& prefs, const SpeedSetting& s);

// Clamps a value the same way (the sliders' own range); no warning.
float Clamp(const SpeedSetting& s, float value);
// On a first start (no walking speed stored) stores the three defaults. Only
// that first key's presence is tested: a store holding it is taken as it is.
void StoreFirstStartValues(engine::Prefs& prefs);

}  // namespace SpeedSettings
