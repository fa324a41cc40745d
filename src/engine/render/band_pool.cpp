#include "engine/render/band_pool.h"

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace sky {
namespace {

// Waking a sleeping thread costs tens of microseconds or more, about what a band takes to fill:
// helpers look for the next round, and the caller for the end of one, a short while before they
// sleep on it.
template <typename Ready>
bool SpinUntil(Ready ready, std::chrono::microseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__SSE2__)
      _mm_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

constexpr std::chrono::microseconds kHelperSpin{200}, kCallerSpin{4000};

}  // namespace

BandPool::BandPool(int helpers) {
  threads_.reserve(static_cast<size_t>(std::max(helpers, 0)));
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(true);
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void BandPool::Run(int bands, const std::function<void(int)>& work) {
  bands = std::clamp(bands, 1, width());
  if (bands == 1) {
    work(0);
    return;
  }
  // Every helper takes part in every round (those past the last band do nothing), so none is
  // still reading one round's work when the next is set.
  work_ = &work;
  bands_ = bands;
  pending_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);
    round_.fetch_add(1, std::memory_order_release);
  }
  start_.notify_all();
  work(0);
  auto finished = [&] { return pending_.load(std::memory_order_acquire) == 0; };
  if (!SpinUntil(finished, kCallerSpin)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, finished);
  }
  work_ = nullptr;
}

void BandPool::Serve(int band) {
  uint64_t seen = 0;
  for (;;) {
    auto next = [&] {
      return stop_.load(std::memory_order_acquire) ||
             round_.load(std::memory_order_acquire) != seen;
    };
    if (!SpinUntil(next, kHelperSpin)) {
      std::unique_lock lock(mutex_);
      start_.wait(lock, next);
    }
    if (stop_.load(std::memory_order_acquire)) return;
    seen = round_.load(std::memory_order_acquire);
    if (band < bands_) (*work_)(band);
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

}  // namespace sky
