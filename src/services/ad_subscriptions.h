#pragma once
// The handlers a component has subscribed to ad SDK events, unsubscribed
// together: the SDK outlives scenes, so a controller that ends must take its
// handlers with it. A copy (a component copied from a template) starts with
// none. Frame thread only.
#include <functional>
#include <vector>

class AdSubscriptions {
 public:
  AdSubscriptions() = default;
  AdSubscriptions(const AdSubscriptions&) {}
  AdSubscriptions& operator=(const AdSubscriptions&) = delete;
  ~AdSubscriptions() { Clear(); }

  template <typename Event, typename Handler>
  void Add(Event& event, Handler handler) {
    int id = event.Subscribe(std::move(handler));
    undo_.push_back([&event, id] { event.Unsubscribe(id); });
  }
  bool empty() const { return undo_.empty(); }
  int count() const { return int(undo_.size()); }
  void Clear() {
    for (auto& undo : undo_) undo();
    undo_.clear();
  }

 private:
  std::vector<std::function<void()>> undo_;
};
