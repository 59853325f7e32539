#pragma once
// Ready-made controls in the toolkit's own look (rounded, semi-transparent,
// white text with a soft shadow), so scenes build a UI in a few lines:
//
//   engine::Canvas& canvas = engine::CreateCanvas(scene, "UI");
//   engine::Button& pause = engine::CreateButton(canvas.gameObject(), "Pause Button", "Pause");
//   engine::RectOf(pause).Place({1, 1}, {1, 1}, {-24, -24}, {160, 64});  // top right
//   pause.onClick.AddListener([&menu] { menu.Show(); });
//
// Each function makes the object (and its children) under `parent` with a
// RectTransform centred on the parent, sized as said; place it with RectOf.
// Colours and sizes are plain fields afterwards. Frame thread only (or while
// a scene is being built).
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/drag_area.h"
#include "engine/gui/image.h"
#include "engine/gui/joystick.h"
#include "engine/gui/raw_image.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"

namespace engine {

class GameObject;
class Scene;

// The toolkit's palette.
namespace GuiStyle {
inline constexpr Vec4 kPanel{0.07f, 0.09f, 0.12f, 0.72f};
inline constexpr Vec4 kButton{0.20f, 0.25f, 0.32f, 0.80f};
inline constexpr Vec4 kAccent{0.36f, 0.72f, 0.38f, 0.95f};
inline constexpr Vec4 kTrack{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr Vec4 kText{1, 1, 1, 1};
inline constexpr Vec4 kStick{0.0f, 0.0f, 0.0f, 0.30f};
inline constexpr Vec4 kStickHandle{1, 1, 1, 0.55f};
inline constexpr Vec4 kThumb{1, 1, 1, 0.55f};
inline constexpr float kLabelSize = 28;
// What a scrolling list's rows leave free at its right for the scroll bar.
inline constexpr float kScrollBarRoom = 24;
// The least a text's size may be on a phone's screen: 2.5 mm where a
// reference pixel is smallest (a 4.7-inch phone keeps 720 of them on its
// 58 mm side: 0.081 mm each).
inline constexpr float kSmallestText = 31;
}  // namespace GuiStyle

// The object's RectTransform (added when missing).
RectTransform& RectOf(GameObject& object);
RectTransform& RectOf(Component& component);

// A canvas covering the screen (parent null: a root object).
Canvas& CreateCanvas(Scene& scene, const std::string& name, GameObject* parent = nullptr);
// A rounded panel (sliced), 400 x 300.
Image& CreatePanel(GameObject& parent, const std::string& name, Vec4 color = GuiStyle::kPanel);
// A plain image, 100 x 100 (give it a sprite or a colour).
Image& CreateImage(GameObject& parent, const std::string& name, Vec4 color = {1, 1, 1, 1});
RawImage& CreateRawImage(GameObject& parent, const std::string& name);
// A label, 300 x 50, shadowed white text.
Text& CreateLabel(GameObject& parent, const std::string& name, const std::string& text,
                  float fontSize = GuiStyle::kLabelSize, TextAlignment alignment = TextAlignment::MiddleCenter);
// A bevelled rounded button, 240 x 80, with its label in a child "Label".
Button& CreateButton(GameObject& parent, const std::string& name, const std::string& label,
                     float fontSize = GuiStyle::kLabelSize);
// The "Label" text of a button CreateButton made (null for one without).
Text* ButtonLabel(Button& button);
// A slider, 400 x 48: rounded track, child "Fill" (accent colour) and a round
// child "Handle".
Slider& CreateSlider(GameObject& parent, const std::string& name, float minValue, float maxValue, float value);
// A round stick, 240 x 240, with a round child "Handle" a third its size.
Joystick& CreateJoystick(GameObject& parent, const std::string& name);
// A check box with its label to the right, 300 x 60: children "Box" (with
// "Checkmark" under it, shown while on) and "Label".
Toggle& CreateToggle(GameObject& parent, const std::string& name, const std::string& label, bool on);
// A scrolling view, 500 x 400, clipped, with an empty child "Content"
// (stretched across, anchored at the top, 0 high: set its height).
ScrollRect& CreateScrollList(GameObject& parent, const std::string& name);
// The list's scroll bar: a thin rounded track down its right edge (inside
// kScrollBarRoom) with a lighter child "Thumb"; it takes no presses, so a
// drag there scrolls the list. Add it after the list's content, so it draws
// over the rows. CreateScrollList adds one.
Image& AddScrollBar(ScrollRect& list);
// An invisible area that stretches over its parent and reports drags.
DragArea& CreateDragArea(GameObject& parent, const std::string& name);

}  // namespace engine
