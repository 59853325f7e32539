// SDL's finger and mouse events as pointers.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::PointerPhase;
using engine::Vec2;

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse, whose positions
// are in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 3;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The value of which tells a real mouse from one SDL makes up from a touch, which carries
// SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(InputTest, FingersArePointersInWindowPixelsAndMadeUpMiceAreDropped) {
  Input in;
  // Needed before any finger event, because the fractions are scaled by it: 0.5 of 1000 and 0.25
  // of 800 give (500, 200).
  in.setWindowSize({1000, 800});
  in.BeginFrame();
  EXPECT_TRUE(in.HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.25f)));
  EXPECT_TRUE(in.HandleEvent(Finger(SDL_FINGERMOTION, 9, 0.6f, 0.25f)));
  // The mouse press SDL makes up from that touch: not a second press.
  EXPECT_TRUE(in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 500, 200)));
  // The made-up press was reported as handled, yet it must not show as a button press either, or
  // one touch would act twice.
  EXPECT_FALSE(in.GetMouseButtonDown(engine::MouseButton::Left));
  EXPECT_TRUE(in.HandleEvent(Finger(SDL_FINGERUP, 9, 0.6f, 0.3f)));
  // Down, move and up from the finger. The made-up mouse press adds no fourth event.
  ASSERT_EQ(in.pointerEvents().size(), 3u);
  EXPECT_EQ(in.pointerEvents()[0].phase, PointerPhase::Down);
  EXPECT_EQ(in.pointerEvents()[0].position, Vec2(500, 200));
  EXPECT_TRUE(in.pointerEvents()[0].touch);
  EXPECT_EQ(in.pointerEvents()[1].position, Vec2(600, 200));
  EXPECT_EQ(in.pointerEvents()[2].phase, PointerPhase::Up);
  EXPECT_EQ(in.pointerEvents()[2].id, 9);
  // touchSeen stays true after the finger has gone, while touchCount follows the fingers still
  // down and is back to 0.
  EXPECT_TRUE(in.touchSeen());
  EXPECT_EQ(in.touchCount(), 0);
  // A real mouse press while the cursor is free is the mouse pointer.
  in.BeginFrame();
  // Events last for one frame: BeginFrame empties the list.
  EXPECT_TRUE(in.pointerEvents().empty());
  in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 40, 30));
  EXPECT_TRUE(in.GetMouseButtonDown(engine::MouseButton::Left));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].id, Input::kMousePointer);
  EXPECT_EQ(in.pointerEvents()[0].position, Vec2(40, 30));
  // Capturing the cursor ends that press as a pointer.
  in.setCursorLockState(engine::CursorLockMode::Locked);
  // The lift is added at once by the lock, while the real button is still down. The real release
  // afterwards must not add a second one, so the count stays at 2.
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[1].phase, PointerPhase::Up);
  in.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 0, 40, 30));
  EXPECT_EQ(in.pointerEvents().size(), 2u);
}

TEST(InputTest, ThePhonesBackKeyIsEscape) {
  Input in;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  EXPECT_TRUE(in.HandleEvent(e));
  EXPECT_TRUE(in.GetKeyDown(engine::Key::Escape));
  EXPECT_TRUE(in.GetKey(engine::Key::Escape));
  // Starts a new frame so that the press and the release are seen as separate edges.
  in.BeginFrame();
  e.type = SDL_KEYUP;
  in.HandleEvent(e);
  EXPECT_FALSE(in.GetKey(engine::Key::Escape));
  EXPECT_TRUE(in.GetKeyUp(engine::Key::Escape));
  EXPECT_EQ(Input::KeyOf(SDL_SCANCODE_W), engine::Key::W) << "other keys are themselves";
}

// What a cover (a full-screen ad) leaves of a frame: only lifts, pointer
// lifts as cancelled ones, so a control lets go without a click.
TEST(InputTest, ACoveredFrameKeepsOnlyLifts) {
  // Finger 1 and W go down in an earlier frame, so within the covered frame their lifts end
  // something already held.
  Input in;
  in.setWindowSize({100, 100});
  in.TouchDown(1, {10, 10});
  in.PressKey(engine::Key::W);
  in.BeginFrame();
  // From here to CoverFrame one frame gets a move, lifts and new presses of each kind. Finger 1's
  // lift is the one pointer event that stays: its move and finger 2's press are dropped.
  in.TouchMove(1, {20, 10});
  in.TouchUp(1, {30, 10});
  in.TouchDown(2, {50, 50});
  in.ReleaseKey(engine::Key::W);
  in.PressKey(engine::Key::Escape);
  in.PressMouse(engine::MouseButton::Left);
  in.Scroll(2);
  in.CoverFrame();
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].id, 1);
  EXPECT_EQ(in.pointerEvents()[0].phase, PointerPhase::Up);
  // The mark lets a control tell this lift from a real one that would click.
  EXPECT_TRUE(in.pointerEvents()[0].cancelled);
  EXPECT_TRUE(in.GetKeyUp(engine::Key::W));
  // The press edge is wiped but the held state is kept, so the later release still has a press to
  // end.
  EXPECT_FALSE(in.GetKeyDown(engine::Key::Escape));
  EXPECT_TRUE(in.GetKey(engine::Key::Escape)) << "still held: its lift comes later";
  EXPECT_FALSE(in.GetMouseButtonDown(engine::MouseButton::Left));
  EXPECT_EQ(in.mouseScrollDelta().y, 0);
}

}  // namespace
