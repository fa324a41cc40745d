#pragma once
// A few threads kept for the painter's fills into memory: a picture is cut into bands of rows
// and each band filled by a thread of its own, every band running the same queue in the same
// order. Internal to the render module (painter.cpp is its user); render.h is the overview.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sky {

class BandPool {
 public:
  // `helpers` threads besides the caller's own; they start now and wait for work.
  explicit BandPool(int helpers);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // The most bands one Run fills at once: the helpers and the calling thread.
  int width() const { return static_cast<int>(threads_.size()) + 1; }
  // Calls work(band) once for each band 0..bands-1 (at most width()), band 0 on the calling
  // thread, the others on helpers, and returns when all are done.
  void Run(int bands, const std::function<void(int)>& work);

 private:
  void Serve(int band);

  // All guarded by mutex_. A helper takes part in a round when its band is below bands_.
  const std::function<void(int)>* work_ = nullptr;
  int bands_ = 0;
  uint64_t round_ = 0;
  int pending_ = 0;  // bands of the round still being filled by helpers
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  std::vector<std::thread> threads_;
};

}  // namespace sky
