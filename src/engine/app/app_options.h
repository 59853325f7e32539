#pragma once
// The command line of the game.
#include <optional>
#include <string>
#include <vector>

namespace engine {

// --camera X,Y,Z,YAW,PITCH: world position and look angles in degrees (yaw
// turns right from +z, positive pitch looks down).
struct CameraPose {
  float x = 0, y = 0, z = 0, yaw = 0, pitch = 0;
};

struct AppOptions {
  // --size: the window's width and height in pixels.
  static constexpr int kMinWindowSide = 16;
  static constexpr int kMaxWindowSide = 16384;

  bool headless = false;             // --headless: no window, no GL, no audio device
  int frames = -1;                   // --frames N: quit after N frames (-1: run until closed)
  std::string dataDir;               // --data-dir DIR
  std::optional<int> seed;           // --seed S
  std::optional<std::string> world;  // --world NAME
  std::optional<int> renderDistance; // --render-distance N (the game checks its range)
  bool offline = false;              // --offline: the network is reported unreachable
  std::string screenshot;            // --screenshot FILE: last frame as PNG
  bool framesFromStart = false;      // --frames-from-start: --frames counts from the first frame
  std::optional<CameraPose> cameraPose;  // --camera X,Y,Z,YAW,PITCH
  std::string script;                // --script FILE: timed input
  bool benchStartup = false;         // --bench-startup
  bool benchMenu = false;            // --bench-menu: the main menu until its backdrop is built
  bool benchFrame = false;           // --bench-frame
  int benchMenuFrames = 0;           // --bench-menu-frames N: time the menu's first N frames, its requests in flight
  std::string services;              // --services FILE: the services' settings from this file, not the built-in ones
  bool unmerged = false;             // --unmerged: draw meshes face by face, not in merged batches (picture checks)
  // --fps N: frames a second at most (30 or 60), over the stored setting.
  std::optional<int> frameCap;
  // --render-scale PCT: the world drawn at PCT % of the window (50 to 100),
  // the UI always at full size; over the stored setting.
  std::optional<int> renderScale;
  // --build-budget MS: milliseconds of chunk building a frame after startup
  // (0 to 50; 0 builds one chunk a frame), over the game's default.
  std::optional<float> buildBudgetMs;
  int width = 1280;                  // --size WxH
  int height = 720;
  bool fullscreen = false;           // --fullscreen
  std::string windowTitle = "Voxel Game";  // not a flag: the game sets its name
  bool loopbackSound = false;        // not a flag: a test mixes the sound on request (Sound::Render), headless too
  // Not a flag: the asset whose PEM certificates HTTPS trusts, "" for the TLS
  // library's own store; unset: the build's choice (GAME_CA_BUNDLE, set for
  // the phone, whose curl has no store). Tests set their own.
  std::optional<std::string> caBundle;

  // Parses argv; on a bad or unknown argument returns false and sets `error`
  // (the caller prints it with the usage and exits with status 2).
  static bool Parse(int argc, char** argv, AppOptions& out, std::string& error);
  static const char* Usage();
  // "X,Y,Z,YAW,PITCH": five finite numbers, pitch within -90..90.
  static bool ParseCameraPose(const std::string& text, CameraPose& out);
  static constexpr int kFrameCaps[] = {30, 60};
  static constexpr int kMinRenderScale = 50;
  static constexpr int kMaxRenderScale = 100;
  static constexpr float kMaxBuildBudgetMs = 50;
};

}  // namespace engine
