#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "loudness.h"
#include "synth.h"

namespace soundgen {

const std::vector<TrackPlan>& TrackPlans() {
  using L = Lead;
  using S = Scale;
  static const std::vector<TrackPlan> plans = {
      // Game: a music box over harp, a waltz on a nylon string, a light marimba
      // over a walking bass, a warm pad with an electric piano and a bass
      // walk, a breathy flute in a wide room.
      {"Audio/music/game/meadow_morning.ogg", 62, S::Major, 84, 4, {0, 4, 5, 3}, {3, 0, 4, 4}, 11, L::MusicBox, 1,
       Arp::Harp, PadColour::Airy, BassLine::Held, 0.55, {0.78, 0.5, 0.22f}, "I2 A8 B8 A8 D8 O4"},
      {"Audio/music/game/quiet_ridge.ogg", 53, S::Major, 66, 3, {0, 3, 4, 0}, {5, 3, 1, 4}, 23, L::Guitar, 1, Arp::None,
       PadColour::Warm, BassLine::Pulse, 0.45, {0.7, 0.3, 0.14f}, "A8 A8 B8 A8 C4 A8 O2"},
      {"Audio/music/game/lantern_light.ogg", 57, S::Dorian, 100, 4, {0, 3, 0, 3}, {6, 3, 4, 0}, 37, L::Marimba, 1,
       Arp::Harp, PadColour::Reed, BassLine::Walk, 0.7, {0.8, 0.4, 0.2f}, "I4 A8 A8 B8 C8 A8 O2"},
      {"Audio/music/game/river_stones.ogg", 55, S::Major, 76, 4, {0, 5, 1, 4}, {3, 4, 2, 5}, 43, L::EPiano, 1,
       Arp::None, PadColour::Warm, BassLine::Walk, 0.5, {0.86, 0.45, 0.3f}, "I4 A8 B8 C4 B8 A8 O4"},
      {"Audio/music/game/hollow_oak.ogg", 64, S::Minor, 88, 3, {0, 5, 3, 4}, {2, 6, 0, 4}, 47, L::Flute, 0, Arp::Harp,
       PadColour::Airy, BassLine::Held, 0.5, {0.84, 0.6, 0.28f}, "I2 A8 B8 A8 B8 D8 O2"},
      // Creative: a bright glass bell over arpeggios, an electric-piano waltz.
      {"Audio/music/game/creative/clay_and_sky.ogg", 60, S::Lydian, 104, 4, {0, 1, 0, 1}, {3, 4, 5, 4}, 41, L::Glass, 1,
       Arp::Harp, PadColour::Airy, BassLine::Pulse, 0.65, {0.82, 0.5, 0.24f}, "I4 A8 D8 B8 A8 O4"},
      {"Audio/music/game/creative/drifting_blocks.ogg", 63, S::Major, 72, 3, {0, 4, 5, 3}, {1, 4, 0, 5}, 53, L::EPiano,
       0, Arp::MusicBox, PadColour::Reed, BassLine::Held, 0.6, {0.8, 0.5, 0.22f}, "A8 B8 A8 C8 A8 O2"},
      // Menu: a slow music box in a hall, a guitar at dusk, a marimba waltz.
      {"Audio/music/menu/first_light.ogg", 60, S::Major, 60, 4, {0, 3, 0, 3}, {5, 3, 0, 4}, 67, L::MusicBox, 1,
       Arp::None, PadColour::Airy, BassLine::Held, 0.3, {0.9, 0.5, 0.34f}, "I4 A8 B8 A8 O4"},
      {"Audio/music/menu/harbour_evening.ogg", 52, S::Minor, 70, 4, {0, 5, 2, 6}, {5, 6, 0, 0}, 79, L::Guitar, 1,
       Arp::Harp, PadColour::Warm, BassLine::Held, 0.35, {0.86, 0.55, 0.3f}, "I2 A8 C4 B8 A8 O4"},
      {"Audio/music/menu/paper_lanterns.ogg", 58, S::Mixolydian, 80, 3, {0, 6, 3, 0}, {4, 3, 6, 4}, 83, L::Marimba, 1,
       Arp::None, PadColour::Warm, BassLine::Walk, 0.55, {0.8, 0.4, 0.22f}, "I4 A8 A8 B8 A8 O4"},
  };
  return plans;
}

namespace {

const int* Steps(Scale s) {
  static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  static constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
  static constexpr int kMixolydian[7] = {0, 2, 4, 5, 7, 9, 10};
  static constexpr int kLydian[7] = {0, 2, 4, 6, 7, 9, 11};
  switch (s) {
    case Scale::Minor: return kMinor;
    case Scale::Dorian: return kDorian;
    case Scale::Mixolydian: return kMixolydian;
    case Scale::Lydian: return kLydian;
    default: return kMajor;
  }
}

// Turns scale indices into pitches. steps must point to seven entries that outlive the key, as the
// two constant tables do.
struct Key {
  int root;
  const int* steps;
  // MIDI note of scale index i (0 = tonic at `root`, 7 = an octave up).
  int Note(int i) const {
    // Rounds the octave down for negative indices too. For i = -1 it gives octave -1 and step 6,
    // which in major is root - 12 + 11, one semitone below the root. Plain division would give
    // octave 0 and read steps[-1].
    int octave = i >= 0 ? i / 7 : -((-i + 6) / 7);
    return root + 12 * octave + steps[i - octave * 7];
  }
};

bool IsChordTone(int scaleIndex, int degree) {
  // The second modulo is needed because % keeps the sign in C++. Index 2 over degree 5 gives -3,
  // then 4, so it counts as the fifth of that chord.
  int d = ((scaleIndex - degree) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

int NearestChordTone(int scaleIndex, int degree, int lo, int hi) {
  // Searches outwards and tries the lower neighbour first, so ties resolve downwards: index 3 over
  // degree 0 becomes 2, not 4. If no chord tone lies between lo and hi, the input comes back
  // unchanged, even when it is outside the range.
  for (int r = 0; r < 7; ++r)
    for (int s : {scaleIndex - r, scaleIndex + r})
      if (s >= lo && s <= hi && IsChordTone(s, degree)) return s;
  return scaleIndex;
}

// One bar's rhythm in eighth notes; negative lengths are rests.
const std::vector<std::vector<int>>& Rhythms(bool sparse, int beats) {
  static const std::vector<std::vector<int>> busy4 = {{2, 2, 4}, {3, 1, 4}, {2, 2, 2, 2}, {4, 2, 2},
                                                     {2, 4, 2}, {1, 1, 2, 4}, {-2, 2, 4}, {6, 2}};
  static const std::vector<std::vector<int>> calm4 = {{4, 4}, {6, 2}, {-2, 6}, {8}, {-4, 4}, {2, 6}};
  static const std::vector<std::vector<int>> busy3 = {{2, 2, 2}, {3, 1, 2}, {2, 4}, {4, 2}, {1, 1, 2, 2}, {-2, 2, 2}};
  static const std::vector<std::vector<int>> calm3 = {{6}, {4, 2}, {-2, 4}, {2, 4}};
  if (beats == 3) return sparse ? calm3 : busy3;
  return sparse ? calm4 : busy4;
}

// Pitch stays a scale index and not a MIDI note, so that Refit can move it to other chords.
struct PhraseNote {
  int eighth;  // from the phrase start
  int length;
  int scaleIndex;
};

// A two-bar phrase that walks mostly by step and lands on chord tones.
std::vector<PhraseNote> MakePhrase(Rng& rng, const TrackPlan& plan, int degree0, int degree1, int lo, int hi,
                                   int& current) {
  std::vector<PhraseNote> out;
  const int perBar = plan.beats * 2;
  bool sparse = plan.melodyDensity < 0.4;
  for (int bar = 0; bar < 2; ++bar) {
    const auto& choices = Rhythms(sparse || !rng.Chance(plan.melodyDensity), plan.beats);
    const auto& rhythm = choices[size_t(rng.Int(0, int(choices.size())))];
    int at = bar * perBar;
    int degree = bar == 0 ? degree0 : degree1;
    for (int len : rhythm) {
      if (len < 0) {
        at += -len;
        continue;
      }
      static const int kSteps[] = {-2, -1, -1, 0, 1, 1, 2, -3, 3};
      int next = std::clamp(current + kSteps[rng.Int(0, 9)], lo, hi);
      bool strong = at % 4 == 0 || at % perBar == 0;
      if (strong || len >= 4) next = NearestChordTone(next, degree, lo, hi);
      out.push_back({at, len, next});
      current = next;
      at += len;
    }
  }
  if (!out.empty()) {  // end on a long chord tone of the second bar
    PhraseNote& last = out.back();
    last.scaleIndex = NearestChordTone(last.scaleIndex, degree1, lo, hi);
    last.length = std::max(last.length, 2 * perBar - last.eighth);
  }
  return out;
}

// The same phrase over other chords: strong and long notes move to the nearest chord tone.
std::vector<PhraseNote> Refit(std::vector<PhraseNote> phrase, int perBar, int degree0, int degree1, int lo, int hi) {
  for (PhraseNote& n : phrase)
    if (n.eighth % perBar == 0 || n.length >= 4)
      n.scaleIndex = NearestChordTone(n.scaleIndex, n.eighth < perBar ? degree0 : degree1, lo, hi);
  return phrase;
}

struct Section {
  char part;
  int bars;
};

std::vector<Section> ParseForm(const std::string& form) {
  std::vector<Section> out;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == ' ') continue;
    Section s{form[i], std::atoi(form.c_str() + i + 1)};
    while (i + 1 < form.size() && form[i + 1] != ' ') ++i;
    out.push_back(s);
  }
  return out;
}

// The layers of one piece, each on its own bus so it can be shaped and sent to the room.
struct Layers {
  Stereo lead, arp, pad, bass;
  Layers(size_t frames, int rate) : lead(frames, rate), arp(frames, rate), pad(frames, rate), bass(frames, rate) {}
};

void BassBar(Layers& l, const TrackPlan& plan, const Key& key, double t, double bar, int degree, int nextDegree,
             char part, Rng& rng) {
  // The bass stays in one octave (65-123 Hz) whatever the key: lower is felt
  // more than heard, and no phone plays it.
  int root = key.Note(degree);
  while (root < 36) root += 12;
  while (root >= 48) root -= 12;
  const double beat = bar / plan.beats;
  BassLine line = plan.bass;
  if (part == 'I' || part == 'O') line = line == BassLine::None ? line : BassLine::Held;
  switch (line) {
    case BassLine::None: return;
    case BassLine::Held: Bass(l.bass, {t, bar + 0.02, root, 0.1f}); return;
    case BassLine::Pulse:
      Bass(l.bass, {t, beat * (plan.beats - 1) - 0.03, root, 0.1f});
      Bass(l.bass, {t + beat * (plan.beats - 1), beat - 0.03, root + 7, 0.08f});
      return;
    case BassLine::Walk: {
      // Root, a chord tone or two, then a step into the next bar's root.
      int next = key.Note(nextDegree);
      while (next < root - 6) next += 12;
      while (next > root + 6) next -= 12;
      std::vector<int> walk = {root, key.Note(degree + 2), key.Note(degree + 4)};
      for (size_t i = 1; i < walk.size(); ++i) {
        while (walk[i] < root) walk[i] += 12;
        while (walk[i] >= root + 12) walk[i] -= 12;
      }
      walk.resize(size_t(plan.beats - 1));
      walk.push_back(next + (next > root ? -1 : 1) * (rng.Chance(0.5) ? 1 : 2));
      for (int b = 0; b < plan.beats; ++b)
        Bass(l.bass, {t + b * beat, beat - 0.04, walk[size_t(b)], b == 0 ? 0.1f : 0.08f});
      return;
    }
  }
}

void ArpBar(Layers& l, const TrackPlan& plan, const Key& key, double t, double bar, int degree, Rng& rng) {
  static const int k4[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  static const int k3[6] = {0, 1, 2, 3, 2, 1};
  const int count = plan.beats * 2;
  const double eighth = bar / count;
  std::vector<int> up = {degree, degree + 2, degree + 4, degree + 7, degree + 9};
  for (int e = 0; e < count; ++e) {
    double when = t + e * eighth + rng.Range(-0.004, 0.004);
    int m = key.Note(up[size_t(plan.beats == 3 ? k3[e] : k4[e])]);
    while (m < plan.keyRoot) m += 12;
    while (m > plan.keyRoot + 19) m -= 12;
    float v = float(rng.Range(0.8, 1.0)) * (e == 0 ? 1.0f : 0.85f);
    float pan = e % 2 ? 0.35f : -0.35f;
    if (plan.arp == Arp::Harp) Pluck(l.arp, {when, eighth, m, 0.5f * v}, pan, 2.2, 4.0, rng);
    else if (plan.arp == Arp::Marimba) PlayLead(l.arp, Lead::Marimba, {when, eighth, m + 12, 0.3f * v}, pan, rng);
    else if (plan.arp == Arp::MusicBox) PlayLead(l.arp, Lead::MusicBox, {when, eighth, m + 12, 0.22f * v}, pan, rng);
  }
}

// The bar's held chord.
PadChord ChordOfBar(const Key& key, double t, double bar, int degree, char part, bool last, Rng& rng) {
  // Held chords: the chord folded into the octave from G3, so chords move
  // by small steps in the register a phone plays; a seventh now and then
  // on calm degrees.
  std::vector<int> tones = {degree, degree + 2, degree + 4};
  if (degree != 4 && degree != 6 && rng.Chance(0.4)) tones.push_back(degree + 6);
  PadChord chord{t, bar + (part == 'O' && last ? 3.0 : 0.0), {}, part == 'I' || part == 'O' ? 0.22f : 0.2f};
  for (int s : tones) {
    int m = key.Note(s);
    while (m < 55) m += 12;
    while (m >= 67) m -= 12;
    chord.notes.push_back(m);
  }
  return chord;
}

// The tune: its range (the third above the tonic to the fifth an octave up),
// its octave and the phrases it repeats.
struct Tune {
  static constexpr int lo = 2, hi = 11;
  int leadShift = 0;
  int current = 4;
  std::vector<PhraseNote> phraseA, phraseB;

  void Bar(Layers& layers, const TrackPlan& plan, const Key& key, double t, double eighth, int perBar, int b,
           int degree, int nextDegree, char part, Rng& rng) {
    // The tune: two-bar phrases A A' B A'' in the A, B and D parts.
    bool melody = part == 'A' || part == 'B' || part == 'D';
    if (!melody || b % 2 != 0) return;
    int slot = (b / 2) % 4;
    std::vector<PhraseNote> phrase;
    if (slot == 0 || phraseA.empty()) {
      if (phraseA.empty() || part == 'B') phraseA = MakePhrase(rng, plan, degree, nextDegree, lo, hi, current);
      phrase = Refit(phraseA, perBar, degree, nextDegree, lo, hi);
    } else if (slot == 2) {
      phraseB = MakePhrase(rng, plan, degree, nextDegree, lo, hi, current);
      phrase = phraseB;
    } else {
      phrase = Refit(phraseA, perBar, degree, nextDegree, lo, hi);
      if (!phrase.empty())
        phrase.back().scaleIndex =
            NearestChordTone(slot == 3 ? 7 : phrase.back().scaleIndex + 1, nextDegree, lo, hi);
    }
    for (const PhraseNote& n : phrase) {
      double when = t + n.eighth * eighth + rng.Range(-0.006, 0.006);
      float v = 0.42f * float(rng.Range(0.75, 1.0)) * (n.eighth % perBar == 0 ? 1.0f : 0.85f);
      PlayLead(layers.lead, plan.lead, {when, n.length * eighth, key.Note(n.scaleIndex) + leadShift, v},
               float(rng.Range(-0.2, 0.2)), rng);
    }
  }
};

// Tone shaping per layer, the room, the end where the sound has died away
// and the level.
std::vector<float> Master(Layers& layers, const TrackPlan& plan, size_t frames, int sampleRate) {
  auto Filter = [&](Stereo& s, double lowPass, double highPass) {
    for (int c = 0; c < 2; ++c) {
      Biquad lp = Biquad::LowPass(lowPass, 0.7, sampleRate), hp = Biquad::HighPass(highPass, 0.7, sampleRate);
      for (size_t n = 0; n < s.frames(); ++n) s.samples[n * 2 + c] = hp.Process(lp.Process(s.samples[n * 2 + c]));
    }
  };
  Filter(layers.pad, plan.pad == PadColour::Warm ? 1800 : 2600, 110);
  Filter(layers.lead, 7000, 160);
  Filter(layers.arp, 5500, 150);
  Filter(layers.bass, 1200, 35);
  if (std::getenv("SOUNDGEN_LAYERS"))
    std::fprintf(stderr, "%s lead %.1f arp %.1f pad %.1f (dip %.1f dB) bass %.1f\n", plan.path.c_str(),
                 RmsDb(layers.lead.samples), RmsDb(layers.arp.samples), RmsDb(layers.pad.samples),
                 DeepestDip(layers.pad.samples, 2, sampleRate), RmsDb(layers.bass.samples));

  std::vector<float> out(frames * 2), send(frames, 0.0f);
  for (size_t i = 0; i < frames * 2; ++i) {
    out[i] = layers.lead.samples[i] + layers.arp.samples[i] + layers.pad.samples[i] + layers.bass.samples[i];
    send[i / 2] += 0.5f * (0.9f * layers.lead.samples[i] + 0.8f * layers.arp.samples[i] + 0.7f * layers.pad.samples[i] +
                           0.1f * layers.bass.samples[i]);
  }
  Reverb room(sampleRate, plan.room.size, plan.room.damping);
  room.Process(send, out, plan.room.wet * 4);
  Stereo whole(0, sampleRate);
  whole.samples = std::move(out);
  Filter(whole, 12000, 30);
  out = std::move(whole.samples);

  // The end is where the last sound has died away (the room's tail under
  // -60 dBFS), with a short fade so the cut is never heard; a short fade in.
  const size_t block = size_t(sampleRate / 20);
  size_t end = frames;
  while (end > block) {
    double sum = 0;
    for (size_t n = end - block; n < end; ++n) sum += double(out[n * 2]) * out[n * 2] + double(out[n * 2 + 1]) * out[n * 2 + 1];
    if (10 * std::log10(sum / double(2 * block) + 1e-30) > -60) break;
    end -= block;
  }
  out.resize(end * 2);
  const size_t fadeIn = size_t(0.3 * sampleRate), fadeOut = std::min(end, size_t(0.3 * sampleRate));
  for (size_t n = 0; n < fadeIn && n < end; ++n)
    for (int c = 0; c < 2; ++c) out[n * 2 + size_t(c)] *= float(n) / float(fadeIn);
  for (size_t n = 0; n < fadeOut; ++n)
    for (int c = 0; c < 2; ++c) out[(end - 1 - n) * 2 + size_t(c)] *= float(n) / float(fadeOut);

  // Level by loudness as a phone plays it, rounding off the rare peak.
  for (int pass = 0; pass < 3; ++pass) {
    double off = kMusicPhoneLoudness - MeasureLoudness(out, 2, sampleRate, true).integrated;
    if (std::abs(off) < 0.05) break;
    Normalize(out, RmsDb(out) + off, -2.0);  // the encoder overshoots a little
  }
  return out;
}

}  // namespace

std::vector<float> RenderTrack(const TrackPlan& plan, int sampleRate) {
  Rng rng(plan.seed);
  const Key key{plan.keyRoot, Steps(plan.scale)};
  const int perBar = plan.beats * 2;
  const double bar = plan.beats * 60.0 / plan.bpm, eighth = bar / perBar;
  const std::vector<Section> form = ParseForm(plan.form);
  int totalBars = 0;
  for (const Section& s : form) totalBars += s.bars;
  const double tail = 9.0;
  const size_t frames = size_t((totalBars * bar + tail) * sampleRate);
  Layers layers(frames, sampleRate);
  std::vector<PadChord> chords;

  Tune tune;
  tune.leadShift = 12 * plan.leadOctave;
  double t = 0;
  for (const Section& section : form) {
    const char part = section.part;
    const std::vector<int>& progression = part == 'B' || part == 'C' ? plan.chordsB : plan.chordsA;
    for (int b = 0; b < section.bars; ++b, t += bar) {
      const bool last = b == section.bars - 1;
      const int degree = part == 'O' ? 0 : progression[size_t(b) % progression.size()];
      const int nextDegree = progression[size_t(b + 1) % progression.size()];
      chords.push_back(ChordOfBar(key, t, bar, degree, part, last, rng));

      if (part != 'I' || b >= section.bars / 2) BassBar(layers, plan, key, t, bar, degree, nextDegree, part, rng);
      bool arp = plan.arp != Arp::None && (part == 'B' || part == 'C' || part == 'D' || (part == 'I' && b % 2 == 1));
      if (arp) ArpBar(layers, plan, key, t, bar, degree, rng);

      tune.Bar(layers, plan, key, t, eighth, perBar, b, degree, nextDegree, part, rng);
      if (part == 'O' && b == std::max(0, section.bars - 2))
        PlayLead(layers.lead, plan.lead, {t, 2 * bar, key.Note(7) + tune.leadShift, 0.25f}, 0.1f, rng);
    }
  }
  Pad(layers.pad, chords, plan.pad, std::min(1.2, bar * 0.4), plan.seed * 7 + 1);

  return Master(layers, plan, frames, sampleRate);
}

}  // namespace soundgen
