/*
 * Keeps the text of an entry field and turns one frame's input into edits of it. BeginEdit and
 * EndEdit switch text input on and off for this field, and Update runs while editing: it first
 * checks that the field still owns the input, then applies erasures and typed characters to a copy
 * of `text_`, and raises the events. LateUpdate then rebuilds the label from that state, so it
 * shows the frame's final text. Text from outside and text from the keyboard both pass through
 * AppendTyped, which enforces the byte limit and whole UTF-8 characters.
 */
#include "engine/gui/text_field.h"

#include <cmath>
#include <utility>

#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/ui_atlas.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence starting with byte b (1 for a stray byte).
size_t SequenceLength(uint8_t b) {
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

constexpr float kCaretPeriod = 1.0f;  // seconds of one on/off blink

}  // namespace

void TextField::EraseLastCharacter(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the byte that starts the character: a
  // two-byte letter at the end loses both its bytes.
  size_t i = s.size() - 1;
  while (i > 0 && (uint8_t(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

void TextField::AppendTyped(std::string& s, const std::string& typed, size_t maxBytes) {
  for (size_t i = 0; i < typed.size();) {
    size_t len = SequenceLength(uint8_t(typed[i]));
    // A sequence cut off by the end of `typed` is dropped, as is everything after it.
    if (i + len > typed.size()) break;
    bool whole = true;
    for (size_t k = 1; k < len; ++k) whole &= (uint8_t(typed[i + k]) & 0xC0) == 0x80;
    uint8_t first = uint8_t(typed[i]);
    bool control = first < 0x20 || first == 0x7F;
    if (whole && !control && (len > 1 || first < 0x80)) {
      // Stops at the first character that does not fit, even if a shorter one follows: with 63 of
      // 64 bytes used, a two-byte letter ends the loop.
      if (s.size() + len > maxBytes) break;
      s.append(typed, i, len);
    }
    // After a broken sequence only its first byte is skipped, so a valid character right behind it
    // is still taken.
    i += whole ? len : 1;
  }
}

void TextField::SetSuggestion(const std::string& text) {
  SetText(text);
  // Set after SetText, which clears the flag; an empty suggestion does not count as one.
  suggested_ = !text_.empty();
}

void TextField::SetText(const std::string& text) {
  suggested_ = false;
  std::string cut;
  AppendTyped(cut, text, maxBytes);
  // Compared after cutting, so a longer text that cuts down to the current one raises no event.
  if (cut == text_) return;
  text_ = cut;
  onValueChanged.Invoke(text_);
}

void TextField::BeginEdit() {
  if (!interactable) return;
  editing_ = true;
  // Restarts the blink in its visible half.
  caretTime_ = 0;
  scene().input().StartTextInput(this);
}

void TextField::EndEdit() {
  // Makes repeated calls harmless, such as OnDisable on a field that is not being edited.
  if (!editing_) return;
  editing_ = false;
  scene().input().StopTextInput(this);
}

void TextField::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  BeginEdit();
}

void TextField::Update() {
  // Taken before the editing check, so a press on a field that is not interactable does not linger
  // into a later frame.
  const bool pressedHere = std::exchange(pressed_, false);
  if (!editing_) return;
  Input& input = scene().input();
  if (input.textInputOwner() != this || !input.textInputActive()) {
    editing_ = false;  // another field took the typing
    return;
  }
  // The press that started the editing is itself among this frame's pointer events and must not
  // end it.
  if (!pressedHere)
    for (const PointerInput& p : input.pointerEvents())
      if (p.phase == PointerPhase::Down) {
        EndEdit();  // a press elsewhere: done typing, the keyboard goes away
        return;
      }
  caretTime_ += scene().time().unscaledDeltaTime();
  std::string next = text_;
  if (suggested_ && (input.erasedCharacters() > 0 || !input.typedText().empty())) {
    next.clear();  // the selected suggestion goes at the first key
    suggested_ = false;
  } else {
    // Erasures come before the frame's typed text, and run on the copy so that the comparison
    // below sees the net change.
    for (int i = 0; i < input.erasedCharacters(); ++i) EraseLastCharacter(next);
  }
  AppendTyped(next, input.typedText(), maxBytes);
  if (next != text_) {
    text_ = next;
    caretTime_ = 0;
    onValueChanged.Invoke(text_);
  }
  // Handled after the typed text, so onSubmit gets characters that arrived in the same frame.
  // Editing has ended by then, so a handler may start it again.
  if (input.GetKeyDown(Key::Return)) {
    EndEdit();
    onSubmit.Invoke(text_);
  }
}

void TextField::LateUpdate() {
  if (!label) return;
  label->overflow = TextOverflow::KeepEnd;
  // The conditional makes a temporary string, which the reference keeps alive to the end of the
  // function.
  const std::string& composing = editing_ ? scene().input().composition() : std::string();
  // A caret that blinks in a text longer than the field would shift it by
  // its width at every blink: there it stays on.
  bool caret = editing_ && (label->overflowed() || std::fmod(caretTime_, kCaretPeriod) < kCaretPeriod / 2);
  if (text_.empty() && composing.empty() && !editing_) {
    label->text = placeholder;
    label->color = placeholderColor;
    label->underlineFrom = label->underlineTo = Text::kNoUnderline;
  } else {
    label->text = text_ + composing + (caret ? "|" : "");
    label->color = suggested_ ? suggestionColor : textColor;
    // Offsets are in bytes: "ab" followed by a six-byte composition underlines [2, 8), leaving out
    // the caret behind it.
    label->underlineFrom = composing.empty() ? Text::kNoUnderline : text_.size();
    label->underlineTo = composing.empty() ? Text::kNoUnderline : text_.size() + composing.size();
  }
  // Sent again each frame while editing, so the area follows a field that moves or changes size.
  if (editing_) {
    GuiSystem& gui = scene().gui();
    const Rect r = RectOf(gameObject()).screenRect();
    const Vec2 a = gui.ToWindow({r.x, r.y}), b = gui.ToWindow({r.x + r.width, r.y + r.height});
    scene().input().SetTextInputArea(int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x - a.x)),
                                       int(std::ceil(b.y - a.y)));
  }
}

TextField& CreateTextField(GameObject& parent, const std::string& name, const std::string& placeholder,
                           float fontSize) {
  Image& box = CreatePanel(parent, name, {0, 0, 0, 0.55f});
  RectOf(box).sizeDelta = {480, 72};
  TextField& field = box.gameObject().AddComponent<TextField>();
  field.placeholder = placeholder;
  // A long text runs out of sight inside the box's padding, not over the dialog.
  GameObject& clip = box.scene().CreateObject("Clip", &box.gameObject());
  RectOf(clip).Stretch(20, 4, 20, 4);
  clip.AddComponent<RectMask>();
  Text& label = CreateLabel(clip, "Text", placeholder, fontSize, TextAlignment::MiddleLeft);
  RectOf(label).Stretch();
  // The field sits on the box and keeps only a plain pointer to the label, which is a grandchild
  // below the clip object.
  field.label = &label;
  return field;
}

}  // namespace engine
