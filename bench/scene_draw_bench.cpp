// Drawing the game's own scenes at 1920 x 1080 on the software renderer, as a window frame draws
// them (the cameras, then the UI): the level-select map, level 1, level 1 with post-processing
// on and level 8 with post-processing on (tether beams glowing behind their crates), each on one
// fill thread and on the painter's default number. Wall time is the benchmark's time; the
// process's CPU time per frame is counted beside it, so a pool that buys its speed with busy
// helpers shows up as cpu_per_wall above 1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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
#include "presentation/camera_follow.h"
#include "presentation/skin_pictures.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// A level whose beams glow beside the crates drawn in front of them.
constexpr int kTetherLevel = scenes::LevelToBuildIndex(8);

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
  // The view sweeps to and fro over the level (up to 4 units a second) instead of following
  // the resting player: a frame of play, where the backdrop scrolls.
  void Pan() {
    Camera* cam = Camera::main(*scene);
    if (!cam) return;
    if (auto* follow = cam->GetComponent<CameraFollow>()) follow->SetEnabled(false);
    if (!panning) panFrom = cam->transform().position();
    panning = true;
    ++panFrame;
    const float t = static_cast<float>(panFrame) / 60.f;
    cam->transform().SetPosition(panFrom +
                                 Vec3{3.f * std::sin(1.3f * t), 0.8f * std::sin(0.7f * t), 0});
  }
  bool panning = false;
  Vec3 panFrom{};
  int panFrame = 0;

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

// range(0): build index; range(1): post-processing; range(2): fill threads (0: all the
// machine's, Painter::MachineFillThreads);
// range(3): 1 when the view pans. Only the drawing is timed; the scene steps between frames
// (stars twinkle, things move).
void BM_DrawRealScene(benchmark::State& state) {
  RealScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
  s.renderer->painter().SetFillThreads(state.range(2) > 0 ? static_cast<int>(state.range(2))
                                                          : Painter::MachineFillThreads());
  const bool pan = state.range(3) != 0;
  s.Draw();  // warm caches: text, glow buffers, the pool's threads
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The view moves before the frame runs, as the camera's follow moves it in play, so the
    // backdrop's layers take their places from it in the same frame.
    if (pan) s.Pan();
    s.Step();
    state.ResumeTiming();
    const double c0 = ProcessCpuSeconds();
    s.Draw();
    benchmark::ClobberMemory();
    cpu += ProcessCpuSeconds() - c0;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu / frames * 1e3;
  std::string what = state.range(0) == scenes::kLevelSelect ? "map"
                     : state.range(0) == kTetherLevel       ? "level 8 (tethers), post-processed"
                     : state.range(1)                       ? "level 1, post-processed"
                                                            : "level 1";
  if (pan) what += ", view panning";
  state.SetLabel(what + ", " + std::to_string(s.renderer->painter().fillThreads()) +
                 " fill threads");
}

void SceneArgs(benchmark::internal::Benchmark* b) {
  for (const auto& [index, post] : {std::pair{scenes::kLevelSelect, 0},
                                    {scenes::kFirstLevel, 0},
                                    {scenes::kFirstLevel, 1},
                                    {kTetherLevel, 1}})
    for (int threads : {1, 0}) b->Args({index, post, threads, 0});
  for (int threads : {1, 0}) b->Args({scenes::kFirstLevel, 0, threads, 1});
}
BENCHMARK(BM_DrawRealScene)
    ->Apply(SceneArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The busy frame on a real level: level 1's own draw list (backdrop, ground, the character, the
// HUD) with its view panning, 30 more labels, and the present, as a share of a 60 fps frame.
void BM_BusyFrameRealLevel(benchmark::State& state) {
  RealScene s(scenes::kFirstLevel, false);
  s.renderer->painter().SetFillThreads(state.range(0) > 0 ? static_cast<int>(state.range(0))
                                                          : Painter::MachineFillThreads());
  TextDraw& text = s.renderer->text();
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Pan();
    s.Step();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double c0 = ProcessCpuSeconds();
    s.Draw();
    for (int i = 0; i < 30; ++i)
      text.Draw(Rect{40.f + 620.f * static_cast<float>(i % 3),
                     1000.f - 90.f * static_cast<float>(i / 3), 600, 60},
                "Label " + std::to_string(i), TextStyle{.size = 40, .hAlign = HAlign::Left});
    s.renderer->Present();
    benchmark::ClobberMemory();
    cpu += ProcessCpuSeconds() - c0;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["budget_percent"] = seconds / frames * 60.0 * 100.0;
  state.counters["cpu_ms"] = cpu / frames * 1e3;
  state.SetLabel("level 1, " + std::to_string(s.renderer->painter().fillThreads()) +
                 " fill threads");
}
BENCHMARK(BM_BusyFrameRealLevel)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sky
