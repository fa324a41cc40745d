#include "engine/render/band_pool.h"

#include <algorithm>

namespace sky {

// Idle helpers sleep on the condition variable: a frame has a few rounds at most, and a helper
// that spun between them would burn a core for every one it saved a wake-up.
BandPool::BandPool(int helpers) {
  threads_.reserve(static_cast<size_t>(std::max(helpers, 0)));
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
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
  // Only the helpers with a band are woken; the others sleep through the round.
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    bands_ = bands;
    pending_ = bands - 1;
    ++round_;
  }
  start_.notify_all();
  work(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
  work_ = nullptr;
}

void BandPool::Serve(int band) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stop_ || (round_ != seen && band < bands_); });
    if (stop_) return;
    seen = round_;
    const std::function<void(int)>& work = *work_;
    lock.unlock();
    work(band);
    lock.lock();
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace sky
