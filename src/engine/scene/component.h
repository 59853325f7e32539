#pragma once
// A behaviour attached to a scene object, with the engine's lifecycle hooks.
//
// Hook order for one component: Awake, OnEnable (each time it becomes active and
// enabled), Start (once, before its first Update), then every frame
// FixedUpdate (per fixed step), Update, LateUpdate; OnDisable when it stops
// being active and enabled; OnDestroy once at the end. OnApplicationQuit runs on
// every live component when the app quits, before the scene is torn down;
// OnApplicationPause(true) when the app goes to the background. All hooks run on
// the frame thread.
//
// Derive from Behaviour<T> so that copying an object from a template copies the
// component's fields (its copy constructor runs; references to other objects
// are copied as they are, so components look up their siblings in Awake).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/tasks/task.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Runtime;

class Component {
 public:
  Component() = default;
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  // False until the component is added to an object.
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  Scene& scene() const;
  Runtime& runtime() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) {}
  // The GPU's copies are gone (a phone's GL context was lost and made anew):
  // anything uploaded once and not kept on the CPU must be made again.
  virtual void OnGraphicsReset() {}

  virtual std::unique_ptr<Component> Clone() const = 0;

  // The per-frame hooks of a component's class (FrameHooksOf): the scene
  // lists a component only for the hooks it has, so a thousand chunks with
  // none cost the frame phases nothing.
  static constexpr uint8_t kStartHook = 1, kFixedUpdateHook = 2, kUpdateHook = 4, kLateUpdateHook = 8;
  static constexpr uint8_t kAllFrameHooks = 15;
  uint8_t frameHooks() const { return frameHooks_; }
  // Start has run (it runs before the first of the other frame hooks).
  bool started() const { return started_; }

  // Tasks owned by this component (see engine/tasks/task.h).
  void StartTask(Task task);
  void StopAllTasks();

  // Delayed calls by operation name: the operation must have been defined with
  // DefineOperation (usually in Awake).
  void Invoke(const std::string& operation, float delaySeconds);
  // The same on time that runs whatever the time scale (a paused game's too).
  void InvokeRealtime(const std::string& operation, float delaySeconds);
  void CancelInvoke(const std::string& operation = "");
  bool IsInvoking(const std::string& operation = "") const;
  // Runs a defined operation now; an unknown name is logged and ignored.
  void CallOperation(const std::string& operation);
  bool HasOperation(const std::string& operation) const { return operations_.count(operation) > 0; }

 protected:
  void DefineOperation(std::string name, std::function<void()> fn) { operations_[std::move(name)] = std::move(fn); }

 private:
  void Invoke(const std::string& operation, float delaySeconds, bool realTime);

  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran without a matching OnDisable
  uint8_t frameHooks_ = kAllFrameHooks;  // set from the class where it is known
  bool destroyed_ = false;
  std::unordered_map<std::string, std::function<void()>> operations_;
};

// Which of Start, FixedUpdate, Update and LateUpdate T overrides: `&T::Update`
// names Component's own unless T or a base between overrides it. A hook that
// cannot be looked at (not accessible) counts as overridden.
template <typename T>
constexpr uint8_t FrameHooksOf() {
  uint8_t hooks = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Start), void (Component::*)()>; })
    hooks |= Component::kStartHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
    hooks |= Component::kFixedUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    hooks |= Component::kUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
    hooks |= Component::kLateUpdateHook;
  return hooks;
}

template <typename T>
class Behaviour : public Component {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace engine
