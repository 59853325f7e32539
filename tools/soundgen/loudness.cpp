#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Section {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two K-weighting stages, derived for any rate (the standard's own
// coefficients are for 48 kHz).
Section Shelf(double rate) {
  const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
          (1 - k / q + k * k) / a0};
}

Section LowCut(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate), a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// The phone speaker: a Butterworth high-pass at 400 Hz (RBJ form).
Section Phone(double rate) {
  const double w = 2 * kPi * 400 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071067811865476);
  const double a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// K-weighted power per 10 ms step, summed over channels.
std::vector<double> WeightedPower(const std::vector<float>& s, int channels, int rate, bool phone, size_t step) {
  const size_t frames = s.size() / size_t(channels);
  std::vector<double> power((frames + step - 1) / step, 0.0);
  for (int c = 0; c < channels; ++c) {
    Section shelf = Shelf(rate), cut = LowCut(rate), speaker = Phone(rate);
    for (size_t n = 0; n < frames; ++n) {
      double x = s[n * size_t(channels) + size_t(c)];
      if (phone) x = speaker.Run(x);
      double y = cut.Run(shelf.Run(x));
      power[n / step] += y * y;
    }
  }
  return power;
}

double Lufs(double meanPower) { return meanPower > 0 ? -0.691 + 10 * std::log10(meanPower) : -200; }

// Mean power of the windows of `steps` steps starting every `hop` steps.
std::vector<double> Windows(const std::vector<double>& power, size_t steps, size_t hop, size_t step) {
  std::vector<double> out;
  std::vector<double> padded = power;
  if (padded.size() < steps) padded.resize(steps, 0.0);  // a short clip, then silence
  for (size_t at = 0; at + steps <= padded.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + steps; ++i) sum += padded[i];
    out.push_back(sum / double(steps * step));
  }
  return out;
}

}  // namespace

Loudness MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate, bool phoneSpeaker) {
  Loudness l;
  if (channels <= 0 || sampleRate <= 0 || samples.empty()) return l;
  const size_t step = size_t(sampleRate / 100);  // 10 ms
  std::vector<double> power = WeightedPower(samples, channels, sampleRate, phoneSpeaker, step);
  std::vector<double> momentary = Windows(power, 40, 1, step);
  for (double p : momentary) l.maxMomentary = std::max(l.maxMomentary, Lufs(p));
  if (power.size() >= 300) {
    for (double p : Windows(power, 300, 10, step)) {
      l.shortTerm.push_back(Lufs(p));
      l.maxShortTerm = std::max(l.maxShortTerm, l.shortTerm.back());
    }
  } else {
    l.maxShortTerm = Lufs(Windows(power, 300, 1, step).front());
  }
  // Gating blocks: 400 ms, overlapping by 75 %.
  std::vector<double> blocks = Windows(power, 40, 10, step);
  double sum = 0;
  size_t count = 0;
  for (double p : blocks)
    if (Lufs(p) > -70) sum += p, ++count;
  if (count == 0) return l;
  const double relative = Lufs(sum / double(count)) - 10;
  sum = 0;
  count = 0;
  for (double p : blocks)
    if (Lufs(p) > -70 && Lufs(p) > relative) sum += p, ++count;
  l.integrated = count ? Lufs(sum / double(count)) : -200;
  return l;
}

namespace {

std::vector<double> BlockPower(const std::vector<float>& s, int channels, int rate, size_t& block, int perSecond) {
  block = size_t(rate / perSecond) * size_t(channels);
  std::vector<double> out;
  for (size_t at = 0; at + block <= s.size(); at += block) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += double(s[i]) * s[i];
    out.push_back(sum / double(block));
  }
  return out;
}

double Db(double power) { return power > 0 ? 10 * std::log10(power) : -200; }

}  // namespace

double TrailingSilence(const std::vector<float>& samples, int channels, int sampleRate, double thresholdDb) {
  size_t block = 0;
  std::vector<double> p = BlockPower(samples, channels, sampleRate, block, 20);
  size_t quiet = 0;
  while (quiet < p.size() && Db(p[p.size() - 1 - quiet]) < thresholdDb) ++quiet;
  const double tail = double(samples.size() % std::max<size_t>(block, 1)) / channels / sampleRate;
  return double(quiet) * 0.05 + tail;
}

double DeepestDip(const std::vector<float>& samples, int channels, int sampleRate, double skip) {
  // 250 ms blocks against the mean of the second before and the second after,
  // half a second away: a pad that swells from each bar line dips over most
  // of a second, which closer neighbours would share; the short rests
  // between a tune's notes are shorter than a block.
  size_t block = 0;
  std::vector<double> p = BlockPower(samples, channels, sampleRate, block, 4);
  const size_t gap = 2, span = 4, from = size_t(skip * 4);
  double deepest = 0;
  for (size_t i = std::max(from, gap + span); i + gap + span + from < p.size(); ++i) {
    double before = 0, after = 0;
    for (size_t k = gap; k < gap + span; ++k) before += p[i - k], after += p[i + k];
    double near = std::min(before, after) / double(span);
    if (Db(near) < -45) continue;  // too quiet to hear a dip in
    deepest = std::max(deepest, Db(near) - Db(p[i]));
  }
  return deepest;
}

}  // namespace soundgen
