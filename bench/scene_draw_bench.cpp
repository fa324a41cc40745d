// Drawing the game's own scenes at 1920 x 1080 on the software renderer, as a window frame draws
// them (the cameras, then the UI): the level-select map, level 1, and level 1 with
// post-processing on, each on one fill thread and on the painter's default number. Wall time is
// the benchmark's time; the process's CPU time per frame is counted beside it, so a pool that
// buys its speed with busy helpers shows up as cpu_per_wall above 1.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/render_ui_painter.h"
#include "engine/ui/ui_system.h"
#include "presentation/skin_pictures.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A scene of the game, loaded and run for a second so everything that starts has started.
struct RealScene {
  Input input;
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Renderer> renderer;
  UiSystem ui;
  std::unique_ptr<RenderUiPainter> uiPainter;

  RealScene(int buildIndex, bool post) {
    Log::SetConsoleEcho(false);
    input.SetScreenSize({kWidth, kHeight});
    prefkeys::kPostProcessing.Set(*prefs, post ? 1 : 0);
    SceneServices services;
    services.input = &input;
    services.prefs = prefs.get();
    scene = std::make_unique<Scene>(services);
    scene->SetSceneList(BuildSceneList());
    renderer = Renderer::CreateOffscreen(kWidth, kHeight);
    uiPainter = std::make_unique<RenderUiPainter>(*renderer);
    RegisterSkinPictures(*uiPainter);
    scene->LoadSceneNow(buildIndex);
    for (int i = 0; i < 60; ++i) Step();
  }
  void Step() {
    input.BeginFrame();
    if (Camera* cam = Camera::main(*scene)) ui.SetViewport(cam->pixelRect(input.screenSize()));
    ui.ProcessInput(*scene);
    scene->RunFrame(1.f / 60);
  }
  void Draw() {
    renderer->DrawScene(*scene);
    ui.Draw(*scene, *uiPainter);
    renderer->painter().Flush();
  }
};

// range(0): build index; range(1): post-processing; range(2): fill threads (0: the default).
// Only the drawing is timed; the scene steps between frames (stars twinkle, things move).
void BM_DrawRealScene(benchmark::State& state) {
  RealScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (state.range(2) > 0) s.renderer->painter().SetFillThreads(static_cast<int>(state.range(2)));
  s.Draw();  // warm caches: text, glow buffers, the pool's threads
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Step();
    state.ResumeTiming();
    const double c0 = ProcessCpuSeconds();
    s.Draw();
    benchmark::ClobberMemory();
    cpu += ProcessCpuSeconds() - c0;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu / frames * 1e3;
  const std::string what = state.range(0) == scenes::kLevelSelect ? "map"
                           : state.range(1)                       ? "level 1, post-processed"
                                                                  : "level 1";
  state.SetLabel(what + ", " + std::to_string(s.renderer->painter().fillThreads()) +
                 " fill threads");
}

void SceneArgs(benchmark::internal::Benchmark* b) {
  for (const auto& [index, post] :
       {std::pair{scenes::kLevelSelect, 0}, {scenes::kFirstLevel, 0}, {scenes::kFirstLevel, 1}})
    for (int threads : {1, 0}) b->Args({index, post, threads});
}
BENCHMARK(BM_DrawRealScene)
    ->Apply(SceneArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sky
