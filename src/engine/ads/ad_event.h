#pragma once
// An event of the advertising SDK: handlers subscribe and are called, in the
// order they subscribed, each time the SDK raises it. Frame thread only.
//
// A handler may subscribe or unsubscribe handlers (itself included) while the
// event is being raised: one unsubscribed during a raise is not called by it
// any more, one subscribed during a raise is first called by the next.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id (> 0) for Unsubscribe.
  int Subscribe(Handler handler) {
    handlers_.emplace_back(++lastId_, std::make_shared<Handler>(std::move(handler)));
    return lastId_;
  }
  void Unsubscribe(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; }),
                    handlers_.end());
  }
  int subscriberCount() const { return int(handlers_.size()); }

  void Raise(Args... args) const {
    std::vector<std::pair<int, std::shared_ptr<Handler>>> snapshot = handlers_;
    for (auto& [id, handler] : snapshot) {
      bool still = std::any_of(handlers_.begin(), handlers_.end(), [id = id](const auto& h) { return h.first == id; });
      if (still) (*handler)(args...);
    }
  }

 private:
  std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers_;
  int lastId_ = 0;
};

}  // namespace engine
