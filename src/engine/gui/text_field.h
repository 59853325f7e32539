#pragma once
// A one-line text entry. A press on it starts editing: text input goes on
// (the phone's on-screen keyboard comes up) and the field owns it, so only
// one field takes the typing at a time. Typed text is added at the end up to
// maxBytes (whole UTF-8 characters only; control characters are dropped),
// Backspace erases the last character, Return ends editing and raises
// onSubmit. Editing also ends when another field takes the typing, a press
// lands anywhere outside the field, or this one is hidden or disabled.
//
// While editing, what the keyboard is still composing shows underlined after
// the text; a text longer than the field keeps its end (the caret) in view;
// and the field tells the platform where it is on the screen, so a phone can
// keep its keyboard and candidate list clear of it.
//
// A suggested text (SetSuggestion) is shown selected: the first typed
// character replaces it whole and Backspace erases it whole, as a phone's
// field treats selected text; Return keeps it.
//
// Looks: the child Text `label` (the factory below makes one) shows the text
// with a caret while editing (a suggestion in suggestionColor), or the
// placeholder, dimmed, while empty.
// Frame thread only.
#include <string>

#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class Text;

class TextField : public Behaviour<TextField>, public PointerHandler {
 public:
  std::string placeholder;
  size_t maxBytes = 64;
  bool interactable = true;
  Text* label = nullptr;
  Vec4 textColor{1, 1, 1, 1};
  Vec4 placeholderColor{1, 1, 1, 0.45f};
  Vec4 suggestionColor{0.55f, 0.82f, 1, 1};

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to maxBytes at a character boundary); raises onValueChanged if it changed.
  void SetText(const std::string& text);
  void SetSuggestion(const std::string& text);
  bool suggested() const { return suggested_; }
  bool editing() const { return editing_; }
  void BeginEdit();
  void EndEdit();

  void OnPointerDown(const PointerEventData& e) override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override { EndEdit(); }

  // The last whole UTF-8 character of `s` removed (nothing when empty).
  static void EraseLastCharacter(std::string& s);
  // `s` with `typed` appended as far as whole, non-control characters fit in maxBytes.
  static void AppendTyped(std::string& s, const std::string& typed, size_t maxBytes);

 private:
  std::string text_;
  bool editing_ = false;
  bool suggested_ = false;
  float caretTime_ = 0;
  bool pressed_ = false;  // a press on this field in this frame's events
};

// A field 480 x 72 in the toolkit's look: a dark rounded box that clips its label.
TextField& CreateTextField(GameObject& parent, const std::string& name, const std::string& placeholder,
                           float fontSize = 31);  // GuiStyle::kSmallestText: 2.5 mm on the smallest phone

}  // namespace engine
