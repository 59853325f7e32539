/*
 * Turns the argument list into an AppOptions, one argument at a time. Each argument is tried first
 * as a switch, which sets a bool, and then looked up in a table that pairs an option name with a
 * setter for the argument after it. A setter checks the whole text before it writes its member and
 * answers with an empty string or the reason for refusing, so the parser alone adds the option's
 * name and stops at the first failure. Nothing is shared between calls: the state is the caller's
 * options object and error string.
 */
#include "engine/app/app_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {
namespace {

// Takes the whole string or nothing: from_chars stops at the first character that doesn't fit, so
// "12x" leaves r.ptr short of the end and fails. Empty text, a leading space or plus sign and a
// value too big for int fail too, and `out` then keeps its old value.
bool ToInt(const char* s, int& out) {
  const char* end = s + std::strlen(s);
  auto r = std::from_chars(s, end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool AppOptions::ParseCameraPose(const std::string& text, CameraPose& out) {
  float v[5];
  int used = 0;
  // %n stores how many characters were read and isn't counted in the result, so five numbers still
  // give 5. The size check below uses it to refuse trailing text: "1,2,3,4,5x" reads 9 of 10
  // characters.
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f,%f%n", &v[0], &v[1], &v[2], &v[3], &v[4], &used) != 5) return false;
  if (size_t(used) != text.size()) return false;
  // %f also reads "nan" and "inf", and a NaN would pass the pitch test below, since both its
  // comparisons are false.
  for (float f : v)
    if (!std::isfinite(f)) return false;
  if (v[4] < -90 || v[4] > 90) return false;
  out = CameraPose{v[0], v[1], v[2], v[3], v[4]};
  return true;
}

const char* AppOptions::Usage() {
  // Written by hand, apart from SetSwitch and kValueOptions, so a new option has to be added here
  // as well.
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

// The setters of the options that take a value. Each sets its member from
// `v` and returns "", or returns why it refuses `v` (the parser puts the
// option's name before it).

std::string SetInt(const char* v, int min, int& out) {
  int n;
  // n has no value when ToInt fails; the || keeps it from being read then.
  if (!ToInt(v, n) || n < min) return std::string("not a valid number: ") + v;
  out = n;
  return "";
}

// Goes through a local so that a refused value leaves the optional unset, not holding a stray
// number.
std::string SetOptionalInt(const char* v, int min, std::optional<int>& out) {
  int n;
  std::string why = SetInt(v, min, n);
  if (why.empty()) out = n;
  return why;
}

// A file or folder name, which must not be empty; `what` is "file" or "folder".
std::string SetName(const char* v, const char* what, std::string& out) {
  if (*v == '\0') return fmt::format("the {} name is empty", what);
  out = v;
  return "";
}

std::string SetRenderDistance(const char* v, AppOptions& o) {
  // Any whole number here; the game says which it takes.
  int rd;
  if (!ToInt(v, rd)) return std::string("not a whole number: ") + v;
  o.renderDistance = rd;
  return "";
}

std::string SetCamera(const char* v, AppOptions& o) {
  CameraPose pose;
  if (!AppOptions::ParseCameraPose(v, pose)) return std::string("expected X,Y,Z,YAW,PITCH (pitch -90..90), got ") + v;
  o.cameraPose = pose;
  return "";
}

std::string SetSize(const char* v, AppOptions& o) {
  std::string_view text(v);
  size_t x = text.find('x');
  int w = 0, h = 0;
  constexpr int kMin = AppOptions::kMinWindowSide, kMax = AppOptions::kMaxWindowSide;
  // "1280x720" splits at index 4 into "1280" and "720"; "1280x720x2" fails because "720x2" isn't a
  // whole number. The npos test must come first, as the substr calls rely on a real position. The
  // pieces are copied to std::string because ToInt needs a terminating null.
  if (x == std::string_view::npos || !ToInt(std::string(text.substr(0, x)).c_str(), w) ||
      !ToInt(std::string(text.substr(x + 1)).c_str(), h) || w < kMin || h < kMin || w > kMax || h > kMax)
    return fmt::format("expected WxH, each from {} to {} pixels, got {}", kMin, kMax, v);
  o.width = w;
  o.height = h;
  return "";
}

std::string SetFrameCap(const char* v, AppOptions& o) {
  int fps;
  if (std::string why = SetInt(v, 0, fps); !why.empty()) return why;
  if (fps != AppOptions::kFrameCaps[0] && fps != AppOptions::kFrameCaps[1])
    return fmt::format("expected {} or {}, got {}", AppOptions::kFrameCaps[0], AppOptions::kFrameCaps[1], fps);
  o.frameCap = fps;
  return "";
}

std::string SetRenderScale(const char* v, AppOptions& o) {
  int pct;
  // A negative number is refused here as not valid; 0 to 49 and anything above 100 get the range
  // message below.
  if (std::string why = SetInt(v, 0, pct); !why.empty()) return why;
  if (pct < AppOptions::kMinRenderScale || pct > AppOptions::kMaxRenderScale)
    return fmt::format("expected {} to {} (per cent), got {}", AppOptions::kMinRenderScale, AppOptions::kMaxRenderScale, pct);
  o.renderScale = pct;
  return "";
}

std::string SetBuildBudget(const char* v, AppOptions& o) {
  char* end = nullptr;
  const float ms = std::strtof(v, &end);
  // end == v means no number was read, as with empty text. An overflowing value comes back
  // infinite and is caught by isfinite, as is NaN, which the range comparisons would let through.
  if (end == v || *end != '\0' || !std::isfinite(ms) || ms < 0 || ms > AppOptions::kMaxBuildBudgetMs)
    return fmt::format("expected milliseconds from 0 to {}, got {}", AppOptions::kMaxBuildBudgetMs, v);
  o.buildBudgetMs = ms;
  return "";
}

// The options that take the next argument as their value.
struct ValueOption {
  const char* name;
  std::string (*set)(const char* v, AppOptions& o);
};

// The lambdas capture nothing, so they convert to the plain function pointer in ValueOption.
// INT32_MIN as the seed's minimum admits every int, negative ones included.
constexpr ValueOption kValueOptions[] = {
    {"--frames", [](const char* v, AppOptions& o) { return SetInt(v, 0, o.frames); }},
    {"--bench-menu-frames", [](const char* v, AppOptions& o) { return SetInt(v, 1, o.benchMenuFrames); }},
    {"--render-distance", SetRenderDistance},
    {"--seed", [](const char* v, AppOptions& o) { return SetOptionalInt(v, INT32_MIN, o.seed); }},
    // An empty name would silently mean the per-user folder: the player's own saves.
    {"--data-dir", [](const char* v, AppOptions& o) { return SetName(v, "folder", o.dataDir); }},
    {"--world", [](const char* v, AppOptions& o) { o.world = v; return std::string(); }},
    {"--screenshot", [](const char* v, AppOptions& o) { o.screenshot = v; return std::string(); }},
    {"--camera", SetCamera},
    {"--services", [](const char* v, AppOptions& o) { return SetName(v, "file", o.services); }},
    {"--script", [](const char* v, AppOptions& o) { return SetName(v, "file", o.script); }},
    {"--size", SetSize},
    {"--fps", SetFrameCap},
    {"--render-scale", SetRenderScale},
    {"--build-budget", SetBuildBudget},
};

const ValueOption* FindValueOption(const std::string& a) {
  for (const ValueOption& option : kValueOptions)
    if (a == option.name) return &option;
  return nullptr;
}

}  // namespace

// Options are written to `o` as they are met: a repeated one takes its last value, and after a
// failure those before the bad argument stay set.
bool AppOptions::Parse(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (SetSwitch(a, o)) continue;
    const ValueOption* option = FindValueOption(a);
    if (!option) {
      error = "unknown argument: " + a;
      return false;
    }
    if (i + 1 >= argc) {
      error = a + " needs a value";
      return false;
    }
    // ++i consumes the value, whatever it looks like: "--world --offline" names the world
    // "--offline" and doesn't set the switch. A refusal reads like "--fps: expected 30 or 60, got
    // 45".
    if (std::string why = option->set(argv[++i], o); !why.empty()) {
      error = a + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace engine
