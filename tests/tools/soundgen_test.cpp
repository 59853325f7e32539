// The game's generated sounds, measured as a listener would (BS.1770
// loudness, full range and through the phone-speaker model; docs/sound.md):
// every file decodes and is as long as its kind should be, does not clip,
// ends without a tail of silence; the music tracks share one loudness on a
// phone and hold their level across bar lines; the effects of the four
// materials sound equally loud, and a dig as loud as the music's body. Also:
// the generator makes the same bytes again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/files/files.h"
#include "engine/sound/ogg_reader.h"
#include "engine/sound/sound_files.h"
#include "instruments.h"
#include "loudness.h"
#include "test_support.h"

namespace {

// The targets of docs/sound.md.
constexpr double kMusicPhone = -19.0;  // integrated, through the phone model
constexpr double kWithMusic = 3.0;     // a dig within this of the music's body (short-term median)
constexpr double kMaterialSpread = 2.0;
constexpr double kTrackSpread = 1.0;   // tracks, through the phone model
constexpr double kDeepestDip = 6.0;    // dB, see soundgen::DeepestDip (a tune's rests count too)
constexpr double kTrailing = 1.0;      // seconds under -50 dBFS at the end

struct Measured {
  std::string path, folder, material;
  int channels = 0, rate = 0;
  double seconds = 0, peakDb = -200, startPeak = 1, endPeak = 1, trailing = 0, dip = 0;
  soundgen::Loudness full, phone;
};

// Full scale (1) is 0 dB and half is about -6 dB. Zero has no logarithm, so it gets the floor of
// -200.
double Db(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -200; }

Measured Measure(const std::string& path) {
  engine::SoundFiles files({GAME_GENERATED_ASSET_DIR});
  engine::OggReader reader;
  Measured m;
  m.path = path;
  m.folder = path.substr(0, path.rfind('/'));
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const char* k : {"stone", "wood", "gravel", "grass"})
    if (name.find(k) != std::string::npos) m.material = k;
  if (!reader.Open(files.Open(path), path)) return m;
  m.channels = reader.channels();
  m.rate = reader.sampleRate();
  std::vector<int16_t> buf(size_t(4096) * size_t(m.channels));
  std::vector<float> s;
  for (long got; (got = reader.Read(buf.data(), 4096)) > 0;)
    for (long i = 0; i < got * m.channels; ++i) s.push_back(float(buf[size_t(i)]) / 32768.0f);
  m.seconds = double(s.size()) / m.channels / m.rate;
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  m.peakDb = Db(peak);
  auto PeakOf = [&](size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return double(p);
  };
  const size_t ten = size_t(m.rate / 100) * size_t(m.channels);
  m.startPeak = PeakOf(0, ten);
  m.endPeak = PeakOf(s.size() - std::min(s.size(), ten), s.size());
  m.trailing = soundgen::TrailingSilence(s, m.channels, m.rate);
  m.full = soundgen::MeasureLoudness(s, m.channels, m.rate, false);
  m.phone = soundgen::MeasureLoudness(s, m.channels, m.rate, true);
  if (m.channels == 2) m.dip = soundgen::DeepestDip(s, m.channels, m.rate);
  return m;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -200 : v[v.size() / 2];
}

TEST(SoundAssets, EveryFileMeetsItsLevels) {
  engine::SoundFiles files({GAME_GENERATED_ASSET_DIR});
  std::vector<Measured> all;
  for (const std::string& path : files.List("Audio")) all.push_back(Measure(path));
  int game = 0, creative = 0, menu = 0;
  std::vector<double> phoneTracks, bodyFull, bodyPhone;
  for (const Measured& m : all) {
    SCOPED_TRACE(m.path);
    ASSERT_GT(m.channels, 0) << "decodes";
    EXPECT_LT(m.peakDb, -0.5) << "no clipping";
    EXPECT_LT(m.endPeak, 0.01) << "no click at the end";
    EXPECT_LT(m.trailing, kTrailing) << "ends as its sound dies away";
    if (m.folder.rfind("Audio/music", 0) != 0) continue;
    game += m.folder == "Audio/music/game";
    creative += m.folder == "Audio/music/game/creative";
    menu += m.folder == "Audio/music/menu";
    EXPECT_EQ(m.channels, 2);
    EXPECT_GE(m.seconds, 60.0);
    EXPECT_LE(m.seconds, 180.0);
    EXPECT_LT(m.startPeak, 0.01) << "fades in: no click at the start";
    EXPECT_NEAR(m.phone.integrated, kMusicPhone, 0.5);
    EXPECT_LT(m.dip, kDeepestDip) << "no dip where bars meet";
    phoneTracks.push_back(m.phone.integrated);
    bodyFull.push_back(Median(m.full.shortTerm));
    bodyPhone.push_back(Median(m.phone.shortTerm));
    std::printf("%-46s %6.1f s  %5.1f LUFS  phone %5.1f  body %5.1f / %5.1f  dip %.1f dB  end %.2f s\n", m.path.c_str(),
                m.seconds, m.full.integrated, m.phone.integrated, bodyFull.back(), bodyPhone.back(), m.dip, m.trailing);
  }
  EXPECT_GE(game, 5);
  EXPECT_GE(menu, 3);
  EXPECT_GE(creative, 1);
  ASSERT_FALSE(phoneTracks.empty());
  EXPECT_LE(*std::max_element(phoneTracks.begin(), phoneTracks.end()) - *std::min_element(phoneTracks.begin(), phoneTracks.end()),
            kTrackSpread);
  const double musicFull = Median(bodyFull), musicPhone = Median(bodyPhone);

  // Effects: per folder and material, the loudest 400 ms.
  std::map<std::string, std::map<std::string, std::vector<std::pair<double, double>>>> effects;
  for (const Measured& m : all) {
    if (m.folder.rfind("Audio/music", 0) == 0) continue;
    SCOPED_TRACE(m.path);
    EXPECT_EQ(m.channels, 1) << "placed in space";
    EXPECT_GT(m.seconds, 0.1);
    EXPECT_LT(m.seconds, 1.0);
    EXPECT_FALSE(m.material.empty()) << "named by its material";
    effects[m.folder][m.material].push_back({m.full.maxMomentary, m.phone.maxMomentary});
    if (m.folder == "Audio/dig") {
      EXPECT_NEAR(m.full.maxMomentary, musicFull, kWithMusic) << "a dig sits with the music (full range)";
      EXPECT_NEAR(m.phone.maxMomentary, musicPhone, kWithMusic) << "and on a phone";
    }
  }
  for (const char* folder : {"Audio/dig", "Audio/step", "Audio/place"}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(effects[folder].size(), 4u) << "stone, wood, gravel and grass";
    for (int measure = 0; measure < 2; ++measure) {
      double lo = 0, hi = -200;
      for (auto& [material, levels] : effects[folder]) {
        double sum = 0;
        for (auto& l : levels) sum += measure == 0 ? l.first : l.second;
        double mean = sum / double(levels.size());
        lo = std::min(lo, mean);
        hi = std::max(hi, mean);
        std::printf("%-12s %-7s %-10s %5.1f LUFS\n", folder, material.c_str(), measure == 0 ? "full" : "phone", mean);
      }
      EXPECT_LE(hi - lo, kMaterialSpread) << (measure == 0 ? "full range" : "phone speaker");
    }
  }
  std::printf("music body (short-term median over the tracks): %.1f LUFS, phone %.1f\n", musicFull, musicPhone);
}

// Held chords across two bar lines (a shared tone, then none): the level of
// the pad stays within its own slow beating; a chord that swells up from each
// bar line while the last one dies dips by 7-12 dB there.
TEST(SoundAssets, HeldChordsKeepTheirLevelAcrossBarLines) {
  const int rate = 44100;
  soundgen::Stereo bus(size_t(7 * rate), rate);
  soundgen::Pad(bus,
                {{0.0, 2.0, {60, 64, 67}, 0.2f}, {2.0, 2.0, {57, 60, 64}, 0.2f}, {4.0, 2.0, {62, 65, 69, 72}, 0.2f}},
                soundgen::PadColour::Airy, 0.8, 5);
  double lo = 1e9, hi = -1e9;
  const size_t block = size_t(rate / 20) * 2;
  for (size_t at = size_t(1.0 * rate) * 2; at + block <= size_t(5.0 * rate) * 2; at += block) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += double(bus.samples[i]) * bus.samples[i];
    double db = 10 * std::log10(sum / double(block));
    lo = std::min(lo, db);
    hi = std::max(hi, db);
  }
  // What is left is the slow beat of each tone's two detuned layers (some 3 dB).
  EXPECT_LT(hi - lo, 4.0) << "dB between the loudest and the quietest 50 ms";
}

TEST(SoundAssets, TheIndexListsEverySoundAndTheGameReadsIt) {
  auto index = engine::Files::ReadAll(std::string(GAME_GENERATED_ASSET_DIR) + "/" + engine::SoundFiles::kIndex);
  ASSERT_TRUE(index) << "soundgen writes the index of the sounds";
  std::string listed;
  for (const std::string& p : engine::SoundFiles({GAME_GENERATED_ASSET_DIR}).List("Audio")) listed += p + "\n";
  EXPECT_EQ(*index, listed) << "the index and the folder agree";
  // The game's own lookup (the asset folder, through the index).
  engine::SoundFiles game;
  EXPECT_EQ(game.List("Audio/dig").size(), 16u);
  EXPECT_EQ(game.List("Audio/step").size(), 16u);
  EXPECT_EQ(game.List("Audio/place").size(), 12u);
  EXPECT_EQ(game.List("Audio/music/game").size(), 7u);
  EXPECT_EQ(game.List("Audio/music/game/creative").size(), 2u);
  EXPECT_TRUE(game.List("Audio/di").empty()) << "a folder name, not a prefix";
  SDL_RWops* file = game.Open("Audio/dig/wood1.ogg");
  ASSERT_NE(file, nullptr);
  SDL_RWclose(file);
}

TEST(SoundAssets, TheGeneratorMakesTheSameBytesAgain) {
  testing_support::TempDir dir;
  const std::string wood = "Audio/dig/wood3.ogg", grass = "Audio/dig/grass2.ogg";
  // The generator takes the output folder first, then the sounds to make, and keeps their relative
  // paths under that folder.
  std::string cmd = std::string(SOUNDGEN_BINARY) + " " + dir.path() + " " + wood + " " + grass + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const std::string& f : {wood, grass}) {
    auto again = engine::Files::ReadAll(dir.path() + "/" + f);
    auto built = engine::Files::ReadAll(std::string(GAME_GENERATED_ASSET_DIR) + "/" + f);
    ASSERT_TRUE(again && built) << f;
    // The plain == keeps a mismatch from printing two whole binary files, as EXPECT_EQ would.
    EXPECT_TRUE(*again == *built) << f << " differs from the build's copy";
  }
}

}  // namespace
