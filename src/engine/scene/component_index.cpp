#include "engine/scene/component_index.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"

namespace engine {
namespace {

uint64_t SerialOf(const Component* c) { return c->gameObject().serial(); }
uint64_t SerialOf(const ComponentIndex::Renderer& r) { return r.renderer->gameObject().serial(); }

// After every entry of the same or an earlier object: attachment order within
// an object, creation order between objects (almost always the end).
template <typename T>
void InsertInOrder(std::vector<T>& list, T value) {
  const uint64_t serial = SerialOf(value);
  auto at = list.end();
  if (!list.empty() && SerialOf(list.back()) > serial)
    at = std::upper_bound(list.begin(), list.end(), serial, [](uint64_t s, const T& e) { return s < SerialOf(e); });
  list.insert(at, value);
}

}  // namespace

int ComponentIndex::Slot(uint8_t hook) {
  return hook == Component::kFixedUpdateHook ? 0 : hook == Component::kUpdateHook ? 1 : 2;
}

void ComponentIndex::ListHooks(Component* c) {
  for (uint8_t hook : {Component::kFixedUpdateHook, Component::kUpdateHook, Component::kLateUpdateHook})
    if (c->frameHooks() & hook) InsertInOrder(hooked_[Slot(hook)], c);
}

void ComponentIndex::HoldHooked(bool hold) {
  holding_ = hold;
  if (hold) return;
  for (Component* c : held_) ListHooks(c);
  held_.clear();
}

void ComponentIndex::Compact() {
  std::erase_if(unstarted_, [](const Component* c) { return c->started(); });
}

void ComponentIndex::Add(Component& c) {
  if (c.frameHooks() != 0) {
    // Straight in, even during the start pass: it may start in the same pass,
    // as it would in a walk of the objects.
    InsertInOrder(unstarted_, &c);
    if (holding_) held_.push_back(&c);
    else ListHooks(&c);
  }
  // A cast per attached component, once, instead of one per component every frame.
  if (auto* camera = dynamic_cast<Camera*>(&c)) {
    InsertInOrder(cameras_, camera);
  } else if (auto* renderer = dynamic_cast<MeshRenderer*>(&c)) {
    InsertInOrder(renderers_, Renderer{renderer, renderer->gameObject().GetComponent<MeshFilter>()});
  } else if (auto* filter = dynamic_cast<MeshFilter*>(&c)) {
    // A filter attached after its object's renderer.
    const uint64_t serial = c.gameObject().serial();
    auto first = std::lower_bound(renderers_.begin(), renderers_.end(), serial,
                                  [](const Renderer& e, uint64_t s) { return SerialOf(e) < s; });
    for (auto it = first; it != renderers_.end() && SerialOf(*it) == serial; ++it)
      if (!it->filter) it->filter = filter;
  }
}

void ComponentIndex::DropDestroyed() {
  std::erase_if(cameras_, [](const Camera* c) { return c->gameObject().destroyed(); });
  std::erase_if(renderers_, [](const Renderer& r) { return r.renderer->gameObject().destroyed(); });
  std::erase_if(unique_, [](const auto& slot) { return slot.second->gameObject().destroyed(); });
  auto gone = [](const Component* c) { return c->gameObject().destroyed(); };
  for (auto& list : hooked_) std::erase_if(list, gone);
  std::erase_if(unstarted_, gone);
  std::erase_if(held_, gone);
}

void ComponentIndex::Clear() {
  cameras_.clear();
  renderers_.clear();
  unique_.clear();
  for (auto& list : hooked_) list.clear();
  unstarted_.clear();
  held_.clear();
}

Component* ComponentIndex::Unique(const void* kind) const {
  for (const auto& [k, c] : unique_)
    if (k == kind) return c;
  return nullptr;
}

void ComponentIndex::SetUnique(const void* kind, Component* c) {
  std::erase_if(unique_, [kind](const auto& slot) { return slot.first == kind; });
  if (c) unique_.emplace_back(kind, c);
}

}  // namespace engine
