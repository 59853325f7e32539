#pragma once
// Keyboard, mouse and touch state for the current frame.
//
// The app feeds it from SDL events (HandleEvent) once per frame after
// BeginFrame; tests and input scripts feed it through the Press/Release/Move
// and Touch calls, which behave exactly like the events. Frame thread only.
//
// Pointers: every finger on the screen is a pointer of its own (its SDL finger
// id), and so is the mouse (kMousePointer) while the cursor is free. The
// pointer events of a frame are kept in the order they came (pointerEvents()),
// so a finger that goes down and up within one frame is still a tap; the GUI
// reads them in the frame's event phase. At most kMaxTouches fingers are
// followed at once: further fingers are ignored until one lifts.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/math/vec.h"

namespace engine {

// Keys by name. Values are SDL scancodes, so any SDL key can be named.
enum class Key : int {
  Escape = SDL_SCANCODE_ESCAPE,
  F1 = SDL_SCANCODE_F1,
  F3 = SDL_SCANCODE_F3,
  F4 = SDL_SCANCODE_F4,
  F11 = SDL_SCANCODE_F11,
  Tab = SDL_SCANCODE_TAB,
  Space = SDL_SCANCODE_SPACE,
  LeftShift = SDL_SCANCODE_LSHIFT,
  LeftControl = SDL_SCANCODE_LCTRL,
  Return = SDL_SCANCODE_RETURN,
  Backspace = SDL_SCANCODE_BACKSPACE,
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

// "Escape", "F1", "F3", "Tab", "Space", "LeftShift", "LeftControl", "W", "1"...;
// false for an unknown name.
bool KeyFromName(std::string_view name, Key& key);

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

enum class CursorLockMode { None, Locked };

enum class PointerPhase { Down, Move, Up };

// One pointer event, positions in window pixels (origin top left; a touch
// outside the window keeps its outside position).
struct PointerInput {
  int64_t id = 0;
  PointerPhase phase = PointerPhase::Move;
  Vec2 position{0, 0};
  bool touch = false;  // a finger (false: the mouse)
  bool cancelled = false;  // an up that is no release: the system took the finger away
};

class Input {
 public:
  static constexpr int kKeyCount = SDL_NUM_SCANCODES;
  static constexpr int kMaxTouches = 10;
  // The mouse's pointer id; finger ids are SDL's (or a script's), never this.
  static constexpr int64_t kMousePointer = -1;
  // Mouse axes are pixels of motion times this, as desktop engines report them.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // Clears this frame's went-down / went-up flags, motion and wheel.
  void BeginFrame();
  // Something on top of the game (a full-screen ad) took this frame's input:
  // presses, motion, wheel, typing and every pointer event are dropped except
  // lifts (of keys, buttons and pointers), and pointer lifts become cancelled
  // ones, so whatever a finger held before lets go without a click or a move.
  void CoverFrame();
  // Translates one SDL event; returns true if it was input.
  bool HandleEvent(const SDL_Event& e);
  // The key an SDL key event stands for: a phone's back key (AC_BACK) is
  // Escape, so "back" leaves a dialog or screen and pauses a game as Escape
  // does on a keyboard; every other key is itself.
  static Key KeyOf(SDL_Scancode scancode);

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

  // This frame's pointer events in the order they came.
  const std::vector<PointerInput>& pointerEvents() const { return pointerEvents_; }
  // Fingers down now.
  int touchCount() const;
  // True once any finger has touched the screen since the app started.
  bool touchSeen() const { return touchSeen_; }
  // Whether the device has a touch screen (the app asks the system at start;
  // tests may say so).
  bool hasTouchScreen() const { return hasTouchScreen_; }
  void setHasTouchScreen(bool has) { hasTouchScreen_ = has; }
  // The window's size in window pixels (touch positions come as fractions of
  // it); the app sets it every frame, tests and headless runs may.
  Vec2 windowSize() const { return windowSize_; }
  void setWindowSize(Vec2 size) { windowSize_ = size; }

  // Text entry (a name field): while on, what the keyboard types arrives as
  // UTF-8 text (SDL_TEXTINPUT: layouts, dead keys and the phone's on-screen
  // keyboard included) and Backspace presses, key repeats included, are
  // counted. StartTextInput asks the platform to show its on-screen keyboard
  // (through onTextInputChanged, which the app sets); StopTextInput hides it.
  // `owner` says who gets the text (one text field at a time); starting it
  // for another owner hands it over. StopTextInput(owner) stops it only for
  // that owner; without one it stops whoever has it.
  void StartTextInput(const void* owner = nullptr);
  void StopTextInput(const void* owner = nullptr);
  bool textInputActive() const { return textInput_; }
  const void* textInputOwner() const { return textOwner_; }
  std::function<void(bool on)> onTextInputChanged;
  // This frame's typed text and Backspace presses (empty / 0 while off).
  const std::string& typedText() const { return typed_; }
  int erasedCharacters() const { return erased_; }
  // What the keyboard is composing and has not typed yet (SDL_TEXTEDITING:
  // a word being spelled for Chinese or Japanese, a phone's suggestion
  // underway); it stays until replaced, typed or text input stops.
  const std::string& composition() const { return composition_; }
  // Where the text being typed is, in window pixels, so the platform can put
  // its candidate list there and keep the field clear of the on-screen
  // keyboard (SDL_SetTextInputRect through onTextInputArea, which the app
  // sets). Passed on only when it changes while text input is on.
  void SetTextInputArea(int x, int y, int width, int height);
  std::function<void(int x, int y, int width, int height)> onTextInputArea;

  // Synthetic input (scripts, tests): same effect as the SDL events.
  // Typing counts only while text input is on, as with the keyboard.
  void TypeText(std::string_view utf8);
  void ComposeText(std::string_view utf8);  // as SDL_TEXTEDITING; "" ends the composition
  void PressKey(Key k);
  void ReleaseKey(Key k);
  void MoveMouse(float dxPixels, float dyPixels);  // dy > 0 is downward, as SDL reports
  // Where the cursor is, window pixels; a move of the mouse pointer while free.
  void SetMousePosition(Vec2 p);
  void PressMouse(MouseButton b);
  void ReleaseMouse(MouseButton b);
  void Scroll(float dy);
  // A finger in window pixels. A down of an id already down moves it; a move
  // or up of an id not down is ignored; an id < 0 is refused (the mouse's).
  void TouchDown(int64_t id, Vec2 position);
  void TouchMove(int64_t id, Vec2 position);
  void TouchUp(int64_t id, Vec2 position);
  void TouchUp(int64_t id);  // where it last was
  // Every finger lifts as cancelled (the app going to the background, where
  // the system may never report their lifts): controls let go, nothing clicks.
  void CancelTouches();

 private:
  static int Index(Key k) { return int(k) & (kKeyCount - 1); }
  struct Finger {
    bool down = false;
    int64_t id = 0;
    Vec2 position{0, 0};
  };
  Finger* FindFinger(int64_t id);
  void AddPointerEvent(int64_t id, PointerPhase phase, Vec2 position, bool touch);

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
  std::array<Finger, kMaxTouches> fingers_{};
  std::vector<PointerInput> pointerEvents_;
  bool touchSeen_ = false;
  bool hasTouchScreen_ = false;
  bool mousePointerDown_ = false;
  Vec2 windowSize_{0, 0};
  bool textInput_ = false;
  const void* textOwner_ = nullptr;
  std::string typed_;
  int erased_ = 0;
  std::string composition_;
  std::array<int, 4> textArea_{0, 0, 0, 0};
};

}  // namespace engine
