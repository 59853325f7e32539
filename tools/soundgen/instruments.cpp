/*
 * Synthesises instrument voices sample by sample from oscillators, filtered noise and a delay
 * line, and adds them into a shared stereo bus. PlayLead turns a choice of lead into settings for
 * a struck, FM, plucked or blown tone; Bass, Pluck and Pad can be called directly. Times are in
 * seconds and become frame counts through the bus's rate, while oscillator phases count cycles,
 * not radians. The noise voices draw from the caller's generator, so the order of those calls
 * shapes the sound; Pad seeds its own.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace soundgen {
namespace {

// `ratio` multiplies the note's frequency; `decay` is the seconds a partial takes to fall to 1/e,
// and must be above 0 because it is a divisor.
struct Partial {
  double ratio, amplitude, decay;
};

// A struck bar or tine: a few partials, each with its own decay.
void Struck(Stereo& bus, const Note& note, const std::vector<Partial>& partials, double attack, float pan) {
  const double rate = bus.rate, hz = MidiToHz(note.midi);
  double longest = 0;
  for (const Partial& p : partials) longest = std::max(longest, p.decay);
  // Five decays bring the slowest partial below 1% of its strength: the music box's 0.9 s gives at
  // least 4.5 s, however short the note.
  const double ring = std::max(note.length, longest * 5.0);
  const size_t from = size_t(note.start * rate), count = size_t(ring * rate);
  std::vector<double> phase(partials.size(), 0.0), gain(partials.size()), fall(partials.size());
  for (size_t i = 0; i < partials.size(); ++i) {
    // Above what the rate can hold: left out.
    gain[i] = hz * partials[i].ratio > rate * 0.45 ? 0.0 : partials[i].amplitude;
    // A per-sample factor: multiplied in decay * rate times it gives 1/e, which spares an exp per
    // partial in the loop.
    fall[i] = std::exp(-1.0 / (partials[i].decay * rate));
  }
  for (size_t n = 0; n < count; ++n) {
    const double t = double(n) / rate;
    double v = 0;
    for (size_t i = 0; i < partials.size(); ++i) {
      v += Sine().At(phase[i]) * gain[i];
      gain[i] *= fall[i];
      phase[i] += hz * partials[i].ratio / rate;
    }
    double env = std::min(1.0, t / attack);
    // Brings the last 0.2 s down to zero in a straight line, so the cut at `count` makes no click.
    if (t > ring - 0.2) env *= std::max(0.0, (ring - t) / 0.2);
    bus.Add(from + n, float(v * env) * note.velocity, pan);
  }
}

// Two-operator FM: a modulator whose depth dies away faster than the tone,
// so the strike is bright and the ring is pure.
void Fm(Stereo& bus, const Note& note, double ratio, double index, double decay, double indexDecay, float pan) {
  const double rate = bus.rate, hz = MidiToHz(note.midi);
  // Glass, with a decay of 1.6 s, rings for at least 5.6 s.
  const double ring = std::max(note.length + 0.5, decay * 3.5);
  const size_t from = size_t(note.start * rate), count = size_t(ring * rate);
  double cPhase = 0, mPhase = 0, tone = 1, bright = 1;
  const double toneFall = std::exp(-1.0 / (decay * rate)), brightFall = std::exp(-1.0 / (indexDecay * rate));
  for (size_t n = 0; n < count; ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.004) * tone;
    tone *= toneFall;
    if (t > ring - 0.3) env *= std::max(0.0, (ring - t) / 0.3);
    // Depth falls from `index` to a quarter of it, never to zero: for Glass from 1.6 towards 0.4.
    double depth = index * (0.25 + 0.75 * bright);
    bright *= brightFall;
    float mod = Sine().At(mPhase) * float(depth);
    // The depth is in radians, so it is divided by 2 pi to match a phase in cycles.
    float v = Sine().At(cPhase + mod / (2 * kPi));
    bus.Add(from + n, v * float(env) * note.velocity, pan);
    cPhase += hz / rate;
    mPhase += hz * ratio / rate;
  }
}

// A breathy held tone: a few harmonics, a slow vibrato that comes in late and
// a little band-passed breath.
void Flute(Stereo& bus, const Note& note, float pan, Rng& rng) {
  const double rate = bus.rate, hz = MidiToHz(note.midi), attack = 0.09, release = 0.25;
  const size_t from = size_t(note.start * rate), count = size_t((note.length + release) * rate);
  Biquad breath = Biquad::BandPass(hz * 2, 3.0, rate);
  double phase = 0;
  for (size_t n = 0; n < count; ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / attack);
    // The time constant is a quarter of the release, so the tone is down to e^-4, about 2%, when
    // the loop ends.
    if (t > note.length) env *= std::exp(-(t - note.length) / (release / 4));
    // Starts at 0.3 s and is full at 0.7 s: 0.3% either way, five times a second. It scales the
    // phase step, so the pitch bends without a jump in the wave.
    double vibrato = 1.0 + 0.003 * std::min(1.0, std::max(0.0, t - 0.3) / 0.4) * std::sin(2 * kPi * 5.0 * t);
    float tone = Sine().At(phase) + 0.18f * Sine().At(2 * phase) + 0.08f * Sine().At(3 * phase);
    float air = breath.Process(float(rng.Noise())) * 0.35f;
    bus.Add(from + n, (tone + air) * float(env) * note.velocity, pan);
    phase += hz * vibrato / rate;
  }
}

// The tables are built on first use and kept, so the returned reference stays valid. A colour
// other than Warm or Reed gets the airy one.
const WaveTable& PadWave(PadColour colour) {
  static const WaveTable airy({1.0, 0.32, 0.3, 0.12, 0.1, 0.05, 0.045, 0.02, 0.015, 0.01});
  static const WaveTable warm({1.0, 0.5, 0.26, 0.13, 0.06, 0.03, 0.015});
  static const WaveTable reed({1.0, 0.12, 0.45, 0.06, 0.26, 0.03, 0.14, 0.02, 0.07});
  return colour == PadColour::Warm ? warm : colour == PadColour::Reed ? reed : airy;
}

// A box average over `width` control steps (power, so sums are kept).
std::vector<double> Smooth(const std::vector<double>& in, size_t width) {
  if (width < 2) return in;
  std::vector<double> out(in.size(), 0.0);
  double sum = 0;
  // Runs half a width past the input to fill the last outputs, which centres the average. Steps
  // outside the input count as zero, so a level held up to either end sags there.
  for (size_t i = 0; i < in.size() + width / 2; ++i) {
    if (i < in.size()) sum += in[i];
    if (i >= width) sum -= in[i - width];
    // Pad takes the square root of these values, and a tiny negative would become NaN.
    if (i >= width / 2) out[i - width / 2] = std::max(0.0, sum / double(width));  // no rounding below 0
  }
  return out;
}

}  // namespace

void PlayLead(Stereo& bus, Lead lead, const Note& note, float pan, Rng& rng) {
  switch (lead) {
    case Lead::MusicBox:
      Struck(bus, note, {{1, 1.0, 0.9}, {2, 0.3, 0.35}, {4.2, 0.12, 0.1}, {7.3, 0.05, 0.04}}, 0.001, pan);
      break;
    case Lead::Glass: Fm(bus, note, 3.5, 1.6, 1.6, 0.35, pan); break;
    case Lead::EPiano: Fm(bus, note, 1.0, 1.9, 1.1, 0.5, pan); break;
    case Lead::Marimba:
      Struck(bus, note, {{1, 1.0, 0.45}, {3.93, 0.3, 0.09}, {10.2, 0.06, 0.02}}, 0.002, pan);
      break;
    case Lead::Guitar: {
      // A string gives up most of its energy at once: a stronger pluck sits
      // level with the struck leads.
      Note louder = note;
      // Raised on a copy, since the caller's note is const.
      louder.velocity *= 2.5f;
      Pluck(bus, louder, pan, 3.2, 3.5, rng);
      break;
    }
    case Lead::Flute: Flute(bus, note, pan, rng); break;
  }
}

void Pluck(Stereo& bus, const Note& note, float pan, double ring, double brightness, Rng& rng) {
  const double rate = bus.rate, hz = MidiToHz(note.midi);
  // At least two cells, so the averaging below always has two different ones to mix.
  const size_t period = std::max<size_t>(2, size_t(std::lround(rate / hz - 0.5)));
  std::vector<float> line(period);
  Biquad soften = Biquad::LowPass(std::min(hz * brightness, rate * 0.4), 0.7, rate);
  for (float& x : line) x = soften.Process(float(rng.Noise()));
  float peak = 0;
  for (float x : line) peak = std::max(peak, std::abs(x));
  for (float& x : line) x /= peak > 0 ? peak : 1.0f;  // the same strength at every pitch
  const size_t from = size_t(note.start * rate), count = size_t(ring * rate);
  // Each cell is rewritten about `hz` times a second, so ring * hz passes multiply up to 0.001.
  // The averaging takes more from the high harmonics, which die sooner.
  const float loss = float(std::pow(0.001, 1.0 / (ring * hz)));  // -60 dB over the ring
  size_t at = 0;
  for (size_t n = 0; n < count; ++n) {
    size_t next = at + 1 == period ? 0 : at + 1;
    float out = line[at];
    // Averaging neighbours is a gentle low-pass on every trip round the line: the noise burst
    // mellows into a tone.
    line[at] = 0.5f * (line[at] + line[next]) * loss;
    at = next;
    double t = double(n) / rate;
    float fade = t > ring - 0.2 ? float((ring - t) / 0.2) : 1.0f;
    bus.Add(from + n, out * note.velocity * fade, pan);
  }
}

void Bass(Stereo& bus, const Note& note) {
  const double rate = bus.rate, hz = MidiToHz(note.midi), release = 0.25;
  const size_t from = size_t(note.start * rate), count = size_t((note.length + release) * rate);
  double phase = 0;
  for (size_t n = 0; n < count; ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.03);
    if (t > note.length) env *= std::exp(-(t - note.length) / (release / 4));
    // The harmonics read multiples of one phase, so they stay locked together.
    float v = Sine().At(phase) + 0.3f * Sine().At(2 * phase) + 0.1f * Sine().At(3 * phase);
    bus.Add(from + n, v * float(env) * note.velocity, 0.0f);
    phase += hz / rate;
  }
}

void Pad(Stereo& bus, const std::vector<PadChord>& chords, PadColour colour, double crossfade, uint64_t seed) {
  const double rate = bus.rate;
  const size_t control = size_t(rate / 100);  // 10 ms steps
  // One step more than the whole blocks, so the last block has a level to glide to.
  const size_t steps = bus.frames() / control + 1;
  // The power each pitch should have in each step, before easing.
  std::map<int, std::vector<double>> power;
  for (const PadChord& c : chords) {
    // Shares the chord's power among its notes, so a fuller chord is no louder: level 0.6 over
    // four notes gives 0.09 each, an amplitude of 0.3.
    const double each = double(c.level) * c.level / double(std::max<size_t>(1, c.notes.size()));
    const size_t from = size_t(c.start * 100), to = std::min(steps, size_t((c.start + c.length) * 100));
    for (int note : c.notes) {
      auto& p = power[note];
      if (p.empty()) p.assign(steps, 0.0);
      // Adding lets a pitch common to neighbouring chords sound on through the change instead of
      // starting again.
      for (size_t i = from; i < to; ++i) p[i] += each;
    }
  }
  // Each pass spans half the crossfade: 2 s gives 100 steps, or 1 s, twice.
  const size_t width = std::max<size_t>(2, size_t(crossfade * 50));  // two passes: an S-shaped ease
  Rng rng(seed);
  const WaveTable& wave = PadWave(colour);
  // The map goes in pitch order, so a seed gives the same draws each time; a new pitch shifts
  // those of the pitches above it.
  for (auto& [note, p] : power) {
    std::vector<double> eased = Smooth(Smooth(p, width), width);
    for (int layer = 0; layer < 2; ++layer) {
      // Two voices 8 cents apart, one to each side, beat slowly: about twice a second at 440 Hz.
      const double hz = MidiToHz(note + (layer == 0 ? -0.04 : 0.04));
      const float pan = (layer == 0 ? -0.45f : 0.45f) + float((note % 5) - 2) * 0.04f;
      double phase = rng.Unit();
      const double lfoRate = 0.09 + 0.01 * double(note % 4), lfoPhase = rng.Unit() * 2 * kPi;
      // A slow swell of its own per voice, a few per cent, taken per step.
      auto Lfo = [&](size_t step) {
        return 1.0 - 0.06 * (0.5 + 0.5 * std::sin(2 * kPi * lfoRate * double(step) / 100 + lfoPhase));
      };
      for (size_t s = 0; s + 1 < steps; ++s) {
        // Power becomes amplitude here: halfway through a change both chords have half their
        // power, 0.707 in amplitude, so the loudness does not dip.
        const double a0 = std::sqrt(eased[s]) * Lfo(s), a1 = std::sqrt(eased[s + 1]) * Lfo(s + 1);
        if (a0 == 0 && a1 == 0) {
          // Phase moves on through silence as if the block had been played.
          phase += hz / rate * double(control);
          continue;
        }
        for (size_t k = 0; k < control; ++k) {
          const double a = a0 + (a1 - a0) * double(k) / double(control);
          // 0.7071 halves each layer's power, so the two together keep the note's share.
          bus.Add(s * control + k, wave.At(phase) * float(a * 0.7071), pan);
          phase += hz / rate;
        }
      }
    }
  }
}

}  // namespace soundgen
