#pragma once
// Timed input read from a text file (--script FILE), played into Input as if a
// person did it, so tests and demos can play the game.
//
// The format is documented in docs/input-scripts.md. Each line is a moment
// (seconds of real frame time since the first frame, or "fN" for frame N) and
// a command; each command runs in the first frame that reaches its moment
// (moments in any order; commands due together run in file order), at the
// start of the frame (after window events, before the fixed steps). Frame
// thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class Time;

class InputScript {
 public:
  enum class Op { KeyDown, KeyUp, KeyTap, MouseMove, MouseDown, MouseUp, MouseTap, Wheel, Tap, TouchDown, TouchMove, TouchUp, Type, Compose, Quit };

  // Taps on named controls use finger ids from here on, above any id a
  // script names.
  static constexpr int64_t kTapPointerBase = int64_t(1) << 40;

  struct Event {
    bool byFrame = false;  // `at` is a frame number, not seconds
    double at = 0;
    Op op = Op::Quit;
    Key key = Key::Space;
    MouseButton button = MouseButton::Left;
    float x = 0, y = 0;   // mouse motion in pixels (y down), wheel amount in x, or a touch position
    bool xFraction = false, yFraction = false;  // touch x / y are fractions of the window size
    int64_t touchId = 0;
    std::string control;  // named control of a tap, or the text of a type
  };

  // Parses a whole script. On the first bad line returns false and sets
  // `error` to "line N: what is wrong"; nothing of the script is kept then.
  bool Parse(std::string_view text, std::string& error);
  // Reads and parses a file; logs a clear line and returns false on failure.
  bool Load(const std::string& path);

  // Where a named control's centre is on the window (the gui's lookup); false
  // when no such control is shown.
  using ControlFinder = std::function<bool(std::string_view name, Vec2& windowPosition)>;
  // Plays the events due in this frame into `input`. Call once per frame.
  // Returns true when the script asks the app to quit.
  bool Feed(Input& input, const Time& time, const ControlFinder& findControl);
  bool finished() const { return remaining_ == 0 && pendingRelease_.empty(); }
  const std::vector<Event>& events() const { return events_; }

 private:
  // Releases of taps, done one frame after the press so both count.
  struct Release {
    enum class Kind { Key, Mouse, Touch } kind;
    Key key;
    MouseButton button;
    int64_t touchId;
  };

  std::vector<Event> events_;
  std::vector<bool> played_;
  size_t remaining_ = 0;
  int64_t firstFrame_ = -1;
  double startTime_ = 0;
  std::vector<Release> pendingRelease_;
  int64_t taps_ = 0;
};

}  // namespace engine
