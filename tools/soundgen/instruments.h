#pragma once
// The music's instruments: each renders one note (or, for the pad, a whole
// line of held chords) into a stereo bus. Deterministic: randomness comes only
// from the Rng passed in.
#include <vector>

#include "synth.h"

namespace soundgen {

struct Note {
  double start;  // seconds
  double length;
  int midi;
  float velocity;
};

enum class Lead {
  MusicBox,  // bright tines, a short ring
  Glass,     // a glassy bell (FM)
  EPiano,    // a soft electric piano (FM)
  Marimba,   // a wooden bar with its tuned overtone
  Guitar,    // a plucked nylon string, long ring
  Flute,     // a breathy held tone with a late vibrato
};

void PlayLead(Stereo& bus, Lead lead, const Note& note, float pan, Rng& rng);

// A plucked string (Karplus-Strong) for arpeggios.
void Pluck(Stereo& bus, const Note& note, float pan, double ring, double brightness, Rng& rng);

// A round bass: sine with a little second and third harmonic.
void Bass(Stereo& bus, const Note& note);

// Held chords. Every pitch is one voice whose phase runs on through the whole
// piece, and whose power eases from chord to chord over `crossfade` seconds
// around each bar line: a tone shared by two chords is simply held, and the
// sum stays level across the bar line (no dip where chords meet).
struct PadChord {
  double start, length;
  std::vector<int> notes;
  float level;
};
enum class PadColour { Airy, Warm, Reed };
void Pad(Stereo& bus, const std::vector<PadChord>& chords, PadColour colour, double crossfade, uint64_t seed);

}  // namespace soundgen
