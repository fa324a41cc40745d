#pragma once
// AdEvent: the event slot of an ad service. Handlers stay subscribed for the life of the ad
// object (nothing is ever unsubscribed from an ad), and a service raises them on the main thread
// between frames, never inside the call that caused them.

#include <functional>
#include <utility>
#include <vector>

namespace sky {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  // Calls every handler in subscription order. A handler subscribed while this runs hears the
  // next raise, not this one.
  void Raise(Args... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }
  int handlerCount() const { return static_cast<int>(handlers_.size()); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace sky
