/*
 * Gives a component access to its object's scene and passes tasks and delayed calls on to the
 * scene's task list, with the component itself as their owner. Delayed calls go by name: Invoke
 * checks that the operation is defined before scheduling it, and CallOperation looks the name up
 * again when it runs. Everything that reaches the scene needs an owner, so it must wait until the
 * component is attached.
 */
#include "engine/scene/component.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Runtime& Component::runtime() const { return owner_->scene().runtime(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment only the flag is stored; afterwards the object re-evaluates activation.
  if (owner_) owner_->RefreshActivation();
}

// owner_ is tested before it is used, so an unattached component simply reads as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

void Component::StartTask(Task task) { scene().tasks().Start(this, std::move(task)); }
void Component::StopAllTasks() { scene().tasks().StopAll(this); }

void Component::Invoke(const std::string& operation, float delaySeconds) { Invoke(operation, delaySeconds, false); }

void Component::InvokeRealtime(const std::string& operation, float delaySeconds) {
  Invoke(operation, delaySeconds, true);
}

void Component::Invoke(const std::string& operation, float delaySeconds, bool realTime) {
  if (!HasOperation(operation)) {
    LogWarning("Trying to invoke {} on {}, which has no such operation", operation, owner_->name());
    return;
  }
  scene().tasks().Invoke(this, operation, delaySeconds, realTime);
}

void Component::CancelInvoke(const std::string& operation) { scene().tasks().CancelInvoke(this, operation); }

bool Component::IsInvoking(const std::string& operation) const { return scene().tasks().IsInvoking(const_cast<Component*>(this), operation); }

void Component::CallOperation(const std::string& operation) {
  auto it = operations_.find(operation);
  if (it == operations_.end()) {
    LogWarning("No operation {} on {}", operation, owner_ ? owner_->name() : std::string("?"));
    return;
  }
  it->second();
}

}  // namespace engine
