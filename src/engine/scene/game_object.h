#pragma once
// An object of a scene: a name, an active flag, a layer, a transform with a
// parent and children, and components. Created only through its Scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject {
 public:
  // `serial`: the scene's count of objects created before this one.
  GameObject(Scene& scene, std::string name, uint64_t serial);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Scene& scene() const { return scene_; }
  // Creation order in the scene (object lists keep it).
  uint64_t serial() const { return serial_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  // True when this object and all its parents are active.
  bool activeInHierarchy() const;
  // Activating runs OnEnable (and Awake, the first time) on the components that
  // become active; deactivating runs OnDisable. Children follow.
  void SetActive(bool active);

  bool destroyed() const { return destroyed_; }

  // The first object named `name` under this one, depth first (children in
  // order, each before its own children); null when none.
  GameObject* FindInChildren(std::string_view name) const;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->frameHooks_ = FrameHooksOf<T>();
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  template <typename T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  // Brings hooks up to date after an activation change.
  void RefreshActivation();

  Scene& scene_;
  std::string name_;
  uint64_t serial_;
  int layer_ = 0;
  bool active_ = true;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
