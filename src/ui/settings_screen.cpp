#include "ui/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "engine/gui/gui_factory.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/speed_settings.h"
#include "ui/menu_layout.h"
#include "ui/menu_style.h"

namespace {

using engine::RectOf;
using engine::TextAlignment;

// Eight rows fit above the switches of a landscape panel on a screen 720 units high.
constexpr float kRowHeight = 44;
constexpr float kTop = -118;

}  // namespace

SettingsScreen::SettingsScreen(const SettingsScreen& o)
    : engine::Behaviour<SettingsScreen>(o), onBack(o.onBack) {}

SettingsScreen& SettingsScreen::Create(engine::GameObject& parent) {
  engine::Scene& scene = parent.scene();
  engine::GameObject& root = scene.CreateObject("Settings Screen", &parent);
  RectOf(root).Stretch();
  auto& screen = root.AddComponent<SettingsScreen>();

  engine::Image& panel = engine::CreatePanel(root, "Settings Panel", MenuStyle::kPanel);
  RectOf(panel).sizeDelta = {1000, 680};
  engine::GameObject& p = panel.gameObject();
  engine::Text& title = engine::CreateLabel(p, "Title", "Settings", 44, TextAlignment::MiddleLeft);
  RectOf(title).Place({0, 1}, {0, 1}, {40, -20}, {600, 64});

  const PlayerSettings::Range& rd = PlayerSettings::kRenderDistance;
  screen.AddRow(p, "Render distance", rd.min, rd.max, nullptr, 1, " chunks", true);
  screen.AddRow(p, "Field of view", PlayerSettings::kFieldOfView.min, PlayerSettings::kFieldOfView.max,
                &PlayerSettings::fieldOfView, 1, "\u00b0", true);
  screen.AddRow(p, "Render scale", PlayerSettings::kRenderScale.min, PlayerSettings::kRenderScale.max,
                &PlayerSettings::renderScale, 1, "%", true);
  screen.AddRow(p, "Look speed", SpeedSettings::kCamera.minValue, SpeedSettings::kCamera.maxValue,
                &PlayerSettings::lookSensitivity, 1, "", false);
  screen.AddRow(p, "Music volume", 0, 1, &PlayerSettings::musicVolume, 100, "%", false);
  screen.AddRow(p, "Effects volume", 0, 1, &PlayerSettings::effectsVolume, 100, "%", false);
  screen.AddRow(p, "Control size", PlayerSettings::kControlSize.min, PlayerSettings::kControlSize.max,
                &PlayerSettings::controlSize, 100, "%", false);
  screen.AddRow(p, "Control opacity", PlayerSettings::kControlOpacity.min, PlayerSettings::kControlOpacity.max,
                &PlayerSettings::controlOpacity, 100, "%", false);

  float y = kTop - float(screen.rows_.size()) * kRowHeight;
  engine::Text& invertText = engine::CreateLabel(p, "Invert Look Label", "Invert look", 26, TextAlignment::MiddleLeft);
  RectOf(invertText).Place({0, 1}, {0, 0.5f}, {48, y}, {280, 56});
  screen.invertText_ = &invertText;
  screen.invert_ = &engine::CreateButton(p, "InvertLook", "Off", 26);
  RectOf(*screen.invert_).Place({0, 1}, {0, 0.5f}, {340, y}, {160, 56});
  screen.invertLabel_ = engine::ButtonLabel(*screen.invert_);
  screen.invert_->onClick.AddListener([&screen] { screen.ToggleInvertLook(); });

  screen.autoJump_ = screen.AddSwitch(p, "Auto-jump", "AutoJump", &SettingsScreen::ToggleAutoJump);
  screen.debugInfo_ = screen.AddSwitch(p, "Show debug info", "ShowDebugInfo", &SettingsScreen::ToggleDebugInfo);

  engine::Text& note = engine::CreateLabel(p, "Settings Note", "Volumes change at once; the rest when a world opens.",
                                           20, TextAlignment::MiddleLeft);
  note.color = MenuStyle::kDim;
  note.wrap = true;
  screen.note_ = &note;
  RectOf(note).Place({0, 0}, {0, 0}, {48, 36}, {640, 40});
  engine::Button& back = engine::CreateButton(p, "SettingsBack", "Back", 28);
  RectOf(back).Place({1, 0}, {1, 0}, {-32, 24}, {200, 72});
  back.onClick.AddListener([&screen] {
    if (screen.onBack) screen.onBack();
  });
  root.SetActive(false);
  return screen;
}

void SettingsScreen::AddRow(engine::GameObject& panel, const std::string& label, float min, float max,
                            float PlayerSettings::*field, float shownScale, const char* unit, bool whole) {
  const float y = kTop - float(rows_.size()) * kRowHeight;
  engine::Text& name = engine::CreateLabel(panel, label + " Label", label, 28, TextAlignment::MiddleLeft);
  RectOf(name).Place({0, 1}, {0, 0.5f}, {48, y}, {280, 56});
  engine::Slider& slider = engine::CreateSlider(panel, label, min, max, min);
  slider.wholeNumbers = whole;
  RectOf(slider).Place({0, 1}, {0, 0.5f}, {340, y}, {440, 48});
  engine::Text& value = engine::CreateLabel(panel, label + " Value", "", 26, TextAlignment::MiddleRight);
  RectOf(value).Place({1, 1}, {1, 0.5f}, {-48, y}, {150, 56});
  rows_.push_back({label, &slider, &name, &value, field, shownScale, unit});
  size_t index = rows_.size() - 1;
  slider.onValueChanged.AddListener([this, index](float v) { Changed(rows_[index], v); });
}

SettingsScreen::Switch SettingsScreen::AddSwitch(engine::GameObject& panel, const std::string& label, const char* name,
                                                 void (SettingsScreen::*toggle)()) {
  Switch s;
  s.name = &engine::CreateLabel(panel, label + " Label", label, 26, TextAlignment::MiddleLeft);
  s.button = &engine::CreateButton(panel, name, "Off", 26);
  s.state = engine::ButtonLabel(*s.button);
  s.button->onClick.AddListener([this, toggle] { (this->*toggle)(); });
  return s;
}

void SettingsScreen::ShowSwitch(const Switch& s, bool on) {
  if (s.state) s.state->text = on ? "On" : "Off";
  if (s.button) s.button->gameObject().GetComponent<engine::Image>()->color = on ? MenuStyle::kPlay : MenuStyle::kButton;
}

bool SettingsScreen::AutoJumpShown() const { return settings_.AutoJumpFor(runtime().input().hasTouchScreen()); }

void SettingsScreen::ToggleAutoJump() {
  settings_.autoJump = AutoJumpShown() ? 0 : 1;
  settings_.Store(runtime().prefs());
  ShowSwitch(autoJump_, AutoJumpShown());
}

void SettingsScreen::ToggleDebugInfo() {
  settings_.showDebugInfo = !settings_.showDebugInfo;
  settings_.Store(runtime().prefs());
  ShowSwitch(debugInfo_, settings_.showDebugInfo);
}

void SettingsScreen::Layout(engine::Vec2 size) {
  const bool narrow = size.x < 900;
  constexpr float kInset = 48, kValueWidth = 150, kBackWidth = 200;
  // A narrow screen that is not tall either (a 3:4 tablet held upright):
  // tighter two-line rows, and the note beside the Back button.
  const bool compact = narrow && size.y < 1300;
  const float step = compact ? 66 : narrow ? 100 : kRowHeight;
  const float line = compact ? 32 : narrow ? 46 : 42, bar = compact ? 32 : narrow ? 48 : 40, below = compact ? 33 : 50;
  engine::RectTransform& panel = RectOf(*gameObject().FindInChildren("Settings Panel"));
  MenuLayout::PlacePanel(panel, {1000, narrow ? 1220.0f : 680.0f}, size);
  const float width = panel.sizeDelta.x;
  float y = kTop;
  for (Row& r : rows_) {
    RectOf(*r.name).Place({0, 1}, {0, 0.5f}, {kInset, y}, {narrow ? width - 2 * kInset - kValueWidth : 280, line});
    RectOf(*r.value).Place({1, 1}, {1, 0.5f}, {-kInset, y}, {kValueWidth, line});
    if (narrow) RectOf(*r.slider).Place({0, 1}, {0, 0.5f}, {kInset, y - below}, {width - 2 * kInset, bar});
    else RectOf(*r.slider).Place({0, 1}, {0, 0.5f}, {340, y}, {width - 340 - kInset - kValueWidth - 16, bar});
    y -= step;
  }
  // The switches are a thumb high, a little more than a row.
  y -= compact ? 12 : narrow ? 10 : 6;
  // The switches: side by side in landscape, one under the other on a narrow screen.
  const Switch all[] = {{invertText_, invert_, invertLabel_}, autoJump_, debugInfo_};
  // Shares of the line the labels take beside their buttons, in landscape.
  constexpr float kLabelShares[] = {0.27f, 0.24f, 0.49f}, kButton = 100, kSwitchGap = 16;
  const float labelRoom = width - 2 * kInset - 3 * (kButton + 8) - 2 * kSwitchGap;
  float x = kInset;
  for (size_t i = 0; i < std::size(all); ++i) {
    const Switch& sw = all[i];
    if (compact && i < 2) {
      // Two to a line: a narrow screen that is not tall either has no room for three lines.
      const float half = (width - 2 * kInset - kSwitchGap) / 2;
      const float left = kInset + float(i % 2) * (half + kSwitchGap);
      RectOf(*sw.name).Place({0, 1}, {0, 0.5f}, {left, y}, {half - kButton - 8, 50});
      RectOf(*sw.button).Place({0, 1}, {0, 0.5f}, {left + half - kButton, y}, {kButton, 56});
      if (i % 2 == 1) y -= 60;
    } else if (narrow) {
      RectOf(*sw.name).Place({0, 1}, {0, 0.5f}, {kInset, y}, {width - 2 * kInset - kButton - 8, 50});
      RectOf(*sw.button).Place({1, 1}, {1, 0.5f}, {-kInset, y}, {kButton, 56});
      y -= 64;
    } else {
      const float label = labelRoom * kLabelShares[i];
      RectOf(*sw.name).Place({0, 1}, {0, 0.5f}, {x, y}, {label, 50});
      RectOf(*sw.button).Place({0, 1}, {0, 0.5f}, {x + label + 8, y}, {kButton, 56});
      x += label + 8 + kButton + kSwitchGap;
    }
  }
  RectOf(*note_).Place({0, 0}, {0, 0}, {kInset, 24}, {width - kInset - 32 - kBackWidth - 16, 72});
}

engine::Slider* SettingsScreen::SliderFor(const std::string& label) const {
  for (const Row& r : rows_)
    if (r.label == label) return r.slider;
  return nullptr;
}

void SettingsScreen::OnEnable() {
  settings_ = PlayerSettings::Load(runtime().prefs());
  for (Row& r : rows_) {
    float shown = r.field ? settings_.*r.field : float(settings_.renderDistance);
    // Never chosen, the scale shows what this device draws at.
    if (r.field == &PlayerSettings::renderScale) shown = settings_.RenderScaleFor(runtime().input().hasTouchScreen());
    r.slider->SetValueWithoutNotify(shown);
    ShowValue(r);
  }
  ShowInvert();
  ShowSwitch(autoJump_, AutoJumpShown());
  ShowSwitch(debugInfo_, settings_.showDebugInfo);
}

void SettingsScreen::Update() {
  if (runtime().input().GetKeyDown(engine::Key::Escape) && onBack) onBack();
}

void SettingsScreen::Changed(Row& row, float v) {
  if (row.field) settings_.*row.field = v;
  else settings_.renderDistance = int32_t(std::lround(v));
  settings_.Store(runtime().prefs());
  ShowValue(row);
}

void SettingsScreen::ShowValue(const Row& row) {
  float v = row.slider->value() * row.shownScale;
  bool whole = row.slider->wholeNumbers || row.shownScale != 1;
  row.value->text = whole ? fmt::format("{}{}", int(std::lround(v)), row.unit) : fmt::format("{:.1f}{}", v, row.unit);
}

void SettingsScreen::ToggleInvertLook() {
  settings_.invertLook = !settings_.invertLook;
  settings_.Store(runtime().prefs());
  ShowInvert();
}

void SettingsScreen::ShowInvert() {
  if (invertLabel_) invertLabel_->text = settings_.invertLook ? "On" : "Off";
  if (invert_) invert_->gameObject().GetComponent<engine::Image>()->color = settings_.invertLook ? MenuStyle::kPlay : MenuStyle::kButton;
}
