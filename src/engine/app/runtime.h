#pragma once
// The engine services of one run of the app, reachable from every component
// through Component::runtime(). Tests make their own Runtime with a manual
// clock and the null graphics backend.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_options.h"

namespace engine {

class AdSdk;
class Clock;
class Graphics;
class GuiSystem;
class HttpClient;
class Input;
class JobPool;
class LinkOpener;
class Materials;
class Prefs;
class Random;
class SceneManager;
class ShaderGlobals;
class Sound;
class Time;

// Each subsystem is owned here behind a pointer, so that this header pulls in
// none of theirs: a file includes the headers of the subsystems it uses.
class Runtime {
 public:
  // `clock` null: the steady wall clock. The persistent data path must be set
  // (Files::SetPersistentDataPath) before a Runtime is made: prefs live there.
  explicit Runtime(AppOptions options, std::unique_ptr<Clock> clock = nullptr, int jobThreads = 0);
  ~Runtime();

  const AppOptions& options() const { return options_; }
  Clock& clock() { return *clock_; }
  Time& time() { return *time_; }
  Input& input() { return *input_; }
  JobPool& jobs() { return *jobs_; }
  Prefs& prefs() { return *prefs_; }
  // The sound layer: a device unless --headless (or none could be opened).
  Sound& sound() { return *sound_; }
  // Random numbers for game logic (not for world generation).
  Random& random() { return *random_; }
  ShaderGlobals& shaderGlobals() { return *shaderGlobals_; }
  Materials& materials() { return *materials_; }
  SceneManager& scenes() { return *scenes_; }
  Graphics& graphics() { return *graphics_; }
  // HTTP requests (worker started with the first one) and opening links.
  HttpClient& http() { return *http_; }
  LinkOpener& links() { return *links_; }
  // The advertising SDK of the app: a StandInAdSdk that never fills unless
  // the game sets its own before the first scene (it outlives every scene).
  AdSdk& ads() { return *ads_; }
  void setAds(std::unique_ptr<AdSdk> ads);
  GuiSystem& gui() { return *gui_; }
  void setGraphics(std::unique_ptr<Graphics> g);

  // Whether the device can reach a network: a non-loopback interface is up,
  // unless --offline was given. The interface list is read at most once a
  // second of real time: callers ask every frame.
  bool NetworkReachable() const;
  // Hands the HTTP client the certificates of this asset ("" leaves the TLS
  // library's own store); a missing or empty bundle is logged.
  void LoadCaBundle(const std::string& asset);

  // Set when something asked the app to quit (a window close, --frames, a
  // quit signal).
  bool quitRequested = false;
  // Cleared by the app at the start of every frame and set again by scene
  // objects whose content is still arriving (chunks waiting to be shown or
  // rebuilt); --bench-frame measures only once a frame ends with it clear.
  bool contentLoading = false;
  // Frames a second the app runs at most, paced by the display where it can
  // be (0: as fast as it can). Set by the game from its stored setting; runs
  // that count frames or measure run unpaced unless --fps is given.
  int frameCap = 60;
  // Per cent of the window's width and height the world is drawn at (the UI
  // always at full size); --render-scale wins over it. Set by the game from
  // its stored setting.
  int renderScale = 100;

  // Something the player made could not be saved (`what`: "the changes to
  // chunk (1, 2) (40 changes)"). Whoever owns the data calls it at the end of a
  // scene, once its bounded retries have failed; the app then tells the player
  // (a message box before a window closes, a log line always) and exits with
  // App::kExitLostChanges. Frame thread.
  void ReportLostChanges(std::string what) { lostChanges_.push_back(std::move(what)); }
  const std::vector<std::string>& lostChanges() const { return lostChanges_; }

 private:
  AppOptions options_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Time> time_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Sound> sound_;  // before the scenes: their emitters release voices into it
  std::unique_ptr<Random> random_;
  std::unique_ptr<ShaderGlobals> shaderGlobals_;
  std::unique_ptr<Materials> materials_;
  std::unique_ptr<Graphics> graphics_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<AdSdk> ads_;  // before the scenes: their controllers unsubscribe from it
  std::unique_ptr<HttpClient> http_;  // before the scenes: their requests are cancelled into it
  std::unique_ptr<GuiSystem> gui_;  // before the scenes: canvases leave it as they unload
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::string> lostChanges_;
  mutable double networkCheckedAt_ = -1;
  mutable bool networkUp_ = false;
  std::unique_ptr<JobPool> jobs_;  // last: its workers stop first
};

}  // namespace engine
