// Whole-scene speed, headless.
//
// BM_HeadlessSpeed/<map>: the level-select map and every built level (assets/levels/*.tmj),
// played as `skylift --headless` plays them (no input, frames of 1/60 s): one iteration is 6000
// frames, 100 s of game time. `x_realtime` is game time over the wall time of those frames (the
// scene's start-up is left out); the median of the repetitions is the figure to read. Goal:
// 500 or more for every map.
//
// BM_HostileTenMinutes/<map>: the levels with aliens or turrets (a map whose file names an
// AlienAI, AlienChase, AlienMovement or Turret), played for ten minutes of game time with nobody
// at the controls, so the hunters chase and push the standing character and the turrets fire at
// it throughout. `x_realtime` as above (goal: 500 or more); `objects_start`, `objects_max` and
// `objects_end` count the scene's objects, which must stay flat: every bullet fired is gone again.
//
// BM_MixedScene*: a scene of 2,000 objects of mixed kinds (ground and boxes with bodies, shapes,
// idle behaviours, a UI canvas with buttons, cameras, hidden objects), for the lookups a frame
// makes and for a whole headless frame. A lookup should cost what it finds, not what the scene
// holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/layers.h"
#include "core/scene_index.h"
#include "engine/app.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/render/shapes.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "scenes/game_levels.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

constexpr int kFrames = 6000;
constexpr float kDt = 1.f / 60;

void QuietDevices() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::unique_ptr<App> HeadlessApp(int scene, std::vector<SceneBuilder> scenes) {
  QuietDevices();
  AppOptions options;
  options.headless = true;
  options.memoryStore = true;
  options.scene = scene;
  options.seed = 1;
  AppContent content;
  content.scenes = std::move(scenes);
  auto app = std::make_unique<App>(std::move(options), std::move(content));
  app->Start();
  return app;
}

// ---- The built maps ----

void BM_HeadlessSpeed(benchmark::State& state, int buildIndex) {
  RegisterGameLayers();
  for (auto _ : state) {
    std::unique_ptr<App> app = HeadlessApp(buildIndex, BuildSceneList({}));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) app->Frame(kDt);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(wall.count());
    state.counters["x_realtime"] = kFrames * kDt / wall.count();
  }
}

// Every map in assets/levels: map.tmj is the level-select map (scene 1), levelNN.tmj level NN.
const bool kMapsRegistered = [] {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, int>> maps;
  const std::regex levelName(R"(level(\d+)\.tmj)");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(AssetsDir() / "levels", ec)) {
    const std::string name = entry.path().filename().string();
    std::smatch m;
    if (name == "map.tmj")
      maps.emplace_back("map", scenes::kLevelSelect);
    else if (std::regex_match(name, m, levelName))
      maps.emplace_back(entry.path().stem().string(),
                        scenes::LevelToBuildIndex(std::stoi(m[1].str())));
  }
  std::sort(maps.begin(), maps.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [name, index] : maps)
    benchmark::RegisterBenchmark(("BM_HeadlessSpeed/" + name).c_str(), BM_HeadlessSpeed, index)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  return true;
}();

constexpr int kTenMinutes = 10 * 60 * 60;

void BM_HostileTenMinutes(benchmark::State& state, int buildIndex) {
  RegisterGameLayers();
  for (auto _ : state) {
    std::unique_ptr<App> app = HeadlessApp(buildIndex, BuildSceneList({}));
    const auto objects = [&] { return static_cast<double>(app->scene().objects().size()); };
    const double atStart = objects();
    double most = atStart;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTenMinutes; ++i) {
      app->Frame(kDt);
      if (i % 60 == 0) most = std::max(most, objects());
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(wall.count());
    state.counters["x_realtime"] = kTenMinutes * kDt / wall.count();
    state.counters["objects_start"] = atStart;
    state.counters["objects_max"] = most;
    state.counters["objects_end"] = objects();
  }
}

const bool kHostileMapsRegistered = [] {
  namespace fs = std::filesystem;
  const std::regex levelName(R"(level(\d+)\.tmj)");
  const std::regex hostile(R"re("(AlienAI|AlienChase|AlienMovement|Turret)")re");
  std::vector<std::pair<std::string, int>> maps;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(AssetsDir() / "levels", ec)) {
    const std::string name = entry.path().filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, levelName)) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::regex_search(text, hostile))
      maps.emplace_back(entry.path().stem().string(),
                        scenes::LevelToBuildIndex(std::stoi(m[1].str())));
  }
  std::sort(maps.begin(), maps.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [name, index] : maps)
    benchmark::RegisterBenchmark(("BM_HostileTenMinutes/" + name).c_str(), BM_HostileTenMinutes,
                                 index)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  return true;
}();

// ---- A scene of 2,000 objects of mixed kinds ----

struct Idle : Behaviour {
  int n = 0;
  void Update() override { ++n; }
};

struct Spinner : Behaviour {
  void Update() override { transform().Rotate(1); }
};

void BuildMixedScene(Scene& scene) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 12});
  for (int i = 0; i < 2; ++i) {  // overlay cameras, one of them hidden
    GameObject& o = scene.CreateObject("Overlay Camera");
    o.AddComponent<Camera>(CameraDef{.clearFlags = CameraClear::Nothing, .depth = 1.f + i});
    o.SetActive(i == 0);
  }

  // 300 pieces of ground, 300 boxes resting on them (they fall asleep).
  for (int i = 0; i < 300; ++i) {
    GameObject& g = scene.CreateObject("Ground");
    g.tag = "Ground";
    g.layer = Layers::Ground;
    g.transform().SetPosition(Vec2{-150.f + i, -0.5f});
    g.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}});
    g.AddComponent<ShapeRenderer>(ShapeDef{.color = Color::Hex(0x2A2550)});
  }
  for (int i = 0; i < 300; ++i) {
    GameObject& b = scene.CreateObject("Box");
    b.tag = "Box";
    b.layer = Layers::Box;
    b.transform().SetPosition(Vec2{-150.f + i, 0.5f});
    b.AddComponent<Rigidbody2D>();
    b.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.9f, 0.9f}});
    b.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::RoundedRect, .size = {0.9f, 0.9f}});
  }

  // 700 decorations: shapes in small groups, some of them spinning, one group in ten hidden.
  for (int i = 0; i < 100; ++i) {
    GameObject& group = scene.CreateObject("Decor");
    group.transform().SetPosition(Vec2{-100.f + 2 * i, 4});
    for (int k = 0; k < 6; ++k) {
      GameObject& s = scene.CreateObject("Star", &group.transform());
      s.transform().SetLocalPosition({0.3f * k, 0.2f * k, 0});
      s.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::Circle, .radius = 0.1f});
      if (k == 0) s.AddComponent<Spinner>();
    }
    if (i % 10 == 0) group.SetActive(false);
  }

  // 495 idle behaviours, a quarter of them disabled.
  for (int i = 0; i < 495; ++i) {
    GameObject& o = scene.CreateObject("Logic");
    o.AddComponent<Idle>().SetEnabled(i % 4 != 0);
  }

  // A canvas with 40 panels of a button, a label and an icon each (200 objects).
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < 40; ++i) {
    GameObject& panel = CreateUiObject(scene, "Panel", &canvas.transform(),
                                       RectDef::Place({0, 0}, {60.f + 45 * i, 60}, {40, 40}));
    panel.AddComponent<Image>();
    GameObject& button = CreateUiObject(scene, "Button", &panel.transform(), RectDef::Fill(4));
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    GameObject& label = CreateUiObject(scene, "Label", &button.transform(), RectDef::Fill());
    label.AddComponent<Text>(TextDef{.text = std::to_string(i)});
    GameObject& icon =
        CreateUiObject(scene, "Icon", &panel.transform(), RectDef::Place({1, 1}, {0, 0}, {10, 10}));
    icon.AddComponent<Image>(ImageDef{.look = ImageLook::Circle});
    GameObject& hint = CreateUiObject(scene, "Hint", &panel.transform(), RectDef::Fill());
    hint.AddComponent<Text>(TextDef{.text = "hint"});
    hint.SetActive(i % 2 == 0);
  }

  // Made last, so a walk over the scene would reach it last.
  GameObject& player = scene.CreateObject("Player");
  player.tag = "Player";
  player.AddComponent<Idle>();
}

struct MixedScene {
  std::unique_ptr<App> app;
  MixedScene() : app(HeadlessApp(0, {BuildMixedScene})) {
    for (int i = 0; i < 300; ++i) app->Frame(kDt);  // let the boxes settle
  }
  Scene& scene() { return app->scene(); }
};

void BM_MixedSceneFrame(benchmark::State& state) {
  MixedScene m;
  for (auto _ : state) m.app->Frame(kDt);
  state.counters["objects"] = static_cast<double>(m.scene().objects().size());
}
BENCHMARK(BM_MixedSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_MixedSceneMainCamera(benchmark::State& state) {
  MixedScene m;
  Scene& scene = m.scene();
  for (auto _ : state) benchmark::DoNotOptimize(Camera::main(scene));
}
BENCHMARK(BM_MixedSceneMainCamera);

void BM_MixedSceneFindObjectsOfType(benchmark::State& state) {
  MixedScene m;
  Scene& scene = m.scene();
  for (auto _ : state) benchmark::DoNotOptimize(scene.FindObjectsOfType<Canvas>());
}
BENCHMARK(BM_MixedSceneFindObjectsOfType);

void BM_MixedSceneFindObjectOfType(benchmark::State& state) {
  MixedScene m;
  Scene& scene = m.scene();
  for (auto _ : state) benchmark::DoNotOptimize(scene.FindObjectOfType<Canvas>());
}
BENCHMARK(BM_MixedSceneFindObjectOfType);

void BM_MixedSceneFindWithTag(benchmark::State& state) {
  MixedScene m;
  Scene& scene = m.scene();
  for (auto _ : state) benchmark::DoNotOptimize(scene.FindWithTag("Player"));
}
BENCHMARK(BM_MixedSceneFindWithTag);

void BM_MixedSceneUiInput(benchmark::State& state) {
  MixedScene m;
  for (auto _ : state) m.app->ui().ProcessInput(m.scene());
}
BENCHMARK(BM_MixedSceneUiInput)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
