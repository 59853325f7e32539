// The game's generated sounds, measured: every file decodes, is as long as its
// kind should be, is not silent, does not clip, the music tracks share one
// loudness and fade in and out; and the generator makes the same bytes again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/files/files.h"
#include "engine/sound/ogg_reader.h"
#include "engine/sound/sound_files.h"
#include "test_support.h"

namespace {

// The defaults describe a sound that could not be measured: no channels, silence, and edge peaks
// of full scale, so a file too short for one window fails the fade checks.
struct Level {
  double seconds = 0, rmsDb = -200, peakDb = -200, startPeak = 1, endPeak = 1;
  int channels = 0;
};

// Full scale (1) is 0 dB and half is about -6 dB. Zero has no logarithm, so it gets the floor of
// -200.
double Db(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -200; }

// Decodes the whole file once, gathering the sum of squares, the overall peak and a peak per 10 ms
// window. A file that does not open returns with channels still 0, which the caller checks first.
Level Measure(const std::string& path) {
  engine::SoundFiles files({GAME_GENERATED_ASSET_DIR});
  engine::OggReader reader;
  Level l;
  if (!reader.Open(files.Open(path), path)) return l;
  l.channels = reader.channels();
  std::vector<int16_t> buf(size_t(4096) * size_t(l.channels));
  std::vector<double> framePeaks;  // per 10 ms
  double sum = 0, peak = 0;
  size_t samples = 0;
  // The window is counted in interleaved samples: at 44100 Hz in stereo it is 441 * 2 = 882.
  const size_t window = size_t(reader.sampleRate() / 100) * size_t(l.channels);
  double windowPeak = 0;
  size_t inWindow = 0;
  // Read counts frames, one sample per channel, so a full stereo read of 4096 fills 8192 entries
  // of buf. A result of 0 or less ends the loop.
  for (long got; (got = reader.Read(buf.data(), 4096)) > 0;) {
    for (long i = 0; i < got * l.channels; ++i) {
      double v = buf[size_t(i)] / 32768.0;
      sum += v * v;
      peak = std::max(peak, std::abs(v));
      windowPeak = std::max(windowPeak, std::abs(v));
      // The window runs on across reads, since a block of 4096 frames rarely ends on a window's
      // edge.
      if (++inWindow == window) {
        framePeaks.push_back(windowPeak);
        windowPeak = 0;
        inWindow = 0;
      }
    }
    samples += size_t(got * l.channels);
  }
  // samples counts all channels together, so it is divided by the channels before the rate.
  l.seconds = double(samples) / l.channels / reader.sampleRate();
  // The floor of 1 avoids dividing by zero for a file without samples, which then measures -200
  // dB.
  l.rmsDb = Db(std::sqrt(sum / double(std::max<size_t>(samples, 1))));
  l.peakDb = Db(peak);
  // Only full windows were stored, so the edges are the first and last complete 10 ms.
  if (!framePeaks.empty()) {
    l.startPeak = framePeaks.front();
    l.endPeak = framePeaks.back();
  }
  return l;
}

TEST(SoundAssets, EveryFileIsMeasuredRight) {
  engine::SoundFiles files({GAME_GENERATED_ASSET_DIR});
  auto all = files.List("Audio");
  int music = 0, dig = 0;
  for (const std::string& path : all) {
    SCOPED_TRACE(path);
    Level l = Measure(path);
    // This has to come first and be fatal: without channels the other numbers are just defaults.
    ASSERT_GT(l.channels, 0) << "decodes";
    // -0.5 dB is an amplitude of about 0.944, a small margin below full scale.
    EXPECT_LT(l.peakDb, -0.5) << "no clipping";
    if (path.rfind("Audio/music/", 0) == 0) {
      ++music;
      EXPECT_EQ(l.channels, 2);
      EXPECT_GE(l.seconds, 60.0);
      EXPECT_LE(l.seconds, 180.0);
      EXPECT_NEAR(l.rmsDb, -18.0, 1.0) << "one loudness for every track";
      EXPECT_LT(l.startPeak, 0.01) << "fades in: no click at the start";
      EXPECT_LT(l.endPeak, 0.01) << "fades out: no click at the end";
    } else {
      // Whatever lies outside the music folder is held to the rules for short effects and counted
      // as one.
      ++dig;
      EXPECT_EQ(l.channels, 1) << "placed in space";
      EXPECT_GT(l.seconds, 0.1);
      EXPECT_LT(l.seconds, 1.0);
      EXPECT_GT(l.rmsDb, -30.0) << "not silent";
      EXPECT_LT(l.endPeak, 0.05) << "no click at the end";
    }
  }
  EXPECT_EQ(music, 7);
  EXPECT_EQ(dig, 16);
}

TEST(SoundAssets, TheIndexListsEverySoundAndTheGameReadsIt) {
  auto index = engine::Files::ReadAll(std::string(GAME_GENERATED_ASSET_DIR) + "/" + engine::SoundFiles::kIndex);
  ASSERT_TRUE(index) << "soundgen writes the index of the sounds";
  std::string listed;
  for (const std::string& p : engine::SoundFiles({GAME_GENERATED_ASSET_DIR}).List("Audio")) listed += p + "\n";
  // The texts must match byte for byte: the same paths in the same order, with a newline after the
  // last one too.
  EXPECT_EQ(*index, listed) << "the index and the folder agree";
  // The game's own lookup (the asset folder, through the index).
  engine::SoundFiles game;
  EXPECT_EQ(game.List("Audio/dig").size(), 16u);
  // The listing goes into subfolders, so these five include the two creative tracks counted next.
  EXPECT_EQ(game.List("Audio/music/game").size(), 5u);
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
