#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "synth.h"

namespace soundgen {

const std::vector<TrackPlan>& TrackPlans() {
  static const std::vector<TrackPlan> plans = {
      {"Audio/music/game/meadow_morning.ogg", 62, false, 68, {0, 4, 5, 3}, {3, 0, 4, 5}, 11, 0, 0.55, 0.5},
      {"Audio/music/game/quiet_ridge.ogg", 65, false, 64, {0, 5, 3, 4}, {1, 4, 0, 5}, 23, 1, 0.45, 0.35},
      {"Audio/music/game/lantern_light.ogg", 57, true, 70, {0, 5, 2, 6}, {3, 0, 5, 6}, 37, 2, 0.5, 0.45},
      {"Audio/music/game/creative/clay_and_sky.ogg", 67, false, 76, {0, 2, 3, 4}, {5, 3, 0, 4}, 41, 0, 0.65, 0.8},
      {"Audio/music/game/creative/drifting_blocks.ogg", 63, false, 72, {0, 3, 5, 4}, {3, 4, 2, 5}, 53, 1, 0.6, 0.7},
      {"Audio/music/menu/first_light.ogg", 60, false, 60, {0, 3, 0, 3}, {5, 3, 0, 4}, 67, 0, 0.3, 0.2},
      {"Audio/music/menu/harbour_evening.ogg", 64, true, 62, {0, 5, 2, 6}, {5, 6, 0, 0}, 79, 1, 0.35, 0.25},
  };
  return plans;
}

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Key {
  int root;
  const int* steps;
  // MIDI note of scale index i (0 = tonic at `root`, 7 = an octave up).
  int Note(int i) const {
    int octave = i >= 0 ? i / 7 : -((-i + 6) / 7);
    return root + 12 * octave + steps[i - octave * 7];
  }
};

bool IsChordTone(int scaleIndex, int degree) {
  int d = ((scaleIndex - degree) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

int NearestChordTone(int scaleIndex, int degree, int lo, int hi) {
  for (int r = 0; r < 7; ++r)
    for (int s : {scaleIndex - r, scaleIndex + r})
      if (s >= lo && s <= hi && IsChordTone(s, degree)) return s;
  return scaleIndex;
}

struct Note {
  double start;  // seconds
  double length;
  int midi;
  float velocity;
};

// --- voices -----------------------------------------------------------------

const WaveTable& PadWave() {
  // Soft, slightly hollow: the odd harmonics a little stronger, all falling fast.
  static const WaveTable w({1.0, 0.32, 0.3, 0.12, 0.1, 0.05, 0.045, 0.02, 0.015, 0.01});
  return w;
}

void Pad(Stereo& bus, const std::vector<int>& notes, double start, double length, float level, Rng& rng) {
  const double rate = bus.rate, attack = 1.4, release = 1.8;
  const size_t from = size_t(start * rate), count = size_t((length + release) * rate);
  for (size_t v = 0; v < notes.size(); ++v) {
    for (int layer = 0; layer < 2; ++layer) {
      const double cents = layer == 0 ? -4.0 : 4.0;
      const double hz = MidiToHz(notes[v] + cents / 100.0);
      const float pan = (layer == 0 ? -0.45f : 0.45f) + float(v) * 0.05f - 0.08f;
      double phase = rng.Unit();
      const double lfoRate = 0.11 + 0.03 * double(v), lfoPhase = rng.Unit() * 2 * kPi;
      for (size_t n = 0; n < count; ++n) {
        double t = double(n) / rate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        if (t > length) env *= std::exp(-(t - length) / (release / 3.0));
        double lfo = 1.0 - 0.12 * (0.5 + 0.5 * std::sin(2 * kPi * lfoRate * t + lfoPhase));
        bus.Add(from + n, PadWave().At(phase) * float(env * lfo) * level, pan);
        phase += hz / rate;
      }
    }
  }
}

void Bell(Stereo& bus, const Note& note, int colour, float pan) {
  // Two-operator FM: a carrier and a modulator whose depth dies away faster
  // than the tone, so the strike is bright and the ring is pure.
  static const double kRatio[3] = {3.5, 1.0, 4.0};
  static const double kIndex[3] = {1.6, 1.9, 1.2};
  static const double kDecay[3] = {1.6, 1.1, 0.55};
  static const double kIndexDecay[3] = {0.35, 0.5, 0.08};
  const double rate = bus.rate, hz = MidiToHz(note.midi);
  const double ring = std::max(note.length + 0.5, kDecay[colour] * 3.5);
  const size_t from = size_t(note.start * rate), count = size_t(ring * rate);
  double cPhase = 0, mPhase = 0;
  for (size_t n = 0; n < count; ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.004) * std::exp(-t / kDecay[colour]);
    if (t > ring - 0.3) env *= std::max(0.0, (ring - t) / 0.3);
    double index = kIndex[colour] * (0.25 + 0.75 * std::exp(-t / kIndexDecay[colour]));
    float mod = Sine().At(mPhase) * float(index);
    float v = Sine().At(cPhase + mod / (2 * kPi));
    bus.Add(from + n, v * float(env) * note.velocity, pan);
    cPhase += hz / rate;
    mPhase += hz * kRatio[colour] / rate;
  }
}

void Pluck(Stereo& bus, const Note& note, float pan, Rng& rng) {
  // A plucked string (Karplus-Strong) with a soft, low-passed pluck.
  const double rate = bus.rate, hz = MidiToHz(note.midi);
  const size_t period = std::max<size_t>(2, size_t(std::lround(rate / hz - 0.5)));
  std::vector<float> line(period);
  Biquad soften = Biquad::LowPass(hz * 4, 0.7, rate);
  for (float& x : line) x = soften.Process(float(rng.Noise()));
  float peak = 0;
  for (float x : line) peak = std::max(peak, std::abs(x));
  for (float& x : line) x /= peak > 0 ? peak : 1.0f;  // the same strength at every pitch
  const double ring = 2.2;
  const size_t from = size_t(note.start * rate), count = size_t(ring * rate);
  const float loss = float(std::pow(0.001, 1.0 / (ring * hz)));  // -60 dB over the ring
  size_t at = 0;
  for (size_t n = 0; n < count; ++n) {
    size_t next = at + 1 == period ? 0 : at + 1;
    float out = line[at];
    line[at] = 0.5f * (line[at] + line[next]) * loss;
    at = next;
    double t = double(n) / rate;
    float fade = t > ring - 0.2 ? float((ring - t) / 0.2) : 1.0f;
    bus.Add(from + n, out * note.velocity * fade, pan);
  }
}

void Bass(Stereo& bus, const Note& note) {
  const double rate = bus.rate, hz = MidiToHz(note.midi), release = 0.6;
  const size_t from = size_t(note.start * rate), count = size_t((note.length + release) * rate);
  double phase = 0;
  for (size_t n = 0; n < count; ++n) {
    double t = double(n) / rate;
    double env = std::min(1.0, t / 0.05);
    if (t > note.length) env *= std::exp(-(t - note.length) / (release / 4));
    float v = Sine().At(phase) + 0.22f * Sine().At(2 * phase) + 0.06f * Sine().At(3 * phase);
    bus.Add(from + n, v * float(env) * note.velocity, 0.0f);
    phase += hz / rate;
  }
}

// --- composition -------------------------------------------------------------

// One bar's rhythm in eighth notes; negative lengths are rests.
const std::vector<std::vector<int>>& Rhythms(bool sparse) {
  static const std::vector<std::vector<int>> busy = {{2, 2, 4}, {3, 1, 4}, {2, 2, 2, 2}, {4, 2, 2},
                                                    {2, 4, 2}, {1, 1, 2, 4}, {-2, 2, 4}, {6, 2}};
  static const std::vector<std::vector<int>> calm = {{4, 4}, {6, 2}, {-2, 6}, {8}, {-4, 4}, {2, 6}};
  return sparse ? calm : busy;
}

struct PhraseNote {
  int eighth;  // from the phrase start
  int length;
  int scaleIndex;
};

// A two-bar phrase that walks mostly by step and lands on chord tones.
std::vector<PhraseNote> MakePhrase(Rng& rng, const TrackPlan& plan, int degree0, int degree1, int lo, int hi,
                                   int& current) {
  std::vector<PhraseNote> out;
  bool sparse = plan.melodyDensity < 0.4;
  for (int bar = 0; bar < 2; ++bar) {
    const auto& choices = Rhythms(sparse || !rng.Chance(plan.melodyDensity));
    const auto& rhythm = choices[size_t(rng.Int(0, int(choices.size())))];
    int at = bar * 8;
    int degree = bar == 0 ? degree0 : degree1;
    for (int len : rhythm) {
      if (len < 0) {
        at += -len;
        continue;
      }
      static const int kSteps[] = {-2, -1, -1, 0, 1, 1, 2, -3, 3};
      int next = current + kSteps[rng.Int(0, 9)];
      next = std::clamp(next, lo, hi);
      bool strong = at % 4 == 0;
      if (strong || len >= 4) next = NearestChordTone(next, degree, lo, hi);
      out.push_back({at, len, next});
      current = next;
      at += len;
    }
  }
  // End on a long chord tone of the second bar.
  if (!out.empty()) {
    PhraseNote& last = out.back();
    last.scaleIndex = NearestChordTone(last.scaleIndex, degree1, lo, hi);
    last.length = std::max(last.length, 16 - last.eighth);
  }
  return out;
}

// The same phrase over other chords: strong and long notes move to the nearest chord tone.
std::vector<PhraseNote> Refit(std::vector<PhraseNote> phrase, int degree0, int degree1, int lo, int hi) {
  for (PhraseNote& n : phrase)
    if (n.eighth % 4 == 0 || n.length >= 4) n.scaleIndex = NearestChordTone(n.scaleIndex, n.eighth < 8 ? degree0 : degree1, lo, hi);
  return phrase;
}

enum class Part { Intro, A, B, Bridge, Outro };

struct Layers {
  Layers(size_t frames, int sampleRate)
      : pads(frames, sampleRate), bells(frames, sampleRate), plucks(frames, sampleRate), bass(frames, sampleRate) {}
  Stereo pads, bells, plucks, bass;
};

// The notes of one bar after another into the layers. Every draw of `rng`
// comes in a fixed order (pad, bass, arpeggio, melody in each bar), so a
// plan always gives the same track.
struct BarWriter {
  BarWriter(const TrackPlan& p, const Key& k, Rng& r, Layers& l, double barSeconds, double eighthSeconds)
      : plan(p), key(k), rng(r), layers(l), bar(barSeconds), eighth(eighthSeconds) {}

  const TrackPlan& plan;
  const Key key;
  Rng& rng;
  Layers& layers;
  const double bar, eighth;
  // The melody range: from the third above the tonic to the fifth an octave up.
  static constexpr int lo = 2, hi = 11;
  int current = 4;
  std::vector<PhraseNote> phraseA, phraseB;

  void Write(Part part, int b, int barIndex, int degree, int nextDegree, double t, int bars) {
    WritePad(part, degree, t);
    WriteBass(part, degree, t);
    WriteArpeggio(part, barIndex, degree, t);
    WriteMelody(part, b, degree, nextDegree, t);
    if (part == Part::Outro && b == bars - 2) Bell(layers.bells, {t, 2 * bar, key.Note(7), 0.2f}, plan.bell, 0.1f);
  }

  // Pad: the chord's tones folded into one octave above the tonic's fourth
  // below, so chords move by small steps; a seventh on the calm degrees.
  void WritePad(Part part, int degree, double t) {
    std::vector<int> voicing;
    std::vector<int> tones = {degree, degree + 2, degree + 4};
    if (degree != 4 && degree != 6 && rng.Chance(0.5)) tones.push_back(degree + 6);
    for (int s : tones) {
      int m = key.Note(s);
      while (m < plan.keyRoot - 5) m += 12;
      while (m > plan.keyRoot + 7) m -= 12;
      voicing.push_back(m);
    }
    float padLevel = part == Part::Intro ? 0.10f : part == Part::Outro ? 0.09f : 0.11f;
    Pad(layers.pads, voicing, t, bar, padLevel, rng);
  }

  // Bass: the chord root, low, held for the bar (two halves in the B part).
  void WriteBass(Part part, int degree, double t) {
    if (part == Part::Intro || part == Part::Outro) return;
    int root = key.Note(degree) - 24;
    while (root < plan.keyRoot - 29) root += 12;
    if (part == Part::B) {
      Bass(layers.bass, {t, bar / 2 - 0.05, root, 0.15f});
      Bass(layers.bass, {t + bar / 2, bar / 2 - 0.05, root + (rng.Chance(0.5) ? 7 : 12), 0.12f});
    } else {
      Bass(layers.bass, {t, bar - 0.05, root, 0.16f});
    }
  }

  // Arpeggio of plucked chord tones in eighths.
  void WriteArpeggio(Part part, int barIndex, int degree, double t) {
    bool arp = plan.arpLevel > 0 && (part == Part::B || part == Part::Bridge ||
                                     (part == Part::A && barIndex > 20 && plan.arpLevel > 0.5));
    if (!arp) return;
    static const int kPattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    std::vector<int> up = {degree, degree + 2, degree + 4, degree + 7, degree + 9};
    for (int e = 0; e < 8; ++e) {
      if (plan.arpLevel < 0.5 && e % 2 == 1) continue;
      double when = t + e * eighth + rng.Range(-0.004, 0.004);
      int m = key.Note(up[size_t(kPattern[e])]);
      while (m < plan.keyRoot) m += 12;
      while (m > plan.keyRoot + 19) m -= 12;
      float v = float(plan.arpLevel) * 1.0f * float(rng.Range(0.8, 1.0)) * (e == 0 ? 1.0f : 0.85f);
      Pluck(layers.plucks, {when, eighth, m, v}, e % 2 ? 0.35f : -0.35f, rng);
    }
  }

  // Melody: two-bar phrases A A' B A'' in the A and B parts.
  void WriteMelody(Part part, int b, int degree, int nextDegree, double t) {
    bool melody = part == Part::A || part == Part::B;
    if (!melody || b % 2 != 0) return;
    int slot = (b / 2) % 4;
    std::vector<PhraseNote> phrase;
    if (slot == 0 || phraseA.empty()) {
      if (phraseA.empty() || part == Part::B) phraseA = MakePhrase(rng, plan, degree, nextDegree, lo, hi, current);
      phrase = Refit(phraseA, degree, nextDegree, lo, hi);
    } else if (slot == 2) {
      phraseB = MakePhrase(rng, plan, degree, nextDegree, lo, hi, current);
      phrase = phraseB;
    } else {
      phrase = Refit(phraseA, degree, nextDegree, lo, hi);
      if (slot == 3 && !phrase.empty()) phrase.back().scaleIndex = NearestChordTone(7, nextDegree, lo, hi);
      else if (!phrase.empty()) phrase.back().scaleIndex = NearestChordTone(phrase.back().scaleIndex + 1, nextDegree, lo, hi);
    }
    for (const PhraseNote& n : phrase) {
      double when = t + n.eighth * eighth + rng.Range(-0.006, 0.006);
      float v = 0.42f * float(rng.Range(0.75, 1.0)) * (n.eighth % 4 == 0 ? 1.0f : 0.85f);
      int midi = key.Note(n.scaleIndex);
      Bell(layers.bells, {when, n.length * eighth, midi, v}, plan.bell, float(rng.Range(-0.25, 0.25)));
    }
  }
};

void Filter(Stereo& s, double lowPass, double highPass, int sampleRate) {
  for (int c = 0; c < 2; ++c) {
    Biquad lp = Biquad::LowPass(lowPass, 0.7, sampleRate), hp = Biquad::HighPass(highPass, 0.7, sampleRate);
    for (size_t n = 0; n < s.frames(); ++n) s.samples[n * 2 + c] = hp.Process(lp.Process(s.samples[n * 2 + c]));
  }
}

// Tone shaping per layer, the mix, the room, the fades and the level.
std::vector<float> Master(Layers& layers, const TrackPlan& plan, size_t frames, int sampleRate) {
  Stereo& pads = layers.pads;
  Stereo& bells = layers.bells;
  Stereo& plucks = layers.plucks;
  Stereo& bass = layers.bass;
  Filter(pads, 2200, 90, sampleRate);
  Filter(bells, 6500, 180, sampleRate);
  Filter(plucks, 5000, 150, sampleRate);
  Filter(bass, 900, 35, sampleRate);
  if (std::getenv("SOUNDGEN_LAYERS"))
    std::fprintf(stderr, "%s pads %.1f bells %.1f plucks %.1f bass %.1f\n", plan.path.c_str(), RmsDb(pads.samples),
                 RmsDb(bells.samples), RmsDb(plucks.samples), RmsDb(bass.samples));

  Stereo out(frames, sampleRate);
  std::vector<float> send(frames, 0.0f);
  for (size_t i = 0; i < frames * 2; ++i) {
    out.samples[i] = pads.samples[i] + bells.samples[i] + plucks.samples[i] + bass.samples[i];
    send[i / 2] += 0.5f * (0.7f * pads.samples[i] + 0.9f * bells.samples[i] + 0.8f * plucks.samples[i] +
                           0.1f * bass.samples[i]);
  }
  Reverb room(sampleRate, 0.86, 0.45);
  room.Process(send, out.samples, 0.9f);
  Filter(out, 11000, 30, sampleRate);

  // A short fade in and a long fade out over the reverb tail: no clicks at
  // either end, and the next track may follow after any pause.
  const size_t fadeIn = size_t(0.5 * sampleRate), fadeOut = size_t(4.0 * sampleRate);
  for (size_t n = 0; n < frames; ++n) {
    double g = 1.0;
    if (n < fadeIn) g = 0.5 - 0.5 * std::cos(kPi * double(n) / double(fadeIn));
    if (n + fadeOut > frames) g *= 0.5 + 0.5 * std::cos(kPi * double(n + fadeOut - frames) / double(fadeOut));
    out.samples[n * 2] *= float(g);
    out.samples[n * 2 + 1] *= float(g);
  }
  Normalize(out.samples, -18.0, -1.5);
  return std::move(out.samples);
}

}  // namespace

std::vector<float> RenderTrack(const TrackPlan& plan, int sampleRate) {
  Rng rng(plan.seed);
  const Key key{plan.keyRoot, plan.minor ? kMinor : kMajor};
  const double bar = 4 * 60.0 / plan.bpm, eighth = bar / 8;

  struct Section {
    Part part;
    int bars;
  };
  // About two minutes at these tempos.
  const std::vector<Section> form = {{Part::Intro, 4}, {Part::A, 8}, {Part::B, 8},
                                     {Part::Bridge, 4}, {Part::A, 8}, {Part::Outro, 4}};
  int totalBars = 0;
  for (auto& s : form) totalBars += s.bars;
  const double tail = 6.0, length = totalBars * bar + tail;
  const size_t frames = size_t(length * sampleRate);

  Layers layers(frames, sampleRate);
  BarWriter writer(plan, key, rng, layers, bar, eighth);
  double t = 0;
  int barIndex = 0;
  for (const Section& section : form) {
    const std::vector<int>& chords = section.part == Part::B || section.part == Part::Bridge ? plan.chordsB : plan.chordsA;
    for (int b = 0; b < section.bars; ++b, ++barIndex, t += bar) {
      const int degree = chords[size_t(b) % chords.size()];
      const int nextDegree = chords[size_t(b + 1) % chords.size()];
      writer.Write(section.part, b, barIndex, degree, nextDegree, t, section.bars);
    }
  }
  return Master(layers, plan, frames, sampleRate);
}

}  // namespace soundgen
