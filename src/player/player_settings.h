#pragma once
// The player's own settings, as the settings screen shows them and the game
// scene applies them, kept in the stored settings (engine::Prefs) under these
// keys. An absent or out-of-range value reads as its default or nearest bound,
// so a hand-edited settings file cannot break a run.
//
// When each takes effect: the volumes at once (the sound reads them every frame);
// everything else when a world opens (the settings screen lives in the main
// menu, where no world runs). The render distance cannot change under a
// running world at all: the chunk pool is sized for it when the world opens.
#include <cstdint>

#include "engine/sound/sound.h"
#include "world/game_settings.h"

namespace engine {
class Prefs;
}

struct PlayerSettings {
  static constexpr const char* kRenderDistanceKey = "RenderDistance";
  static constexpr const char* kFieldOfViewKey = "FieldOfView";
  // The look speed is the pause menu's camera speed (SpeedSettings::kCamera).
  static constexpr const char* kInvertLookKey = "InvertLook";
  // The sound's own master volume keys: it follows them every frame.
  static constexpr const char* kMusicVolumeKey = engine::Sound::kMusicVolumeKey;
  static constexpr const char* kEffectsVolumeKey = engine::Sound::kEffectsVolumeKey;
  static constexpr const char* kControlSizeKey = "ControlSize";
  static constexpr const char* kControlOpacityKey = "ControlOpacity";
  static constexpr const char* kAutoJumpKey = "AutoJump";
  static constexpr const char* kShowDebugInfoKey = "ShowDebugInfo";
  static constexpr const char* kFrameCapKey = "FrameCap";
  static constexpr const char* kRenderScaleKey = "RenderScale";

  struct Range {
    float min, max, fallback;
    float Clamp(float v) const;
  };
  static constexpr Range kRenderDistance{float(GameSettings::kMinRenderDistance), float(GameSettings::kMaxRenderDistance), 16};
  static constexpr Range kFieldOfView{50, 100, 60};
  static constexpr Range kVolume{0, 1, 1};
  static constexpr Range kControlSize{0.5f, 1.5f, 1};
  // The one default the game and the settings screen share.
  static constexpr Range kControlOpacity{0.2f, 1, 0.75f};
  // Auto-jump never chosen: it helps the on-screen stick, not the keys.
  static constexpr int32_t kAutoJumpForTouch = -1;
  // Frames a second at most: 30 or 60 (a stored value snaps to the nearer).
  static constexpr Range kFrameCap{30, 60, 60};
  // Per cent of the window's width and height the world is drawn at (the UI
  // always at full size), whole numbers. Never chosen, it follows the device:
  // kRenderScaleForTouch where a touch screen says phone or tablet, full size
  // otherwise. Phones have many pixels for their GPUs: at 50 % a 2340 x 1080
  // frame costs what a 1280 x 720 one did at full size (docs/drawing.md).
  static constexpr Range kRenderScale{50, 100, 100};
  static constexpr float kRenderScaleForTouch = 50;
  static constexpr float kRenderScaleNotChosen = 0;

  int32_t renderDistance = 16;
  float fieldOfView = 60;
  float lookSensitivity = 5;
  bool invertLook = false;
  float musicVolume = 1;
  float effectsVolume = 1;
  float controlSize = 1;
  float controlOpacity = kControlOpacity.fallback;
  int32_t autoJump = kAutoJumpForTouch;  // 0 off, 1 on, or kAutoJumpForTouch
  bool showDebugInfo = false;            // the developer line in play

  // Whether auto-jump helps a player steering by touch (or by keys).
  bool AutoJumpFor(bool touch) const { return autoJump == kAutoJumpForTouch ? touch : autoJump != 0; }
  int32_t frameCap = 60;
  float renderScale = kRenderScaleNotChosen;  // per cent, or kRenderScaleNotChosen
  float RenderScaleFor(bool touch) const {
    return renderScale != kRenderScaleNotChosen ? renderScale : touch ? kRenderScaleForTouch : kRenderScale.fallback;
  }

  static PlayerSettings Load(const engine::Prefs& prefs);
  // Writes every value (clamped) under its key (auto-jump and the render scale only once chosen). Where the pause menu's speeds
  // were never written, their first-start values are written first, so the
  // player's first start (which writes all three when "WalkingSpeed" is
  // absent) keeps the look speed chosen here.
  void Store(engine::Prefs& prefs) const;
  bool operator==(const PlayerSettings&) const = default;
};
