/*
 * Parses a text script into timed events and plays them into Input through its synthetic calls.
 * Load reads the file and Parse splits it into lines, each checked and decoded by ParseLine; the
 * events replace the old ones once the whole text is good. Feed then runs every frame: it lifts
 * what the previous call tapped, then plays the events that have come due and marks them played.
 * It must come after Input::BeginFrame, which would otherwise wipe the presses, and before the
 * frame's input is read.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Splits at white space, so a carriage return at the line's end vanishes and runs of spaces
// collapse. A word starting with # ends the line, while a # inside a word is kept: "a#b" is one
// word.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) {
    if (w[0] == '#') break;
    out.push_back(w);
  }
  return out;
}

// The whole word has to be a number: "1.5s" is refused. from_chars also accepts "inf" and "nan",
// hence the finite check. `out` may have been written even when the result is false.
bool Number(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool ButtonFromName(const std::string& s, MouseButton& b) {
  if (s == "left") b = MouseButton::Left;
  else if (s == "right") b = MouseButton::Right;
  else if (s == "middle") b = MouseButton::Middle;
  else return false;
  return true;
}

// A touch coordinate: whole window pixels, or with a decimal point a
// fraction of the window's size.
bool TouchCoordinate(const std::string& s, float& out, bool& fraction) {
  // The decimal point decides, not the value: "1" is pixel 1, while "1.0" is the full width or
  // height. "1e-1" has no point and isn't whole, so it is refused.
  double v;
  if (!Number(s, v)) return false;
  fraction = s.find('.') != std::string::npos;
  if (!fraction && v != std::floor(v)) return false;
  out = float(v);
  return true;
}

// Ids stay from 0 up to just below kTapPointerBase, clear of both the mouse's negative id and the
// ids Feed gives to named taps.
bool TouchId(const std::string& s, int64_t& id) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, id);
  return r.ec == std::errc() && r.ptr == e && id >= 0 && id < InputScript::kTapPointerBase;
}

// Parses "T command args..." into ev; returns an empty string or what is wrong.
std::string ParseLine(const std::vector<std::string>& w, InputScript::Event& ev) {
  using Op = InputScript::Op;
  // `w` must hold at least one word; Parse skips empty lines before calling.
  const std::string& when = w[0];
  double t = 0;
  // "f120" means frame 120. A lone "f" falls through to the seconds branch and is refused there as
  // a bad time.
  if (when.size() > 1 && when[0] == 'f') {
    if (!Number(when.substr(1), t) || t < 0 || t != std::floor(t)) return "bad frame number '" + when + "'";
    ev.byFrame = true;
  } else if (!Number(when, t) || t < 0) {
    return "bad time '" + when + "' (seconds, or fN for frame N)";
  }
  ev.at = t;
  if (w.size() < 2) return "a command must follow the time";
  const std::string& cmd = w[1];
  // Counts all words, time and command included: "2.5 key tap W" is four.
  auto need = [&](size_t n) { return w.size() == n; };
  if (cmd == "key") {
    if (!need(4)) return "key takes down|up|tap and a key name";
    if (w[2] == "down") ev.op = Op::KeyDown;
    else if (w[2] == "up") ev.op = Op::KeyUp;
    else if (w[2] == "tap") ev.op = Op::KeyTap;
    else return "key takes down, up or tap, not '" + w[2] + "'";
    if (!KeyFromName(w[3], ev.key)) return "unknown key '" + w[3] + "'";
  } else if (cmd == "mouse") {
    if (w.size() < 3) return "mouse takes move, down, up or tap";
    if (w[2] == "move") {
      double dx, dy;
      if (!need(5) || !Number(w[3], dx) || !Number(w[4], dy)) return "mouse move takes two pixel amounts";
      ev.op = Op::MouseMove;
      ev.x = float(dx);
      ev.y = float(dy);
    } else {
      if (w[2] == "down") ev.op = Op::MouseDown;
      else if (w[2] == "up") ev.op = Op::MouseUp;
      else if (w[2] == "tap") ev.op = Op::MouseTap;
      else return "mouse takes move, down, up or tap, not '" + w[2] + "'";
      if (!need(4) || !ButtonFromName(w[3], ev.button)) return "mouse " + w[2] + " takes left, right or middle";
    }
  } else if (cmd == "wheel") {
    double amount;
    if (!need(3) || !Number(w[2], amount)) return "wheel takes one amount (positive scrolls up)";
    ev.op = Op::Wheel;
    ev.x = float(amount);
  } else if (cmd == "tap") {
    // The rest of the line is the name: controls are named in words ("Pause Button").
    if (w.size() < 3) return "tap takes a control name";
    ev.op = Op::Tap;
    ev.control = w[2];
    for (size_t i = 3; i < w.size(); ++i) ev.control += " " + w[i];
  } else if (cmd == "touch") {
    if (w.size() < 4) return "touch takes down|move|up and a finger id";
    if (w[2] == "down") ev.op = Op::TouchDown;
    else if (w[2] == "move") ev.op = Op::TouchMove;
    else if (w[2] == "up") ev.op = Op::TouchUp;
    else return "touch takes down, move or up, not '" + w[2] + "'";
    if (!TouchId(w[3], ev.touchId)) return "bad finger id '" + w[3] + "' (a whole number from 0)";
    if (ev.op == Op::TouchUp) {
      if (!need(4)) return "touch up takes only the finger id";
    } else if (!need(6) || !TouchCoordinate(w[4], ev.x, ev.xFraction) ||
               !TouchCoordinate(w[5], ev.y, ev.yFraction)) {
      return "touch " + w[2] + " takes a finger id and X Y (window pixels, or fractions such as 0.5)";
    }
  } else if (cmd == "type") {
    if (w.size() < 3) return "type takes the text to type";
    ev.op = Op::Type;
    // Words are joined again with single spaces, so text can't contain a double space or a word
    // that starts with #.
    for (size_t k = 2; k < w.size(); ++k) ev.control += (k > 2 ? " " : "") + w[k];
  } else if (cmd == "compose") {
    ev.op = Op::Compose;  // no text: the composition ends without typing
    for (size_t k = 2; k < w.size(); ++k) ev.control += (k > 2 ? " " : "") + w[k];
  } else if (cmd == "quit") {
    if (!need(2)) return "quit takes nothing";
    ev.op = Op::Quit;
  } else {
    return "unknown command '" + cmd + "'";
  }
  return {};
}

}  // namespace

// Blank and comment lines count towards lineNo, so errors name the line an editor shows. Empty
// text is a valid script with no events.
bool InputScript::Parse(std::string_view text, std::string& error) {
  std::vector<Event> parsed;
  int lineNo = 0;
  size_t pos = 0;
  // With <= a text ending in a newline gives one more, empty line, which is skipped. A last line
  // without a newline sets pos past the end, which stops the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto w = Words(line);
    if (w.empty()) continue;
    Event ev;
    std::string what = ParseLine(w, ev);
    if (!what.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    }
    parsed.push_back(std::move(ev));
  }
  // Reached only when every line parsed, so a bad script leaves the events loaded before it in
  // place. played_ and remaining_ must always match events_: one flag per event, and the number of
  // flags still false.
  events_ = std::move(parsed);
  played_.assign(events_.size(), false);
  remaining_ = events_.size();
  return true;
}

bool InputScript::Load(const std::string& path) {
  // Far above any script a person or a test writes.
  constexpr size_t kMaxScriptBytes = size_t(16) << 20;
  Files::ReadResult read = Files::ReadFile(path, kMaxScriptBytes);
  if (!read.ok()) {
    LogWarning("Input script {} could not be read: {}", path, read.problem);
    return false;
  }
  std::string error;
  // The error already starts with "line N:", so it follows the path directly in the log.
  if (!Parse(read.bytes, error)) {
    LogWarning("Input script {} {}", path, error);
    return false;
  }
  LogInfo("Input script {}: {} events", path, events_.size());
  return true;
}

bool InputScript::Feed(Input& input, const Time& time, const ControlFinder& findControl) {
  bool quit = false;
  // Lifts come before new presses so that a key tapped in two successive frames is up again in
  // time; otherwise PressKey would find it held and record no second press.
  for (const Release& r : pendingRelease_) {
    switch (r.kind) {
      case Release::Kind::Mouse: input.ReleaseMouse(r.button); break;
      case Release::Kind::Key: input.ReleaseKey(r.key); break;
      case Release::Kind::Touch: input.TouchUp(r.touchId); break;
    }
  }
  // Emptied before the events run, since taps below add the releases for the next call.
  pendingRelease_.clear();

  // The first call becomes frame 0 and second 0 of the script, however long the app has been
  // running.
  if (firstFrame_ < 0) {
    firstFrame_ = time.frameCount();
    startTime_ = time.unscaledTime();
  }
  const double now = time.unscaledTime() - startTime_;
  const double frame = double(time.frameCount() - firstFrame_);
  // Scripts are short: every frame looks at all events not yet played, so
  // moments may be written in any order; due events run in file order.
  for (size_t i = 0; i < events_.size() && remaining_ > 0; ++i) {
    if (played_[i]) continue;
    const Event& ev = events_[i];
    // The small margin keeps rounding from delaying an event by a frame. A moment between two
    // frames plays in the later one: 0.05 with frames at 0.048 and 0.064 runs at 0.064.
    bool due = ev.byFrame ? ev.at <= frame + 1e-9 : ev.at <= now + 1e-9;
    if (!due) continue;
    switch (ev.op) {
      case Op::KeyDown: input.PressKey(ev.key); break;
      case Op::KeyUp: input.ReleaseKey(ev.key); break;
      case Op::KeyTap:
        input.PressKey(ev.key);
        // Only the field that belongs to the kind is read on release; the button and finger id
        // here are fillers.
        pendingRelease_.push_back({Release::Kind::Key, ev.key, MouseButton::Left, 0});
        break;
      case Op::MouseMove: input.MoveMouse(ev.x, ev.y); break;
      case Op::MouseDown: input.PressMouse(ev.button); break;
      case Op::MouseUp: input.ReleaseMouse(ev.button); break;
      case Op::MouseTap:
        input.PressMouse(ev.button);
        pendingRelease_.push_back({Release::Kind::Mouse, Key::Space, ev.button, 0});
        break;
      case Op::Wheel: input.Scroll(ev.x); break;
      case Op::Tap: {
        bool found = false;
        Vec2 at;
        // The control is looked up when the tap is due, so it may appear long after the script was
        // loaded. If it isn't found, the tap is logged and not tried again.
        if (findControl && findControl(ev.control, at)) {
          // Each tap gets a new finger id, so several taps due in one frame are separate fingers.
          int64_t id = kTapPointerBase + taps_++;
          input.TouchDown(id, at);
          pendingRelease_.push_back({Release::Kind::Touch, Key::Space, MouseButton::Left, id});
          found = true;
        }
        if (!found) LogWarning("Input script: no control named {}", ev.control);
        break;
      }
      case Op::TouchDown:
      case Op::TouchMove: {
        // Fractions are resolved against the window's size at this moment: 0.5 of 1280 is pixel
        // 640. x and y are treated separately, so one may be a fraction and the other pixels.
        const Vec2 size = input.windowSize();
        Vec2 p{ev.xFraction ? ev.x * size.x : ev.x, ev.yFraction ? ev.y * size.y : ev.y};
        if (ev.op == Op::TouchDown) input.TouchDown(ev.touchId, p);
        else input.TouchMove(ev.touchId, p);
        break;
      }
      case Op::TouchUp: input.TouchUp(ev.touchId); break;
      case Op::Type:
        // TypeText drops the text while no field is open; the warning is the only sign of it, as
        // the event still counts as played.
        if (!input.textInputActive()) LogWarning("Input script: typed \"{}\" with no text field open", ev.control);
        input.TypeText(ev.control);
        break;
      case Op::Compose: input.ComposeText(ev.control); break;
      // Doesn't end the loop: events further down the file that are due in this frame still play.
      case Op::Quit: quit = true; break;
    }
    // Set whether or not the event had an effect, so a failed tap can't keep finished() from
    // becoming true.
    played_[i] = true;
    --remaining_;
  }
  return quit;
}

}  // namespace engine
