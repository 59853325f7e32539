#pragma once
// A scene helper: half a second after its start it loads the scene named
// `scene`. Frame thread only.
#include <string>

#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class GameObject;
}

class Iwadokhlla : public engine::Behaviour<Iwadokhlla> {
 public:
  engine::GameObject* loadingPanel = nullptr;  // set in the scene; nothing reads it
  std::string scene;                           // the scene to load

  void Start() override { StartTask(LoadSendTrafficScene()); }

 private:
  engine::Task LoadSendTrafficScene();
};
