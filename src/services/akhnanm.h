#pragma once
// A scene helper: two seconds after its start it shows `scene` and hides
// `loadingPanel` (a delayed call of "ActivateSceneObject"). Frame thread only.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class Akhnanm : public engine::Behaviour<Akhnanm> {
 public:
  engine::GameObject* scene = nullptr;         // the object to reveal
  engine::GameObject* loadingPanel = nullptr;  // the object to hide

  void Awake() override;
  void Start() override { Invoke("ActivateSceneObject", 2.0f); }

 private:
  void ActivateSceneObject();
};
