#pragma once
// A scene: the objects of one run of a level, their hooks, tasks and physics.
//
// A scene is first assembled (objects created, components added, fields set)
// without any hook running; Activate() then runs Awake and OnEnable on every
// active object in creation order. Objects created or copied afterwards get
// their hooks at once. Destroy() is deferred to the end of the frame.
// Frame thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component_index.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_context.h"
#include "engine/tasks/task_scheduler.h"

namespace engine {

class Scene {
 public:
  Scene(SceneContext context, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Runtime& runtime() const { return *context_.runtime; }
  // The subsystems the engine's own components use (see scene_context.h).
  Time& time() const { return *context_.time; }
  Input& input() const { return *context_.input; }
  Sound& sound() const { return *context_.sound; }
  GuiSystem& gui() const { return *context_.gui; }
  TaskScheduler& tasks() { return tasks_; }
  bool live() const { return live_; }

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies an object with its components and children (the template may be
  // inactive; the copy takes its active flag). The copy is named like the
  // template; `parent` null keeps the template's parent.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame.
  void Destroy(GameObject& object);
  GameObject* Find(const std::string& name) const;

  template <typename T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (!o->destroyed())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroyed())
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // The cameras and mesh renderers, kept as they are attached: per-frame code
  // reads these instead of searching the objects.
  const ComponentIndex& index() const { return index_; }
  // The player's eye: the camera of the object named "Main Camera", else the
  // enabled camera of lowest depth; null when there is none.
  Camera* mainCamera() const;
  // The component registered as the scene's only T (null: none), so lookups
  // need no search; the slot empties when its object is destroyed.
  template <typename T>
  T* Unique() const {
    return static_cast<T*>(index_.Unique(&kUniqueKind<T>));
  }
  template <typename T>
  void SetUnique(T* component) {
    index_.SetUnique(&kUniqueKind<T>, component);
  }

  // Frame phases, called by the app in the frame order.
  void Activate();
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  void RunTasks();
  void RunLateUpdate();
  void RunApplicationQuit();
  void RunApplicationPause(bool paused);
  void RunGraphicsReset();
  // One physics step of the scene's systems (fixed step length in seconds).
  void StepPhysics(float dt);
  // Systems run at every physics step, in the order added (the physics world).
  void AddPhysicsSystem(std::function<void(float)> step) { physicsSystems_.push_back(std::move(step)); }
  void FlushDestroyed();
  // OnDisable and OnDestroy on everything, then frees the objects.
  void Unload();

 private:
  template <typename T>
  static inline constexpr char kUniqueKind = 0;  // its address names T

  friend class GameObject;
  template <typename Fn>
  void ForEachStarted(uint8_t hook, Fn fn);
  GameObject& CopyTree(const GameObject& original, Transform* parent);
  void DestroyNow(GameObject& object);

  SceneContext context_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  bool unloading_ = false;
  bool destroyPending_ = false;  // Destroy marked objects since the last flush
  std::vector<std::unique_ptr<GameObject>> objects_;
  uint64_t created_ = 0;  // objects ever created: the next serial
  ComponentIndex index_;
  std::vector<std::function<void(float)>> physicsSystems_;
  TaskScheduler tasks_;
};

}  // namespace engine
