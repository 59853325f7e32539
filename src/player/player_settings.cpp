/*
 * Moves the settings between the preference store and a PlayerSettings value, bounding them in
 * both directions. Load substitutes usable values without changing the store, while Store clamps
 * again because the public fields can hold anything. Auto-jump and render scale also have a "not
 * chosen" state, which both directions preserve.
 */
#include "player/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "player/speed_settings.h"

// The finite test comes first because clamping NaN would return NaN; infinities also give the
// fallback, not the nearer bound.
float PlayerSettings::Range::Clamp(float v) const { return std::isfinite(v) ? std::clamp(v, min, max) : fallback; }

namespace {

// The stored value as the game takes it; every value it does not take as it
// stands gets a log line, so a hand-edited file never changes silently.
float Read(const engine::Prefs& prefs, const char* key, PlayerSettings::Range range, bool whole = false) {
  if (!prefs.HasKey(key)) {
    // A key that is simply absent gives the fallback silently; only text that is not a number is
    // logged.
    if (std::string other = prefs.NotANumber(key); !other.empty())
      engine::LogWarning("Stored setting \"{}\" is {}, not a number; using {}", key, other, range.fallback);
    return range.fallback;
  }
  float stored = prefs.GetFloat(key);
  float used = range.Clamp(stored);
  if (whole) used = std::round(used);
  // Also true for a stored NaN, which equals nothing, and for a rounded value: 70.4 read as whole
  // gives 70 and a warning.
  if (used != stored) {
    engine::LogWarning("Stored setting \"{}\" is {}, outside {} to {}{}; using {}", key, stored, range.min, range.max,
                       whole ? " or not whole" : "", used);
  }
  return used;
}

// The midpoint is 45: 44.9 gives 30, 45 gives 60.
int32_t SnapFrameCap(float v) { return v < 0.5f * (PlayerSettings::kFrameCap.min + PlayerSettings::kFrameCap.max) ? 30 : 60; }

}  // namespace

PlayerSettings PlayerSettings::Load(const engine::Prefs& prefs) {
  PlayerSettings s;
  s.renderDistance = int32_t(std::lround(Read(prefs, kRenderDistanceKey, kRenderDistance, true)));
  s.fieldOfView = Read(prefs, kFieldOfViewKey, kFieldOfView);
  const SpeedSetting& camera = SpeedSettings::kCamera;
  s.lookSensitivity = prefs.HasKey(camera.key) ? SpeedSettings::Clamp(camera, prefs.GetFloat(camera.key)) : camera.defaultValue;
  if (prefs.HasKey(camera.key) && s.lookSensitivity != prefs.GetFloat(camera.key))
    engine::LogWarning("Stored setting \"{}\" is {}, outside its range; using {}", camera.key, prefs.GetFloat(camera.key),
                       s.lookSensitivity);
  s.invertLook = prefs.HasKey(kInvertLookKey) && prefs.GetInt(kInvertLookKey) != 0;
  s.musicVolume = Read(prefs, kMusicVolumeKey, kVolume);
  s.effectsVolume = Read(prefs, kEffectsVolumeKey, kVolume);
  s.controlSize = Read(prefs, kControlSizeKey, kControlSize);
  s.controlOpacity = Read(prefs, kControlOpacityKey, kControlOpacity);
  // Without the key the field keeps kAutoJumpForTouch, so AutoJumpFor goes on following the input
  // in use.
  if (prefs.HasKey(kAutoJumpKey)) s.autoJump = prefs.GetInt(kAutoJumpKey) != 0 ? 1 : 0;
  s.showDebugInfo = prefs.HasKey(kShowDebugInfoKey) && prefs.GetInt(kShowDebugInfoKey) != 0;
  s.frameCap = SnapFrameCap(Read(prefs, kFrameCapKey, kFrameCap));
  // Calling Read for an absent key would return 100 and count as a choice; skipping it keeps
  // kRenderScaleNotChosen. Text that is not a number does go through Read, giving 100 with a
  // warning.
  if (prefs.HasKey(kRenderScaleKey) || !prefs.NotANumber(kRenderScaleKey).empty())
    s.renderScale = Read(prefs, kRenderScaleKey, kRenderScale, true);
  return s;
}

void PlayerSettings::Store(engine::Prefs& prefs) const {
  // Must run before the camera speed is written below, or a first start would replace the chosen
  // look speed with the default 5.
  SpeedSettings::StoreFirstStartValues(prefs);
  prefs.SetInt(kRenderDistanceKey, int(std::lround(kRenderDistance.Clamp(float(renderDistance)))));
  prefs.SetFloat(kFieldOfViewKey, kFieldOfView.Clamp(fieldOfView));
  prefs.SetFloat(SpeedSettings::kCamera.key, SpeedSettings::Clamp(SpeedSettings::kCamera, lookSensitivity));
  prefs.SetInt(kInvertLookKey, invertLook ? 1 : 0);
  prefs.SetFloat(kMusicVolumeKey, kVolume.Clamp(musicVolume));
  prefs.SetFloat(kEffectsVolumeKey, kVolume.Clamp(effectsVolume));
  prefs.SetFloat(kControlSizeKey, kControlSize.Clamp(controlSize));
  prefs.SetFloat(kControlOpacityKey, kControlOpacity.Clamp(controlOpacity));
  if (autoJump != kAutoJumpForTouch) prefs.SetInt(kAutoJumpKey, autoJump != 0 ? 1 : 0);
  prefs.SetInt(kShowDebugInfoKey, showDebugInfo ? 1 : 0);
  prefs.SetInt(kFrameCapKey, SnapFrameCap(kFrameCap.Clamp(float(frameCap))));
  // The unchosen 0 must be skipped, since clamping would store it as 50, a real choice.
  if (renderScale != kRenderScaleNotChosen) prefs.SetInt(kRenderScaleKey, int(std::lround(kRenderScale.Clamp(renderScale))));
}
