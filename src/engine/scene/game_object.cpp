/*
 * Brings the hooks of an object's components in line with its activity. SetActive and Attach lead
 * to RefreshActivation, which compares each component's recorded state with the wanted one, calls
 * the hooks that differ and then descends to the children. While the scene is not live it does
 * nothing; Scene::Activate catches up later.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, uint64_t serial)
    : scene_(scene), name_(std::move(name)), serial_(serial), transform_(*this) {}

GameObject::~GameObject() {
  // Walks a copy, because SetParent changes the child list.
  for (auto* child : std::vector<Transform*>(transform_.children())) child->SetParent(nullptr, false);
  transform_.SetParent(nullptr, false);
}

bool GameObject::activeInHierarchy() const {
  if (!active_) return false;
  const Transform* p = transform_.parent();
  return p ? p->gameObject().activeInHierarchy() : true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  RefreshActivation();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  components_.push_back(std::move(c));
  scene_.index_.Add(*components_.back());
  if (scene_.live()) RefreshActivation();
}

void GameObject::RefreshActivation() {
  if (!scene_.live() || destroyed_) return;
  bool active = activeInHierarchy();
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (active && !c.awoken_) {
      // Set before the call, so a hook that leads back here does not run Awake twice;
      // enabledState_ below works the same way.
      c.awoken_ = true;
      c.Awake();
    }
    bool want = active && c.enabled_;
    if (want && !c.enabledState_) {
      c.enabledState_ = true;
      c.OnEnable();
    } else if (!want && c.enabledState_) {
      c.enabledState_ = false;
      c.OnDisable();
    }
  }
  for (auto* child : std::vector<Transform*>(transform_.children())) child->gameObject().RefreshActivation();
}

GameObject* GameObject::FindInChildren(std::string_view name) const {
  for (Transform* child : transform_.children()) {
    GameObject& c = child->gameObject();
    if (c.name() == name) return &c;
    if (GameObject* deeper = c.FindInChildren(name)) return deeper;
  }
  return nullptr;
}

}  // namespace engine
