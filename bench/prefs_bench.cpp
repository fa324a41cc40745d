// The preference flush at the end of a frame, on a real file store: one changed entry (the usual
// frame that saves something; goal at most 1 ms) and no change at all (every other frame; must
// cost next to nothing). The mean hides the rare slow frame, so the tail of a long run of saving
// frames is reported too: the log's periodic copy into the database file must stay off the frame.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temp folder with a realistic number of entries, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() /
           ("skylift-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    store_ = sky::PreferenceStore::Open(dir_);
    for (int i = 0; i < 200; ++i) store_->SetInt("level" + std::to_string(i) + "_best", i);
    store_->Checkpoint();
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  sky::PreferenceStore* operator->() { return store_.get(); }

 private:
  fs::path dir_;
  std::unique_ptr<sky::PreferenceStore> store_;
};

void BM_PrefsFlushOneChange(benchmark::State& state) {
  BenchStore store;
  if (!store->persistent()) state.SkipWithError("the store could not open its file");
  int value = 0;
  for (auto _ : state) {
    store->SetInt("coins", ++value);
    if (!store->Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_PrefsFlushOneChange)->Unit(benchmark::kMicrosecond);

void BM_PrefsFlushNothingChanged(benchmark::State& state) {
  BenchStore store;
  store->SetInt("coins", 1);
  store->Flush();
  for (auto _ : state) benchmark::DoNotOptimize(store->Flush());
}
BENCHMARK(BM_PrefsFlushNothingChanged);

// Context switches of the calling thread so far: voluntary ones (it waited: a lock, a sleep, the
// disk) and involuntary ones (the scheduler took the core away, as it does on a busy machine).
struct Switches {
  long waited = 0, preempted = 0;
};
Switches ThreadSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_nvcsw, u.ru_nivcsw};
}

// Saves 10,000 frames in a row (ten log cycles at the default threshold), a millisecond apart
// (a game leaves about 16 between its frames' flushes). Goal: the worst flush under 0.5 ms.
// On a loaded machine the scheduler alone stretches some flushes, so beside the worst of all
// (worst_us, at worst_frame) come the worst of those the thread kept its core through
// (worst_kept_core_us) and how many flushes waited for something (waited_flushes: a lock, a
// sleep or the disk; the flush is meant never to).
const int kFrames = std::getenv("PREFS_FRAMES") ? std::atoi(std::getenv("PREFS_FRAMES")) : 10000;
const auto kFrameGap = std::chrono::microseconds(
    std::getenv("PREFS_GAP_US") ? std::atoi(std::getenv("PREFS_GAP_US")) : 4000);

void BM_PrefsFlushTailOverManyFrames(benchmark::State& state) {
  BenchStore store;
  std::vector<double> us;
  double worst = 0, worstKept = 0;
  int worstFrame = -1, waited = 0;
  int value = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      store->SetInt("coins", ++value);
      const Switches before = ThreadSwitches();
      const auto start = std::chrono::steady_clock::now();
      if (!store->Flush()) state.SkipWithError("flush failed");
      const double took =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
      const Switches after = ThreadSwitches();
      us.push_back(took);
      if (took > worst) {
        worst = took;
        worstFrame = frame;
      }
      if (after.preempted == before.preempted) worstKept = std::max(worstKept, took);
      if (after.waited != before.waited) ++waited;
      std::this_thread::sleep_for(kFrameGap);
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["p999_us"] = us[us.size() * 999 / 1000];
  state.counters["worst_us"] = worst;
  state.counters["worst_frame"] = worstFrame;
  state.counters["worst_kept_core_us"] = worstKept;
  state.counters["waited_flushes"] = waited;
}
BENCHMARK(BM_PrefsFlushTailOverManyFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
