// The painter's band threads: every band of every round runs once, on its own thread, whatever
// the number of bands a round asks for; helpers without a band sit a round out; the pool stops
// and joins its threads when destroyed, busy or idle.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/render/band_pool.h"

namespace sky {
namespace {

TEST(BandPool, RunsEachBandOnceARoundOnThreadsOfItsOwn) {
  BandPool pool(5);
  ASSERT_EQ(pool.width(), 6);
  const int rounds[] = {6, 1, 3, 6, 2, 9, 0, 4, 6, 5};  // 9 and 0 are clamped to 6 and 1
  for (int round = 0; round < 200; ++round) {
    const int asked = rounds[round % 10];
    const int bands = std::clamp(asked, 1, 6);
    std::vector<std::atomic<int>> runs(7);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pool.Run(asked, [&](int band) {
      ++runs[static_cast<size_t>(band)];
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    for (int b = 0; b < 7; ++b)
      ASSERT_EQ(runs[static_cast<size_t>(b)].load(), b < bands ? 1 : 0)
          << "round " << round << ", band " << b;
    ASSERT_EQ(threads.size(), static_cast<size_t>(bands)) << "round " << round;
    ASSERT_TRUE(threads.count(std::this_thread::get_id())) << "band 0 runs on the caller";
  }
}

TEST(BandPool, StopsCleanlyIdleOrJustAfterARound) {
  for (int helpers : {0, 1, 7}) {
    { BandPool idle(helpers); }
    BandPool pool(helpers);
    std::atomic<int> sum{0};
    pool.Run(helpers + 1, [&](int band) { sum += band + 1; });
    EXPECT_EQ(sum.load(), (helpers + 1) * (helpers + 2) / 2);
  }
}

}  // namespace
}  // namespace sky
