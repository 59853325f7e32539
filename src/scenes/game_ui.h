#pragma once
// The game scene's interface: the canvas, the playing controls (hotbar,
// crosshair, pause button, and the on-screen sticks and buttons of touch
// play), the loading screen, the pause menu, the no-network window and the
// message line; then their bindings to the player. Sizes are reference
// pixels of a 1280 x 720 canvas (the shorter side is always 720).
#include <memory>

namespace engine {
class Button;
class Canvas;
class DragArea;
class GameObject;
class Joystick;
class Scene;
class Slider;
class Text;
class Texture;
}  // namespace engine
class GameLayout;
class GamePause;
class Hotbar;
class LoadingScreen;
class PauseMenu;
class Player;
class TouchControls;
class UI;

namespace scenes {

struct GameUi {
  engine::Canvas* canvas = nullptr;
  UI* ui = nullptr;
  engine::Text* debugText = nullptr;
  engine::GameObject* playingUI = nullptr;
  engine::GameObject* touchUi = nullptr;
  Hotbar* hotbar = nullptr;
  engine::Joystick* moveStick = nullptr;
  engine::Joystick* lookStick = nullptr;
  engine::DragArea* lookArea = nullptr;
  engine::Button* jumpButton = nullptr;
  engine::Button* descendButton = nullptr;  // shown while the player flies
  engine::Button* placeButton = nullptr;
  engine::Button* removeButton = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* resumeButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Slider* walkSlider = nullptr;
  engine::Slider* runSlider = nullptr;
  engine::Slider* lookSlider = nullptr;
  engine::Text* walkValue = nullptr;  // what each slider's value means, beside its name
  engine::Text* runValue = nullptr;
  engine::Text* lookValue = nullptr;
  engine::GameObject* pauseMenuObject = nullptr;
  PauseMenu* pauseMenu = nullptr;
  LoadingScreen* loadingScreen = nullptr;
  engine::GameObject* noInternetWindow = nullptr;
  GameLayout* layout = nullptr;
};

// Builds every object above under a new canvas object "UI" (which carries the
// UI component). `blockAtlas` is the block texture the hotbar slots show.
// The player's settings give the on-screen controls' size (scaling the
// sticks and buttons) and opacity (how much of the world they hide), and
// whether the developer line shows.
GameUi BuildGameUi(engine::Scene& scene, const std::shared_ptr<engine::Texture>& blockAtlas);

// Binds the controls to the player and the pause: jump (press; held, it
// repeats JumpbtnStillPressed), place, remove, pause, resume, menu, the three
// sliders and the touch steering.
void BindGameUi(const GameUi& ui, Player& player, GamePause& pause, TouchControls& touch);

}  // namespace scenes
