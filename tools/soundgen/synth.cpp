/*
 * Computes wave tables, filter coefficients, reverb and loudness for sample buffers. Tables are
 * filled once and then only read, while filters and the reverb carry state from one sample to the
 * next, so each signal needs its own. The reverb takes a mono send and adds to a stereo buffer;
 * Normalize() measures a whole buffer before changing it in place.
 */
#include "synth.h"

#include <algorithm>

namespace soundgen {

// Sums the harmonics over one period and divides by the largest sample, so the peak is 1 whatever
// the amplitudes add up to. An empty or all-zero list stays silent.
WaveTable::WaveTable(const std::vector<double>& amplitudes) : table_(kSize + 1) {
  double peak = 0;
  std::vector<double> t(kSize);
  for (int i = 0; i < kSize; ++i) {
    double v = 0;
    for (size_t h = 0; h < amplitudes.size(); ++h) v += amplitudes[h] * std::sin(2 * kPi * double(h + 1) * i / kSize);
    t[size_t(i)] = v;
    peak = std::max(peak, std::abs(v));
  }
  for (int i = 0; i < kSize; ++i) table_[size_t(i)] = float(t[size_t(i)] / (peak > 0 ? peak : 1));
  // At() reads entry i + 1, which is 4096 when i is 4095, so the first sample is repeated there.
  table_[kSize] = table_[0];
}

const WaveTable& Sine() {
  static const WaveTable sine({1.0});
  return sine;
}

// Dividing by a0 here spares Process() that term. Both b0 + b1 + b2 and 1 + a1 + a2 equal 2(1 - c)
// / a0, so gain at 0 Hz is 1. Keep hz between 0 and rate / 2 and q positive, or alpha stops being
// positive and the filter no longer settles.
Biquad Biquad::LowPass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad f;
  double a0 = 1 + alpha;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// The b values sum to zero, which removes any constant offset; gain reaches 1 at half the sample
// rate.
Biquad Biquad::HighPass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad f;
  double a0 = 1 + alpha;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// Gain is 1 at hz and falls to zero at both 0 Hz and half the rate; a larger q narrows the band.
Biquad Biquad::BandPass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Biquad f;
  double a0 = 1 + alpha;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Reverb::Reverb(double rate, double roomSize, double damping)
    : feedback_(float(roomSize)), damp_(float(damping)) {
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllPasses[4] = {556, 441, 341, 225};
  const double scale = rate / 44100.0;
  for (int side = 0; side < 2; ++side) {
    // The right side's delays are 23 samples longer before scaling, so the two sides differ. At
    // 48000 Hz the first comb holds 1214 samples on the left and 1239 on the right.
    int spread = side * 23;
    for (int i = 0; i < 8; ++i) combs_[side][i].buffer.assign(size_t((kCombs[i] + spread) * scale), 0.0f);
    for (int i = 0; i < 4; ++i) allPasses_[side][i].buffer.assign(size_t((kAllPasses[i] + spread) * scale), 0.0f);
  }
}

void Reverb::Process(const std::vector<float>& send, std::vector<float>& out, float wet) {
  const size_t frames = std::min(send.size(), out.size() / 2);
  for (size_t n = 0; n < frames; ++n) {
    // Feedback builds up level: with roomSize 0.84 a steady input grows 6.25 times per comb, 50
    // times over eight, and 0.015 brings that to 0.75.
    const float in = send[n] * 0.015f;
    for (int side = 0; side < 2; ++side) {
      float acc = 0;
      for (Comb& c : combs_[side]) {
        float y = c.buffer[c.at];
        c.store = y * (1 - damp_) + c.store * damp_;
        c.buffer[c.at] = in + c.store * feedback_;
        if (++c.at == c.buffer.size()) c.at = 0;
        acc += y;
      }
      // The combs ran side by side on the same input; these run in series, each taking the
      // previous one's output.
      for (AllPass& a : allPasses_[side]) {
        float b = a.buffer[a.at];
        a.buffer[a.at] = acc + b * 0.5f;
        acc = b - acc;
        if (++a.at == a.buffer.size()) a.at = 0;
      }
      out[n * 2 + size_t(side)] += acc * wet;
    }
  }
}

double RmsDb(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  double rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
  return rms > 0 ? 20 * std::log10(rms) : -200;
}

double PeakDb(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak > 0 ? 20 * std::log10(peak) : -200;
}

// Silence measures -200 dB and gets a huge gain, but zeros stay zero. Bending the peaks can leave
// the result slightly below the RMS target.
void Normalize(std::vector<float>& s, double rmsDb, double ceilingDb) {
  float gain = DbToGain(rmsDb - RmsDb(s));
  const float ceiling = DbToGain(ceilingDb);
  const float knee = ceiling * 0.7f;
  for (float& v : s) {
    float x = v * gain;
    float a = std::abs(x);
    if (a > knee) {
      // Above the knee the level bends smoothly towards the ceiling.
      float over = (a - knee) / (ceiling - knee);
      // tanh starts with slope 1, so the curve meets the straight part without a kink. With a
      // ceiling of 1 the knee is 0.7, and a level of 1 becomes about 0.93.
      a = knee + (ceiling - knee) * float(std::tanh(over));
      x = x < 0 ? -a : a;
    }
    v = x;
  }
}

}  // namespace soundgen
