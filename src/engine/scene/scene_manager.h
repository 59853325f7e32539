#pragma once
// The scene list (by build index and by name) and the scene being played.
//
// LoadScene only records the request; the app replaces the current scene at
// the end of the frame (old objects get OnDisable and OnDestroy, the new scene
// is assembled and gets Awake). Frame thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_context.h"

namespace engine {

class Scene;

struct SceneEntry {
  std::string name;
  // Assembles the scene's objects; no hook runs while it does.
  std::function<void(Scene&)> build;
};

class SceneManager {
 public:
  explicit SceneManager(SceneContext context);
  ~SceneManager();

  void SetList(std::vector<SceneEntry> list) { list_ = std::move(list); }
  const std::vector<SceneEntry>& list() const { return list_; }
  int IndexOf(const std::string& name) const;  // -1 if absent

  // Requests; false (and a warning) for an unknown index or name.
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::string& name);
  bool loadPending() const { return pending_.has_value(); }

  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const;

  // The app's end-of-frame step: performs a pending load. True if it did.
  bool ApplyPendingLoad();
  // Unloads the current scene (at quit).
  void UnloadActive();

 private:
  SceneContext context_;
  std::vector<SceneEntry> list_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pending_;
};

}  // namespace engine
