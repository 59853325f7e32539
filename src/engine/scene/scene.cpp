#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/camera.h"

namespace engine {

Scene::Scene(SceneContext context, std::string name, int buildIndex)
    : context_(context), name_(std::move(name)), buildIndex_(buildIndex), tasks_(*context.time) {}

Scene::~Scene() {
  if (!unloading_) Unload();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), created_++));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(&parent->transform(), false);
  if (live_) o.RefreshActivation();
  return o;
}

GameObject& Scene::CopyTree(const GameObject& original, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, original.name(), created_++));
  GameObject& o = *objects_.back();
  o.layer_ = original.layer_;
  o.active_ = original.active_;
  o.transform_.localPosition = original.transform_.localPosition;
  o.transform_.localRotation = original.transform_.localRotation;
  o.transform_.localScale = original.transform_.localScale;
  if (parent) o.transform_.SetParent(parent, false);
  for (auto& c : original.components_) {
    auto copy = c->Clone();
    copy->owner_ = &o;
    o.components_.push_back(std::move(copy));
    index_.Add(*o.components_.back());
  }
  for (auto* child : original.transform_.children()) CopyTree(child->gameObject(), &o.transform_);
  return o;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
  Transform* p = parent ? &parent->transform() : original.transform().parent();
  GameObject& copy = CopyTree(original, p);
  if (live_) copy.RefreshActivation();
  return copy;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  for (auto* child : object.transform().children()) Destroy(child->gameObject());
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

Camera* Scene::mainCamera() const {
  Camera* chosen = nullptr;
  for (Camera* c : index_.cameras())
    if (!c->gameObject().destroyed() && c->gameObject().name() == "Main Camera") return c;
  for (Camera* c : index_.cameras())
    if (c->isActiveAndEnabled() && (!chosen || c->depth < chosen->depth)) chosen = c;
  return chosen;
}

void Scene::Activate() {
  live_ = true;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.transform().parent()) o.RefreshActivation();
  }
}

template <typename Fn>
void Scene::ForEachStarted(Fn fn) {
  // Index loop over a size taken now: objects made during the phase wait for the next.
  size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyed_ || !o.activeInHierarchy()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      if (c.started_ && c.enabled_ && !c.destroyed_ && o.activeInHierarchy()) fn(c);
    }
  }
}

void Scene::RunFixedUpdate() { ForEachStarted([](Component& c) { c.FixedUpdate(); }); }

void Scene::RunStart() {
  size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyed_ || !o.activeInHierarchy()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      if (!c.started_ && c.enabled_ && !c.destroyed_ && o.activeInHierarchy()) {
        c.started_ = true;
        c.Start();
      }
    }
  }
}

void Scene::RunUpdate() { ForEachStarted([](Component& c) { c.Update(); }); }
void Scene::RunTasks() {
  tasks_.Run([](Component& owner, const std::string& operation) { owner.CallOperation(operation); });
}
void Scene::RunLateUpdate() { ForEachStarted([](Component& c) { c.LateUpdate(); }); }

void Scene::RunApplicationQuit() {
  for (size_t i = 0; i < objects_.size(); ++i)
    for (auto& c : objects_[i]->components_)
      if (c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
}

void Scene::RunApplicationPause(bool paused) {
  for (size_t i = 0; i < objects_.size(); ++i)
    for (auto& c : objects_[i]->components_)
      if (c->awoken_ && !c->destroyed_) c->OnApplicationPause(paused);
}

void Scene::RunGraphicsReset() {
  for (size_t i = 0; i < objects_.size(); ++i)
    for (auto& c : objects_[i]->components_)
      if (c->awoken_ && !c->destroyed_) c->OnGraphicsReset();
}

void Scene::StepPhysics(float dt) {
  for (auto& step : physicsSystems_) step(dt);
}

void Scene::DestroyNow(GameObject& o) {
  for (auto& c : o.components_) {
    if (c->destroyed_) continue;
    if (c->enabledState_) {
      c->enabledState_ = false;
      c->OnDisable();
    }
    tasks_.StopAll(c.get());
    tasks_.CancelInvoke(c.get(), "");
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
  }
}

void Scene::FlushDestroyed() {
  bool any = std::any_of(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; });
  if (!any) return;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->destroyed_) DestroyNow(*objects_[i]);
  index_.DropDestroyed();
  std::vector<std::unique_ptr<GameObject>> doomed;
  auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->destroyed_; });
  std::move(keep, objects_.end(), std::back_inserter(doomed));
  objects_.erase(keep, objects_.end());
  doomed.clear();
}

void Scene::Unload() {
  if (unloading_) return;
  unloading_ = true;
  for (size_t i = 0; i < objects_.size(); ++i) {
    for (auto& c : objects_[i]->components_) {
      if (c->enabledState_) {
        c->enabledState_ = false;
        c->OnDisable();
      }
    }
  }
  for (size_t i = 0; i < objects_.size(); ++i) DestroyNow(*objects_[i]);
  index_.Clear();
  tasks_.StopAll(nullptr);
  live_ = false;
  // Free children before parents is not needed: destructors detach both ways.
  objects_.clear();
}

}  // namespace engine
