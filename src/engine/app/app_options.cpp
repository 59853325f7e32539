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
         "            [--bench-startup] [--bench-menu]"
         " [--bench-frame] [--unmerged] [--size WxH] [--fullscreen]\n"
         "            [--fps 30|60] [--render-scale PCT] [--build-budget MS]\n";
}

bool AppOptions::Parse(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    auto intValue = [&](int& out, int min) {
      const char* v;
      if (!value(v)) return false;
      if (!ToInt(v, out) || out < min) {
        error = a + ": not a valid number: " + v;
        return false;
      }
      return true;
    };
    const char* v = nullptr;
    if (a == "--headless") o.headless = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--bench-startup") o.benchStartup = true;
    else if (a == "--bench-menu") o.benchMenu = true;
    else if (a == "--bench-frame") o.benchFrame = true;
    else if (a == "--unmerged") o.unmerged = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--frames-from-start") o.framesFromStart = true;
    else if (a == "--frames") { if (!intValue(o.frames, 0)) return false; }
    else if (a == "--render-distance") {
      // Any whole number here; the game says which it takes.
      int rd;
      if (!value(v)) return false;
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
      if (!value(v)) return false;
      // An empty name would silently mean the per-user folder: the player's own saves.
      if (*v == '\0') {
        error = "--data-dir: the folder name is empty";
        return false;
      }
      o.dataDir = v;
    }
    else if (a == "--fps") {
      int fps;
      if (!intValue(fps, 0)) return false;
      if (fps != kFrameCaps[0] && fps != kFrameCaps[1]) {
        error = fmt::format("--fps: expected {} or {}, got {}", kFrameCaps[0], kFrameCaps[1], fps);
        return false;
      }
      o.frameCap = fps;
    } else if (a == "--render-scale") {
      int pct;
      if (!intValue(pct, 0)) return false;
      if (pct < kMinRenderScale || pct > kMaxRenderScale) {
        error = fmt::format("--render-scale: expected {} to {} (per cent), got {}", kMinRenderScale, kMaxRenderScale, pct);
        return false;
      }
      o.renderScale = pct;
    } else if (a == "--build-budget") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float ms = std::strtof(v, &end);
      if (end == v || *end != '\0' || !std::isfinite(ms) || ms < 0 || ms > kMaxBuildBudgetMs) {
        error = fmt::format("--build-budget: expected milliseconds from 0 to {}, got {}", kMaxBuildBudgetMs, v);
        return false;
      }
      o.buildBudgetMs = ms;
    }
    else if (a == "--fps") {
      int fps;
      if (!intValue(fps, 0)) return false;
      if (fps != kFrameCaps[0] && fps != kFrameCaps[1]) {
        error = fmt::format("--fps: expected {} or {}, got {}", kFrameCaps[0], kFrameCaps[1], fps);
        return false;
      }
      o.frameCap = fps;
    } else if (a == "--render-scale") {
      int pct;
      if (!intValue(pct, 0)) return false;
      if (pct < kMinRenderScale || pct > kMaxRenderScale) {
        error = fmt::format("--render-scale: expected {} to {} (per cent), got {}", kMinRenderScale, kMaxRenderScale, pct);
        return false;
      }
      o.renderScale = pct;
    } else if (a == "--build-budget") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float ms = std::strtof(v, &end);
      if (end == v || *end != '\0' || !std::isfinite(ms) || ms < 0 || ms > kMaxBuildBudgetMs) {
        error = fmt::format("--build-budget: expected milliseconds from 0 to {}, got {}", kMaxBuildBudgetMs, v);
        return false;
      }
      o.buildBudgetMs = ms;
    }
    else if (a == "--world") { if (!value(v)) return false; o.world = v; }
    else if (a == "--screenshot") { if (!value(v)) return false; o.screenshot = v; }
    else if (a == "--camera") {
      if (!value(v)) return false;
      CameraPose pose;
      if (!ParseCameraPose(v, pose)) {
        error = "--camera: expected X,Y,Z,YAW,PITCH (pitch -90..90), got " + std::string(v);
        return false;
      }
      o.cameraPose = pose;
    }
    else if (a == "--script") {
      if (!value(v)) return false;
      if (*v == '\0') {
        error = "--script: the file name is empty";
        return false;
      }
      o.script = v;
    }
    else if (a == "--size") {
      if (!value(v)) return false;
      std::string_view text(v);
      size_t x = text.find('x');
      int w = 0, h = 0;
      if (x == std::string_view::npos || !ToInt(std::string(text.substr(0, x)).c_str(), w) ||
          !ToInt(std::string(text.substr(x + 1)).c_str(), h) || w < kMinWindowSide || h < kMinWindowSide ||
          w > kMaxWindowSide || h > kMaxWindowSide) {
        error = fmt::format("--size: expected WxH, each from {} to {} pixels, got {}", kMinWindowSide, kMaxWindowSide, v);
        return false;
      }
      o.width = w;
      o.height = h;
    } else {
      error = "unknown argument: " + a;
      return false;
    }
  }
  return true;
}

}  // namespace engine
