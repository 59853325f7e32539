#include "effects.h"

#include <algorithm>
#include <cmath>

#include "loudness.h"
#include "synth.h"

namespace soundgen {

double LoudnessTarget(Action action) {
  switch (action) {
    case Action::Dig: return -17.0;
    case Action::Step: return -27.0;
    case Action::Place: return -19.0;
  }
  return -20.0;
}

const char* MaterialName(Material m) {
  static const char* names[] = {"stone", "wood", "gravel", "grass"};
  return names[int(m)];
}

const std::vector<EffectPlan>& EffectPlans() {
  static const std::vector<EffectPlan> plans = [] {
    std::vector<EffectPlan> p;
    struct Folder {
      const char* name;
      Action action;
      int variants;
    };
    for (Folder f : {Folder{"dig", Action::Dig, 4}, Folder{"step", Action::Step, 4}, Folder{"place", Action::Place, 3}})
      for (Material m : {Material::Stone, Material::Wood, Material::Gravel, Material::Grass})
        for (int v = 1; v <= f.variants; ++v)
          p.push_back({std::string("Audio/") + f.name + "/" + MaterialName(m) + std::to_string(v) + ".ogg", m, f.action, v});
    return p;
  }();
  return plans;
}

namespace {

// A burst of band-passed noise: the building block of every crunch.
void Grain(std::vector<float>& out, int rate, double start, double hz, double q, double decay, double level, Rng& rng) {
  Biquad band = Biquad::BandPass(hz, q, rate);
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

// Stone: a knock whose body is a crack and a grind in the upper mids (1-3
// kHz), which a phone speaker plays; the low thud is only a little weight
// under it.
void Stone(std::vector<float>& out, int rate, double scale, Rng& rng) {
  Grain(out, rate, 0.0, rng.Range(1500, 2300), 1.4, 0.012 * scale, 1.0, rng);
  Grain(out, rate, 0.002, rng.Range(700, 1000), 1.2, 0.02 * scale, 0.7, rng);
  Mode(out, rate, 0.0, rng.Range(150, 190), 0.02 * scale, 0.25);
  Mode(out, rate, 0.0, rng.Range(820, 980), 0.025 * scale, 0.3);
  const int grind = int(rng.Int(8, 14) * scale);
  for (int i = 0; i < grind; ++i) {
    double u = rng.Unit();
    Grain(out, rate, 0.008 + 0.11 * scale * u, rng.Range(1100, 3200), 2.2, rng.Range(0.004, 0.009),
          rng.Range(0.25, 0.55) * (1.0 - 0.5 * u), rng);
  }
}

// Wood: a hollow knock; the upper body modes (where a phone hears it) ring
// as long as the lowest.
void Wood(std::vector<float>& out, int rate, double scale, double base, Rng& rng) {
  Mode(out, rate, 0.0, base, 0.05 * scale, 0.3);
  Mode(out, rate, 0.0, base * 2.37, 0.045 * scale, 0.5);
  Mode(out, rate, 0.0, base * 4.1, 0.03 * scale, 0.35);
  Mode(out, rate, 0.0, base * 6.3, 0.018 * scale, 0.2);
  Grain(out, rate, 0.0, rng.Range(900, 1400), 1.0, 0.008, 0.6, rng);
}

// Gravel: many small stones shifting, thinning out.
void Gravel(std::vector<float>& out, int rate, double span, int grains, Rng& rng) {
  for (int i = 0; i < grains; ++i) {
    double u = rng.Unit();
    Grain(out, rate, span * u * u, rng.Range(1200, 4800), 3.0, rng.Range(0.002, 0.006), rng.Range(0.2, 0.7) * (1.0 - 0.6 * u),
          rng);
  }
  Grain(out, rate, 0.0, 420, 0.8, 0.03, 0.35, rng);
}

// Grass: a soft rustle of many fine blades over a dull press.
void Grass(std::vector<float>& out, int rate, double start, double span, int blades, Rng& rng) {
  for (int i = 0; i < blades; ++i) {
    double u = rng.Unit();
    double when = start + span * u;
    double shape = std::sin(kPi * std::min(1.0, (when - start) / span));
    Grain(out, rate, when, rng.Range(2500, 6000), 1.5, rng.Range(0.004, 0.012), 0.25 * shape, rng);
  }
  Grain(out, rate, 0.0, 900, 0.7, 0.025, 0.3, rng);
}

double Length(const EffectPlan& plan) {
  switch (plan.action) {
    case Action::Dig: return plan.material == Material::Grass ? 0.42 : 0.36;
    case Action::Step: return plan.material == Material::Grass || plan.material == Material::Gravel ? 0.26 : 0.2;
    case Action::Place: return 0.26;
  }
  return 0.3;
}

// Scales so the loudest 400 ms (the mean of both measures) meets the target,
// rounding the few peaks that would pass -1 dBFS; again until it holds.
void Level(std::vector<float>& s, int rate, double target) {
  for (int pass = 0; pass < 4; ++pass) {
    double full = MeasureLoudness(s, 1, rate, false).maxMomentary, phone = MeasureLoudness(s, 1, rate, true).maxMomentary;
    double off = target - (full + phone) / 2;
    if (std::abs(off) < 0.05) break;
    Normalize(s, RmsDb(s) + off, -2.0);  // the encoder overshoots a little
  }
}

}  // namespace

std::vector<float> RenderEffect(const EffectPlan& plan, int rate) {
  Rng rng(1000 + uint64_t(plan.action) * 1000 + uint64_t(plan.material) * 100 + uint64_t(plan.variant));
  std::vector<float> out(size_t(Length(plan) * rate), 0.0f);
  const Material m = plan.material;
  switch (plan.action) {
    case Action::Dig:
      if (m == Material::Stone) {
        Stone(out, rate, 1.0, rng);
      } else if (m == Material::Wood) {
        double base = rng.Range(170, 240);
        Wood(out, rate, 1.0, base, rng);
        if (rng.Chance(0.6)) {  // a softer second contact
          double again = rng.Range(0.07, 0.11);
          Mode(out, rate, again, base * 2.4, 0.04, 0.25);
          Grain(out, rate, again, 1100, 1.0, 0.008, 0.25, rng);
        }
      } else if (m == Material::Gravel) {
        Gravel(out, rate, 0.22, rng.Int(35, 55), rng);
      } else {
        Grass(out, rate, 0.02, 0.25, rng.Int(60, 90), rng);
      }
      break;
    case Action::Step:
      // A foot set down: shorter and duller than a dig, the same material.
      if (m == Material::Stone) Stone(out, rate, 0.45, rng);
      else if (m == Material::Wood) Wood(out, rate, 0.6, rng.Range(260, 340), rng);
      else if (m == Material::Gravel) Gravel(out, rate, 0.12, rng.Int(16, 24), rng);
      else Grass(out, rate, 0.0, 0.14, rng.Int(25, 40), rng);
      break;
    case Action::Place:
      // A block set in place: one firm knock of its material.
      if (m == Material::Stone) Stone(out, rate, 0.6, rng);
      else if (m == Material::Wood) Wood(out, rate, 0.9, rng.Range(200, 260), rng);
      else if (m == Material::Gravel) Gravel(out, rate, 0.08, rng.Int(20, 28), rng);
      else Grass(out, rate, 0.0, 0.1, rng.Int(30, 45), rng);
      Mode(out, rate, 0.0, rng.Range(380, 460), 0.02, 0.3);  // the block meeting its neighbour
      break;
  }
  // No harsh top, no rumble; a short fade at the end so it never clicks off.
  Biquad lp = Biquad::LowPass(m == Material::Grass ? 7000 : 8000, 0.7, rate), hp = Biquad::HighPass(80, 0.7, rate);
  for (float& v : out) v = hp.Process(lp.Process(v));
  const size_t fade = size_t(0.03 * rate);
  for (size_t n = 0; n < fade && n < out.size(); ++n) out[out.size() - 1 - n] *= float(n) / float(fade);
  Level(out, rate, LoudnessTarget(plan.action));
  return out;
}

}  // namespace soundgen
