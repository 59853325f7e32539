/*
 * Builds ready-made GUI controls as small trees of scene objects: an object with a RectTransform,
 * the graphics that draw it and the component that gives it behaviour. The sized controls start
 * from Child, which creates the object under its parent and gives it a size; anchors are then
 * adjusted through RectOf. Siblings draw in order with later ones on top, so the order of the
 * Create calls is also the stacking order. Decorative images inside a control ignore pointers,
 * which leaves hit testing to the control's own rectangle. Shapes come from the atlas of the
 * scene's GUI system.
 */
#include "engine/gui/gui_factory.h"

#include "engine/gui/gui_system.h"
#include "engine/gui/ui_atlas.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The GUI system makes the atlas on first use. Don't keep the reference past SetFontPath, which
// drops the atlas.
UiAtlas& AtlasOf(GameObject& o) { return o.scene().gui().atlas(); }

GameObject& Child(GameObject& parent, const std::string& name, Vec2 size) {
  GameObject& o = parent.scene().CreateObject(name, &parent);
  RectOf(o).sizeDelta = size;
  return o;
}

}  // namespace

RectTransform& RectOf(GameObject& object) {
  // A second call finds the component the first one added, so builders can call RectOf line after
  // line on the same object.
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

RectTransform& RectOf(Component& component) { return RectOf(component.gameObject()); }

Canvas& CreateCanvas(Scene& scene, const std::string& name, GameObject* parent) {
  GameObject& o = scene.CreateObject(name, parent);
  // Matters for a canvas nested under another enabled one, which is laid out through its
  // RectTransform like a normal child.
  RectOf(o).Stretch();
  return o.AddComponent<Canvas>();
}

Image& CreatePanel(GameObject& parent, const std::string& name, Vec4 color) {
  GameObject& o = Child(parent, name, {400, 300});
  Image& image = o.AddComponent<Image>();
  image.sprite = AtlasOf(o).sprite(UiAtlas::Shape::RoundedPanel);
  image.type = Image::Type::Sliced;
  image.borderScale = 0.75f;
  image.color = color;
  return image;
}

Image& CreateImage(GameObject& parent, const std::string& name, Vec4 color) {
  Image& image = Child(parent, name, {100, 100}).AddComponent<Image>();
  image.color = color;
  return image;
}

RawImage& CreateRawImage(GameObject& parent, const std::string& name) {
  return Child(parent, name, {100, 100}).AddComponent<RawImage>();
}

Text& CreateLabel(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                  TextAlignment alignment) {
  Text& label = Child(parent, name, {300, 50}).AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.color = GuiStyle::kText;
  label.shadow = true;
  return label;
}

Button& CreateButton(GameObject& parent, const std::string& name, const std::string& label, float fontSize) {
  GameObject& o = Child(parent, name, {240, 80});
  Image& image = o.AddComponent<Image>();
  image.sprite = AtlasOf(o).sprite(UiAtlas::Shape::Button);
  image.type = Image::Type::Sliced;
  image.borderScale = 0.75f;
  image.color = GuiStyle::kButton;
  Button& button = o.AddComponent<Button>();
  // ButtonLabel searches for this name, so renaming the child makes that function return null.
  Text& text = CreateLabel(o, "Label", label, fontSize);
  // Replaces CreateLabel's fixed 300 x 50 with margins, so the text area follows the button when
  // it is resized.
  RectOf(text).Stretch(8, 4, 8, 4);
  return button;
}

Text* ButtonLabel(Button& button) {
  GameObject* label = button.gameObject().FindInChildren("Label");
  return label ? label->GetComponent<Text>() : nullptr;
}

Slider& CreateSlider(GameObject& parent, const std::string& name, float minValue, float maxValue, float value) {
  GameObject& o = Child(parent, name, {400, 48});
  // The track is transparent to look at; its children draw it, and it takes
  // the presses over its whole height.
  Image& hitArea = o.AddComponent<Image>();
  hitArea.color = {0, 0, 0, 0};
  UiAtlas& atlas = AtlasOf(o);
  Image& track = CreatePanel(o, "Track", GuiStyle::kTrack);
  track.pointerMode = PointerMode::Ignore;
  // Anchored across the full width at mid height: in a slider of 400 x 48, a sizeDelta of {0, 16}
  // gives a bar 400 wide and 16 high, with 16 units clear above and below.
  RectOf(track).anchorMin = {0, 0.5f};
  RectOf(track).anchorMax = {1, 0.5f};
  RectOf(track).sizeDelta = {0, 16};
  track.borderScale = 0.3f;
  Image& fill = CreatePanel(RectOf(track).gameObject(), "Fill", GuiStyle::kAccent);
  fill.pointerMode = PointerMode::Ignore;
  fill.borderScale = 0.3f;
  // The fill is a child of the track, so these anchors are fractions of the track's rectangle; an
  // anchorMax.x of 0.5 covers its left half.
  RectOf(fill).anchorMin = {0, 0};
  RectOf(fill).anchorMax = {0.5f, 1};
  RectOf(fill).pivot = {0, 0.5f};
  RectOf(fill).sizeDelta = {0, 0};
  Image& handle = CreateImage(o, "Handle");
  handle.sprite = atlas.sprite(UiAtlas::Shape::Circle);
  handle.pointerMode = PointerMode::Ignore;
  // Both anchors sit on one point, so sizeDelta is the handle's real size. Made last, it draws
  // over the track and the fill.
  RectOf(handle).anchorMin = {0.5f, 0.5f};
  RectOf(handle).anchorMax = {0.5f, 0.5f};
  RectOf(handle).sizeDelta = {44, 44};
  Slider& slider = o.AddComponent<Slider>();
  // The range goes in before the value, so the value is applied with the final limits in place.
  slider.minValue = minValue;
  slider.maxValue = maxValue;
  slider.SetValueWithoutNotify(value);
  return slider;
}

Joystick& CreateJoystick(GameObject& parent, const std::string& name) {
  GameObject& o = Child(parent, name, {240, 240});
  UiAtlas& atlas = AtlasOf(o);
  Image& base = o.AddComponent<Image>();
  base.sprite = atlas.sprite(UiAtlas::Shape::Circle);
  base.color = GuiStyle::kStick;
  // The ring is made before the handle so that the handle draws over it; both lie over the base,
  // which is the parent's own image.
  Image& ring = CreateImage(o, "Ring", {1, 1, 1, 0.35f});
  ring.sprite = atlas.sprite(UiAtlas::Shape::Ring);
  ring.pointerMode = PointerMode::Ignore;
  RectOf(ring).Stretch();
  Image& handle = CreateImage(o, "Handle", GuiStyle::kStickHandle);
  handle.sprite = atlas.sprite(UiAtlas::Shape::Circle);
  handle.pointerMode = PointerMode::Ignore;
  RectOf(handle).sizeDelta = {96, 96};
  Joystick& stick = o.AddComponent<Joystick>();
  stick.handleRange = 0.6f;
  stick.deadZone = 0.1f;
  return stick;
}

Toggle& CreateToggle(GameObject& parent, const std::string& name, const std::string& label, bool on) {
  GameObject& o = Child(parent, name, {300, 60});
  Image& hitArea = o.AddComponent<Image>();
  hitArea.color = {0, 0, 0, 0};
  Image& box = CreatePanel(o, "Box", GuiStyle::kTrack);
  box.pointerMode = PointerMode::Ignore;
  box.borderScale = 0.4f;
  // Pinned to the left edge at mid height: 48 units in a row of 60 leave 6 above and below.
  RectOf(box).Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {48, 48});
  Image& check = CreatePanel(box.gameObject(), "Checkmark", GuiStyle::kAccent);
  check.pointerMode = PointerMode::Ignore;
  check.borderScale = 0.3f;
  // An inset of 8 on each side leaves a 32 x 32 mark inside the 48 x 48 box.
  RectOf(check).Stretch(8, 8, 8, 8);
  Text& text = CreateLabel(o, "Label", label, GuiStyle::kLabelSize, TextAlignment::MiddleLeft);
  // Starts 64 in from the left: the 48 of the box plus a gap of 16.
  RectOf(text).Stretch(64, 0, 0, 0);
  Toggle& toggle = o.AddComponent<Toggle>();
  toggle.SetIsOnWithoutNotify(on);
  return toggle;
}

ScrollRect& CreateScrollList(GameObject& parent, const std::string& name) {
  GameObject& o = Child(parent, name, {500, 400});
  // Takes presses between the rows, so the list scrolls there too.
  Image& hitArea = o.AddComponent<Image>();
  hitArea.color = {0, 0, 0, 0};
  o.AddComponent<RectMask>();
  GameObject& content = o.scene().CreateObject("Content", &o);
  RectTransform& rt = RectOf(content);
  // Anchors and pivot are on the top edge, so sizeDelta.y is the content's height itself, and
  // raising it extends the content downwards.
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.sizeDelta = {0, 0};
  ScrollRect& list = o.AddComponent<ScrollRect>();
  // Comes after the ScrollRect exists, because the bar's object takes its name from list.barName.
  AddScrollBar(list);
  return list;
}

Image& AddScrollBar(ScrollRect& list) {
  constexpr float kWidth = 10, kInset = 6;
  Image& track = CreatePanel(list.gameObject(), list.barName, GuiStyle::kTrack);
  track.pointerMode = PointerMode::Ignore;
  track.borderScale = 0.2f;
  RectTransform& rt = RectOf(track);
  // Pinned to the right edge by the bar's own right side: it covers 6 to 16 units in from that
  // edge. Vertically it spans the list less 12, so 388 in a list 400 high.
  rt.anchorMin = {1, 0};
  rt.anchorMax = {1, 1};
  rt.pivot = {1, 0.5f};
  rt.anchoredPosition = {-kInset, 0};
  rt.sizeDelta = {kWidth, -2 * kInset};
  Image& thumb = CreatePanel(track.gameObject(), "Thumb", GuiStyle::kThumb);
  thumb.pointerMode = PointerMode::Ignore;
  thumb.borderScale = 0.2f;
  RectOf(thumb).anchorMin = {0, 0};
  RectOf(thumb).anchorMax = {1, 1};
  RectOf(thumb).sizeDelta = {0, 0};
  track.gameObject().SetActive(false);  // until the list is longer than its view
  return track;
}

DragArea& CreateDragArea(GameObject& parent, const std::string& name) {
  // Has no graphic: LayoutTree gives an object with its own handler that handler's pointer mode,
  // so the area can be hit without drawing anything.
  GameObject& o = parent.scene().CreateObject(name, &parent);
  RectOf(o).Stretch();
  return o.AddComponent<DragArea>();
}

}  // namespace engine
