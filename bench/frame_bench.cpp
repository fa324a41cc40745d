// The frame loop's own cost: an empty frame, and a frame of a scene with many idle behaviours.

#include <benchmark/benchmark.h>

#include "engine/scene.h"

namespace sky {
namespace {

void BM_EmptyFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.RunFrame(1.f / 60);
}
BENCHMARK(BM_EmptyFrame);

struct Idle : Behaviour {
  int n = 0;
  void Update() override { ++n; }
};

void BM_FrameOf500Behaviours(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 500; ++i) scene.CreateObject("o").AddComponent<Idle>();
  for (auto _ : state) scene.RunFrame(1.f / 60);
}
BENCHMARK(BM_FrameOf500Behaviours);

}  // namespace
}  // namespace sky
