// The preference flush at the end of a frame, on a real file store: one changed entry (the usual
// frame that saves something; goal at most 1 ms) and no change at all (every other frame; must
// cost next to nothing). The mean hides the rare slow frame, so the tail of a long run of saving
// frames is reported too: the log's periodic copy into the database file must stay off the frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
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

// Each iteration saves 3000 frames in a row (three log cycles at the default threshold); the
// figures cover all of them.
void BM_PrefsFlushTailOverManyFrames(benchmark::State& state) {
  BenchStore store;
  std::vector<double> us;
  int value = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 3000; ++frame) {
      store->SetInt("coins", ++value);
      const auto start = std::chrono::steady_clock::now();
      if (!store->Flush()) state.SkipWithError("flush failed");
      us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["p999_us"] = us[us.size() * 999 / 1000];
  state.counters["worst_us"] = us.back();
}
BENCHMARK(BM_PrefsFlushTailOverManyFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
