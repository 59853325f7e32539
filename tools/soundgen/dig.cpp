/*
 * Synthesises short impact sounds from filtered noise bursts and decaying sines. DigPlans lists
 * the clips and RenderDig turns one plan into samples: a generator seeded from the plan picks
 * pitches, times and levels, Grain and Mode add into one shared buffer, and the sum is filtered,
 * faded and scaled. The scaling comes last because it measures what the filters and the fade
 * leave.
 */
#include "dig.h"

#include <algorithm>
#include <cmath>

#include "synth.h"

namespace soundgen {

const std::vector<DigPlan>& DigPlans() {
  // Built on the first call and then left alone. The jobs in main keep references to its elements
  // while worker threads run, so it must not be changed or resized later.
  static const std::vector<DigPlan> plans = [] {
    std::vector<DigPlan> p;
    const char* kinds[4] = {"stone", "wood", "gravel", "grass"};
    // k doubles as the case number in RenderDig's switch, so the order of the names must match the
    // cases there.
    for (int k = 0; k < 4; ++k)
      for (int v = 1; v <= 4; ++v) p.push_back({std::string("Audio/dig/") + kinds[k] + std::to_string(v) + ".ogg", k, v});
    return p;
  }();
  return plans;
}

namespace {

// A burst of band-passed noise: the building block of every crunch.
void Grain(std::vector<float>& out, int rate, double start, double hz, double q, double decay, double level, Rng& rng) {
  Biquad band = Biquad::BandPass(hz, q, rate);
  // Six decay times bring the envelope down to exp(-6), about 0.25% of its start. The loop also
  // stops at the end of the buffer, so a late burst is cut short, not written past it.
  size_t from = size_t(start * rate), count = size_t(decay * 6 * rate);
  for (size_t n = 0; n < count && from + n < out.size(); ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.0015) * std::exp(-t / decay);
    out[from + n] += float(band.Process(float(rng.Noise())) * env * level);
  }
}

// A damped resonance (a struck body).
void Mode(std::vector<float>& out, int rate, double start, double hz, double decay, double level) {
  size_t from = size_t(start * rate), count = size_t(decay * 6 * rate);
  for (size_t n = 0; n < count && from + n < out.size(); ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
    out[from + n] += float(std::sin(2 * kPi * hz * t) * env * level);
  }
}

}  // namespace

std::vector<float> RenderDig(const DigPlan& plan, int rate) {
  // The seed differs for each listed clip and is the same on every run: stone2 gets 1002, grass4
  // gets 1304.
  Rng rng(1000 + uint64_t(plan.kind) * 100 + uint64_t(plan.variant));
  const double length = plan.kind == 3 ? 0.42 : 0.36;
  std::vector<float> out(size_t(length * rate), 0.0f);
  switch (plan.kind) {
    case 0: {  // stone: a hard knock, then a few chips
      Grain(out, rate, 0.0, rng.Range(1400, 2200), 1.2, 0.018, 1.0, rng);
      Mode(out, rate, 0.0, rng.Range(140, 190), 0.03, 0.5);
      int chips = rng.Int(3, 6);
      for (int i = 0; i < chips; ++i)
        Grain(out, rate, rng.Range(0.01, 0.12), rng.Range(1800, 4200), 2.0, rng.Range(0.004, 0.01), rng.Range(0.25, 0.6), rng);
      break;
    }
    case 1: {  // wood: a hollow knock with body resonances
      double base = rng.Range(170, 240);
      Mode(out, rate, 0.0, base, 0.07, 0.6);
      // The ratios are not whole numbers, so the partials don't fuse into a musical tone: a base
      // of 200 Hz gives 474 and 820 Hz. Higher partials die sooner.
      Mode(out, rate, 0.0, base * 2.37, 0.045, 0.35);
      Mode(out, rate, 0.0, base * 4.1, 0.025, 0.18);
      Grain(out, rate, 0.0, rng.Range(900, 1300), 1.0, 0.01, 0.6, rng);
      if (rng.Chance(0.6)) {
        double again = rng.Range(0.07, 0.11);  // a softer second contact
        Mode(out, rate, again, base * 1.02, 0.05, 0.25);
        Grain(out, rate, again, 1100, 1.0, 0.008, 0.25, rng);
      }
      break;
    }
    case 2: {  // gravel: many small stones shifting, thinning out
      int grains = rng.Int(35, 55);
      for (int i = 0; i < grains; ++i) {
        double u = rng.Unit();
        // Squaring crowds the starts towards zero: u = 0.5 gives 0.055 s, so about half of the
        // stones fall in the first quarter of the 0.22 s span.
        double when = 0.22 * u * u;
        Grain(out, rate, when, rng.Range(1200, 4800), 3.0, rng.Range(0.002, 0.006), rng.Range(0.2, 0.7) * (1.0 - 0.6 * u), rng);
      }
      Grain(out, rate, 0.0, 300, 0.8, 0.04, 0.35, rng);
      break;
    }
    default: {  // grass: a soft brushing rustle of many fine blades
      int blades = rng.Int(60, 90);
      for (int i = 0; i < blades; ++i) {
        double u = rng.Unit();
        double when = 0.02 + 0.25 * u;
        // The level swells and sinks with the start time, peaking at 0.135 s and reaching zero at
        // 0.27 s. The cap stops the sine from going negative.
        double shape = std::sin(kPi * std::min(1.0, when / 0.27));
        Grain(out, rate, when, rng.Range(2500, 6000), 1.5, rng.Range(0.004, 0.012), 0.25 * shape, rng);
      }
      Grain(out, rate, 0.0, 900, 0.7, 0.03, 0.3, rng);
      break;
    }
  }
  // No harsh top, no rumble; a short fade at the end so it never clicks off.
  Biquad lp = Biquad::LowPass(plan.kind == 3 ? 7000 : 8000, 0.7, rate), hp = Biquad::HighPass(80, 0.7, rate);
  for (float& v : out) v = hp.Process(lp.Process(v));
  const size_t fade = size_t(0.03 * rate);
  // Runs backwards from the last sample, which is multiplied by zero. The second test covers clips
  // shorter than the fade.
  for (size_t n = 0; n < fade && n < out.size(); ++n) out[out.size() - 1 - n] *= float(n) / float(fade);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  const float target = DbToGain(plan.kind == 3 ? -6.0 : -3.0);
  // A silent clip is left as it is, which avoids dividing by zero.
  if (peak > 0)
    for (float& v : out) v *= target / peak;
  return out;
}

}  // namespace soundgen
