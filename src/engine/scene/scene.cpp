/*
 * Owns the objects of a scene and runs their component hooks. Objects and copies enter objects_ in
 * creation order and their components enter the index; once Activate has made the scene live, the
 * Run methods go through the index or the objects and call the components that qualify. Destroy
 * only sets marks: FlushDestroyed later runs the closing hooks, drops those components from the
 * index and frees the objects. Unload does this for the whole scene at once, and the destructor
 * falls back on it.
 */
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

// Runs no hooks: Instantiate refreshes only after the whole tree is copied, so an Awake in the
// copy finds its siblings and children in place. The parent is a separate argument because each
// copied child must hang under the copied parent, not the original one.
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
    copy->frameHooks_ = c->frameHooks_;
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
  destroyPending_ = true;
  for (auto* child : object.transform().children()) Destroy(child->gameObject());
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

// An object with the searched name wins even if its camera is disabled. Otherwise the strict
// comparison keeps the first of equals: enabled cameras of depth 2, 0 and 0 give the second.
Camera* Scene::mainCamera() const {
  Camera* chosen = nullptr;
  for (Camera* c : index_.cameras())
    if (!c->gameObject().destroyed() && c->gameObject().name() == "Main Camera") return c;
  for (Camera* c : index_.cameras())
    if (c->isActiveAndEnabled() && (!chosen || c->depth < chosen->depth)) chosen = c;
  return chosen;
}

void Scene::Activate() {
  // Must come first, since RefreshActivation returns at once in a scene that is not live. Starting
  // from the roots is enough, as each refresh descends to the children.
  live_ = true;
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.transform().parent()) o.RefreshActivation();
  }
}

template <typename Fn>
void Scene::ForEachStarted(uint8_t hook, Fn fn) {
  // Only the components whose class has the hook, in the scene's order; an
  // index loop over a size taken now, held still while the phase runs.
  const std::vector<Component*>& list = index_.hooked(hook);
  index_.HoldHooked(true);
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component& c = *list[i];
    GameObject& o = *c.owner_;
    // Checked just before each call, so a component that an earlier hook of this phase disabled or
    // destroyed is passed over.
    if (c.started_ && c.enabled_ && !c.destroyed_ && !o.destroyed_ && o.activeInHierarchy()) fn(c);
  }
  index_.HoldHooked(false);
}

void Scene::RunFixedUpdate() { ForEachStarted(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); }); }

void Scene::RunStart() {
  // As a walk of the objects would: objects made during the pass wait for
  // the next one, and a component added to an object the pass has not
  // reached yet starts in it. A Start may add entries anywhere in the list;
  // the walk goes on after the one it called.
  const uint64_t made = created_;
  const std::vector<Component*>& list = index_.unstarted();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    GameObject& o = *c->owner_;
    // With five objects created before the pass, made is 5: serials 0 to 4 may start now, while an
    // object created by a Start gets serial 5 and waits.
    if (o.serial() >= made) break;  // the list is in creation order
    if (c->started_ || !c->enabled_ || c->destroyed_ || o.destroyed_ || !o.activeInHierarchy()) continue;
    c->started_ = true;
    c->Start();
    while (list[i] != c) ++i;  // entries added before it moved it on
  }
  index_.Compact();
}

void Scene::RunUpdate() { ForEachStarted(Component::kUpdateHook, [](Component& c) { c.Update(); }); }
void Scene::RunTasks() {
  tasks_.Run([](Component& owner, const std::string& operation) { owner.CallOperation(operation); });
}
void Scene::RunLateUpdate() { ForEachStarted(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); }); }

// Reaches disabled and inactive components as well, provided they have had Awake.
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

// OnDisable comes before OnDestroy, and OnDestroy runs only for a component that had Awake.
// Setting destroyed_ at the end makes a second call skip the component.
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
  // Most frames destroy nothing: no walk of the objects then.
  if (!destroyPending_) return;
  destroyPending_ = false;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->destroyed_) DestroyNow(*objects_[i]);
  index_.DropDestroyed();
  // The stable partition keeps the survivors in creation order. The doomed objects leave objects_
  // before they are freed, so the list holds no dying object while destructors run.
  std::vector<std::unique_ptr<GameObject>> doomed;
  auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->destroyed_; });
  std::move(keep, objects_.end(), std::back_inserter(doomed));
  objects_.erase(keep, objects_.end());
  doomed.clear();
}

void Scene::Unload() {
  if (unloading_) return;
  unloading_ = true;
  // Everything is disabled while all objects still stand; DestroyNow below then finds
  // enabledState_ false and does not call OnDisable again.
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
