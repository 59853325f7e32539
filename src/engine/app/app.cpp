#include "engine/app/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/ads/ad_sdk.h"
#include "engine/app/frame_bench.h"
#include "engine/app/quit_signals.h"
#include "engine/files/assets.h"
#include "engine/files/files.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/gles_graphics.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_system.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/camera.h"
#include "engine/scene/draw_list_collector.h"
#include "engine/scene/scene.h"
#include "engine/sound/sound.h"
#include "engine/time/cpu_clock.h"
#include "engine/time/time.h"

namespace engine {
namespace {

std::string ChooseDataPath(const AppOptions& o) {
  if (!o.dataDir.empty()) return Files::FullPath(o.dataDir);
  char* pref = SDL_GetPrefPath("voxelgame", "voxelgame");
  std::string path = pref ? pref : "./data";
  SDL_free(pref);
  return path;
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Without a display server SDL would fall back to a driver that shows nothing
// and the game would run unseen until killed; a chosen driver is the caller's word.
bool NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  return !Named("SDL_VIDEODRIVER") && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY");
#else
  return false;
#endif
}

}  // namespace

App::App(AppOptions options, std::vector<SceneEntry> scenes, std::unique_ptr<Clock> clock)
    : sceneList_(std::move(scenes)), bench_(std::make_unique<FrameBench>()), drawList_(std::make_unique<DrawList>()) {
  std::string dataPath = ChooseDataPath(options);
  Files::CreateDirectories(dataPath);
  Files::SetPersistentDataPath(dataPath);
  runtime_ = std::make_unique<Runtime>(std::move(options), std::move(clock));
  runtime_->scenes().SetList(sceneList_);
}

App::~App() {
  Quit();
  runtime_.reset();
  if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_Quit();
}

bool App::OpenWindow() {
  if (NoDisplay()) {
    LogWarning("No display: set DISPLAY, or SDL_VIDEODRIVER=offscreen for pictures");
    return false;
  }
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // Quit signals are the app's own in every mode (QuitSignals), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Fingers and the mouse are separate pointers: SDL must not make one up
  // from the other, or one press would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Android: the back key comes to the game as a key (Input::KeyOf makes it
  // Escape) instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Landscape either way up, as the manifest says: without the hint SDL asks
  // Android for every orientation and overrides the manifest.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // A composition of any length comes whole (text fields show it as typed).
#ifdef SDL_HINT_IME_SUPPORT_EXTENDED_TEXT
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogWarning("Could not start video: {}", SDL_GetError());
    return false;
  }
  sdlVideo_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const AppOptions& o = runtime_->options();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) {
    LogWarning("Could not open a window: {}", SDL_GetError());
    return false;
  }
  glContext_ = SDL_GL_CreateContext(window_);
  if (!glContext_) {
    LogWarning("Could not create an OpenGL ES 3.0 context: {}", SDL_GetError());
    return false;
  }
  ApplySwapInterval(FrameCap());
  runtime_->input().setHasTouchScreen(SDL_GetNumTouchDevices() > 0);
  runtime_->setGraphics(std::make_unique<GlesGraphics>(runtime_->materials(), runtime_->shaderGlobals(), window_));
  // Ads are drawn last, over the UI, as a real SDK's own views would be.
  runtime_->graphics().drawOverlay = [rt = runtime_.get()](int width, int height) {
    rt->ads().Draw(rt->graphics(), width, height);
  };
  runtime_->input().onCursorChanged = [](CursorLockMode mode, bool visible) {
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  };
  // SDL starts with text input on for desktops; the game turns it on only
  // while a text field is being typed in (on a phone that shows the keyboard).
  SDL_StopTextInput();
  runtime_->input().onTextInputChanged = [](bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
  };
  runtime_->input().onTextInputArea = [](int x, int y, int width, int height) {
    SDL_Rect r{x, y, width, height};
    SDL_SetTextInputRect(&r);
  };
  return true;
}

bool App::Start() {
  // Drawing needs the shaders: without the assets only a headless run makes sense
  // (the warning has named where they were looked for).
  if (!runtime_->options().headless && !Assets::Found()) {
    LogWarning("Cannot start without the game's assets");
    return false;
  }
  QuitSignals::Install();
  if (!runtime_->options().headless && !OpenWindow()) return false;
  if (sceneList_.empty()) {
    LogWarning("The scene list is empty");
    return false;
  }
  if (!runtime_->options().script.empty()) {
    // A script that cannot be read is a failed run, not a silent one without input.
    script_ = std::make_unique<InputScript>();
    if (!script_->Load(runtime_->options().script)) return false;
    AddInputSource([this](Runtime& rt) {
      GuiSystem& gui = rt.gui();
      auto findControl = [&gui](std::string_view name, Vec2& at) { return gui.FindControlCenter(name, at); };
      if (script_->Feed(rt.input(), rt.time(), findControl)) rt.quitRequested = true;
    });
    // With a script, --bench-frame times the scripted play itself.
    bench_->FollowScript();
  }
  runtime_->scenes().LoadScene(0);
  runtime_->scenes().ApplyPendingLoad();
  return true;
}

void App::PollEvents() {
  if (!sdlVideo_) return;
  Scene* scene = runtime_->scenes().activeScene();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (runtime_->input().HandleEvent(e)) {
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat && window_) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      continue;
    }
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
        runtime_->input().CancelTouches();
        if (scene) scene->RunApplicationPause(true);
        runtime_->sound().SetPaused(true);
        runtime_->prefs().SaveNow();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        RestoreGraphics();
        runtime_->sound().SetPaused(false);
        if (scene) scene->RunApplicationPause(false);
        break;
      case SDL_APP_TERMINATING: quit_ = true; break;
      default: break;
    }
  }
}

void App::RestoreGraphics() {
  if (!window_) return;
  // Android may have thrown the GL context away while in the background. SDL's
  // Android glue then makes a new one itself (and sends SDL_RENDER_DEVICE_RESET):
  // draw on that one, since making another would leave SDL's unused.
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  if (current && current != glContext_) {
    LogInfo("The GL context was lost in the background; drawing on the one SDL made anew");
    ResetGraphics(current);
  } else if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_)) != 0) {
    LogInfo("The GL context was lost in the background; making a new one");
    ResetGraphics();
  }
}

bool App::ResetGraphics(void* context) {
  if (!window_) return false;
  // The backend's GL objects belong to the old context: free them with it,
  // keeping what the game and the app set on it.
  const Graphics& old = runtime_->graphics();
  const bool covered = old.worldCovered, crosshair = old.showCrosshair, culling = old.cullingEnabled;
  auto overlay = old.drawOverlay;
  // A context handed in is current already; the old objects are freed in the
  // old context, or in none when it is lost (never in the new one, where
  // their names may mean other objects).
  if (context && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_)) != 0)
    SDL_GL_MakeCurrent(window_, nullptr);
  runtime_->setGraphics(std::make_unique<NullGraphics>());
  if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  glContext_ = context ? context : SDL_GL_CreateContext(window_);
  if (context) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
  if (!glContext_) {
    LogWarning("Could not create an OpenGL ES 3.0 context again: {}", SDL_GetError());
    return false;
  }
  runtime_->setGraphics(std::make_unique<GlesGraphics>(runtime_->materials(), runtime_->shaderGlobals(), window_));
  Graphics& fresh = runtime_->graphics();
  fresh.worldCovered = covered;
  fresh.showCrosshair = crosshair;
  fresh.cullingEnabled = culling;
  fresh.drawOverlay = std::move(overlay);
  if (Scene* scene = runtime_->scenes().activeScene()) scene->RunGraphicsReset();
  return true;
}

void App::UpdateScreen() {
  Runtime& rt = *runtime_;
  if (!window_) {
    // Headless: the UI lays out on the size the window would have had.
    rt.gui().SetScreen(rt.options().width, rt.options().height);
    rt.input().setWindowSize({float(rt.options().width), float(rt.options().height)});
    return;
  }
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  if (pw <= 0 || ph <= 0) {
    pw = w;
    ph = h;
  }
  float dpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
  rt.gui().SetScreen(pw, ph, w > 0 ? float(pw) / float(w) : 1, dpi);
  rt.input().setWindowSize({float(w), float(h)});
}

Camera* App::MainCamera() const {
  Scene* scene = runtime_->scenes().activeScene();
  return scene ? scene->mainCamera() : nullptr;
}

void App::PlaceCamera() {
  const auto& pose = runtime_->options().cameraPose;
  if (!pose) return;
  Camera* chosen = MainCamera();
  if (!chosen) return;
  chosen->transform().setPosition({pose->x, pose->y, pose->z});
  chosen->transform().setRotation(Euler(pose->pitch, pose->yaw, 0));
}

void App::UpdateSound() {
  Sound& sound = runtime_->sound();
  // The listener is the main camera, as the scene's index has it this frame
  // (a pointer kept here could outlive a destroyed camera or its scene).
  if (Camera* camera = MainCamera()) {
    const Transform& t = camera->transform();
    sound.SetListener(t.position(), t.forward(), t.up());
  }
  sound.Update(runtime_->time().unscaledDeltaTime());
}

void App::SaveScreenshot() {
  const std::string& path = runtime_->options().screenshot;
  auto frame = runtime_->graphics().ReadBackFrame();
  if (!frame) {
    LogWarning("No screenshot: nothing was drawn (headless?)");
    exitCode = 1;
    return;
  }
  if (frame->SavePng(path)) {
    LogInfo("Screenshot saved to {}", path);
  } else {
    LogWarning("Could not write the screenshot {}", path);
    exitCode = 1;
  }
}

bool App::WaitsForTheWorld() const {
  const AppOptions& o = runtime_->options();
  return !o.screenshot.empty() && !o.framesFromStart && o.frames >= 0 && !runtime_->graphics().isNull();
}

bool App::LastShownFrame() {
  Runtime& rt = *runtime_;
  if (!rt.graphics().worldCovered) return ++shownFrames_ >= std::max(1, rt.options().frames);
  if (rt.time().unscaledTime() < kMaxWorldWaitSeconds) return false;
  LogWarning("The world was still covered after {} s; the screenshot shows what covers it", kMaxWorldWaitSeconds);
  return true;
}

// What --bench-frame measures of one frame, as it runs.
struct App::FrameTiming {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point workEnd;  // before the cap's wait
  double savingSeconds = 0;  // the screenshot's own save is not part of the frame
  FrameCpu cpu;
};

void App::Frame() {
  Runtime& rt = *runtime_;
  FrameTiming timing;
  if (rt.options().benchFrame) {
    timing.cpu.thread = -CpuClock::ThreadSeconds();
    timing.cpu.process = -CpuClock::ProcessSeconds();
  }
  TakeInput();
  const bool waitForWorld = WaitsForTheWorld();
  const int frames = rt.options().frames;
  // A script that quits (in the input phase above) also makes this the last frame.
  bool lastFrame = (!waitForWorld && frames >= 0 && rt.time().frameCount() >= frames) || rt.quitRequested;
  Scene* scene = rt.scenes().activeScene();
  // A frame drawn under a cover counts as covered even when the cover is
  // cleared after drawing (a scene that is left clears its own).
  bool drawnCovered = false;
  if (scene) {
    UpdateScene(*scene);
    if (waitForWorld && LastShownFrame()) lastFrame = true;
    drawnCovered = rt.graphics().worldCovered;
    Draw(*scene, lastFrame && !rt.options().screenshot.empty(), timing);
  }
  EndFrame(scene);
  if (lastFrame || rt.quitRequested) quit_ = true;
  timing.workEnd = std::chrono::steady_clock::now();
  if (pacing_ && !quit_) Pace();
  if (rt.options().benchFrame) Measure(timing, drawnCovered);
}

void App::TakeInput() {
  Runtime& rt = *runtime_;
  rt.time().BeginFrame();
  rt.input().BeginFrame();
  rt.contentLoading = false;  // scene objects raise it again while they load
  UpdateScreen();
  PollEvents();
  if (int signal = QuitSignals::Received(); signal != 0 && !rt.quitRequested) {
    LogInfo("Quitting on {}", QuitSignals::Name(signal));
    rt.quitRequested = true;
  }
  for (auto& source : inputSources_) source(rt);
  // Ad events are raised here, and a full-screen ad takes the input it covers
  // before the UI sees it.
  rt.ads().Update(rt.time().unscaledTime(), rt.input(), rt.input().windowSize());
  // The UI's pointer events, so control handlers run before the fixed steps.
  rt.gui().ProcessEvents(rt.input());
  PlaceCamera();
}

void App::UpdateScene(Scene& scene) {
  Runtime& rt = *runtime_;
  const int steps = rt.time().TakeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    scene.RunFixedUpdate();
    scene.StepPhysics(rt.time().fixedDeltaTime());
  }
  scene.RunStart();
  scene.RunUpdate();
  scene.RunTasks();
  // Before the late updates, where the world loads the chunks around the camera.
  PlaceCamera();
  scene.RunLateUpdate();
  PlaceCamera();
  UpdateSound();
}

void App::Draw(const Scene& scene, bool capture, FrameTiming& timing) {
  Runtime& rt = *runtime_;
  const bool measuring = rt.options().benchFrame;
  if (capture) rt.graphics().RequestCapture();
  const UiBatch& ui = rt.gui().BuildBatch();
  CollectDrawList(scene, *drawList_);
  drawList_->ui = &ui;
  rt.graphics().renderScale = float(rt.options().renderScale.value_or(rt.renderScale)) / 100.0f;
  if (measuring) timing.cpu.drawing = -CpuClock::ThreadSeconds();
  rt.graphics().RenderFrame(*drawList_);
  if (measuring) timing.cpu.drawing += CpuClock::ThreadSeconds();
  if (!capture) return;
  const auto saveStart = std::chrono::steady_clock::now();
  const double saveThread = CpuClock::ThreadSeconds(), saveProcess = CpuClock::ProcessSeconds();
  SaveScreenshot();
  timing.savingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
  timing.cpu.thread -= CpuClock::ThreadSeconds() - saveThread;
  timing.cpu.process -= CpuClock::ProcessSeconds() - saveProcess;
}

void App::EndFrame(Scene* scene) {
  Runtime& rt = *runtime_;
  for (auto& fn : endOfFrame_) fn(rt);
  if (scene) scene->FlushDestroyed();
  // A scene starts uncovered: a cover (a loading screen) belongs to the scene
  // that raised it, even when that scene ends before lowering it.
  if (rt.scenes().loadPending()) rt.graphics().worldCovered = false;
  if (rt.scenes().ApplyPendingLoad()) rt.gui().ResetPointers();
  if (rt.prefs().dirty()) rt.prefs().Save();
}

void App::Measure(FrameTiming& timing, bool drawnCovered) {
  Runtime& rt = *runtime_;
  const double seconds = std::chrono::duration<double>(timing.workEnd - timing.start).count() - timing.savingSeconds;
  timing.cpu.wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - timing.start).count() - timing.savingSeconds;
  timing.cpu.thread += CpuClock::ThreadSeconds();
  timing.cpu.process += CpuClock::ProcessSeconds();
  const bool done = bench_->AddFrame(seconds, rt.graphics().worldCovered || drawnCovered, rt.contentLoading,
                                     rt.graphics().stats(), timing.cpu);
  if (done || (quit_ && !benchPrinted_)) {
    std::printf("%s\n", bench_->Report().c_str());
    std::fflush(stdout);
    benchPrinted_ = true;
    quit_ = true;
  }
}

int App::FrameCap() const {
  const Runtime& rt = *runtime_;
  const AppOptions& o = rt.options();
  if (o.frameCap) return *o.frameCap;
  // Runs that count frames or measure go as fast as they can.
  if (o.frames >= 0 || o.benchFrame || o.benchStartup || o.benchMenu) return 0;
  return rt.frameCap > 0 ? rt.frameCap : 0;
}

void App::ApplySwapInterval(int cap) {
  appliedCap_ = cap;
  displayPaced_ = false;
  if (!window_) return;
  // The display paces a cap that divides its refresh rate (60 on 60 Hz: every
  // refresh, 30: every second one; 60 on 120 Hz: every second one).
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int interval = 0;
  if (cap > 0 && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 &&
      mode.refresh_rate % cap == 0)
    interval = mode.refresh_rate / cap;
  if (interval > 0 && SDL_GL_SetSwapInterval(interval) == 0) {
    displayPaced_ = true;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  LogInfo("Frame cap {}: {}", cap, cap == 0 ? "none" : displayPaced_ ? fmt::format("every {} display refreshes", interval) : "timed");
}

void App::Pace() {
  const int cap = FrameCap();
  if (cap != appliedCap_) ApplySwapInterval(cap);
  if (cap <= 0) return;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / cap));
  const auto now = std::chrono::steady_clock::now();
  // Deadlines a period apart, so short sleeps do not add up to a slower rate;
  // a frame that ran late starts the count again rather than rushing after.
  nextFrame_ += period;
  if (nextFrame_ < now - period || nextFrame_ > now + 2 * period) nextFrame_ = now;
  // Where the display paces, its wait is the one that counts: wake a little
  // early so the swap, not the sleep, meets the refresh (and a driver that
  // only claims to pace still ends up near the cap).
  const auto wake = displayPaced_ ? nextFrame_ - std::chrono::microseconds(1500) : nextFrame_;
  if (wake > now) std::this_thread::sleep_until(wake);
}

int App::Run() {
  pacing_ = true;
  nextFrame_ = std::chrono::steady_clock::now();
  while (!quit_) Frame();
  Quit();
  return exitCode;
}

void App::Quit() {
  if (quitDone_ || !runtime_) return;
  quitDone_ = true;
  if (Scene* scene = runtime_->scenes().activeScene()) scene->RunApplicationQuit();
  runtime_->scenes().UnloadActive();
  if (!runtime_->prefs().SaveNow()) runtime_->ReportLostChanges("your settings");
  ReportLostChanges();
}

void App::ReportLostChanges() {
  const std::vector<std::string>& lost = runtime_->lostChanges();
  if (lost.empty()) return;
  std::string list;
  for (const std::string& what : lost) list += "\n- " + what;
  std::string text = "Some of what you made could not be saved and is lost:" + list +
                     "\nThe disk may be full, or the data folder " + Files::PersistentDataPath() +
                     " may not be writable.";
  LogWarning("{}", text);
  exitCode = kExitLostChanges;
  // A player at the window is told before it closes; automated runs (--frames,
  // --script, the benchmarks) only log, so nothing waits for a click. Nor does
  // a quit on a signal (a logout, a service manager): no one may be there to
  // click, and the logout would hang on the box.
  const AppOptions& o = runtime_->options();
  if (window_ && o.frames < 0 && o.script.empty() && !o.benchFrame && !o.benchStartup && QuitSignals::Received() == 0) {
    // Over the game's window where the platform allows it, else on its own.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Changes not saved", text.c_str(), window_) != 0 &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Changes not saved", text.c_str(), nullptr) != 0)
      LogWarning("Could not show the message box: {}", SDL_GetError());
  }
}

}  // namespace engine
