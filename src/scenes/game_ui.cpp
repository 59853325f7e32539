/*
 * Builds the in-game canvas from code and connects it to play in two steps. BuildGameUi creates
 * the widgets from the saved control size and opacity, and returns pointers to them in a GameUi.
 * BindGameUi runs later, once the player, the pause component and the touch input exist, and adds
 * the listeners that lead from buttons and sliders to them. Creation order matters in between:
 * siblings made later lie in front, so the look area comes first and the loading screen and pause
 * menu come after the controls.
 */
#include "scenes/game_ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_factory.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "player/blocks_ui.h"
#include "player/continues_button.h"
#include "player/game_pause.h"
#include "player/hotbar.h"
#include "player/pause_menu.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "player/speed_settings.h"
#include "player/touch_controls.h"
#include "ui/control_icons.h"
#include "ui/game_layout.h"
#include "ui/loading_screen.h"
#include "ui/no_internet_window.h"
#include "ui/ui.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::RectOf;
using engine::Vec2;
using engine::Vec4;
using ControlIcons::Icon;

// Corner clusters, at ControlSize 1.
constexpr float kEdge = 32, kGap = 18;
// A thumb's button is at least 9 mm where a reference pixel is smallest (a
// 4.7-inch phone: 0.081 mm), so 112; the pause button, tapped now and then, 7 mm.
constexpr float kMoveStick = 230, kLookStick = 190, kJump = 120, kAction = 112, kPause = 88;
// The hotbar: nine 20-unit slots of 88 reference pixels, 7.1 mm where a
// reference pixel is smallest (a 4.7-inch phone) and 8.4 mm on most phones;
// the control size scales them. To fit, a slot may shrink to 86.4 (7.0 mm)
// before the hotbar takes two rows.
constexpr float kHotbarScale = 4.4f, kSmallestHotbarScale = 4.32f;

// What the builders below share, filled in once by BuildGameUi. The texture may be null when the
// icon atlas fails to load; the builders still run and the controls show without pictures.
struct Looks {
  std::shared_ptr<engine::Texture> icons;
  float size = 1;      // ControlSize
  float opacity = PlayerSettings::kControlOpacity.fallback;

  engine::Sprite Sprite(Icon icon, bool sliced = false) const {
    engine::Sprite s;
    s.texture = icons;
    s.uvRect = ControlIcons::UvRect(icon);
    // The border is set only for a picture used as a sliced image, so that its edges keep their
    // shape when the button is resized; icons and sticks scale as a whole.
    if (sliced) s.border = Vec4(ControlIcons::kSliceBorder);
    return s;
  }
};

engine::Image& IconImage(GameObject& parent, const std::string& name, const Looks& looks, Icon icon, Vec2 size,
                         Vec4 color = {1, 1, 1, 1}) {
  engine::Image& image = engine::CreateImage(parent, name, color);
  image.sprite = looks.Sprite(icon);
  // An icon usually lies in front of the button it belongs to, so it must let presses through to
  // that button. The hotbar frames are themselves the buttons and turn this back on.
  image.pointerMode = engine::PointerMode::Ignore;
  RectOf(image).sizeDelta = size;
  return image;
}

// A square button in the block-art face with an icon, placed from a corner.
engine::Button& IconButton(GameObject& parent, const std::string& name, const Looks& looks, Icon icon, float size,
                           float opacity) {
  engine::Image& back = engine::CreateImage(parent, name, {1, 1, 1, opacity});
  back.sprite = looks.Sprite(Icon::ButtonBack, true);
  back.type = engine::Image::Type::Sliced;
  // The border grows with the button: a size of 120 gives 3 and a size of 112 gives 2.8, so small
  // and large buttons keep the same look.
  back.borderScale = size / 40;
  RectOf(back).sizeDelta = {size, size};
  engine::Button& button = back.gameObject().AddComponent<engine::Button>();
  // The icon is a little more solid than its back so that it stays readable on a faint button. An
  // opacity of 0.5 gives 0.7, and from 0.8 upwards it is held at 1.
  IconImage(back.gameObject(), "Icon", looks, icon, {size * 0.66f, size * 0.66f}, {1, 1, 1, std::min(1.0f, opacity + 0.2f)});
  return button;
}

// BindGameUi looks up the knob by the name "Handle", so renaming that child would leave the touch
// controls without the move stick's knob.
engine::Joystick& Stick(GameObject& parent, const std::string& name, const Looks& looks, Icon base, float size) {
  engine::Image& image = engine::CreateImage(parent, name, {1, 1, 1, looks.opacity});
  image.sprite = looks.Sprite(base);
  RectOf(image).sizeDelta = {size, size};
  IconImage(image.gameObject(), "Handle", looks, Icon::StickKnob, {size * 0.42f, size * 0.42f},
            {1, 1, 1, std::min(1.0f, looks.opacity + 0.15f)});
  engine::Joystick& stick = image.gameObject().AddComponent<engine::Joystick>();
  stick.handleRange = 0.62f;
  stick.deadZone = 0.12f;
  return stick;
}

// A speed: its name and value on a line, the slider under them, 7 mm tall
// to take a thumb anywhere over its track.
constexpr float kSliderHeight = 88, kRowPitch = 132;

// Here top is measured from the panel's top edge and is negative downwards. The name and the value
// share one 600 x 40 box, aligned to opposite ends, and the slider starts right below it. For top
// = -112 the text ends at -152 and the slider at -240, which leaves 4 before the next row at -244.
// A change to the slider height therefore needs a look at kRowPitch too.
engine::Slider& SettingRow(GameObject& panel, const std::string& title, const char* name, const SpeedSetting& setting,
                           float top, engine::Text*& valueOut) {
  const float size = engine::GuiStyle::kSmallestText;
  engine::Text& label = engine::CreateLabel(panel, title + " Label", title, size, engine::TextAlignment::MiddleLeft);
  RectOf(label).Place({0.5f, 1}, {0.5f, 1}, {0, top}, {600, 40});
  engine::Text& value = engine::CreateLabel(panel, title + " Value", "", size, engine::TextAlignment::MiddleRight);
  RectOf(value).Place({0.5f, 1}, {0.5f, 1}, {0, top}, {600, 40});
  engine::Slider& slider = engine::CreateSlider(panel, name, setting.minValue, setting.maxValue, setting.minValue);
  RectOf(slider).Place({0.5f, 1}, {0.5f, 1}, {0, top - 40}, {600, kSliderHeight});
  slider.wholeNumbers = setting.maxValue > 100;  // the forces; the look speed keeps its fractions
  // The value label is created empty and handed back, because its text depends on the player's
  // mass and speed limits, which BindGameUi knows.
  valueOut = &value;
  return slider;
}

// Stacked around the middle of the screen: the title covers 187 to 243, the map frame -142 to 162
// and the percentage -222 to -162. The map is 288 inside a frame of 304, so 8 of the frame shows
// on each side.
void BuildLoadingScreen(GameObject& canvas, GameUi& out) {
  engine::Image& cover = engine::CreateImage(canvas, "Loading Screen", {0.09f, 0.11f, 0.15f, 1});
  RectOf(cover).Stretch();  // stops every pointer: nothing under it can be used
  GameObject& root = cover.gameObject();
  engine::Text& title = engine::CreateLabel(root, "Loading Title", "Building the world", 40);
  RectOf(title).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 215}, {700, 56});
  engine::Image& frame = engine::CreatePanel(root, "Loading Map Frame", {0, 0, 0, 0.65f});
  RectOf(frame).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {304, 304});
  frame.borderScale = 0.4f;
  engine::RawImage& map = engine::CreateRawImage(frame.gameObject(), "Loading Map");
  RectOf(map).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {288, 288});
  engine::Text& percent = engine::CreateLabel(root, "Loading Percent", "0%", 44);
  RectOf(percent).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -192}, {400, 60});
  LoadingScreen& screen = root.AddComponent<LoadingScreen>();
  screen.loadingGraphic = &map;
  screen.percentageText = &percent;
  // Starts hidden. The component is reached through out.loadingScreen, which BuildGameUi also
  // passes to the UI.
  root.SetActive(false);
  out.loadingScreen = &screen;
}

// The root is the dimmed full-screen image, so switching that one object on or off shows or hides
// the whole menu. The panel's rows hang from its top edge and the two buttons stand on its bottom
// edge: the last slider ends at -504 and the buttons begin at -548, so there are 44 to spare.
void BuildPauseMenu(GameObject& canvas, const Looks& looks, GameUi& out) {
  engine::Image& dim = engine::CreateImage(canvas, "Pause Menu", {0, 0, 0, 0.55f});
  RectOf(dim).Stretch();
  GameObject& root = dim.gameObject();
  engine::Image& panel = engine::CreatePanel(root, "Pause Panel", {0.07f, 0.09f, 0.12f, 0.9f});
  // 680 x 660: fits the 720 reference pixels of a landscape screen's height and a portrait screen's width.
  RectOf(panel).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {680, 660});
  GameObject& p = panel.gameObject();
  engine::Text& title = engine::CreateLabel(p, "Pause Title", "Paused", 44, engine::TextAlignment::MiddleLeft);
  RectOf(title).Place({0, 1}, {0, 1}, {40, -24}, {260, 64});
  out.walkSlider = &SettingRow(p, "Walking speed", "Walking Speed Slider", SpeedSettings::kWalking, -112, out.walkValue);
  out.runSlider = &SettingRow(p, "Running speed", "Running Speed Slider", SpeedSettings::kRunning, -112 - kRowPitch,
                              out.runValue);
  out.lookSlider = &SettingRow(p, "Look speed", "Look Speed Slider", SpeedSettings::kCamera, -112 - 2 * kRowPitch,
                               out.lookValue);
  // Here x is the button's middle, measured from the panel's middle. At 160 and -160 the 300-wide
  // buttons leave 20 between them and 30 to the panel's sides.
  auto button = [&](const char* name, const char* label, Icon icon, float x, Vec4 color) {
    engine::Button& b = engine::CreateButton(p, name, label, 32);
    RectOf(b).Place({0.5f, 0}, {0.5f, 0}, {x, 24}, {300, 88});
    b.gameObject().GetComponent<engine::Image>()->color = color;
    // The label starts at 70 to clear the icon, which begins at 22 and is 48 wide.
    if (engine::Text* text = engine::ButtonLabel(b)) RectOf(*text).Stretch(70, 4, 12, 4);
    engine::Image& glyph = IconImage(b.gameObject(), "Icon", looks, icon, {48, 48});
    RectOf(glyph).Place({0, 0.5f}, {0, 0.5f}, {22, 0}, {48, 48});
    return &b;
  };
  out.resumeButton = button("Resume Button", "Resume", Icon::Resume, 160, engine::GuiStyle::kAccent);
  out.menuButton = button("Menu Button", "Menu", Icon::Menu, -160, engine::GuiStyle::kButton);
  PauseMenu& menu = root.AddComponent<PauseMenu>();
  // The same three sliders also go to the player in BindGameUi, so the menu and the player work on
  // one set of controls.
  menu.WalkSlider = out.walkSlider;
  menu.RunSlider = out.runSlider;
  menu.CameraSlider = out.lookSlider;
  root.SetActive(false);
  out.pauseMenuObject = &root;
  out.pauseMenu = &menu;
}

// Everything inside the bar is laid out in hotbar units, with a slot every 20, and the bar's own
// scale turns them into reference pixels. New parts should be given in those units, without the
// control size, or they would be scaled twice.
void BuildHotbar(GameObject& parent, const Looks& looks, const std::shared_ptr<engine::Texture>& blockAtlas,
                 GameUi& out) {
  GameObject& bar = parent.scene().CreateObject("Hotbar", &parent);
  RectOf(bar).Place({0.5f, 0}, {0.5f, 0}, {0, 16}, Hotbar::RowsSize(1));
  // At control size 0.8 the scale is 3.52 and a slot is 70.4 pixels wide. GameLayout is given the
  // smallest scale allowed, 3.456 in that case.
  RectOf(bar).scale = engine::Vec2(kHotbarScale * looks.size);
  Hotbar& hotbar = bar.AddComponent<Hotbar>();
  for (int i = 0; i < Hotbar::kSlots; ++i) {
    // The slots are centred on the bar: slot 0 is at -80, slot 4 at 0 and slot 8 at 80. The frame
    // below uses the same formula, and the two must stay equal for the selection to match the
    // frames.
    hotbar.highlightPositions[size_t(i)] = -80 + 20 * i;
    engine::Image& frame = IconImage(bar, "Hotbar Frame " + std::to_string(i + 1), looks, Icon::SlotFrame, {20, 20});
    RectOf(frame).anchoredPosition = {-80.0f + 20 * i, 0};
    // The whole frame takes the tap, not only the picture inside it.
    frame.pointerMode = engine::PointerMode::Stop;
    // The index is captured by value so that each button keeps its own slot after the loop. The
    // hotbar is captured by reference, which holds because it is a component of the frames' parent
    // object.
    frame.gameObject().AddComponent<engine::Button>().onClick.AddListener([&hotbar, i] { hotbar.HotBarButtons(i); });
    hotbar.frames[size_t(i)] = &RectOf(frame);
  }
  // Made after the frames, so it lies over them, and 2 units larger on each side. It ignores the
  // pointer, so a tap on the selected slot still reaches the frame.
  engine::Image& selection = IconImage(bar, "Hotbar Selection", looks, Icon::SlotHighlight, {24, 24});
  hotbar.currentSelectedGraphic = &RectOf(selection);
  // One block picture, given to the hotbar as its template. At 16 units it leaves 2 free on each
  // side of a 20-unit frame.
  engine::Image& slot = engine::CreateImage(bar, "Hotbar Slot");
  slot.sprite.texture = blockAtlas;
  RectOf(slot).sizeDelta = {16, 16};
  engine::Button& button = slot.gameObject().AddComponent<engine::Button>();
  button.colors.pressed = {0.8f, 0.8f, 0.8f, 1};
  button.colors.highlighted = {1, 1, 1, 1};
  slot.gameObject().AddComponent<BlocksUi>();
  hotbar.elementTemplate = &slot;
  out.hotbar = &hotbar;
}

// Sizes and the gaps between controls follow the control size, while the distance to the screen
// edge stays at kEdge. The look stick takes the lower right corner, with jump to its left, place
// above jump and remove above the stick.
void BuildTouchControls(GameObject& playing, const Looks& looks, GameUi& out) {
  GameObject& touch = playing.scene().CreateObject("Touch Controls", &playing);
  RectOf(touch).Stretch();
  // First, so every control lies in front of it: free screen space turns the view.
  out.lookArea = &engine::CreateDragArea(touch, "Look Area");
  const float s = looks.size;
  out.moveStick = &Stick(touch, "Movement Stick", looks, Icon::MoveStickBase, kMoveStick * s);
  RectOf(*out.moveStick).Place({0, 0}, {0, 0}, {kEdge, kEdge}, {kMoveStick * s, kMoveStick * s});
  out.lookStick = &Stick(touch, "Look Stick", looks, Icon::LookStickBase, kLookStick * s);
  RectOf(*out.lookStick).Place({1, 0}, {1, 0}, {-kEdge, kEdge}, {kLookStick * s, kLookStick * s});
  // The right edge of the jump button, just left of the look stick. At size 1 it is -(32 + 190 +
  // 18) = -240, and the place and descend buttons are measured from it.
  const float jumpX = -(kEdge + (kLookStick + kGap) * s);
  out.jumpButton = &IconButton(touch, "Jump Button", looks, Icon::Jump, kJump * s, looks.opacity);
  RectOf(*out.jumpButton).Place({1, 0}, {1, 0}, {jumpX, kEdge}, {kJump * s, kJump * s});
  // Placed by the layout beside jump, clear of the hotbar; shown while flying.
  out.descendButton = &IconButton(touch, "Descend Button", looks, Icon::Descend, kAction * s, looks.opacity);
  RectOf(*out.descendButton).Place({1, 0}, {1, 0}, {jumpX - (kJump + kGap) * s, kEdge}, {kAction * s, kAction * s});
  out.descendButton->gameObject().SetActive(false);
  out.placeButton = &IconButton(touch, "Place Button", looks, Icon::Place, kAction * s, looks.opacity);
  // Half the difference in width centres the button over jump: at size 1 its right edge is at
  // -244, so it covers -356 to -244 above jump's -360 to -240.
  RectOf(*out.placeButton).Place({1, 0}, {1, 0}, {jumpX - (kJump - kAction) * s / 2, kEdge + (kJump + kGap) * s},
                                 {kAction * s, kAction * s});
  out.removeButton = &IconButton(touch, "Remove Button", looks, Icon::Remove, kAction * s, looks.opacity);
  // Centred over the look stick in the same way: at size 1 the right edge is at -71 and the middle
  // at -127, which is also the middle of the stick.
  RectOf(*out.removeButton).Place({1, 0}, {1, 0}, {-(kEdge + (kLookStick - kAction) * s / 2), kEdge + (kLookStick + kGap) * s},
                                  {kAction * s, kAction * s});
  out.touchUi = &touch;
}

}  // namespace

// The scene's objects own all the widgets; the returned struct only points at them and must not be
// used after the scene is gone.
GameUi BuildGameUi(engine::Scene& scene, const std::shared_ptr<engine::Texture>& blockAtlas) {
  GameUi out;
  engine::Prefs& prefs = scene.runtime().prefs();
  Looks looks;
  looks.icons = engine::Texture::LoadPng(ControlIcons::AtlasPath());
  // Point filtering keeps the pixel art's edges hard when it is enlarged.
  if (looks.icons) looks.icons->filterMode = engine::FilterMode::Point;
  else engine::LogWarning("The controls' pictures are missing; the controls show as plain shapes");
  const PlayerSettings settings = PlayerSettings::Load(prefs);
  looks.size = settings.controlSize;
  looks.opacity = settings.controlOpacity;
  // The filter belongs to the texture, not to the hotbar, so it holds for every user of the same
  // atlas. The game scene passes this texture on to the game manager as well.
  if (blockAtlas) blockAtlas->filterMode = engine::FilterMode::Point;

  out.canvas = &engine::CreateCanvas(scene, "UI");
  GameObject& canvas = out.canvas->gameObject();
  out.ui = &canvas.AddComponent<UI>();

  // For whoever builds the game; dim, small and out of the way of play.
  engine::Text& debug = engine::CreateLabel(canvas, "Debug Text", "", 14, engine::TextAlignment::UpperLeft);
  debug.color = {1, 1, 1, 0.5f};
  RectOf(debug).Place({0, 1}, {0, 1}, {12, -6}, {1200, 24});
  out.debugText = &debug;
  out.ui->debugText = &debug;
  out.ui->showDebug = settings.showDebugInfo;

  // The parent of what belongs to play: touch controls, crosshair, hotbar and pause button. Hiding
  // it hides them together, while messages, the debug line and the full-screen covers hang on the
  // canvas itself and are unaffected.
  GameObject& playing = scene.CreateObject("Playing UI", &canvas);
  RectOf(playing).Stretch();
  out.playingUI = &playing;
  out.ui->playingUI = &playing;
  BuildTouchControls(playing, looks, out);
  IconImage(playing, "Crosshair", looks, Icon::Crosshair, {40, 40});
  BuildHotbar(playing, looks, blockAtlas, out);
  out.ui->hotbar = out.hotbar;
  const float pause = kPause * looks.size;
  // Never fainter than 0.6, whatever opacity the player chose, so the way to the menu stays
  // visible. With a setting of 0.3 the back is drawn at 0.6 and its icon at 0.8.
  out.pauseButton = &IconButton(playing, "Pause Button", looks, Icon::Pause, pause, std::max(0.6f, looks.opacity));
  RectOf(*out.pauseButton).Place({1, 1}, {1, 1}, {-24, -24}, {pause, pause});

  engine::Text& message = engine::CreateLabel(canvas, "Message", "", 32);
  RectOf(message).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {1000, 48});
  out.ui->messageText = &message;
  out.noInternetWindow = &NoInternetWindow::Build(canvas);

  BuildLoadingScreen(canvas, out);
  out.ui->loadingScreen = out.loadingScreen;
  BuildPauseMenu(canvas, looks, out);

  // Comes after the builders because it takes its pointers from what they stored in out. Its
  // touchControls field is filled later, by BindGameUi.
  GameLayout& layout = canvas.AddComponent<GameLayout>();
  layout.canvas = out.canvas;
  layout.hotbar = &RectOf(*out.hotbar);
  layout.hotbarSlots = out.hotbar;
  // A chosen size under 100 % is the player's; above it the slots may shrink to 7 mm to fit.
  layout.smallestHotbarScale = kSmallestHotbarScale * std::min(1.0f, looks.size);
  layout.noInternetWindow = &RectOf(*out.noInternetWindow);
  layout.leftCluster = {&RectOf(*out.moveStick)};
  // The descend button is not part of this cluster; it is passed separately as besideJump.
  layout.rightCluster = {&RectOf(*out.lookStick), &RectOf(*out.jumpButton), &RectOf(*out.placeButton),
                         &RectOf(*out.removeButton)};
  layout.jumpButton = &RectOf(*out.jumpButton);
  layout.besideJump = &RectOf(*out.descendButton);
  layout.touchRoot = &RectOf(*out.touchUi);
  layout.pauseButton = &RectOf(*out.pauseButton);
  out.layout = &layout;
  return out;
}

// Call this once, after the player's setup is filled in: a second call would add every listener
// and hold component again, and the speed limits and mass are read here. The listeners keep plain
// pointers to the player and the pause component, so both must live as long as the buttons can
// fire.
void BindGameUi(const GameUi& ui, Player& player, GamePause& pause, TouchControls& touch) {
  Player* p = &player;
  ui.jumpButton->onPointerDown.AddListener([p](const engine::PointerEventData&) { p->Jump(); });
  // The press itself jumps through the listener above; this component then reports each further
  // moment that the button stays down.
  ContinuesButton& hold = ui.jumpButton->gameObject().AddComponent<ContinuesButton>();
  hold.button = ui.jumpButton;
  hold.player = p;
  hold.whilePressed.AddListener([p] { p->JumpbtnStillPressed(); });
  // Dig and place act at the press; held, they go on at the player's repeat rate.
  ui.placeButton->onPointerDown.AddListener([p](const engine::PointerEventData&) { p->PlaceCubes(); });
  ui.removeButton->onPointerDown.AddListener([p](const engine::PointerEventData&) { p->RemoveCubes(); });
  ContinuesButton& descend = ui.descendButton->gameObject().AddComponent<ContinuesButton>();
  descend.button = ui.descendButton;
  descend.player = p;
  descend.whilePressed.AddListener([p] { p->DescendHeld(); });
  // The hold component only reports while the button is down, so the release needs its own
  // listener to clear the flag.
  ui.descendButton->onPointerUp.AddListener([p](const engine::PointerEventData&) { p->descendHeld = false; });
  for (const auto& [button, held] : {std::pair{ui.placeButton, &Player::PlaceHeld}, std::pair{ui.removeButton, &Player::RemoveHeld}}) {
    ContinuesButton& repeat = button->gameObject().AddComponent<ContinuesButton>();
    repeat.button = button;
    repeat.player = p;
    // The member function pointer is copied into the listener, so each button keeps its own action
    // once the loop's pair is gone.
    repeat.whilePressed.AddListener([p, action = held] { (p->*action)(); });
  }

  player.WalkSpeedSlider = ui.walkSlider;
  player.RunSpeedSpeedSlider = ui.runSlider;
  player.LookSpeedSlider = ui.lookSlider;
  // The slider's new value is dropped here, because the Change methods take no argument; the
  // player has been given the sliders just above.
  ui.walkSlider->onValueChanged.AddListener([p](float) { p->ChangeWalkSpeed(); });
  ui.runSlider->onValueChanged.AddListener([p](float) { p->ChangeRunSpeed(); });
  ui.lookSlider->onValueChanged.AddListener([p](float) { p->ChangeCameraSpeed(); });
  // Beside each slider what it means to the player: blocks a second on flat
  // ground, degrees a second at 60 frames a second with the look stick fully over.
  auto show = [](engine::Slider* slider, engine::Text* label, std::function<std::string(float)> say) {
    // Written once at the start, because the listener runs only on a change and the label would
    // stay empty until the slider was moved.
    label->text = say(slider->value());
    slider->onValueChanged.AddListener([label, say](float v) { label->text = say(v); });
  };
  // Without a body the mass counts as 1, so the labels can still be worked out. Mass, step and
  // limits are copied into the label functions, so a later change to them would not show up in the
  // texts.
  const float mass = player.setup.myBody ? player.setup.myBody->mass() : 1;
  const float step = player.runtime().time().fixedDeltaTime();
  auto blocks = [](float speed) { return fmt::format("{:.1f} blocks/s", speed); };
  const float walkLimit = player.setup.walkSpeed, runLimit = player.setup.runSpeed;
  show(ui.walkSlider, ui.walkValue, [=](float f) { return blocks(Player::SteadySpeed(walkLimit, f, mass, step)); });
  show(ui.runSlider, ui.runValue, [=](float f) { return blocks(Player::SteadySpeed(runLimit, f, mass, step)); });
  // A slider value of 2.5 reads as 150°/s.
  show(ui.lookSlider, ui.lookValue, [](float v) { return fmt::format("{:.0f}\u00b0/s", v * 60); });

  GamePause* g = &pause;
  pause.pauseMenu = ui.pauseMenuObject;
  ui.pauseButton->onClick.AddListener([g] { g->Pause(); });
  ui.resumeButton->onClick.AddListener([g] { g->Resume(); });
  PauseMenu* menu = ui.pauseMenu;
  ui.menuButton->onClick.AddListener([menu] { menu->ReloadTheScene(); });

  // Only the on-screen widgets are set here. The inputs they feed were connected when the scene
  // created the player, and the touch controls need both halves.
  touch.moveStick = ui.moveStick;
  touch.lookStick = ui.lookStick;
  touch.lookArea = ui.lookArea;
  touch.touchUi = ui.touchUi;
  touch.descendButton = &ui.descendButton->gameObject();
  touch.player = p;
  if (engine::GameObject* handle = ui.moveStick->gameObject().FindInChildren("Handle"))
    touch.moveHandle = handle->GetComponent<engine::Image>();
  ui.layout->touchControls = &touch;
}

}  // namespace scenes
