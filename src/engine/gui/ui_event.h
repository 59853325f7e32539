#pragma once
// A list of listeners raised together, as controls raise their events
// (Button::onClick, Slider::onValueChanged). Scenes bind methods with lambdas:
//   button.onClick.AddListener([&pause] { pause.Show(); });
// Listeners run in the order added, on the frame thread. A listener added
// while the event is being raised runs from the next raise on. Copying a
// control (a scene object copied from a template) copies its listeners.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    // By index and count taken first: listeners may add listeners.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) listeners_[i](args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
