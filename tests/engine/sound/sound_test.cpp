// The sound layer on real OpenAL Soft: the null device (ALSOFT_DRIVERS=null)
// for opening, playing and stopping, and a loopback device where the test
// needs to hear the mix (it renders samples on request, as fast as asked).
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/audio_source.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/sound/sound.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Sound;
using engine::Vec3;

// A short mono effect, decoded whole, and a long track that is streamed; the tests use them for
// the two ways of playing. Both paths are relative to the asset root.
const char* kStone = "Audio/dig/stone1.ogg";
const char* kTrack = "Audio/music/game/meadow_morning.ogg";

// Call this before creating the Sound, so that opening the device sees the setting. The last
// argument overwrites a value already in the environment.
void UseNullDevice() { ::setenv("ALSOFT_DRIVERS", "null", 1); }

// Renders `seconds` of the loopback mix, one frame's worth at a time with the
// layer's per-frame update in between; returns the stereo samples.
std::vector<int16_t> Render(Sound& sound, double seconds, double frameSeconds = 1.0 / 60) {
  std::vector<int16_t> out;
  // Counted in sample frames; the buffer holds twice as many values because left and right are
  // interleaved.
  const int perFrame = int(std::lround(frameSeconds * Sound::kLoopbackRate));
  std::vector<int16_t> piece(size_t(perFrame) * 2);
  // Renders whole frames, so the result may run slightly past `seconds`. The loopback clock moves
  // on through these Render calls, not with real time.
  for (double t = 0; t < seconds; t += frameSeconds) {
    sound.Update(float(frameSeconds));
    sound.Render(piece.data(), perFrame);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

// Root mean square of one channel in 16-bit sample units: 0 is left, 1 is right, and the step of 2
// skips the other. No samples give 0 instead of a division by zero.
double Rms(const std::vector<int16_t>& s, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < s.size(); i += 2, ++n) sum += double(s[i]) * s[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

// The mean of the two channel levels, not the level of all samples together: 0 on the left and 100
// on the right give 50, where the joint value would be about 71.
double Rms(const std::vector<int16_t>& s) { return (Rms(s, 0) + Rms(s, 1)) / 2; }

// The device dithers its 16-bit output: silence is a level below one step.
constexpr double kSilence = 2.0;

// A steady tone made in code, for level comparisons.
std::shared_ptr<engine::AudioClip> Tone() {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = "tone";
  c->sampleRate = 44100;
  // 441 Hz at 44100 samples a second makes a period of exactly 100 samples, so the one-second clip
  // holds 441 whole periods and loops without a click. The sine's own level is 8000 / sqrt(2),
  // about 5657.
  for (int i = 0; i < 44100; ++i) c->samples.push_back(int16_t(8000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
  return c;
}

// Copies a game asset into `toDir`, creating the folder and replacing an older file of that name.
// A `keepBytes` of 0 means the whole file; another value keeps that many bytes from its start, to
// make a damaged file. Returns the path of the copy.
std::string CopyOf(const std::string& from, const std::string& toDir, const std::string& name, size_t keepBytes = 0) {
  std::string source = std::string(GAME_GENERATED_ASSET_DIR) + "/" + from;
  fs::create_directories(toDir);
  std::string target = toDir + "/" + name;
  if (keepBytes == 0) {
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  } else {
    std::ifstream in(source, std::ios::binary);
    std::string bytes(keepBytes, '\0');
    in.read(bytes.data(), std::streamsize(keepBytes));
    // gcount() is what was really read, so a source shorter than `keepBytes` is not padded with
    // zeros.
    std::ofstream(target, std::ios::binary).write(bytes.data(), in.gcount());
  }
  return target;
}

TEST(Sound, ClipsDecodeFromTheGamesOggFiles) {
  UseNullDevice();
  Sound sound(Sound::Output::Device, nullptr);
  ASSERT_TRUE(sound.hasDevice()) << "OpenAL Soft's null device should open";
  auto stone = sound.LoadClip(kStone);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->name, "stone1");
  EXPECT_EQ(stone->channels, 1) << "dig sounds are mono, so they can be placed in space";
  EXPECT_EQ(stone->sampleRate, 44100);
  EXPECT_FALSE(stone->streamed);
  EXPECT_NEAR(stone->length(), 0.36, 0.01);
  int16_t peak = 0;
  for (int16_t s : stone->samples) peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
  EXPECT_GT(peak, 10000) << "a dig sound is not silent";
  // Compares pointers: a second load must hand back the same clip object, not an equal one.
  EXPECT_EQ(sound.LoadClip(kStone), stone) << "one file, one clip";

  auto track = sound.LoadClip(kTrack);
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->streamed) << "music is streamed, not decoded into memory";
  EXPECT_TRUE(track->samples.empty());
  // The length has to be known although no samples were decoded. The upper bound also matters to
  // the streaming test, whose loop gives up after 200 s.
  EXPECT_GT(track->length(), 60.0);
  EXPECT_LT(track->length(), 180.0);

  auto digs = sound.LoadFolder("Audio/dig");
  ASSERT_EQ(digs.size(), 16u);
  // Strictly ascending paths show both the order and that no file is listed twice.
  for (size_t i = 1; i < digs.size(); ++i) EXPECT_LT(digs[i - 1]->path, digs[i]->path) << "name order";
  auto game = sound.LoadFolder("Audio/music/game");
  EXPECT_EQ(game.size(), 7u) << "a folder's clips include its subfolders' (the creative music)";
}

TEST(Sound, VoicesPlayAndStopOnTheNullDevice) {
  UseNullDevice();
  Sound sound(Sound::Output::Device, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  auto stone = sound.LoadClip(kStone);
  int voice = sound.CreateVoice(Sound::Group::Effects);
  EXPECT_FALSE(sound.IsSounding(voice));
  // Looped, so the clip cannot end by itself and the silence after Stop is Stop's doing.
  sound.Play(voice, stone, true, 0.5f);
  sound.Update(1.0f / 60);
  EXPECT_TRUE(sound.IsSounding(voice));
  sound.Stop(voice);
  EXPECT_FALSE(sound.IsSounding(voice));

  auto track = sound.LoadClip(kTrack);
  sound.Play(voice, track, false, 1.0f);
  for (int i = 0; i < 10; ++i) sound.Update(1.0f / 60);
  EXPECT_TRUE(sound.IsSounding(voice));
  EXPECT_GT(sound.stats().streamBytes, 0u);
  // Stopping a stream has two stages: the voice counts as silent at once, while what was playing
  // fades out and still holds its buffers.
  sound.Stop(voice);
  EXPECT_FALSE(sound.IsSounding(voice));
  EXPECT_GE(sound.stats().fading, 1) << "it fades out first";
  // Waits at most 100 x 10 ms, so a fade that never ends fails the test instead of hanging it. No
  // Update is called here: ending the fade and freeing the buffers must not depend on one.
  for (int i = 0; i < 100 && sound.stats().fading > 0; ++i) SDL_Delay(10);
  EXPECT_EQ(sound.stats().fading, 0) << "the null device mixes in real time: the ramp is over within 0.1 s";
  EXPECT_EQ(sound.stats().streamBytes, 0u) << "a stopped stream lets go of its buffers";
  sound.DestroyVoice(voice);
}

TEST(Sound, AClipEndsByItselfAndOneShotsReuseTheOldestVoice) {
  Sound sound(Sound::Output::Loopback, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  auto stone = sound.LoadClip(kStone);
  int voice = sound.CreateVoice(Sound::Group::Effects);
  sound.Play(voice, stone, false, 1.0f);
  // 0.2 s is within the 0.36 s clip, so the voice must still be sounding afterwards.
  auto heard = Render(sound, 0.2);
  EXPECT_TRUE(sound.IsSounding(voice));
  EXPECT_GT(Rms(heard), 200) << "the clip is heard";
  Render(sound, 0.3);
  EXPECT_FALSE(sound.IsSounding(voice)) << "0.36 s clip, 0.5 s later";

  // Asks for four sounds more than the pool has voices. No time is rendered in between, so none
  // has ended and the last four must take over voices in use.
  for (int i = 0; i < Sound::kOneShotVoices + 4; ++i) sound.PlayOneShot(stone, {0, 0, 1});
  EXPECT_EQ(sound.stats().oneShotsSounding, Sound::kOneShotVoices) << "a fixed pool; the oldest were taken over";
  // Longer than the clip, so every voice of the pool has run out by itself.
  Render(sound, 0.5);
  EXPECT_EQ(sound.stats().oneShotsSounding, 0);
}

// A dig at arm's length against the same dig ten blocks away, and one to the
// side of the listener before and after it turns round.
TEST(Sound, DistanceAndDirectionAreHeard) {
  Sound sound(Sound::Output::Loopback, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  auto stone = sound.LoadClip(kStone);
  // Plays one dig at `at` and returns its left and right levels. Rendering 0.4 s outlasts the 0.36
  // s clip, so no tail of one measurement leaks into the next.
  auto level = [&](Vec3 at) {
    sound.PlayOneShot(stone, at);
    auto s = Render(sound, 0.4);
    return std::pair{Rms(s, 0), Rms(s, 1)};
  };
  sound.SetListener({10, 70, 10}, engine::kForward, engine::kUp);
  auto [nearL, nearR] = level({10, 70, 11.5f});
  auto [farL, farR] = level({10, 70, 20});
  // The two spots are 1.5 and 10 units in front of the listener. A difference of 10 dB means the
  // near one has over three times the amplitude.
  double nearDb = 20 * std::log10((nearL + nearR) / (farL + farR));
  EXPECT_GT(nearDb, 10.0) << "ten blocks away is clearly quieter than arm's length";

  auto [rightL, rightR] = level({13, 70, 10});  // to the right of a listener facing +z
  EXPECT_GT(rightR, rightL * 1.5);
  // Only the forward vector is reversed; the listener's place and the sound's place stay, so the
  // change of side comes from the direction alone.
  sound.SetListener({10, 70, 10}, -engine::kForward, engine::kUp);  // turned round
  auto [backL, backR] = level({13, 70, 10});
  EXPECT_GT(backL, backR * 1.5) << "the same spot is now on the left";
}

TEST(Sound, TheListenerFollowsTheMainCamera) {
  testing_support::TestApp app({{"s", [](engine::Scene& s) {
                                   s.CreateObject("Main Camera").AddComponent<engine::Camera>();
                                 }}});
  app.Frame();
  auto& camera = app.scene().Find("Main Camera")->transform();
  camera.setPosition({3, 80, -7});
  // The frame is what carries the camera's position over to the listener; setting the transform
  // alone is not expected to.
  app.Frame();
  Vec3 p = app.runtime().sound().listenerPosition();
  EXPECT_EQ(p, Vec3(3, 80, -7));
  camera.setPosition({-40, 65, 12});
  // A quarter turn about y takes +z to +x. The rotation brings rounding with it, hence the
  // tolerance below, while positions are compared exactly.
  camera.setRotation(engine::Euler(0, 90, 0));  // turned to the right: facing +x
  app.Frame();
  EXPECT_EQ(app.runtime().sound().listenerPosition(), Vec3(-40, 65, 12));
  Vec3 f = app.runtime().sound().listenerForward();
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f) << "and its orientation";
}

TEST(Sound, StreamingALongTrackKeepsMemoryFlat) {
  Sound sound(Sound::Output::Loopback, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  auto track = sound.LoadClip(kTrack);
  ASSERT_TRUE(track && track->streamed);
  int voice = sound.CreateVoice(Sound::Group::Music);
  sound.Play(voice, track, false, 1.0f);
  Render(sound, 2.0);  // the queue fills
  // glibc's count of heap bytes in use. It is taken after two seconds of playing so that the
  // stream's own buffers belong to the baseline and later growth stands out.
  const size_t heapAtStart = mallinfo2().uordblks;
  size_t heapMost = heapAtStart, streamMost = 0;
  double sum = 0;
  size_t count = 0;
  const int perFrame = Sound::kLoopbackRate / 60;
  // One buffer serves the whole loop: collecting the mix, as the Render helper does, would itself
  // grow the heap that is being measured.
  std::vector<int16_t> piece(size_t(perFrame) * 2);
  int frames = 0;
  // The cap of 200 s lies above the 180 s allowed for this track in the decoding test, so it is
  // reached only if the track fails to end.
  for (; sound.IsSounding(voice) && frames < 60 * 200; ++frames) {
    sound.Update(1.0f / 60);
    sound.Render(piece.data(), perFrame);
    for (int16_t s : piece) sum += double(s) * s;
    count += piece.size();
    heapMost = std::max(heapMost, size_t(mallinfo2().uordblks));
    streamMost = std::max(streamMost, sound.stats().streamBytes);
  }
  EXPECT_FALSE(sound.IsSounding(voice)) << "the track ends by itself";
  // The loop's frames plus the 2 s rendered before it must add up to the track's length; a skipped
  // or repeated stretch of more than 1.5 s would show.
  EXPECT_NEAR(frames / 60.0 + 2.0, track->length(), 1.5);
  EXPECT_GT(std::sqrt(sum / double(count)), 500) << "the music is heard all along";
  EXPECT_LT(heapMost - heapAtStart, 64u * 1024) << "no growth while the track plays";
  EXPECT_LT(streamMost, 1024u * 1024) << "well under a megabyte of samples";
}

// A 2 s frame: the mixer plays on while nothing runs on the frame thread. The
// loopback device mixes in device-sized pieces, as a real device's mixer does.
TEST(Sound, ALongFrameLeavesNoGapInTheMusic) {
  Sound sound(Sound::Output::Loopback, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  int voice = sound.CreateVoice(Sound::Group::Music);
  sound.Play(voice, sound.LoadClip(kTrack), false, 1.0f);
  Render(sound, 3.0);  // into the track's body
  // Two seconds of sample frames, times two for the channels.
  std::vector<int16_t> stall(size_t(2 * Sound::kLoopbackRate) * 2);
  // Steps by 1024 sample frames, which is 2048 values; the min shortens the last piece to what is
  // left. Update is deliberately absent from this loop, as the frame thread is stalled.
  for (size_t at = 0; at < stall.size(); at += 1024 * 2)
    sound.Render(stall.data() + at, int(std::min<size_t>(1024, (stall.size() - at) / 2)));
  double quietest = 1e9;
  // A twentieth of a second, again times two for the channels, which cuts the stall into about
  // forty blocks. The quietest one is judged, since a short gap would vanish in an average over
  // the two seconds.
  const size_t block = size_t(Sound::kLoopbackRate / 20) * 2;
  for (size_t at = 0; at + block <= stall.size(); at += block)
    quietest = std::min(quietest, Rms(std::vector<int16_t>(stall.begin() + long(at), stall.begin() + long(at + block))));
  EXPECT_GT(quietest, 100) << "no 50 ms of the stall are silent";
  EXPECT_EQ(sound.stats().streamStarved, 0);
  // The late frame reports its full length at once; the voice must not be taken for finished
  // because of it.
  sound.Update(2.0f);
  EXPECT_TRUE(sound.IsSounding(voice));
}

// The same on a real device (the null one mixes in real time): the feeding
// thread keeps the queue full while the frame thread sleeps for 2 s.
TEST(Sound, TheFeedingThreadKeepsAStreamGoingThroughAStall) {
  UseNullDevice();
  Sound sound(Sound::Output::Device, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  int voice = sound.CreateVoice(Sound::Group::Music);
  sound.Play(voice, sound.LoadClip(kTrack), false, 1.0f);
  // A few frames at normal pace get the stream going before the stall.
  for (int i = 0; i < 5; ++i) {
    sound.Update(1.0f / 60);
    SDL_Delay(16);
  }
  SDL_Delay(2000);
  sound.Update(2.0f);
  EXPECT_TRUE(sound.IsSounding(voice));
  EXPECT_EQ(sound.stats().streamStarved, 0) << "the queue never ran dry";
}

TEST(Sound, AMissingOrDamagedFileGivesALogLineAndSilence) {
  testing_support::TempDir dir;
  const std::string dig = dir.path() + "/Audio/dig";
  fs::create_directories(dig);
  std::ofstream(dig + "/junk_stone.ogg") << "this is not a sound file";
  CopyOf(kStone, dig, "cut_stone.ogg", 300);  // the headers cut short
  CopyOf(kStone, dig, "whole_stone.ogg");
  CopyOf(kTrack, dir.path() + "/Audio/music", "long.ogg");

  // Made before the Sound, so that every line logged from its creation on is counted.
  engine::LogCapture log;
  Sound sound(Sound::Output::Loopback, nullptr);
  // Sends asset lookups to the temporary folder instead of the game's own files.
  sound.files().setRoots({dir.path()});
  auto clips = sound.LoadFolder("Audio/dig");
  ASSERT_EQ(clips.size(), 1u) << "only the readable file becomes a clip";
  EXPECT_EQ(clips[0]->name, "whole_stone");
  // Exactly one line for each bad file: it is neither passed over in silence nor reported twice.
  EXPECT_EQ(log.CountContaining("junk_stone.ogg"), 1);
  EXPECT_EQ(log.CountContaining("cut_stone.ogg"), 1);
  EXPECT_EQ(sound.LoadClip("Audio/dig/none.ogg"), nullptr);
  EXPECT_EQ(log.CountContaining("none.ogg"), 1);

  // A streamed track whose file disappears, then one cut off in the middle.
  auto track = sound.LoadClip("Audio/music/long.ogg");
  ASSERT_TRUE(track && track->streamed);
  // The clip is already loaded but holds no samples, so the missing file is first noticed when
  // Play opens it.
  fs::remove(dir.path() + "/Audio/music/long.ogg");
  int voice = sound.CreateVoice(Sound::Group::Music);
  sound.Play(voice, track, false, 1.0f);
  // A stream that cannot be opened leaves the voice idle, with one log line and no sound.
  EXPECT_FALSE(sound.IsSounding(voice));
  EXPECT_EQ(log.CountContaining("long.ogg"), 1);
  EXPECT_LT(Rms(Render(sound, 0.2)), kSilence);

  CopyOf(kTrack, dir.path() + "/Audio/music", "long.ogg", 100000);  // some 15 s of it
  // The same clip object is played again, now over the shortened file, so the earlier failure must
  // not stick to it.
  sound.Play(voice, track, false, 1.0f);
  EXPECT_GT(Rms(Render(sound, 5)), 300);
  // Together with the 5 s above this makes 25 s, well past the data that was kept.
  Render(sound, 20);
  EXPECT_FALSE(sound.IsSounding(voice)) << "the cut track ends where its data ends";
}

TEST(Sound, WithoutADeviceEverythingWorksAndKeepsTime) {
  engine::LogCapture log;
  Sound sound(Sound::Output::None, nullptr);
  EXPECT_FALSE(sound.hasDevice());
  EXPECT_EQ(log.CountContaining("no audio device"), 1);
  auto stone = sound.LoadClip(kStone);
  ASSERT_NE(stone, nullptr) << "clips load without a device";
  int voice = sound.CreateVoice(Sound::Group::Effects);
  sound.Play(voice, stone, false, 1);
  sound.PlayOneShot(stone, {1, 2, 3});
  sound.SetListener({1, 2, 3}, engine::kForward, engine::kUp);
  // With no mixer to ask, the voice's progress follows the times given to Update: 0.2 s of a 0.36
  // s clip leaves it sounding.
  sound.Update(0.2f);
  EXPECT_TRUE(sound.IsSounding(voice));
  sound.SetPaused(true);
  // This second would end the clip if it counted. It does not, so the 0.2 s after resuming brings
  // the total to 0.4 s and the voice ends then.
  sound.Update(1.0f);
  EXPECT_TRUE(sound.IsSounding(voice)) << "time stands still in the background";
  sound.SetPaused(false);
  sound.Update(0.2f);
  EXPECT_FALSE(sound.IsSounding(voice));
  EXPECT_EQ(log.CountContaining("no audio device"), 1) << "said once";
}

TEST(Sound, PausingStopsTheMixAndResumingGoesOn) {
  Sound sound(Sound::Output::Loopback, nullptr);
  ASSERT_TRUE(sound.hasDevice());
  int voice = sound.CreateVoice(Sound::Group::Effects);
  // Looped, so the silence further down can come only from the pause and not from the end of the
  // clip.
  sound.Play(voice, sound.LoadClip(kStone), true, 1.0f);
  EXPECT_GT(Rms(Render(sound, 0.3)), 200);
  sound.SetPaused(true);
  Render(sound, 0.1);  // the fade down
  EXPECT_LT(Rms(Render(sound, 0.3)), kSilence) << "nothing is mixed in the background";
  // A paused voice still counts as sounding, so its owner does not take it for finished and it
  // goes on after the pause.
  EXPECT_TRUE(sound.IsSounding(voice));
  sound.SetPaused(false);
  EXPECT_GT(Rms(Render(sound, 0.3)), 200);
}

TEST(Sound, MasterVolumesScaleTheirGroupAndAreStored) {
  testing_support::TempDir dir;
  const std::string file = dir.path() + "/prefs.json";
  double full, half, effectsOff;
  {
    // Declared before the Sound that is given its address, and therefore destroyed after it.
    engine::Prefs prefs(file);
    Sound sound(Sound::Output::Loopback, &prefs);
    EXPECT_EQ(sound.groupVolume(Sound::Group::Music), 1.0f) << "absent settings mean full volume";
    int music = sound.CreateVoice(Sound::Group::Music);
    int effect = sound.CreateVoice(Sound::Group::Effects);
    auto tone = Tone();
    sound.Play(music, tone, true, 1.0f);
    // Rendered and thrown away, so the start of the voice does not disturb the full-volume level.
    Render(sound, 0.1);
    full = Rms(Render(sound, 0.3));
    sound.SetGroupVolume(Sound::Group::Music, 0.5f);
    half = Rms(Render(sound, 0.3));
    // The music has to stop first, or its tone would be heard in the measurement of the muted
    // effects group.
    sound.Stop(music);
    sound.SetGroupVolume(Sound::Group::Effects, 0.0f);
    sound.Play(effect, tone, true, 1.0f);
    Render(sound, 0.1);  // the mixer eases into a new voice's gain
    effectsOff = Rms(Render(sound, 0.3));
    sound.SetGroupVolume(Sound::Group::Music, 7.0f);
    EXPECT_EQ(sound.groupVolume(Sound::Group::Music), 1.0f) << "clamped";
    sound.SetGroupVolume(Sound::Group::Music, 0.25f);
    prefs.SetFloat(Sound::kEffectsVolumeKey, 0.75f);  // as a settings screen stores it
    // A step of zero seconds is enough for a value written straight into the settings to be
    // noticed.
    sound.Update(0);
    EXPECT_FLOAT_EQ(sound.groupVolume(Sound::Group::Effects), 0.75f) << "taken up at the next update";
    // Changed without a further Update, so the 0 expected below can come only from the saved file.
    // It also differs from the 1.0 that an absent key would give.
    prefs.SetFloat(Sound::kEffectsVolumeKey, 0.0f);
    prefs.Save();
  }
  EXPECT_GT(full, 3000);
  EXPECT_NEAR(half / full, 0.5, 0.05);
  EXPECT_LT(effectsOff, kSilence);
  engine::Prefs again(file);
  EXPECT_FLOAT_EQ(again.GetFloat(Sound::kMusicVolumeKey), 0.25f);
  Sound next(Sound::Output::None, &again);
  EXPECT_FLOAT_EQ(next.groupVolume(Sound::Group::Music), 0.25f);
  EXPECT_FLOAT_EQ(next.groupVolume(Sound::Group::Effects), 0.0f);
}

TEST(Sound, AnEmitterComponentPlaysItsClipWhenEnabled) {
  testing_support::TestApp app({{"s", [](engine::Scene& s) {
                                   auto& o = s.CreateObject("Speaker");
                                   // Kept inactive so that the clip can be set before the source
                                   // is first enabled; enabling is what starts it.
                                   o.SetActive(false);
                                   o.AddComponent<engine::AudioSource>();
                                 }}});
  app.Frame();  // the first frame has no length
  auto& object = *app.scene().Find("Speaker");
  auto& source = *object.GetComponent<engine::AudioSource>();
  auto stone = app.runtime().sound().LoadClip(kStone);
  source.setClip(stone);
  source.setVolume(2.0f);
  EXPECT_EQ(source.volume(), 1.0f);
  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying()) << "play on enable";
  // The clip is 0.36 s long: after 0.2 s it is still playing, after 0.4 s it has ended.
  app.Frame(0.2f);
  EXPECT_TRUE(source.isPlaying());
  app.Frame(0.2f);
  EXPECT_FALSE(source.isPlaying()) << "a 0.36 s clip has ended";
  source.loop = true;
  source.Play();
  // 1.0 s in all, more than two lengths of the clip, so it has started over at least twice.
  app.Frames(5, 0.2f);
  EXPECT_TRUE(source.isPlaying()) << "looping";
  object.SetActive(false);
  EXPECT_FALSE(source.isPlaying()) << "stopped when disabled";
}

// The app's background events, as a phone sends them, pause and resume the mix.
TEST(Sound, TheAppPausesSoundInTheBackground) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The null audio driver is forced, whereas the video driver above is set only if the environment
  // names none.
  UseNullDevice();
  testing_support::TempDir dir;
  engine::AppOptions o;
  o.dataDir = dir.path();
  engine::App app(o, {{"s", [](engine::Scene&) {}}}, std::make_unique<engine::ManualClock>());
  ASSERT_TRUE(app.Start());
  Sound& sound = app.runtime().sound();
  ASSERT_TRUE(sound.hasDevice());
  // Pushed events wait in SDL's queue until the app's next Frame handles them, so each push is
  // followed by a frame before the state is checked.
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  app.Frame();
  EXPECT_TRUE(sound.paused());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  app.Frame();
  EXPECT_FALSE(sound.paused());
}

}  // namespace
