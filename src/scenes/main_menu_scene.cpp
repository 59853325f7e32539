// The main menu scene. Until the menu itself is built it starts the game at once.
#include "engine/app/runtime.h"
#include "engine/scene/scene.h"
#include "scenes/scene_list.h"

namespace scenes {
namespace {

class StartGameAtOnce : public engine::Behaviour<StartGameAtOnce> {
 public:
  void Start() override { runtime().scenes().LoadScene(kGameIndex); }
};

}  // namespace

void BuildMainMenu(engine::Scene& scene) {
  auto& menu = scene.CreateObject("Main Menu");
  menu.AddComponent<StartGameAtOnce>();
}

}  // namespace scenes
