#pragma once
// Which of the main menu's screens is shown (the first one with the title and
// its buttons, the world list, the settings) and the way into a world from
// either Play button. Play goes through MainMenu::StartGame, so its first
// press only arms: the Play button then says "Tap again to play". The first
// screen's Play opens the world played last; with none, it makes
// "My World" (the press that loads, not the arming one, makes it).
// The back key (Escape) closes a panel that shows over the screens; on the
// first screen it asks whether to leave the game; again, or Stay, closes the
// question, Leave quits. The world list and the
// settings go back by themselves.
// Frame thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "world/world_info.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class MainMenu;
class WorldListScreen;

class MenuScreens : public engine::Behaviour<MenuScreens> {
 public:
  static constexpr const char* kFirstWorldName = "My World";

  engine::GameObject* home = nullptr;      // set in the scene
  engine::GameObject* worlds = nullptr;    // set in the scene
  engine::GameObject* settings = nullptr;  // set in the scene
  engine::GameObject* leaveDialog = nullptr;  // "Leave the game?"; set in the scene
  // Panels over the screens (the rating panel) and how each closes: the back
  // key closes the one that shows before anything else. Set in the scene.
  struct Panel {
    engine::GameObject* object = nullptr;
    std::function<void()> close;
  };
  std::vector<Panel> panels;
  MainMenu* mainMenu = nullptr;            // set in the scene
  engine::Text* playLabel = nullptr;       // the first screen's Play caption; set in the scene
  engine::Text* playWorld = nullptr;       // the line under it naming the world; set in the scene
  // Set in the scene: leaves the world for the game scene to open.
  std::function<void(const WorldInfo&)> chooseWorld;

  void ShowHome();
  void ShowWorlds();
  void ShowSettings();
  // The leave question: shown by the back key on the first screen.
  void AskToLeave();
  void Stay();
  void Leave();

  // The first screen's Play, and the world list's.
  void PlayLatest();
  void Play(const WorldInfo& world);
  // MainMenu's onArmed: shows that the press was heard.
  void OnArmed();

  // Set in the scene: the menu opens on the world list instead of the first screen.
  bool startOnWorlds = false;

  void Start() override {
    if (startOnWorlds) ShowWorlds();
    else ShowHome();
  }
  void Update() override;

 private:
  void Show(engine::GameObject* screen);

  // The frame the first screen was last shown in: a back key that led there
  // from another screen in that frame does not also ask to leave.
  int64_t homeShownIn_ = -1;
};
