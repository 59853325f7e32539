#pragma once
// The game's music: slow, soft pieces of pads, bell-like tones, plucked
// arpeggios and a round bass over simple chord progressions in one key, with a
// room reverb. Each track is fixed by its plan (key, tempo, chords, seed).
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct TrackPlan {
  std::string path;  // under the asset folder, e.g. "Audio/music/menu/first_light.ogg"
  int keyRoot;       // MIDI note of the tonic, 57-67
  bool minor;        // natural minor instead of major
  double bpm;
  std::vector<int> chordsA, chordsB;  // scale degrees (0 = tonic), one per bar
  uint64_t seed;
  int bell;          // bell colour: 0 glassy, 1 soft electric piano, 2 wooden mallet
  double melodyDensity;  // 0..1: how busy the tune is
  double arpLevel;       // 0 (none) .. 1
};

const std::vector<TrackPlan>& TrackPlans();

// Renders the track as interleaved stereo at `sampleRate`, normalised.
std::vector<float> RenderTrack(const TrackPlan& plan, int sampleRate);

}  // namespace soundgen
