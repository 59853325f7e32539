#pragma once
// Small sound-making pieces shared by the music and the dig sounds: a seeded
// random source of our own (so the output is the same on every run), wave
// tables, envelopes, filters and a stereo reverb.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same numbers on every platform and compiler.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hiExclusive) { return lo + int(Next() % uint64_t(hiExclusive - lo)); }
  bool Chance(double p) { return Unit() < p; }
  double Noise() { return Unit() * 2.0 - 1.0; }

 private:
  uint64_t state_;
};

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline float DbToGain(double db) { return float(std::pow(10.0, db / 20.0)); }

// One period of a wave made of harmonics (amplitudes[h] for harmonic h + 1).
class WaveTable {
 public:
  static constexpr int kSize = 4096;
  explicit WaveTable(const std::vector<double>& amplitudes);
  // Linear interpolation at phase 0..1.
  float At(double phase) const {
    double p = (phase - std::floor(phase)) * kSize;
    int i = int(p);
    float f = float(p - i);
    return table_[size_t(i)] + (table_[size_t(i + 1)] - table_[size_t(i)]) * f;
  }

 private:
  std::vector<float> table_;
};

const WaveTable& Sine();

// Two-pole filters (RBJ biquads), per channel state.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q, double rate);
  static Biquad HighPass(double hz, double q, double rate);
  static Biquad BandPass(double hz, double q, double rate);
  float Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A stereo plate-like reverb: eight damped combs and four all-passes per side
// (the classic Schroeder-Moorer layout), tunings scaled to the sample rate.
class Reverb {
 public:
  Reverb(double rate, double roomSize, double damping);
  // Adds the reverb of the mono send `in` to out (stereo, interleaved).
  void Process(const std::vector<float>& send, std::vector<float>& out, float wet);

 private:
  struct Comb {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t at = 0;
  };
  Comb combs_[2][8];
  AllPass allPasses_[2][4];
  float feedback_, damp_;
};

// Stereo buffer helpers (interleaved L R).
struct Stereo {
  std::vector<float> samples;
  int rate;
  Stereo(size_t frames, int sampleRate) : samples(frames * 2, 0.0f), rate(sampleRate) {}
  size_t frames() const { return samples.size() / 2; }
  void Add(size_t frame, float value, float pan) {  // pan -1 (left) .. 1 (right), equal power
    if (frame >= frames()) return;
    if (pan != pan_) {  // a note keeps its place: the gains are worked out once
      double a = (pan + 1.0) * kPi / 4.0;
      pan_ = pan;
      left_ = float(std::cos(a));
      right_ = float(std::sin(a));
    }
    samples[frame * 2] += value * left_;
    samples[frame * 2 + 1] += value * right_;
  }

 private:
  float pan_ = 0, left_ = float(std::cos(kPi / 4)), right_ = float(std::sin(kPi / 4));
};

// RMS (over both channels) and peak of interleaved samples, in dBFS.
double RmsDb(const std::vector<float>& s);
double PeakDb(const std::vector<float>& s);

// Scales to the RMS target, then rounds off peaks above the ceiling smoothly
// (no hard clipping).
void Normalize(std::vector<float>& s, double rmsDb, double ceilingDb);

}  // namespace soundgen
