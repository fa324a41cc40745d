#pragma once
// Timed routines: C++20 coroutines owned by a Behaviour.
//
//   Routine FinishLevel() {
//     co_await WaitSeconds(0.8f);   // game time: stops while the time scale is 0
//     manager->CompleteLevel();
//   }
//   StartRoutine(FinishLevel());
//
// A routine runs up to its first wait when started, then resumes each frame after Update once its
// wait is over. It ends with its behaviour, and does not run while the behaviour's object is
// inactive. Member-function routines may use `this` freely: the behaviour outlives them.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

using RoutineId = uint32_t;

// What a waiting routine compares against.
struct RoutineClock {
  double gameTime = 0;  // the game clock (scaled)
  double realTime = 0;  // real time since start
  int64_t frame = 0;    // frame counter
};

struct RoutineWait {
  enum class Kind { None, GameTime, RealTime, Frame, Until };
  Kind kind = Kind::None;
  double until = 0;
  int64_t frame = 0;
  std::function<bool()> predicate;

  bool Over(const RoutineClock& c) const;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const RoutineClock* clock = nullptr;  // set by the owner before every resume

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Owned coroutine frame of a running routine.
class RoutineHandle {
 public:
  RoutineHandle(RoutineId id, Routine::Handle h) : id_(id), h_(h) {}
  RoutineHandle(RoutineHandle&& o) noexcept : id_(o.id_), h_(std::exchange(o.h_, {})) {}
  RoutineHandle& operator=(RoutineHandle&& o) noexcept {
    if (this != &o) {
      Destroy();
      id_ = o.id_;
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~RoutineHandle() { Destroy(); }

  RoutineId id() const { return id_; }
  bool done() const { return !h_ || h_.done(); }
  bool Ready(const RoutineClock& c) const { return !done() && h_.promise().wait.Over(c); }
  void Resume(const RoutineClock& c) {
    h_.promise().clock = &c;
    h_.promise().wait = {};
    h_.resume();
  }

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  RoutineId id_;
  Routine::Handle h_;
};

namespace detail {
template <class F>
struct WaitAwaiter {
  F setWait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { setWait(h.promise().wait, *h.promise().clock); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (the wait follows the time scale; at 0 it never ends).
inline auto WaitSeconds(float seconds) {
  auto f = [seconds](RoutineWait& w, const RoutineClock& c) {
    w.kind = RoutineWait::Kind::GameTime;
    w.until = c.gameTime + seconds;
  };
  return detail::WaitAwaiter<decltype(f)>{f};
}

// Waits `seconds` of real time, whatever the time scale.
inline auto WaitRealSeconds(float seconds) {
  auto f = [seconds](RoutineWait& w, const RoutineClock& c) {
    w.kind = RoutineWait::Kind::RealTime;
    w.until = c.realTime + seconds;
  };
  return detail::WaitAwaiter<decltype(f)>{f};
}

// Resumes in the next frame.
inline auto NextFrame() {
  auto f = [](RoutineWait& w, const RoutineClock& c) {
    w.kind = RoutineWait::Kind::Frame;
    w.frame = c.frame + 1;
  };
  return detail::WaitAwaiter<decltype(f)>{f};
}

// Resumes in the first frame in which `predicate` holds (checked once per frame).
inline auto WaitUntil(std::function<bool()> predicate) {
  auto f = [p = std::move(predicate)](RoutineWait& w, const RoutineClock&) mutable {
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(p);
  };
  return detail::WaitAwaiter<decltype(f)>{std::move(f)};
}

}  // namespace sky
