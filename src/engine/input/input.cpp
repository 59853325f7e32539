#include "engine/input/input.h"

#include <cctype>
#include <string>

namespace engine {

bool KeyFromName(std::string_view name, Key& key) {
  struct Named {
    const char* name;
    Key key;
  };
  static const Named named[] = {
      {"Escape", Key::Escape},       {"F1", Key::F1},       {"F4", Key::F4},
      {"F11", Key::F11},             {"Tab", Key::Tab},     {"Space", Key::Space},
      {"LeftShift", Key::LeftShift}, {"LeftControl", Key::LeftControl},
      {"Return", Key::Return},
  };
  for (auto& n : named)
    if (name == n.name) {
      key = n.key;
      return true;
    }
  if (name.size() == 1) {
    char c = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') {
      key = Key(SDL_SCANCODE_A + (c - 'A'));
      return true;
    }
    if (c >= '1' && c <= '9') {
      key = Key(SDL_SCANCODE_1 + (c - '1'));
      return true;
    }
    if (c == '0') {
      key = Key::Digit0;
      return true;
    }
  }
  return false;
}

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  motion_ = {0, 0};
  scroll_ = {0, 0};
}

static int SdlButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

bool Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat) PressKey(Key(e.key.keysym.scancode));
      return true;
    case SDL_KEYUP:
      ReleaseKey(Key(e.key.keysym.scancode));
      return true;
    case SDL_MOUSEMOTION:
      MoveMouse(float(e.motion.xrel), float(e.motion.yrel));
      mousePos_ = {float(e.motion.x), float(e.motion.y)};
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      int b = SdlButton(e.button.button);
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
  lock_ = mode;
  if (onCursorChanged) onCursorChanged(lock_, cursorVisible_);
}

void Input::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (onCursorChanged) onCursorChanged(lock_, cursorVisible_);
}

void Input::PressKey(Key k) {
  int i = Index(k);
  if (!held_[i]) down_[i] = true;
  held_[i] = true;
}

void Input::ReleaseKey(Key k) {
  int i = Index(k);
  if (held_[i]) up_[i] = true;
  held_[i] = false;
}

// SDL reports y downward; the axis is positive upward.
void Input::MoveMouse(float dx, float dy) { motion_ += Vec2(dx, -dy); }

void Input::PressMouse(MouseButton b) {
  if (!mouseHeld_[int(b)]) mouseDown_[int(b)] = true;
  mouseHeld_[int(b)] = true;
}

void Input::ReleaseMouse(MouseButton b) {
  if (mouseHeld_[int(b)]) mouseUp_[int(b)] = true;
  mouseHeld_[int(b)] = false;
}

void Input::Scroll(float dy) { scroll_.y += dy; }

}  // namespace engine
