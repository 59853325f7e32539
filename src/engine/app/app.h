#pragma once
// The app: window and GL context (or none with --headless), the frame loop and
// the quit path.
//
// One frame: input events, input sources (scripts) and the UI's pointer
// events (engine/gui/gui_system.h); fixed steps (fixed updates, then
// physics); start hooks; updates; tasks and delayed calls; late updates;
// sound (the listener takes the main camera's pose, streams refill);
// drawing (cameras, then the UI batch); then a requested scene load replaces
// the current scene. Quitting (window closed,
// --frames reached, or Runtime::quitRequested) runs every OnApplicationQuit
// hook, unloads the scene and saves the stored settings.
//
// Command-line drawing aids: --camera pins the main camera (the object named
// "Main Camera", else the first enabled camera) to the given pose at the start
// of every frame, before the late updates (so the world loads around it) and
// again just before drawing, so the player's own camera steps cannot move it;
// --screenshot keeps the drawing of the last frame of a --frames run and
// writes it as PNG. In a drawing run with --screenshot the N frames count
// from the first frame that shows the world (Graphics::worldCovered false,
// the end of the game's startup), so the picture shows the world, not the
// loading screen; --frames-from-start counts from the first frame instead.
// --bench-frame measures frames once the world is uncovered and settled (with
// --script: every uncovered frame until the script quits), prints the
// result line and quits.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

struct SDL_Window;

namespace engine {

class Camera;
struct DrawList;
class FrameBench;
class InputScript;

class App {
 public:
  // Exit statuses: 0 a clean run; 1 the game could not start or a run failed
  // (a screenshot not written); 2 a bad command line; 3 the player's changes
  // or settings could not be saved and are lost.
  static constexpr int kExitFailed = 1;
  static constexpr int kExitUsage = 2;
  static constexpr int kExitLostChanges = 3;

  // The data path is chosen here: options.dataDir, or SDL_GetPrefPath.
  App(AppOptions options, std::vector<SceneEntry> scenes, std::unique_ptr<Clock> clock = nullptr);
  ~App();

  // Opens the window (unless headless) and loads scene 0. False on failure.
  bool Start();
  // Runs frames until quit; returns the exit code.
  int Run();
  // One frame. Public for tests that drive the loop by hand.
  void Frame();
  // The quit path (hooks, unload, settings, the report of anything lost).
  // Safe to call twice.
  void Quit();

  Runtime& runtime() { return *runtime_; }
  SDL_Window* window() const { return window_; }
  // Makes a new GL context (or takes `context`, one already made for the
  // window, as its own) and a new drawing backend, and tells the scene
  // (OnGraphicsReset): what a phone needs when it returns to the foreground
  // with its context lost. The old context is deleted. False without a window
  // or when no context can be made. Frame thread, between frames.
  bool ResetGraphics(void* context = nullptr);
  // The GL context the app draws with (null when headless).
  void* glContext() const { return glContext_; }

  // Called at the start of every frame after input events, before fixed steps
  // (input scripts feed the input here).
  void AddInputSource(std::function<void(Runtime&)> source) { inputSources_.push_back(std::move(source)); }
  // Called after drawing of every frame, before a scene load (screenshots).
  void AddEndOfFrame(std::function<void(Runtime&)> fn) { endOfFrame_.push_back(std::move(fn)); }

  // The --script player (null without --script), so the game can bind taps on
  // its named controls.
  InputScript* script() const { return script_.get(); }

  int exitCode = 0;
  // Longest a --screenshot run waits for the world to be shown (real seconds).
  static constexpr double kMaxWorldWaitSeconds = 300;

 private:
  // A --screenshot drawing run whose frames count from the end of startup.
  bool WaitsForTheWorld() const;
  // Counts a frame that shows the world; true once the last one is reached
  // (or the wait for the world has run out).
  bool LastShownFrame();
  bool OpenWindow();
  void PollEvents();
  // Back in the foreground: keeps the context if it still works, else draws
  // on the one SDL made in its place, else on a new one.
  void RestoreGraphics();
  struct FrameTiming;
  // A frame's steps, in order: input and the UI's events; the scene's hooks,
  // physics and sound; drawing (and a requested screenshot, its save not
  // timed); then the end-of-frame calls, destroyed objects freed, a requested
  // scene load; and the --bench-frame record.
  void TakeInput();
  void UpdateScene(Scene& scene);
  void Draw(const Scene& scene, bool capture, FrameTiming& timing);
  void EndFrame(Scene* scene);
  void Measure(FrameTiming& timing, bool drawnCovered);
  void PlaceCamera();
  // The listener follows the main camera; voices and streams advance.
  void UpdateSound();
  // The scene's main camera (Scene::mainCamera), null without a scene.
  Camera* MainCamera() const;
  // Gives the UI and the input this frame's window size and density.
  void UpdateScreen();
  void SaveScreenshot();
  // The frame cap in force: --fps, else none for runs that count frames or
  // measure, else Runtime::frameCap.
  int FrameCap() const;
  // Lets the display pace `cap` where its refresh rate allows, else turns
  // its pacing off (the app then sleeps).
  void ApplySwapInterval(int cap);
  // Waits out the rest of the frame's period under the cap (Run only).
  void Pace();
  void ReportLostChanges();

  std::unique_ptr<Runtime> runtime_;
  std::vector<SceneEntry> sceneList_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  bool sdlVideo_ = false;
  bool quit_ = false;
  bool quitDone_ = false;
  std::unique_ptr<FrameBench> bench_;
  std::unique_ptr<DrawList> drawList_;  // this frame's, its capacity kept from frame to frame
  bool benchPrinted_ = false;
  int shownFrames_ = 0;
  bool pacing_ = false;        // Run paces; tests that call Frame do not
  int appliedCap_ = -1;        // the cap the swap interval was set for
  bool displayPaced_ = false;  // the swap waits for the display
  std::chrono::steady_clock::time_point nextFrame_;
  std::vector<std::function<void(Runtime&)>> inputSources_;
  std::vector<std::function<void(Runtime&)>> endOfFrame_;
  std::unique_ptr<InputScript> script_;
};

}  // namespace engine
