#include "scenes/scene_list.h"

namespace scenes {

std::vector<engine::SceneEntry> SceneList() {
  return {
      {"Main Menu", BuildMainMenu},
      {"Game", BuildGame},
  };
}

}  // namespace scenes
