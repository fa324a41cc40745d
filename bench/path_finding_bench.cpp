// One route across a 200 x 100 cell grid (0.5 m cells, so a 100 m x 50 m level), searched and
// smoothed as the service's worker does it. Goal: under 1 ms per route.
//
// "Open" crosses an empty grid corner to corner; "Walls" crosses five walls that leave a gap
// alternately at the top and the bottom, so the search has to sweep most of the grid. The grid is
// built once from real colliders through the physics world (BM_PathGridBuild measures that).

#include <benchmark/benchmark.h>

#include <string>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "platform/path_grid.h"

namespace sky {
namespace {

constexpr PathGridSettings kSettings{.cellSize = 0.5f, .agentRadius = 0.5f, .margin = 0};

// Ground that spans exactly 100 m x 50 m: a floor, a ceiling and, with walls, five walls.
void BuildLevel(Scene& scene, bool walls) {
  auto ground = [&](std::string name, Vec2 at, Vec2 size) {
    GameObject& o = scene.CreateObject(std::move(name));
    o.layer = Layers::Ground;
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size});
  };
  ground("floor", {50, 0.5f}, {100, 1});
  ground("ceiling", {50, 49.5f}, {100, 1});
  if (!walls) return;
  for (int i = 0; i < 5; ++i) {
    const bool gapAtTop = i % 2 == 0;
    ground("wall" + std::to_string(i), {15.f + 17.5f * i, gapAtTop ? 21.f : 29.f}, {1, 42});
  }
}

void BM_Route200x100(benchmark::State& state) {
  Scene scene;
  BuildLevel(scene, state.range(0) != 0);
  const PathGrid grid = BuildPathGrid(scene, kSettings);
  if (grid.width != 200 || grid.height != 100) {
    state.SkipWithError("the grid is not 200 x 100");
    return;
  }
  RouteSearch search;
  size_t waypoints = 0;
  for (auto _ : state) {
    PathResult r = search.Find(grid, {2, 3}, {98, 47});
    if (r.error) {
      state.SkipWithError("no route");
      return;
    }
    waypoints = r.vectorPath.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["waypoints"] = static_cast<double>(waypoints);
  state.SetLabel(state.range(0) ? "Walls" : "Open");
}
BENCHMARK(BM_Route200x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PathGridBuild(benchmark::State& state) {
  Scene scene;
  BuildLevel(scene, true);
  for (auto _ : state) benchmark::DoNotOptimize(BuildPathGrid(scene, kSettings));
}
BENCHMARK(BM_PathGridBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky
