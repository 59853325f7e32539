/*
 * Edits a string from the frame's typed text and mirrors it into child objects. A pointer released
 * over the field calls Focus, which ends the previous field's edit and turns text input on; Update
 * then feeds typing through Append until EndEdit releases the focus and reports the text. Text set
 * by code passes through Append as well, so the same filters hold for both.
 */
#include "engine/gui/input_field.h"

#include <cmath>

#include "engine/app/runtime.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

constexpr double kCaretBlinkSeconds = 0.53;

// In UTF-8 the bytes after a character's first look like 10xxxxxx; testing for them lets the code
// count and cut whole characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

int CodePoints(const std::string& s) {
  int n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

bool InputField::Append(const std::string& typed) {
  bool changed = false;
  for (size_t i = 0; i < typed.size();) {
    size_t end = i + 1;
    while (end < typed.size() && IsContinuation(typed[end])) ++end;
    std::string ch = typed.substr(i, end - i);
    i = end;
    const unsigned char first = static_cast<unsigned char>(ch[0]);
    if (first < 0x20 || first == 0x7f) continue;  // control characters
    if (content == Content::Integer) {
      bool digit = ch.size() == 1 && first >= '0' && first <= '9';
      // A minus counts only as the first character: "-1-2" is kept as "-12".
      bool sign = ch == "-" && text_.empty();
      if (!digit && !sign) continue;
    }
    if (CodePoints(text_) >= characterLimit) break;
    text_ += ch;
    changed = true;
  }
  return changed;
}

bool InputField::RemoveLast() {
  if (text_.empty()) return false;
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(text_[end])) --end;
  text_.erase(end);
  return true;
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_.clear();
  Append(text);
}

void InputField::Focus() {
  if (!interactable || focused_ || !attached()) return;
  GuiSystem& gui = runtime().gui();
  // The old field ends before this one registers: its EndEdit clears the focus and turns text
  // input off, and the lines below set both again.
  if (InputField* other = gui.textFocus(); other && other != this) other->EndEdit();
  gui.setTextFocus(this);
  focused_ = true;
  focusedAt_ = runtime().time().unscaledTime();
  runtime().input().setTextInputActive(true);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the event, so an onEndEdit handler that calls EndEdit again returns at once.
  focused_ = false;
  if (attached()) {
    GuiSystem& gui = runtime().gui();
    if (gui.textFocus() == this) {
      gui.setTextFocus(nullptr);
      runtime().input().setTextInputActive(false);
    }
  }
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerUp(const PointerEventData& e) {
  if (e.over) Focus();
}

void InputField::OnDisable() {
  if (focused_) EndEdit();
  UpdateVisuals();
}

void InputField::Update() {
  if (!focused_) return;
  Input& input = runtime().input();
  // A press elsewhere ends the edit (this frame's presses, in order).
  if (auto* rt = gameObject().GetComponent<RectTransform>()) {
    GuiSystem& gui = runtime().gui();
    for (const PointerInput& p : input.pointerEvents())
      if (p.phase == PointerPhase::Down && !rt->screenRect().Contains(gui.ToScreen(p.position))) {
        EndEdit();
        return;
      }
  }
  bool changed = Append(input.textInput());
  // RemoveLast stands first in the ||, so it runs even when typing has already changed the text.
  if (input.GetKeyDown(Key::Backspace)) changed = RemoveLast() || changed;
  if (changed) onValueChanged.Invoke(text_);
  if (input.GetKeyDown(Key::Return)) EndEdit();
}

void InputField::UpdateVisuals() {
  if (!attached()) return;
  if (GameObject* shown = gameObject().FindInChildren("Text"))
    if (auto* label = shown->GetComponent<Text>()) {
      // The caret is on for 0.53 s of each 1.06 s, counted from the focus: on at once, off at 0.6
      // s, on again at 1.1 s.
      bool caret = focused_ && std::fmod(runtime().time().unscaledTime() - focusedAt_, 2 * kCaretBlinkSeconds) <
                                   kCaretBlinkSeconds;
      // Assigned only on change: the label lays out again only then.
      if (label->text.size() != text_.size() + (caret ? 1 : 0) || label->text.compare(0, text_.size(), text_) != 0 ||
          (caret && label->text.back() != '|')) {
        label->text = text_;
        if (caret) label->text += '|';
      }
    }
  if (GameObject* placeholder = gameObject().FindInChildren("Placeholder")) {
    bool show = text_.empty() && !focused_;
    if (placeholder->activeSelf() != show) placeholder->SetActive(show);
  }
}

}  // namespace engine
