// soundgen: makes the game's music and its dig, step and place sounds.
//
//   soundgen OUTDIR           every file, under OUTDIR/Audio/..., and the
//                             list of them, OUTDIR/Audio/index.txt
//   soundgen OUTDIR PATH...   only the named files ("Audio/dig/stone1.ogg")
//   soundgen --measure WAV... the loudness of recordings (16-bit or float
//                             WAV, as OpenAL Soft's wave device writes them)
//
// Each file made is measured on the way (docs/sound.md: targets and method).
// The output depends only on this program: the same files on every run.
// SOUNDGEN_LAYERS=1 also prints each music layer's level (for mixing).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "effects.h"
#include "loudness.h"
#include "music.h"
#include "ogg_writer.h"
#include "synth.h"
#include "wav_reader.h"

namespace {

constexpr int kMusicRate = 44100;
constexpr int kEffectRate = 44100;

double Median(std::vector<double> v) {
  if (v.empty()) return -200;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int MeasureFiles(int count, char** paths) {
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    std::vector<float> s;
    int channels = 0, rate = 0;
    if (!soundgen::ReadWav(paths[i], s, channels, rate)) {
      std::fprintf(stderr, "soundgen: %s is not a WAV file this can read\n", paths[i]);
      ++failed;
      continue;
    }
    using namespace soundgen;
    Loudness full = MeasureLoudness(s, channels, rate, false), phone = MeasureLoudness(s, channels, rate, true);
    std::printf("%s: %.2f s, %d ch; integrated %.1f LUFS (phone %.1f); loudest 400 ms %.1f (phone %.1f); "
                "loudest 3 s %.1f (phone %.1f); short-term median %.1f (phone %.1f); peak %.1f dBFS\n",
                paths[i], double(s.size()) / channels / rate, channels, full.integrated, phone.integrated,
                full.maxMomentary, phone.maxMomentary, full.maxShortTerm, phone.maxShortTerm, Median(full.shortTerm),
                Median(phone.shortTerm), PeakDb(s));
  }
  return failed ? 1 : 0;
}

struct Job {
  std::string path;
  std::function<bool(const std::string&)> make;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace soundgen;
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundgen OUTDIR [PATH...]\n");
    return 2;
  }
  if (std::string(argv[1]) == "--measure") return MeasureFiles(argc - 2, argv + 2);
  const std::string outDir = argv[1];
  std::vector<std::string> only(argv + 2, argv + argc);

  std::vector<Job> jobs;
  for (const TrackPlan& plan : TrackPlans())
    jobs.push_back({plan.path, [&plan](const std::string& file) {
                      std::vector<float> s = RenderTrack(plan, kMusicRate);
                      Loudness full = MeasureLoudness(s, 2, kMusicRate, false);
                      Loudness phone = MeasureLoudness(s, 2, kMusicRate, true);
                      std::printf("%-46s %6.1f s  %5.1f LUFS (phone %5.1f)  short-term median %5.1f (phone %5.1f)  "
                                  "peak %5.1f  end %.2f s  dip %.1f dB\n",
                                  plan.path.c_str(), double(s.size()) / 2 / kMusicRate, full.integrated,
                                  phone.integrated, Median(full.shortTerm), Median(phone.shortTerm), PeakDb(s),
                                  TrailingSilence(s, 2, kMusicRate), DeepestDip(s, 2, kMusicRate));
                      return WriteOgg(file, s, 2, kMusicRate, 0.2f);
                    }});
  for (const EffectPlan& plan : EffectPlans())
    jobs.push_back({plan.path, [&plan](const std::string& file) {
                      std::vector<float> s = RenderEffect(plan, kEffectRate);
                      std::printf("%-46s %6.2f s  loudest 400 ms %5.1f LUFS (phone %5.1f)  peak %5.1f\n",
                                  plan.path.c_str(), double(s.size()) / kEffectRate,
                                  MeasureLoudness(s, 1, kEffectRate, false).maxMomentary,
                                  MeasureLoudness(s, 1, kEffectRate, true).maxMomentary, PeakDb(s));
                      return WriteOgg(file, s, 1, kEffectRate, 0.4f);
                    }});
  if (!only.empty())
    std::erase_if(jobs, [&](const Job& j) { return std::find(only.begin(), only.end(), j.path) == only.end(); });

  auto begin = std::chrono::steady_clock::now();
  std::atomic<size_t> nextJob{0};
  std::atomic<bool> failed{false};
  auto worker = [&] {
    for (size_t i; (i = nextJob++) < jobs.size();) {
      std::string file = outDir + "/" + jobs[i].path;
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
      if (!jobs[i].make(file)) {
        std::fprintf(stderr, "soundgen: could not write %s\n", file.c_str());
        failed = true;
      }
    }
  };
  // The longest jobs (music) come first, so a few threads finish together.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // The index of every sound, for asset stores that cannot be listed (an APK).
  if (only.empty() && !failed) {
    std::vector<std::string> paths;
    for (const Job& j : jobs) paths.push_back(j.path);
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::string& p : paths) text += p + "\n";
    std::FILE* f = std::fopen((outDir + "/Audio/index.txt").c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) failed = true;
    if (f && std::fclose(f) != 0) failed = true;
    if (failed) std::fprintf(stderr, "soundgen: could not write the index\n");
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("soundgen: %zu files in %.1f s\n", jobs.size(), seconds);
  return failed ? 1 : 0;
}
