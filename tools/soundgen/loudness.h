#pragma once
// A loudness meter after ITU-R BS.1770-4 / EBU R128: K-weighting, 400 ms
// momentary and 3 s short-term windows, and the gated integrated loudness.
// Optionally through a small phone speaker first, modelled as a 400 Hz
// second-order high-pass: what a phone plays of the lows is close to nothing.
//
// Plain functions over float samples (-1..1, interleaved), so the generator
// can level what it makes and a test can measure the files it wrote.
#include <cstddef>
#include <vector>

namespace soundgen {

struct Loudness {
  double integrated = -200;    // LUFS, gated (-70 LUFS absolute, -10 LU relative)
  double maxMomentary = -200;  // loudest 400 ms, LUFS
  double maxShortTerm = -200;  // loudest 3 s, LUFS
  std::vector<double> shortTerm;  // every 100 ms, LUFS (empty for clips under 3 s)
};

// Every channel weighs 1 (mono, or left and right). A clip shorter than a
// window is measured as if followed by silence.
Loudness MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate, bool phoneSpeaker);

// Seconds at the end whose 50 ms blocks all stay below `thresholdDb` (dBFS RMS).
double TrailingSilence(const std::vector<float>& samples, int channels, int sampleRate, double thresholdDb = -50);

// The deepest dip in dB: how far the level of any 250 ms block falls below
// the quieter of the seconds before and after it, half a second away (bar lines in a
// held passage should not be heard as a drop). The first and last `skip`
// seconds are left out (fades).
double DeepestDip(const std::vector<float>& samples, int channels, int sampleRate, double skip = 3.0);

}  // namespace soundgen
