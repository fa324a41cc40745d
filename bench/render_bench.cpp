// The cost of drawing a level-sized scene on the software renderer at 1920 x 1080: about 150
// outlined ground and crate shapes, 40 glowing discs and 12 patterned, glowing beams over a
// gradient sky, with post-processing off and on. Also text from a warm cache and from a cold one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

// Times drawing on an offscreen software renderer, with scene, renderer and strings set up before
// each timed loop so that only drawing is measured. The scenes are drawn but never advanced with
// RunFrame, so no step runs between iterations and they all draw the same objects. The level and
// text benchmarks rely on the library's timing alone. The busy frame also keeps its own stopwatch,
// because it relates its cost to a 60 fps budget and to a clear-and-present floor measured on the
// same renderer.
constexpr int kWidth = 1920, kHeight = 1080;

// Fills an empty scene with the level that BM_DrawLevel draws. Everything is computed from the
// loop index, with no random numbers, so runs with post-processing off and on draw the same
// objects and differ only in the camera's flag.
void BuildLevel(Scene& scene, bool post) {
  scene.input().SetScreenSize({kWidth, kHeight});
  scene.CreateObject("Camera").AddComponent<Camera>(
      CameraDef{.orthographicSize = 9, .postProcessing = post});
  scene.CreateObject("Sky").AddComponent<ShapeRenderer>(
      ShapeDef{.size = {40, 20},
               .color = Color::Hex(0x1B1446),
               .color2 = Color::Hex(0x4B2A7A),
               .gradient = Gradient::Vertical,
               .sortingLayer = SortingLayer::Background});
  for (int i = 0; i < 150; ++i) {
    GameObject& o = scene.CreateObject("Ground");
    // Thirty columns by five rows. i / 30 is an integer division made before the multiplication,
    // so a whole row shares one height: i = 149 gives column 29, row 4, hence (14, -2).
    o.transform().SetPosition(Vec2{-15.f + static_cast<float>(i % 30), -8.f + 1.5f * (i / 30)});
    // Spreads the tilt over -20 to 19 degrees. 7 and 40 share no factor, so 40 shapes in a row all
    // get different angles: i = 6 gives 42 % 40 - 20 = -18.
    o.transform().SetRotation(static_cast<float>(i * 7 % 40) - 20);
    o.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::RoundedRect,
                                           .size = {0.9f, 0.6f},
                                           .cornerRadius = 0.12f,
                                           .color = Color::Hex(0x2B3145),
                                           .outlineWidth = 0.05f,
                                           .outlineColor = Color::Hex(0x8FA3C8),
                                           .sortingLayer = SortingLayer::Mid});
  }
  // Every disc has a glow width and colour, but only each fourth one sets the glows flag, which
  // makes 10 of 40. They run from x = -16 to 15.2 at heights 6, 7 and 8.
  for (int i = 0; i < 40; ++i) {
    GameObject& o = scene.CreateObject("Star");
    o.transform().SetPosition(Vec2{-16.f + 0.8f * static_cast<float>(i), 6.f + (i % 3)});
    o.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::Circle,
                                           .radius = 0.15f,
                                           .color = Color::Hex(0xFFE27A),
                                           .glowWidth = 0.2f,
                                           .glowColor = Color::Hex(0xFFE27A, 0.5f),
                                           .sortingLayer = SortingLayer::Far,
                                           .glows = i % 4 == 0});
  }
  const LinePattern patterns[] = {LinePattern::Solid, LinePattern::Dashed, LinePattern::Dotted,
                                  LinePattern::Chevrons};
  // Twelve beams over four patterns, so each pattern is drawn three times; here all of them set
  // the glows flag.
  for (int i = 0; i < 12; ++i) {
    const float x = -14.f + 2.5f * static_cast<float>(i);
    scene.CreateObject("Beam").AddComponent<LineRenderer>(
        LineDef{.positions = {{x, -6, 0}, {x + 1, 5, 0}},
                .width = 0.12f,
                .startColor = Color::Hex(0xFF6A3D),
                .endColor = Color::Hex(0xFFB347),
                .glowWidth = 0.3f,
                .glowColor = Color::Hex(0xFF6A3D, 0.45f),
                .pattern = patterns[i % 4],
                .glows = true,
                .sortingLayer = SortingLayer::Effects});
  }
}

void BM_DrawLevel(benchmark::State& state) {
  Log::SetConsoleEcho(false);
  Scene scene;
  BuildLevel(scene, state.range(0) != 0);
  auto renderer = Renderer::CreateOffscreen(kWidth, kHeight);
  for (auto _ : state) {
    // Draws without a Present, so the time covers the scene alone, unlike BM_BusyFrame, which
    // presents each frame.
    renderer->DrawScene(scene);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) ? "post-processing on" : "post-processing off");
}
BENCHMARK(BM_DrawLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A HUD's worth of labels (12 lines) per frame; warm: the same strings every frame, cold: a
// clock whose text changes every frame (one new texture per frame).
void BM_HudText(benchmark::State& state) {
  Log::SetConsoleEcho(false);
  auto renderer = Renderer::CreateOffscreen(kWidth, kHeight);
  // The text drawer is a reference obtained from the renderer, so the renderer must outlive its
  // use.
  TextDraw& text = renderer->text();
  if (!text.available()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  const bool cold = state.range(0) != 0;
  // Counts up only in the cold case, so within a run no clock text comes back: "0:0", "0:1",
  // "0:2". The eleven labels stay the same in both cases, which leaves the clock as the only
  // difference between them.
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < 11; ++i)
      text.Draw(Rect{40, 1000.f - 60.f * static_cast<float>(i), 600, 50},
                "Label " + std::to_string(i), TextStyle{.size = 36, .hAlign = HAlign::Left});
    text.Draw(Rect{1400, 1000, 480, 60}, cold ? "0:" + std::to_string(frame++) : "0:42",
              TextStyle{.size = 48, .hAlign = HAlign::Right});
  }
  state.SetLabel(cold ? "clock changes every frame" : "all cached");
}
BENCHMARK(BM_HudText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The busy frame: 300 shapes, 20 lines and 30 texts at 1920 x 1080, reported as a share
// of a 60 fps frame budget, next to a frame that only clears and presents.
void BM_BusyFrame(benchmark::State& state) {
  Log::SetConsoleEcho(false);
  Scene scene;
  scene.input().SetScreenSize({kWidth, kHeight});
  scene.CreateObject("Camera").AddComponent<Camera>(CameraDef{.orthographicSize = 9});
  // Four kinds cycle with i % 4 while the gradient goes to every third shape, so each kind appears
  // 75 times, 25 of them with a gradient.
  const ShapeKind kinds[] = {ShapeKind::Rect, ShapeKind::RoundedRect, ShapeKind::Circle,
                             ShapeKind::Polygon};
  for (int i = 0; i < 300; ++i) {
    GameObject& o = scene.CreateObject("Shape");
    o.transform().SetPosition(Vec2{-15.f + static_cast<float>(i % 30), -8.f + 1.6f * (i / 30)});
    o.transform().SetRotation(static_cast<float>(i * 13 % 90));
    o.AddComponent<ShapeRenderer>(
        ShapeDef{.kind = kinds[i % 4],
                 .size = {0.8f, 0.6f},
                 .cornerRadius = 0.12f,
                 .radius = 0.35f,
                 .points = {{-0.4f, -0.3f}, {0.4f, -0.3f}, {0, 0.4f}},
                 .color = Color::Hex(0x2B3145),
                 .color2 = Color::Hex(0x4B5A7A),
                 .gradient = i % 3 == 0 ? Gradient::Vertical : Gradient::None,
                 .outlineWidth = 0.05f,
                 .outlineColor = Color::Hex(0x8FA3C8),
                 .sortingLayer = SortingLayer::Mid});
  }
  for (int i = 0; i < 20; ++i) {
    const float x = -15.f + 1.5f * static_cast<float>(i);
    scene.CreateObject("Line").AddComponent<LineRenderer>(
        LineDef{.positions = {{x, -7, 0}, {x + 2, 7, 0}},
                .width = 0.1f,
                .startColor = Color::Hex(0x45E0FF),
                .endColor = Color::Hex(0x45E0FF),
                .glowWidth = 0.2f,
                .glowColor = Color::Hex(0x45E0FF, 0.4f),
                .pattern = i % 2 ? LinePattern::Dashed : LinePattern::Solid,
                .sortingLayer = SortingLayer::Effects});
  }
  auto renderer = Renderer::CreateOffscreen(kWidth, kHeight);
  // An argument of 0 asks for the machine's own thread count; a positive one is used as given.
  // This is set before the empty frames below, so the floor and the busy frame run with the same
  // number of threads.
  renderer->painter().SetFillThreads(state.range(0) > 0 ? static_cast<int>(state.range(0))
                                                        : Painter::MachineFillThreads());
  TextDraw& text = renderer->text();
  // The floor: a frame that only clears and presents, on the same renderer.
  constexpr int kEmptyFrames = 50;
  // These frames run before the benchmark loop, so the library's timing leaves them out; their
  // average serves only the counters at the end.
  const auto emptyStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kEmptyFrames; ++i) {
    renderer->Clear(Color::Hex(0x18143A));
    renderer->Present();
  }
  const double emptySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - emptyStart).count() /
      kEmptyFrames;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    renderer->DrawScene(scene);
    // Three columns by ten rows: i = 29 lands at x = 1280, y = 190. The texts go between DrawScene
    // and Present, so their cost is part of the presented frame.
    for (int i = 0; i < 30; ++i)
      text.Draw(Rect{40.f + 620.f * static_cast<float>(i % 3),
                     1000.f - 90.f * static_cast<float>(i / 3), 600, 60},
                "Label " + std::to_string(i), TextStyle{.size = 40, .hAlign = HAlign::Left});
    renderer->Present();
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Share of a 60 fps frame (16.7 ms), in percent, and the same for the empty frame.
  const double frame = seconds / static_cast<double>(state.iterations());
  // Seconds times 60 is the share of one frame's budget: a 5 ms frame gives 0.005 * 60 * 100 = 30
  // percent. Above 100, the frame misses 60 fps.
  state.counters["budget_percent"] = frame * 60.0 * 100.0;
  state.counters["empty_budget_percent"] = emptySeconds * 60.0 * 100.0;
  state.counters["times_empty"] = frame / emptySeconds;
  // The count is read back from the painter, since the argument 0 doesn't tell how many threads
  // were used.
  state.SetLabel(std::to_string(renderer->painter().fillThreads()) + " fill threads");
}
// All the machine's fill threads (0), and one thread alone.
BENCHMARK(BM_BusyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyClearPresent(benchmark::State& state) {
  Log::SetConsoleEcho(false);
  auto renderer = Renderer::CreateOffscreen(kWidth, kHeight);
  for (auto _ : state) {
    renderer->Clear(Color::Hex(0x18143A));
    renderer->Present();
    benchmark::ClobberMemory();
  }
}
// Wall-clock time is used because the library's default, the main thread's CPU time, would miss
// work done on other threads.
BENCHMARK(BM_EmptyClearPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sky
