#pragma once
// The main menu's settings: render distance, field of view, render scale, look speed,
// music and effects volumes, the on-screen controls' size and opacity, and
// the switches invert look, auto-jump and "Show debug info". Each change is stored at once (PlayerSettings, in the settings
// file). The sound follows the stored volumes every frame, so the menu's
// music changes while the slider moves; the rest applies when a world opens.
// Frame thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "player/player_settings.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine

class SettingsScreen : public engine::Behaviour<SettingsScreen> {
 public:
  // Builds the screen (hidden) under `parent`, a full-screen UI object.
  static SettingsScreen& Create(engine::GameObject& parent);

  std::function<void()> onBack;  // set in the scene

  SettingsScreen() = default;
  SettingsScreen(const SettingsScreen& o);

  // Fits the screen to a canvas of `size` reference pixels (MenuLayout
  // calls it when the size changes; the panel goes where PlacePanel says):
  // label, slider and value on one line in landscape; on a narrow screen the
  // slider goes under its label at the panel's full width. Sliders and
  // buttons are a thumb high (7 mm on the smallest phone); the rows scroll
  // ("Settings Rows") under the title line where they do not all fit.
  void Layout(engine::Vec2 size);

  const PlayerSettings& settings() const { return settings_; }
  // The slider of a row by its label ("Render distance", ...); null if none.
  engine::Slider* SliderFor(const std::string& label) const;
  void ToggleInvertLook();
  // Auto-jump never chosen shows what it does here: on with a touch screen.
  void ToggleAutoJump();
  void ToggleDebugInfo();

  void OnEnable() override;  // shows the stored values
  void Update() override;    // Escape goes back

 private:
  struct Row {
    std::string label;
    engine::Slider* slider = nullptr;
    engine::Text* name = nullptr;
    engine::Text* value = nullptr;
    float PlayerSettings::*field = nullptr;  // null: the render distance (whole chunks)
    float shownScale = 1;                    // value shown = field x this (percent rows: 100)
    const char* unit = "";
  };
  void AddRow(engine::GameObject& panel, const std::string& label, float min, float max, float PlayerSettings::*field,
              float shownScale, const char* unit, bool whole);
  void Changed(Row& row, float v);
  void ShowValue(const Row& row);
  void ShowInvert();
  // One switch: its label and its On / Off button.
  struct Switch {
    engine::Text* name = nullptr;
    engine::Button* button = nullptr;
    engine::Text* state = nullptr;
  };
  Switch AddSwitch(engine::GameObject& panel, const std::string& label, const char* name, void (SettingsScreen::*toggle)());
  static void ShowSwitch(const Switch& s, bool on);
  bool AutoJumpShown() const;

  PlayerSettings settings_;
  std::vector<Row> rows_;
  engine::Button* invert_ = nullptr;
  engine::Text* invertLabel_ = nullptr;
  engine::Text* invertText_ = nullptr;
  engine::Text* note_ = nullptr;
  Switch autoJump_, debugInfo_;
  engine::ScrollRect* scroll_ = nullptr;
  engine::RectTransform* content_ = nullptr;
};
