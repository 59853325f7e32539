/*
 * Awake registers the swap under a name so that Start's delayed Invoke can find it.
 */
#include "services/akhnanm.h"

#include "engine/scene/game_object.h"

void Akhnanm::Awake() { DefineOperation("ActivateSceneObject", [this] { ActivateSceneObject(); }); }

void Akhnanm::ActivateSceneObject() {
  if (scene) scene->SetActive(true);
  if (loadingPanel) loadingPanel->SetActive(false);
}
