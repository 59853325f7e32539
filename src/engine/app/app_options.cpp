#include "engine/app/app_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace engine {
namespace {

bool ToInt(const char* s, int& out) {
  const char* end = s + std::strlen(s);
  auto r = std::from_chars(s, end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool AppOptions::ParseCameraPose(const std::string& text, CameraPose& out) {
  float v[5];
  int used = 0;
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f,%f%n", &v[0], &v[1], &v[2], &v[3], &v[4], &used) != 5) return false;
  if (size_t(used) != text.size()) return false;
  for (float f : v)
    if (!std::isfinite(f)) return false;
  if (v[4] < -90 || v[4] > 90) return false;
  out = CameraPose{v[0], v[1], v[2], v[3], v[4]};
  return true;
}

const char* AppOptions::Usage() {
  return "usage: game [--headless] [--frames N] [--data-dir DIR] [--seed S] [--world NAME]\n"
         "            [--render-distance N] [--offline] [--screenshot FILE]\n"
         "            [--frames-from-start] [--camera X,Y,Z,YAW,PITCH] [--script FILE]\n"
         "            [--bench-startup] [--bench-menu] [--bench-menu-frames N]"
         " [--bench-frame] [--unmerged] [--size WxH] [--fullscreen]\n"
         "            [--fps 30|60] [--render-scale PCT] [--build-budget MS] [--services FILE]\n";
}

namespace {

// The options without a value: true when `a` is one (and it is set).
bool SetSwitch(const std::string& a, AppOptions& o) {
  bool* flag = a == "--headless"            ? &o.headless
               : a == "--offline"           ? &o.offline
               : a == "--bench-startup"     ? &o.benchStartup
               : a == "--bench-menu"        ? &o.benchMenu
               : a == "--bench-frame"       ? &o.benchFrame
               : a == "--unmerged"          ? &o.unmerged
               : a == "--fullscreen"        ? &o.fullscreen
               : a == "--frames-from-start" ? &o.framesFromStart
                                            : nullptr;
  if (flag) *flag = true;
  return flag != nullptr;
}

// The options that take the next argument as their value.
bool TakesValue(const std::string& a) {
  for (const char* name : {"--frames", "--render-distance", "--seed", "--data-dir", "--world", "--screenshot", "--camera",
                           "--script", "--size", "--fps", "--render-scale", "--build-budget", "--bench-menu-frames",
                           "--services"})
    if (a == name) return true;
  return false;
}

// Sets option `a` (one TakesValue names) from `v`; false, with `error` set,
// when the value is not one it takes.
bool SetValue(const std::string& a, const char* v, AppOptions& o, std::string& error) {
  auto intValue = [&](int& out, int min) {
    if (!ToInt(v, out) || out < min) {
      error = a + ": not a valid number: " + v;
      return false;
    }
    return true;
  };
  if (a == "--frames") return intValue(o.frames, 0);
  if (a == "--bench-menu-frames") return intValue(o.benchMenuFrames, 1);
  if (a == "--render-distance") {
    // Any whole number here; the game says which it takes.
    int rd;
    if (!ToInt(v, rd)) {
      error = "--render-distance: not a whole number: " + std::string(v);
      return false;
    }
    o.renderDistance = rd;
  } else if (a == "--seed") {
    int s;
    if (!intValue(s, INT32_MIN)) return false;
    o.seed = s;
  } else if (a == "--data-dir") {
    // An empty name would silently mean the per-user folder: the player's own saves.
    if (*v == '\0') {
      error = "--data-dir: the folder name is empty";
      return false;
    }
    o.dataDir = v;
  } else if (a == "--world") {
    o.world = v;
  } else if (a == "--screenshot") {
    o.screenshot = v;
  } else if (a == "--camera") {
    CameraPose pose;
    if (!AppOptions::ParseCameraPose(v, pose)) {
      error = "--camera: expected X,Y,Z,YAW,PITCH (pitch -90..90), got " + std::string(v);
      return false;
    }
    o.cameraPose = pose;
  } else if (a == "--services") {
    if (*v == '\0') {
      error = "--services: the file name is empty";
      return false;
    }
    o.services = v;
  } else if (a == "--script") {
    if (*v == '\0') {
      error = "--script: the file name is empty";
      return false;
    }
    o.script = v;
  } else if (a == "--size") {
    std::string_view text(v);
    size_t x = text.find('x');
    int w = 0, h = 0;
    constexpr int kMin = AppOptions::kMinWindowSide, kMax = AppOptions::kMaxWindowSide;
    if (x == std::string_view::npos || !ToInt(std::string(text.substr(0, x)).c_str(), w) ||
        !ToInt(std::string(text.substr(x + 1)).c_str(), h) || w < kMin || h < kMin || w > kMax || h > kMax) {
      error = fmt::format("--size: expected WxH, each from {} to {} pixels, got {}", kMin, kMax, v);
      return false;
    }
    o.width = w;
    o.height = h;
  } else if (a == "--fps") {
    int fps;
    if (!intValue(fps, 0)) return false;
    if (fps != AppOptions::kFrameCaps[0] && fps != AppOptions::kFrameCaps[1]) {
      error = fmt::format("--fps: expected {} or {}, got {}", AppOptions::kFrameCaps[0], AppOptions::kFrameCaps[1], fps);
      return false;
    }
    o.frameCap = fps;
  } else if (a == "--render-scale") {
    int pct;
    if (!intValue(pct, 0)) return false;
    if (pct < AppOptions::kMinRenderScale || pct > AppOptions::kMaxRenderScale) {
      error = fmt::format("--render-scale: expected {} to {} (per cent), got {}", AppOptions::kMinRenderScale,
                          AppOptions::kMaxRenderScale, pct);
      return false;
    }
    o.renderScale = pct;
  } else if (a == "--build-budget") {
    char* end = nullptr;
    const float ms = std::strtof(v, &end);
    if (end == v || *end != '\0' || !std::isfinite(ms) || ms < 0 || ms > AppOptions::kMaxBuildBudgetMs) {
      error = fmt::format("--build-budget: expected milliseconds from 0 to {}, got {}", AppOptions::kMaxBuildBudgetMs, v);
      return false;
    }
    o.buildBudgetMs = ms;
  }
  return true;
}

}  // namespace

bool AppOptions::Parse(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (SetSwitch(a, o)) continue;
    if (!TakesValue(a)) {
      error = "unknown argument: " + a;
      return false;
    }
    if (i + 1 >= argc) {
      error = a + " needs a value";
      return false;
    }
    if (!SetValue(a, argv[++i], o, error)) return false;
  }
  return true;
}

}  // namespace engine
