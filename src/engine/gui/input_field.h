#pragma once
// A one-line text field (a world's name, a seed). A tap on it gives it the
// typing focus (one field at a time; the app then shows a phone's keyboard);
// typed text is appended, Backspace removes the last character, Return or a
// press anywhere else ends the edit. onValueChanged is raised for every change
// of the text while editing, onEndEdit once when editing ends (with the text).
//
// Looks: the child named "Text" (a Text) shows the text, with a blinking
// caret while focused; the child named "Placeholder" shows while the field is
// empty and not being edited. Frame thread only; typing is read in Update.
#include <string>

#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

class InputField : public Behaviour<InputField>, public PointerHandler {
 public:
  enum class Content { Standard, Integer };

  // Characters (code points) at most; longer typing is cut.
  int characterLimit = 32;
  Content content = Content::Standard;
  bool interactable = true;

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit and the content rule) without events.
  void SetTextWithoutNotify(const std::string& text);
  bool focused() const { return focused_; }
  void Focus();
  void EndEdit();

  void OnPointerUp(const PointerEventData& e) override;
  void Update() override;
  void LateUpdate() override { UpdateVisuals(); }
  void OnDisable() override;

 private:
  // Appends what the rule allows; true when something was added.
  bool Append(const std::string& typed);
  bool RemoveLast();
  void UpdateVisuals();

  std::string text_;
  bool focused_ = false;
  double focusedAt_ = 0;
};

}  // namespace engine
