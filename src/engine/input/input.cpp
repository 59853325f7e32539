/*
 * Turns SDL events into the held state, per-frame edges and ordered pointer events that the game
 * and GUI read. HandleEvent only decodes; the work is done in the Press, Release, Touch and Type
 * methods, which scripts call directly, so both routes follow the same rules. Edges, motion, typed
 * text and pointer events pile up until BeginFrame clears them, so BeginFrame has to run before
 * the frame's events are fed. Held keys, the mouse position, followed fingers and the composition
 * outlive the frame. A left press sets button flags and, while the cursor is free, also becomes a
 * pointer press.
 */
#include "engine/input/input.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace engine {

// Table names must match in case, single letters need not: "w" and "W" both give Key::W, but
// "escape" fails. `key` is left alone when the result is false.
bool KeyFromName(std::string_view name, Key& key) {
  struct Named {
    const char* name;
    Key key;
  };
  static const Named named[] = {
      {"Escape", Key::Escape},       {"F1", Key::F1},       {"F3", Key::F3},       {"F4", Key::F4},
      {"F11", Key::F11},             {"Tab", Key::Tab},     {"Space", Key::Space},
      {"LeftShift", Key::LeftShift}, {"LeftControl", Key::LeftControl},
      {"Return", Key::Return},       {"Backspace", Key::Backspace},
  };
  for (auto& n : named)
    if (name == n.name) {
      key = n.key;
      return true;
    }
  if (name.size() == 1) {
    // toupper is undefined for negative values, which a plain char holding a non-ASCII byte can
    // be.
    char c = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') {
      key = Key(SDL_SCANCODE_A + (c - 'A'));
      return true;
    }
    if (c >= '1' && c <= '9') {
      key = Key(SDL_SCANCODE_1 + (c - '1'));
      return true;
    }
    // SDL numbers the digit row 1 to 9 and then 0, so 0 can't be reached by an offset from '1'.
    if (c == '0') {
      key = Key::Digit0;
      return true;
    }
  }
  return false;
}

// What is held stays, so a key kept down over three frames reports GetKeyDown in the first alone
// and GetKey in all three.
void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  motion_ = {0, 0};
  scroll_ = {0, 0};
  pointerEvents_.clear();
  typed_.clear();
  erased_ = 0;
}

// Works on what has been collected so far, so it belongs after the frame's events and before
// anyone reads them. Held flags and followed fingers are kept: their later lifts must still be
// recognised. A frame with down, move and up of finger 3 is left with one cancelled up of finger
// 3.
void Input::CoverFrame() {
  down_.fill(false);
  mouseDown_.fill(false);
  motion_ = {0, 0};
  scroll_ = {0, 0};
  typed_.clear();
  erased_ = 0;
  std::vector<PointerInput> lifts;
  for (PointerInput p : pointerEvents_)
    if (p.phase == PointerPhase::Up) {
      p.cancelled = true;
      lifts.push_back(p);
    }
  pointerEvents_.swap(lifts);
}

// A change of owner while text input is on doesn't run the callback again, as the keyboard is
// already showing.
void Input::StartTextInput(const void* owner) {
  textOwner_ = owner;
  if (textInput_) return;
  textInput_ = true;
  if (onTextInputChanged) onTextInputChanged(true);
}

void Input::StopTextInput(const void* owner) {
  if (!textInput_ || (owner && owner != textOwner_)) return;
  textInput_ = false;
  textOwner_ = nullptr;
  typed_.clear();
  erased_ = 0;
  composition_.clear();
  // Forgetting the area lets the next field pass its own on, even if it sits exactly where this
  // one did.
  textArea_ = {0, 0, 0, 0};
  if (onTextInputChanged) onTextInputChanged(false);
}

void Input::TypeText(std::string_view utf8) {
  if (!textInput_) return;
  typed_.append(utf8);
  composition_.clear();  // what was composed has been typed
}

// Replaces rather than appends: SDL sends the composition as it now stands, not what was added.
void Input::ComposeText(std::string_view utf8) {
  if (textInput_) composition_.assign(utf8);
}

void Input::SetTextInputArea(int x, int y, int width, int height) {
  const std::array<int, 4> area{x, y, width, height};
  if (!textInput_ || area == textArea_) return;
  textArea_ = area;
  if (onTextInputArea) onTextInputArea(x, y, width, height);
}

// Results match the MouseButton values. For -1 the callers skip the press or release but still
// take over the cursor position.
static int SdlButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

Key Input::KeyOf(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_AC_BACK ? Key::Escape : Key(scancode);
}

bool Input::HandleEvent(const SDL_Event& e) {
  // Presses SDL made up from the other kind (the hints turn them off; some
  // platforms send them anyway) would count one press twice.
  bool fromTouch = (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) ||
                   ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID) ||
                   (e.type == SDL_MOUSEWHEEL && e.wheel.which == SDL_TOUCH_MOUSEID);
  if (fromTouch) return true;
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The opposite case: a touch that SDL made from the mouse, whose own events already count.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // Pointer ids below 0 belong to the mouse.
      int64_t id = int64_t(e.tfinger.fingerId) & INT64_MAX;
      // SDL gives touch positions as fractions of the window: 0.5 in a window 1280 wide is pixel
      // 640. The window size must be set before touches arrive, or they all land at 0, 0.
      Vec2 p{e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y};
      if (e.type == SDL_FINGERDOWN) TouchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) TouchMove(id, p);
      else TouchUp(id, p);
      return true;
    }
    case SDL_KEYDOWN:
      // PressKey counts the first Backspace and the repeats are counted here, so one press
      // followed by three repeats erases four characters.
      if (!e.key.repeat) PressKey(KeyOf(e.key.keysym.scancode));
      else if (textInput_ && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) ++erased_;  // held: keeps erasing
      return true;
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      return true;
    case SDL_TEXTEDITING:
      ComposeText(e.edit.text);
      return true;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:  // a composition longer than SDL_TEXTEDITING carries
      if (e.editExt.text) {
        ComposeText(e.editExt.text);
        // SDL hands this text over to the receiver, so it is freed here once ComposeText has
        // copied it.
        SDL_free(e.editExt.text);
      }
      return true;
#endif
    case SDL_KEYUP:
      ReleaseKey(KeyOf(e.key.keysym.scancode));
      return true;
    case SDL_MOUSEMOTION:
      MoveMouse(float(e.motion.xrel), float(e.motion.yrel));
      SetMousePosition({float(e.motion.x), float(e.motion.y)});
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      int b = SdlButton(e.button.button);
      // Set before PressMouse, because the pointer's down event carries mousePos_. Assigning it
      // directly avoids an extra move event ahead of the press.
      mousePos_ = {float(e.button.x), float(e.button.y)};
      if (b >= 0) PressMouse(MouseButton(b));
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      int b = SdlButton(e.button.button);
      mousePos_ = {float(e.button.x), float(e.button.y)};
      if (b >= 0) ReleaseMouse(MouseButton(b));
      return true;
    }
    case SDL_MOUSEWHEEL:
      // The precise amount keeps fractions of a notch from smooth wheels and touchpads; whole
      // notches serve when it is zero.
      Scroll(e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y));
      return true;
    default:
      return false;
  }
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Mouse X") return motion_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return motion_.y * kMouseAxisPerPixel;
  return 0;
}

void Input::setCursorLockState(CursorLockMode mode) {
  // A captured mouse is no pointer: a press it holds ends here.
  if (mode == CursorLockMode::Locked && mousePointerDown_) {
    // Clearing this keeps the later ReleaseMouse from adding a second up for the same press. The
    // button itself still reads as held until then.
    mousePointerDown_ = false;
    AddPointerEvent(kMousePointer, PointerPhase::Up, mousePos_, false);
  }
  lock_ = mode;
  if (onCursorChanged) onCursorChanged(lock_, cursorVisible_);
}

void Input::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (onCursorChanged) onCursorChanged(lock_, cursorVisible_);
}

// A press of a key already held makes no new edge and erases nothing more.
void Input::PressKey(Key k) {
  int i = Index(k);
  if (!held_[i]) {
    down_[i] = true;
    if (textInput_ && k == Key::Backspace) ++erased_;
  }
  held_[i] = true;
}

// A key pressed and released within one frame ends up not held, but both its down and up flags are
// set, so quick taps aren't lost.
void Input::ReleaseKey(Key k) {
  int i = Index(k);
  if (held_[i]) up_[i] = true;
  held_[i] = false;
}

// SDL reports y downward; the axis is positive upward.
void Input::MoveMouse(float dx, float dy) { motion_ += Vec2(dx, -dy); }

void Input::SetMousePosition(Vec2 p) {
  mousePos_ = p;
  if (lock_ == CursorLockMode::None) AddPointerEvent(kMousePointer, PointerPhase::Move, p, false);
}

void Input::PressMouse(MouseButton b) {
  if (!mouseHeld_[int(b)]) mouseDown_[int(b)] = true;
  mouseHeld_[int(b)] = true;
  // Pointer presses are tracked apart from mouseHeld_, so ups pair with downs: a press made while
  // the cursor is locked gives no down, and its release then gives no up.
  if (b == MouseButton::Left && lock_ == CursorLockMode::None && !mousePointerDown_) {
    mousePointerDown_ = true;
    AddPointerEvent(kMousePointer, PointerPhase::Down, mousePos_, false);
  }
}

void Input::ReleaseMouse(MouseButton b) {
  if (mouseHeld_[int(b)]) mouseUp_[int(b)] = true;
  mouseHeld_[int(b)] = false;
  if (b == MouseButton::Left && mousePointerDown_) {
    mousePointerDown_ = false;
    AddPointerEvent(kMousePointer, PointerPhase::Up, mousePos_, false);
  }
}

int Input::touchCount() const {
  int n = 0;
  for (const Finger& f : fingers_) n += f.down ? 1 : 0;
  return n;
}

// A lifted finger's slot keeps its old id, so `down` has to be checked as well.
Input::Finger* Input::FindFinger(int64_t id) {
  for (Finger& f : fingers_)
    if (f.down && f.id == id) return &f;
  return nullptr;
}

void Input::AddPointerEvent(int64_t id, PointerPhase phase, Vec2 position, bool touch) {
  pointerEvents_.push_back({id, phase, position, touch});
}

void Input::TouchDown(int64_t id, Vec2 position) {
  if (id < 0) return;
  touchSeen_ = true;
  if (Finger* f = FindFinger(id)) {
    f->position = position;
    AddPointerEvent(id, PointerPhase::Move, position, true);
    return;
  }
  for (Finger& f : fingers_)
    if (!f.down) {
      f = {true, id, position};
      AddPointerEvent(id, PointerPhase::Down, position, true);
      return;
    }
  // More fingers than followed: this one is ignored until it lifts.
}

void Input::TouchMove(int64_t id, Vec2 position) {
  Finger* f = FindFinger(id);
  if (!f) return;
  f->position = position;
  AddPointerEvent(id, PointerPhase::Move, position, true);
}

void Input::TouchUp(int64_t id, Vec2 position) {
  Finger* f = FindFinger(id);
  if (!f) return;
  f->down = false;
  f->position = position;
  AddPointerEvent(id, PointerPhase::Up, position, true);
}

// Frees the slots too, so if the system does report one of these lifts later, TouchUp finds no
// finger and adds no second up.
void Input::CancelTouches() {
  for (Finger& f : fingers_)
    if (f.down) {
      f.down = false;
      pointerEvents_.push_back({f.id, PointerPhase::Up, f.position, true, true});
    }
}

void Input::TouchUp(int64_t id) {
  if (Finger* f = FindFinger(id)) TouchUp(id, f->position);
}

void Input::Scroll(float dy) { scroll_.y += dy; }

}  // namespace engine
