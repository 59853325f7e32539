// Text fields: a tap starts typing (and asks for the on-screen keyboard),
// typed text and Backspace edit whole characters, Return submits, one field
// types at a time.
#include "engine/gui/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Input;

// Two fields share one canvas, a placed 100 above the centre and b 100 below it, so a tap on one
// cannot land on the other. Each test gets a fresh app, and one frame has already run by the time
// its body starts.
class TextFieldTest : public testing::Test {
 protected:
  TextFieldTest()
      : app({{"ui", [this](engine::Scene& scene) {
                engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
                a = &engine::CreateTextField(canvas.gameObject(), "First", "Name");
                engine::RectOf(*a).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {480, 72});
                b = &engine::CreateTextField(canvas.gameObject(), "Second", "Seed");
                engine::RectOf(*b).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {480, 72});
                a->onSubmit.AddListener([this](const std::string& t) { submitted = t; });
              }}}) {
    // Records every switch of text input in order, so {true, false} means typing began once and
    // ended once, with no repeats in between.
    app.runtime().input().onTextInputChanged = [this](bool on) { keyboard.push_back(on); };
    app.Frame();
  }
  // Aims at the named control's centre, then presses and lifts in separate frames. The ASSERT
  // returns from this helper alone, so after a failed lookup the calling test goes on without its
  // tap.
  void Tap(const char* name) {
    engine::Vec2 at;
    ASSERT_TRUE(app.runtime().gui().FindControlCenter(name, at)) << name;
    app.Frame(1.0f / 60, [at](Input& in) { in.TouchDown(5, at); });
    app.Frame(1.0f / 60, [](Input& in) { in.TouchUp(5); });
  }
  // The whole string arrives as one TypeText within one frame, not character by character.
  void Type(const std::string& text) {
    app.Frame(1.0f / 60, [text](Input& in) { in.TypeText(text); });
  }
  // The release gets a frame of its own, so two calls in a row count as two presses instead of one
  // held key.
  void Key(engine::Key k) {
    app.Frame(1.0f / 60, [k](Input& in) { in.PressKey(k); });
    app.Frame(1.0f / 60, [k](Input& in) { in.ReleaseKey(k); });
  }

  engine::TextField* a = nullptr;
  engine::TextField* b = nullptr;
  // Starts as a text no test submits, so an empty submission could be told from none at all.
  std::string submitted = "<none>";
  std::vector<bool> keyboard;
  // Declared last, so the members its callbacks write to are initialised before it is built and
  // outlive it. Declared earlier, the null initialisers could wipe the pointers the scene lambda
  // had stored.
  testing_support::TestApp app;
};

TEST_F(TextFieldTest, TypingNeedsATapAndEditsWholeCharacters) {
  Type("ignored");
  EXPECT_EQ(a->text(), "") << "nothing types into a field nobody tapped";
  EXPECT_EQ(a->label->text, "Name") << "the placeholder shows";
  Tap("First");
  EXPECT_TRUE(a->editing());
  EXPECT_EQ(keyboard, std::vector<bool>{true}) << "the on-screen keyboard was asked for";
  Type("Höhle ");
  Type("洞");
  EXPECT_EQ(a->text(), "Höhle 洞");
  Key(engine::Key::Backspace);
  EXPECT_EQ(a->text(), "Höhle ") << "one press erases one character of three bytes";
  // The first of these presses takes the space and the second the e, which leaves "Höhl".
  Key(engine::Key::Backspace);
  Key(engine::Key::Backspace);
  EXPECT_EQ(a->text(), "Höhl");
  // The hex escape stops at '!', which is no hex digit, so the input is e, a tab, a byte of value
  // 1 and '!'. Of these, e and '!' survive.
  Type("e\t\x01!");
  EXPECT_EQ(a->text(), "Höhle!") << "control characters are dropped";
  EXPECT_EQ(b->text(), "");
  Key(engine::Key::Return);
  EXPECT_EQ(submitted, "Höhle!");
  EXPECT_FALSE(a->editing());
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false})) << "the keyboard goes away";
  // Return has ended typing, so this text reaches no field.
  Type("more");
  EXPECT_EQ(a->text(), "Höhle!");
}

TEST_F(TextFieldTest, ASuggestionIsReplacedByTypingOrErasedWholeAndKeptByReturn) {
  a->SetSuggestion("New World 2");
  Tap("First");
  EXPECT_TRUE(a->suggested());
  Type("Bay");
  EXPECT_EQ(a->text(), "Bay") << "typing replaces the suggestion";
  EXPECT_FALSE(a->suggested());
  Type("ou");
  EXPECT_EQ(a->text(), "Bayou") << "and then adds as usual";

  // The field is still being typed into here, so the new suggestion replaces "Bayou" in mid-edit
  // and the next key acts on it without another tap.
  a->SetSuggestion("Old Name");
  Key(engine::Key::Backspace);
  EXPECT_EQ(a->text(), "") << "one Backspace erases a suggestion whole";
  Type("X");
  EXPECT_EQ(a->text(), "X");

  a->SetSuggestion("Keep Me");
  // Return takes an untouched suggestion as the player's answer: it is submitted like typed text.
  Key(engine::Key::Return);
  EXPECT_EQ(submitted, "Keep Me");
  a->SetText("plain");
  EXPECT_FALSE(a->suggested()) << "a text set plainly is not a suggestion";
}

TEST_F(TextFieldTest, OneFieldTypesAtATimeAndHidingEndsIt) {
  Tap("First");
  Type("one");
  // Moving to the second field ends typing in the first without a Return, and what was typed there
  // stays.
  Tap("Second");
  Type("two");
  EXPECT_EQ(a->text(), "one");
  EXPECT_EQ(b->text(), "two");
  EXPECT_FALSE(a->editing());
  EXPECT_TRUE(b->editing());
  // No frame runs between hiding the field and the check, so the keyboard has to be released by
  // the deactivation itself, not by a later update.
  b->gameObject().SetActive(false);
  EXPECT_FALSE(app.runtime().input().textInputActive()) << "a hidden field lets go of the keyboard";
}

TEST_F(TextFieldTest, TheCompositionShowsUnderlinedUntilTypedAndTheSystemKnowsWhereTheFieldIs) {
  std::vector<std::array<int, 4>> areas;
  // Hooked up before the tap, so the report made when typing starts is counted too.
  app.runtime().input().onTextInputArea = [&areas](int x, int y, int w, int h) { areas.push_back({x, y, w, h}); };
  Tap("First");
  Type("山");
  app.Frame(1.0f / 60, [](Input& in) { in.ComposeText("た"); });
  app.Frame(1.0f / 60, [](Input& in) { in.ComposeText("たな"); });
  EXPECT_EQ(a->text(), "山") << "a composition is not typed yet";
  // rfind with position 0 tests for a prefix: the label may show more after the composed text.
  EXPECT_EQ(a->label->text.rfind("山たな", 0), 0u) << a->label->text;
  // The underline is given in byte offsets, not characters. Each of these characters takes three
  // bytes in UTF-8, so it runs from 3 to 9.
  EXPECT_EQ(a->label->underlineFrom, std::string("山").size());
  EXPECT_EQ(a->label->underlineTo, std::string("山たな").size());
  Type("田中");  // the keyboard commits its word
  EXPECT_EQ(a->text(), "山田中");
  EXPECT_EQ(a->label->underlineFrom, engine::Text::kNoUnderline);
  // The field's rectangle in window pixels (the window is 1280 x 720 and the
  // field 480 x 72 at 100 above the centre), told once while it stays put.
  ASSERT_EQ(areas.size(), 1u);
  // Window y grows downwards while the layout's y grows upwards, so 100 above the centre is
  // subtracted. The top left corner is at 640 - 240 = 400 and 360 - 100 - 36 = 224.
  EXPECT_NEAR(areas[0][0], 640 - 240, 2);
  EXPECT_NEAR(areas[0][1], 360 - 100 - 36, 2);
  EXPECT_NEAR(areas[0][2], 480, 2);
  EXPECT_NEAR(areas[0][3], 72, 2);
}

TEST_F(TextFieldTest, APressOutsideTheFieldEndsTyping) {
  Tap("First");
  ASSERT_TRUE(a->editing());
  Tap("First");  // a press on the field itself keeps it
  EXPECT_TRUE(a->editing());
  // The field covers x 400 to 880 and y 224 to 296, so a press at (20, 20) is well outside it, and
  // outside the second field as well.
  app.Frame(1.0f / 60, [](Input& in) { in.TouchDown(6, {20, 20}); });
  app.Frame(1.0f / 60, [](Input& in) { in.TouchUp(6); });
  EXPECT_FALSE(a->editing());
  EXPECT_FALSE(app.runtime().input().textInputActive());
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false})) << "the keyboard went away";
  Type("lost");
  EXPECT_EQ(a->text(), "");
}

TEST_F(TextFieldTest, LengthIsCutAtACharacterBoundary) {
  a->maxBytes = 5;
  Tap("First");
  Type("abcdé");  // 6 bytes: the two-byte é does not fit
  EXPECT_EQ(a->text(), "abcd");
  // Three é make 6 bytes against a limit of 5. Two of them, 4 bytes, are kept, since a fifth byte
  // would be half a character. SetText obeys the same limit as typing.
  a->SetText("ééé");
  EXPECT_EQ(a->text(), "éé");
  std::string s = "aé";
  engine::TextField::EraseLastCharacter(s);
  EXPECT_EQ(s, "a");
  engine::TextField::EraseLastCharacter(s);
  // This call gets an empty string and must leave it empty.
  engine::TextField::EraseLastCharacter(s);
  EXPECT_EQ(s, "");
}

}  // namespace
