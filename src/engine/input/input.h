#pragma once
// Keyboard, mouse and touch state for the current frame.
//
// The app feeds it from SDL events (HandleEvent) once per frame after
// BeginFrame; tests and input scripts feed it through the Press/Release/Move
// calls, which behave exactly like the events. Frame thread only.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/math/vec.h"

namespace engine {

// Keys by name. Values are SDL scancodes, so any SDL key can be named.
enum class Key : int {
  Escape = SDL_SCANCODE_ESCAPE,
  F1 = SDL_SCANCODE_F1,
  F4 = SDL_SCANCODE_F4,
  F11 = SDL_SCANCODE_F11,
  Tab = SDL_SCANCODE_TAB,
  Space = SDL_SCANCODE_SPACE,
  LeftShift = SDL_SCANCODE_LSHIFT,
  LeftControl = SDL_SCANCODE_LCTRL,
  Return = SDL_SCANCODE_RETURN,
  A = SDL_SCANCODE_A, B = SDL_SCANCODE_B, C = SDL_SCANCODE_C, D = SDL_SCANCODE_D,
  E = SDL_SCANCODE_E, F = SDL_SCANCODE_F, G = SDL_SCANCODE_G, H = SDL_SCANCODE_H,
  I = SDL_SCANCODE_I, J = SDL_SCANCODE_J, K = SDL_SCANCODE_K, L = SDL_SCANCODE_L,
  M = SDL_SCANCODE_M, N = SDL_SCANCODE_N, O = SDL_SCANCODE_O, P = SDL_SCANCODE_P,
  Q = SDL_SCANCODE_Q, R = SDL_SCANCODE_R, S = SDL_SCANCODE_S, T = SDL_SCANCODE_T,
  U = SDL_SCANCODE_U, V = SDL_SCANCODE_V, W = SDL_SCANCODE_W, X = SDL_SCANCODE_X,
  Y = SDL_SCANCODE_Y, Z = SDL_SCANCODE_Z,
  Digit1 = SDL_SCANCODE_1, Digit2 = SDL_SCANCODE_2, Digit3 = SDL_SCANCODE_3,
  Digit4 = SDL_SCANCODE_4, Digit5 = SDL_SCANCODE_5, Digit6 = SDL_SCANCODE_6,
  Digit7 = SDL_SCANCODE_7, Digit8 = SDL_SCANCODE_8, Digit9 = SDL_SCANCODE_9,
  Digit0 = SDL_SCANCODE_0,
};

// "Escape", "F1", "Tab", "Space", "LeftShift", "LeftControl", "W", "1"...;
// false for an unknown name.
bool KeyFromName(std::string_view name, Key& key);

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

enum class CursorLockMode { None, Locked };

class Input {
 public:
  static constexpr int kKeyCount = SDL_NUM_SCANCODES;
  // Mouse axes are pixels of motion times this, as desktop engines report them.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // Clears this frame's went-down / went-up flags, motion and wheel.
  void BeginFrame();
  // Translates one SDL event; returns true if it was input.
  bool HandleEvent(const SDL_Event& e);

  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }

  // "Mouse X" and "Mouse Y" (y up); 0 for any other name.
  float GetAxis(std::string_view name) const;
  bool GetMouseButton(MouseButton b) const { return mouseHeld_[int(b)]; }
  bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[int(b)]; }
  bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[int(b)]; }
  // Wheel movement this frame; y > 0 is scrolling up (away from the user).
  Vec2 mouseScrollDelta() const { return scroll_; }
  // Pointer position in window pixels, origin top-left.
  Vec2 mousePosition() const { return mousePos_; }

  CursorLockMode cursorLockState() const { return lock_; }
  void setCursorLockState(CursorLockMode mode);
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible);
  // Called when lock or visibility change, so the window can follow.
  std::function<void(CursorLockMode, bool)> onCursorChanged;

  // Synthetic input (scripts, tests): same effect as the SDL events.
  void PressKey(Key k);
  void ReleaseKey(Key k);
  void MoveMouse(float dxPixels, float dyPixels);  // dy > 0 is downward, as SDL reports
  void SetMousePosition(Vec2 p) { mousePos_ = p; }
  void PressMouse(MouseButton b);
  void ReleaseMouse(MouseButton b);
  void Scroll(float dy);

 private:
  static int Index(Key k) { return int(k) & (kKeyCount - 1); }

  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kKeyCount> up_{};
  std::array<bool, 3> mouseHeld_{};
  std::array<bool, 3> mouseDown_{};
  std::array<bool, 3> mouseUp_{};
  Vec2 motion_{0, 0};
  Vec2 scroll_{0, 0};
  Vec2 mousePos_{0, 0};
  CursorLockMode lock_ = CursorLockMode::None;
  bool cursorVisible_ = true;
};

}  // namespace engine
