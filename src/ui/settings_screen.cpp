/*
 * Builds the settings screen once, then keeps its widgets and a PlayerSettings copy in step.
 * Create makes the widgets, and Layout gives them their places and must run after it, because it
 * uses the pointers and object names Create set up. OnEnable reloads the stored settings into the
 * widgets. From then on a slider goes through Changed and a switch through its Toggle method; each
 * updates settings_, stores the whole of it and refreshes what is shown.
 */
#include "ui/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/speed_settings.h"
#include "ui/menu_layout.h"
#include "ui/menu_style.h"

namespace {

using engine::RectOf;
using engine::TextAlignment;

constexpr float kText = engine::GuiStyle::kSmallestText;
// A thumb's 7 mm where a reference pixel is smallest (a 4.7-inch phone):
// the sliders' and buttons' height.
constexpr float kThumb = 88;

}  // namespace

// A copy takes over only onBack. The rows and widget pointers refer to the original's objects, so
// they stay at their defaults in the copy.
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
  engine::Button& back = engine::CreateButton(p, "SettingsBack", "Back", 32);
  // The listener reads onBack at the click, not now, so the scene can set it after Create returns.
  back.onClick.AddListener([&screen] {
    if (screen.onBack) screen.onBack();
  });

  // The rows scroll under the title line where the screen is too short for
  // them at a thumb's height (every phone held sideways).
  engine::GameObject& viewport = scene.CreateObject("Settings Rows", &p);
  viewport.AddComponent<engine::Image>().color = {0, 0, 0, 0};  // a drag between the rows scrolls
  viewport.AddComponent<engine::RectMask>();
  screen.scroll_ = &viewport.AddComponent<engine::ScrollRect>();
  screen.scroll_->contentName = "Settings Rows Content";
  engine::GameObject& content = scene.CreateObject("Settings Rows Content", &viewport);
  // Anchored across the view's top edge with the pivot at the top: the width follows the view, and
  // the height that Layout sets grows downwards.
  RectOf(content).anchorMin = {0, 1};
  RectOf(content).anchorMax = {1, 1};
  RectOf(content).pivot = {0.5f, 1};
  RectOf(content).sizeDelta = {0, 0};
  screen.content_ = &RectOf(content);
  engine::AddScrollBar(*screen.scroll_);
  engine::GameObject& c = content;

  const PlayerSettings::Range& rd = PlayerSettings::kRenderDistance;
  screen.AddRow(c, "Render distance", rd.min, rd.max, nullptr, 1, " chunks", true);
  screen.AddRow(c, "Field of view", PlayerSettings::kFieldOfView.min, PlayerSettings::kFieldOfView.max,
                &PlayerSettings::fieldOfView, 1, "\u00b0", true);
  screen.AddRow(c, "Render scale", PlayerSettings::kRenderScale.min, PlayerSettings::kRenderScale.max,
                &PlayerSettings::renderScale, 1, "%", true);
  screen.AddRow(c, "Look speed", SpeedSettings::kCamera.minValue, SpeedSettings::kCamera.maxValue,
                &PlayerSettings::lookSensitivity, 1, "", false);
  // Volumes are stored as 0 to 1 and shown times 100, so a stored 0.5 reads "50%".
  screen.AddRow(c, "Music volume", 0, 1, &PlayerSettings::musicVolume, 100, "%", false);
  screen.AddRow(c, "Effects volume", 0, 1, &PlayerSettings::effectsVolume, 100, "%", false);
  screen.AddRow(c, "Control size", PlayerSettings::kControlSize.min, PlayerSettings::kControlSize.max,
                &PlayerSettings::controlSize, 100, "%", false);
  screen.AddRow(c, "Control opacity", PlayerSettings::kControlOpacity.min, PlayerSettings::kControlOpacity.max,
                &PlayerSettings::controlOpacity, 100, "%", false);

  const Switch invert = screen.AddSwitch(c, "Invert look", "InvertLook", &SettingsScreen::ToggleInvertLook);
  screen.invertText_ = invert.name;
  screen.invert_ = invert.button;
  screen.invertLabel_ = invert.state;
  screen.autoJump_ = screen.AddSwitch(c, "Auto-jump", "AutoJump", &SettingsScreen::ToggleAutoJump);
  screen.debugInfo_ = screen.AddSwitch(c, "Show debug info", "ShowDebugInfo", &SettingsScreen::ToggleDebugInfo);

  engine::Text& note = engine::CreateLabel(c, "Settings Note", "Volumes change at once; the rest when a world opens.",
                                           kText, TextAlignment::MiddleLeft);
  note.color = MenuStyle::kDim;
  note.wrap = true;
  screen.note_ = &note;
  root.SetActive(false);
  return screen;
}

void SettingsScreen::AddRow(engine::GameObject& panel, const std::string& label, float min, float max,
                            float PlayerSettings::*field, float shownScale, const char* unit, bool whole) {
  engine::Text& name = engine::CreateLabel(panel, label + " Label", label, kText, TextAlignment::MiddleLeft);
  // The minimum is only a starting value; OnEnable puts the stored one in.
  engine::Slider& slider = engine::CreateSlider(panel, label, min, max, min);
  slider.wholeNumbers = whole;
  engine::Text& value = engine::CreateLabel(panel, label + " Value", "", kText, TextAlignment::MiddleRight);
  rows_.push_back({label, &slider, &name, &value, field, shownScale, unit});
  size_t index = rows_.size() - 1;
  // The listener keeps an index rather than a reference to the row: rows_ may reallocate as later
  // rows are added, which would leave a reference dangling.
  slider.onValueChanged.AddListener([this, index](float v) { Changed(rows_[index], v); });
}

SettingsScreen::Switch SettingsScreen::AddSwitch(engine::GameObject& panel, const std::string& label, const char* name,
                                                 void (SettingsScreen::*toggle)()) {
  Switch s;
  s.name = &engine::CreateLabel(panel, label + " Label", label, kText, TextAlignment::MiddleLeft);
  s.button = &engine::CreateButton(panel, name, "Off", kText);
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
  // Flips what is shown, not the stored number. If it was never chosen and shows as on, the first
  // press therefore stores 0 and turns it off.
  settings_.autoJump = AutoJumpShown() ? 0 : 1;
  settings_.Store(runtime().prefs());
  ShowSwitch(autoJump_, AutoJumpShown());
}

void SettingsScreen::ToggleDebugInfo() {
  settings_.showDebugInfo = !settings_.showDebugInfo;
  settings_.Store(runtime().prefs());
  ShowSwitch(debugInfo_, settings_.showDebugInfo);
}

// Works down the content from y = 0 into negative values, while `lines` records the same edges as
// positive distances from the top. On a 1280 x 720 canvas the panel comes out 1200 x 588, the view
// 1168 x 462 and the content 964 high, so the rows scroll.
void SettingsScreen::Layout(engine::Vec2 size) {
  const bool narrow = size.x < 900;
  constexpr float kInset = 32, kValueWidth = 170, kLabelWidth = 300, kButton = 120, kGap = 16;
  // Panel and Back button are looked up by the names Create gave them, and the result is used
  // unchecked, so the names must stay the same in both places.
  engine::RectTransform& panel = RectOf(*gameObject().FindInChildren("Settings Panel"));
  MenuLayout::PlacePanel(panel, {narrow ? 1000.0f : 1200.0f, narrow ? 1400.0f : 720.0f}, size);
  // A copy, not a reference: the panel may be made shorter at the end, and the width and height
  // used until then must not change with it.
  const engine::Vec2 room = panel.sizeDelta;
  // The title line: the title at the left, Back at the right; the rows under it.
  RectOf(*gameObject().FindInChildren("SettingsBack")).Place({1, 1}, {1, 1}, {-24, -14}, {200, kThumb});
  const float top = 14 + kThumb + 8;
  engine::RectTransform& view = RectOf(scroll_->gameObject());
  const float most = room.y - top - kGap;
  view.Place({0.5f, 1}, {0.5f, 1}, {0, -top}, {room.x - 2 * kGap, most});
  const float width = view.sizeDelta.x;
  std::vector<engine::Vec2> lines;  // each line's top and bottom, for the peek

  // Label, slider and value on one line in landscape; on a narrow screen the
  // name and value over the slider, which takes the whole width.
  float y = 0;
  for (Row& r : rows_) {
    if (narrow) {
      RectOf(*r.name).Place({0, 1}, {0, 1}, {kInset, y}, {width - 2 * kInset - kValueWidth - 8, 44});
      RectOf(*r.value).Place({1, 1}, {1, 1}, {-kInset, y}, {kValueWidth, 44});
      RectOf(*r.slider).Place({0, 1}, {0, 1}, {kInset, y - 48}, {width - 2 * kInset, kThumb});
      // The slider begins 48 under the name, so the line covers 48 + 88 = 136 and the next one
      // starts 12 further down, a step of 148.
      lines.push_back({-y, -y + 48 + kThumb});
      y -= 48 + kThumb + 12;
    } else {
      const float middle = y - kThumb / 2;
      RectOf(*r.name).Place({0, 1}, {0, 0.5f}, {kInset, middle}, {kLabelWidth, 44});
      RectOf(*r.value).Place({1, 1}, {1, 0.5f}, {-kInset, middle}, {kValueWidth, 44});
      // The slider gets what name and value leave over: in a view 1168 wide that is 1168 - 64 -
      // 300 - 12 - 170 - 16 = 606.
      RectOf(*r.slider).Place({0, 1}, {0, 0.5f}, {kInset + kLabelWidth + 12, middle},
                              {width - 2 * kInset - kLabelWidth - 12 - kValueWidth - kGap, kThumb});
      lines.push_back({-y, -y + kThumb});
      y -= kThumb + 8;
    }
  }
  y -= 8;
  // The switches: three on a line where the labels fit beside their buttons,
  // two to a line on a 4:3 screen, one under the other on a narrow one.
  const Switch all[] = {{invertText_, invert_, invertLabel_}, autoJump_, debugInfo_};
  constexpr float kLabelShares[] = {0.28f, 0.26f, 0.46f};
  const float line = width - 2 * kInset;
  // The width left for three labels once the buttons and gaps are taken off. A view 1168 wide
  // leaves 1104 - 384 - 32 = 688, enough for three on a line; a 960-wide canvas has a view of 896
  // and leaves 832 - 384 - 32 = 416, so two.
  const float threeRoom = line - 3 * (kButton + 8) - 2 * kGap;
  const int perLine = narrow ? 1 : threeRoom >= 640 ? 3 : 2;
  float x = kInset;
  for (size_t i = 0; i < std::size(all); ++i) {
    const Switch& sw = all[i];
    const int column = int(i) % perLine;
    float label;
    if (perLine == 3) {
      // The shares add up to 1, so the three labels use up the room exactly; of 688, the last and
      // longest label gets about 316.
      label = threeRoom * kLabelShares[i];
    } else {
      // Cells are equal here, and x is worked out afresh from the column, which brings it back to
      // the left edge on each new line.
      const float cell = (line - float(perLine - 1) * kGap) / float(perLine);
      x = kInset + float(column) * (cell + kGap);
      label = cell - kButton - 8;
    }
    const float middle = y - kThumb / 2;
    RectOf(*sw.name).Place({0, 1}, {0, 0.5f}, {x, middle}, {label, 50});
    RectOf(*sw.button).Place({0, 1}, {0, 0.5f}, {x + label + 8, middle}, {kButton, kThumb});
    x += label + 8 + kButton + kGap;
    // A line ends at its last column or at the last switch. With two to a line, the third switch
    // still gets its own line and moves y down for the note.
    if (column == perLine - 1 || i + 1 == std::size(all)) {
      lines.push_back({-y, -y + kThumb});
      y -= kThumb + 12;
    }
  }
  const float noteHeight = narrow ? 120 : 80;
  RectOf(*note_).Place({0, 1}, {0, 1}, {kInset, y}, {line, noteHeight});
  lines.push_back({-y, -y + noteHeight});
  y -= noteHeight + 8;
  // y is negative by now, so -y is the full height of the content.
  content_->sizeDelta.y = -y;
  // Where the rows go on below the view, the view ends part-way through one,
  // and the panel closes under it.
  const float shown = engine::ScrollRect::PeekingHeight(most, lines);
  if (shown < most) {
    // Placing the panel again centres it at its new height. The width stays the same, because
    // room.x already fits the canvas.
    MenuLayout::PlacePanel(panel, {room.x, top + shown + kGap}, size);
    view.Place({0.5f, 1}, {0.5f, 1}, {0, -top}, {width, shown});
  }
  scroll_->setScrollOffset(scroll_->scrollOffset());  // kept within the new length
}

engine::Slider* SettingsScreen::SliderFor(const std::string& label) const {
  for (const Row& r : rows_)
    if (r.label == label) return r.slider;
  return nullptr;
}

void SettingsScreen::OnEnable() {
  // Loading again at each showing matters because every later change stores the whole struct; an
  // old copy would write back outdated values.
  settings_ = PlayerSettings::Load(runtime().prefs());
  for (Row& r : rows_) {
    float shown = r.field ? settings_.*r.field : float(settings_.renderDistance);
    // Never chosen, the scale shows what this device draws at.
    if (r.field == &PlayerSettings::renderScale) shown = settings_.RenderScaleFor(runtime().input().hasTouchScreen());
    // Set without notice, since a notice would run Changed and store the value. A render scale
    // that was never chosen would then be saved as if the player had picked it.
    r.slider->SetValueWithoutNotify(shown);
    ShowValue(r);
  }
  ShowInvert();
  ShowSwitch(autoJump_, AutoJumpShown());
  ShowSwitch(debugInfo_, settings_.showDebugInfo);
}

void SettingsScreen::Update() {
  // With onBack unset, Escape does nothing here.
  if (runtime().input().GetKeyDown(engine::Key::Escape) && onBack) onBack();
}

void SettingsScreen::Changed(Row& row, float v) {
  if (row.field) settings_.*row.field = v;
  else settings_.renderDistance = int32_t(std::lround(v));
  // Stores on every value the slider reports, so there is no separate save step when the screen
  // closes.
  settings_.Store(runtime().prefs());
  ShowValue(row);
}

void SettingsScreen::ShowValue(const Row& row) {
  float v = row.slider->value() * row.shownScale;
  // Whole-number sliders and scaled rows are rounded to an integer; the others keep one decimal. A
  // volume of 0.734 reads "73%", while a look speed of 1.5 reads "1.5".
  bool whole = row.slider->wholeNumbers || row.shownScale != 1;
  row.value->text = whole ? fmt::format("{}{}", int(std::lround(v)), row.unit) : fmt::format("{:.1f}{}", v, row.unit);
}

void SettingsScreen::ToggleInvertLook() {
  settings_.invertLook = !settings_.invertLook;
  settings_.Store(runtime().prefs());
  ShowInvert();
}

// Follows the same text and colour rule as ShowSwitch, but on the separate invert pointers; a
// change to how switches look has to be made in both.
void SettingsScreen::ShowInvert() {
  if (invertLabel_) invertLabel_->text = settings_.invertLook ? "On" : "Off";
  if (invert_) invert_->gameObject().GetComponent<engine::Image>()->color = settings_.invertLook ? MenuStyle::kPlay : MenuStyle::kButton;
}
