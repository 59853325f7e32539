/*
 * Holds the stored speeds to their ranges on reading and fills in the defaults on a first start.
 * Read reports values it had to replace, while Clamp does the same correction silently.
 */
#include "player/speed_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace SpeedSettings {

float Clamp(const SpeedSetting& s, float value) {
  // Tested first because std::clamp would pass NaN through; infinities end at a bound.
  if (std::isnan(value)) return s.defaultValue;
  return std::clamp(value, s.minValue, s.maxValue);
}

float Read(const engine::Prefs& prefs, const SpeedSetting& s) {
  if (!prefs.HasKey(s.key)) return 0;
  const float stored = prefs.GetFloat(s.key);
  if (std::isnan(stored)) {
    engine::LogWarning("Stored {} is not a number; using {}", s.key, s.defaultValue);
    return s.defaultValue;
  }
  const float value = Clamp(s, stored);
  // Differs only when clamping changed it: a walking speed of 9000 gives 8000 and a warning.
  if (value != stored) engine::LogWarning("Stored {} {} is outside {}..{}; using {}", s.key, stored, s.minValue, s.maxValue, value);
  return value;
}

void StoreFirstStartValues(engine::Prefs& prefs) {
  if (prefs.HasKey(kWalking.key)) return;
  for (const SpeedSetting& s : {kWalking, kRunning, kCamera}) prefs.SetFloat(s.key, s.defaultValue);
}

}  // namespace SpeedSettings
