#include "player/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/prefs.h"
#include "player/speed_settings.h"

float PlayerSettings::Range::Clamp(float v) const { return std::isfinite(v) ? std::clamp(v, min, max) : fallback; }

namespace {

float Read(const engine::Prefs& prefs, const char* key, PlayerSettings::Range range) {
  return prefs.HasKey(key) ? range.Clamp(prefs.GetFloat(key)) : range.fallback;
}

int32_t SnapFrameCap(float v) { return v < 0.5f * (PlayerSettings::kFrameCap.min + PlayerSettings::kFrameCap.max) ? 30 : 60; }

}  // namespace

PlayerSettings PlayerSettings::Load(const engine::Prefs& prefs) {
  PlayerSettings s;
  s.renderDistance = int32_t(std::lround(Read(prefs, kRenderDistanceKey, kRenderDistance)));
  s.fieldOfView = Read(prefs, kFieldOfViewKey, kFieldOfView);
  const SpeedSetting& camera = SpeedSettings::kCamera;
  s.lookSensitivity = prefs.HasKey(camera.key) ? SpeedSettings::Clamp(camera, prefs.GetFloat(camera.key)) : camera.defaultValue;
  s.invertLook = prefs.HasKey(kInvertLookKey) && prefs.GetInt(kInvertLookKey) != 0;
  s.musicVolume = Read(prefs, kMusicVolumeKey, kVolume);
  s.effectsVolume = Read(prefs, kEffectsVolumeKey, kVolume);
  s.controlSize = Read(prefs, kControlSizeKey, kControlSize);
  s.controlOpacity = Read(prefs, kControlOpacityKey, kControlOpacity);
  s.frameCap = SnapFrameCap(Read(prefs, kFrameCapKey, kFrameCap));
  s.renderScale = Read(prefs, kRenderScaleKey, kRenderScale);
  return s;
}

void PlayerSettings::Store(engine::Prefs& prefs) const {
  SpeedSettings::StoreFirstStartValues(prefs);
  prefs.SetInt(kRenderDistanceKey, int(std::lround(kRenderDistance.Clamp(float(renderDistance)))));
  prefs.SetFloat(kFieldOfViewKey, kFieldOfView.Clamp(fieldOfView));
  prefs.SetFloat(SpeedSettings::kCamera.key, SpeedSettings::Clamp(SpeedSettings::kCamera, lookSensitivity));
  prefs.SetInt(kInvertLookKey, invertLook ? 1 : 0);
  prefs.SetFloat(kMusicVolumeKey, kVolume.Clamp(musicVolume));
  prefs.SetFloat(kEffectsVolumeKey, kVolume.Clamp(effectsVolume));
  prefs.SetFloat(kControlSizeKey, kControlSize.Clamp(controlSize));
  prefs.SetFloat(kControlOpacityKey, kControlOpacity.Clamp(controlOpacity));
  prefs.SetInt(kFrameCapKey, SnapFrameCap(kFrameCap.Clamp(float(frameCap))));
  prefs.SetFloat(kRenderScaleKey, kRenderScale.Clamp(renderScale));
}
