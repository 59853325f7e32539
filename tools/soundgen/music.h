#pragma once
// The game's music: quiet pieces, each with its own form, metre, tempo, key,
// lead instrument, accompaniment and room, fixed by its plan (and seed).
//
// Form letters, each followed by its number of bars:
//   I intro (held chords, the accompaniment joining)   A the theme
//   B the second theme, over the second progression    C a bridge without the tune
//   D the theme with everything                        O the close (one last note)
#include <cstdint>
#include <string>
#include <vector>

#include "instruments.h"

namespace soundgen {

enum class Scale { Major, Minor, Dorian, Mixolydian, Lydian };
enum class Arp { None, Harp, Marimba, MusicBox };
enum class BassLine { None, Held, Pulse, Walk };

struct Room {
  double size;     // comb feedback, 0.7 (small) .. 0.9 (hall)
  double damping;  // 0 bright .. 1 dull
  float wet;
};

struct TrackPlan {
  std::string path;  // under the asset folder, e.g. "Audio/music/menu/first_light.ogg"
  int keyRoot;       // MIDI note of the tonic
  Scale scale;
  double bpm;
  int beats;  // per bar: 3 or 4
  std::vector<int> chordsA, chordsB;  // scale degrees (0 = tonic), one per bar
  uint64_t seed;
  Lead lead;
  int leadOctave;  // octaves above keyRoot for the tune
  Arp arp;
  PadColour pad;
  BassLine bass;
  double melodyDensity;  // 0..1: how busy the tune is
  Room room;
  std::string form;  // e.g. "I2 A8 B8 A8 O4"
};

const std::vector<TrackPlan>& TrackPlans();

// Loudness of every track through the phone-speaker model (integrated, LUFS).
constexpr double kMusicPhoneLoudness = -19.0;

// Renders the track as interleaved stereo at `sampleRate`, levelled, ending
// where its last sound has died away.
std::vector<float> RenderTrack(const TrackPlan& plan, int sampleRate);

}  // namespace soundgen
