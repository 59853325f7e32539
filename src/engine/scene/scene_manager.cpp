/*
 * Records load requests as an index into the scene list and carries out the latest one in
 * ApplyPendingLoad, which unloads the old scene, builds the new one and then activates it.
 */
#include "engine/scene/scene_manager.h"

#include "engine/log/log.h"
#include "engine/scene/scene.h"

namespace engine {

SceneManager::SceneManager(SceneContext context) : context_(context) {}

SceneManager::~SceneManager() { UnloadActive(); }

int SceneManager::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].name == name) return int(i);
  return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(list_.size())) {
    LogWarning("Scene with build index {} is not in the scene list", buildIndex);
    return false;
  }
  pending_ = buildIndex;
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    LogWarning("Scene '{}' is not in the scene list", name);
    return false;
  }
  pending_ = i;
  return true;
}

int SceneManager::activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }

bool SceneManager::ApplyPendingLoad() {
  if (!pending_) return false;
  int index = *pending_;
  // Cleared first, so a LoadScene called from a hook of the old or new scene stays pending for the
  // next call.
  pending_.reset();
  UnloadActive();
  active_ = std::make_unique<Scene>(context_, list_[size_t(index)].name, index);
  list_[size_t(index)].build(*active_);
  active_->Activate();
  return true;
}

void SceneManager::UnloadActive() {
  if (!active_) return;
  // Unloading before the reset lets OnDisable and OnDestroy hooks still find their scene through
  // activeScene().
  active_->Unload();
  active_.reset();
}

}  // namespace engine
