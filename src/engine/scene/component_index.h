#pragma once
// The components of a scene that per-frame code reaches without walking every
// object (a world at render distance 16 holds over a thousand chunk objects):
// its cameras, its mesh renderers each with its object's mesh filter, the
// components with each per-frame hook and those yet to start (only classes
// that have the hooks: Component::frameHooks), and the components that
// registered as the scene's only one of their kind (the physics world).
//
// Lists keep the scene's order (objects by creation, then components by
// attachment). The scene adds each component as it is attached and drops the
// components of destroyed objects just before it frees them, so no entry
// outlives its component and a new scene starts empty. Owned by the Scene;
// frame thread only.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class Component;
class MeshFilter;
class MeshRenderer;

class ComponentIndex {
 public:
  struct Renderer {
    const MeshRenderer* renderer = nullptr;
    // The first MeshFilter of the renderer's object (null: none yet).
    const MeshFilter* filter = nullptr;
  };

  // `c` was just attached to its object, after the object's other components.
  void Add(Component& c);
  // Forgets the components of objects marked destroyed.
  void DropDestroyed();
  void Clear();

  // Cameras and renderers, enabled or not, of objects not yet freed (one
  // destroyed this frame stays until the frame's end: callers check).
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer>& renderers() const { return renderers_; }

  // The components whose class has `hook` (a Component::k...Hook but Start).
  const std::vector<Component*>& hooked(uint8_t hook) const { return hooked_[Slot(hook)]; }
  // Components with any frame hook that may not have started yet: the
  // scene's start pass walks these and calls Compact after it.
  const std::vector<Component*>& unstarted() const { return unstarted_; }
  // Drops the started ones from unstarted().
  void Compact();
  // While a phase walks hooked(), components attached meanwhile are listed
  // for its hooks only when the phase ends (they have not started, so it
  // would skip them anyway), and its indices stay put.
  void HoldHooked(bool hold);

  // The component registered as the scene's one of `kind` (null: none).
  Component* Unique(const void* kind) const;
  // Registers `c` as the one of `kind`; null clears the slot.
  void SetUnique(const void* kind, Component* c);

 private:
  static constexpr int kHookedSlots = 3;  // fixed, update, late
  static int Slot(uint8_t hook);
  void ListHooks(Component* c);

  std::vector<Camera*> cameras_;
  std::vector<Renderer> renderers_;
  std::vector<std::pair<const void*, Component*>> unique_;
  std::vector<Component*> hooked_[kHookedSlots];
  std::vector<Component*> unstarted_;
  bool holding_ = false;
  std::vector<Component*> held_;
};

}  // namespace engine
