// The cost of the light beams beside the physics they live in.
//
// BM_BeamsBesidePhysics/sleep:N builds one map through the game's level classes: a pile of 200
// crates (the physics bench's 200-body world), 30 laser emitters under a ceiling, 20 laser
// switches (half of them with a partner lined up, so some frames place a beam and the others cast
// all eight rays for nothing) and 20 tethers between pairs of crates. Each iteration is one frame
// taken apart: the physics step of the whole world, then the Update of every beam of each kind.
// Counters, in microseconds per frame: physics_us, emitters_us, switches_us, tethers_us, and
// beams_us (their sum); tethers_on counts the tethers connected and solid; beams_per_step is
// beams_us / physics_us. Target: below 1 (all the beams of the scene cost less than one physics
// step). sleep:1 lets the pile fall asleep as a level's crates do (a cheap step, so the harder
// comparison); sleep:0 keeps every body awake.
//
// A beam kind added later joins the sum by adding its objects to the map in BeamsMap and its
// component to the kinds timed in the loop (Timed<Kind>).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/level_rig_context.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "mechanics/laser.h"
#include "mechanics/laser_switch.h"
#include "player/connect_box.h"
#include "player/grab_controller.h"
#include "scenes/game_levels.h"

namespace sky {
namespace {

constexpr float kMapHeight = 40;
constexpr int kPile = 200, kColumns = 20;
constexpr int kEmitters = 30, kSwitches = 20, kTethers = 20;
constexpr int kSettleFrames = 600;

struct MapWriter {
  std::string ground, objects;
  int id = 1;

  void Rect(std::string& list, const std::string& cls, Vec2 centre, Vec2 size,
            const std::string& props = "") {
    char buf[256];
    std::snprintf(buf, sizeof buf, R"({"id":%d,"type":"%s","x":%g,"y":%g,"width":%g,"height":%g%s)",
                  id++, cls.c_str(), static_cast<double>((centre.x - size.x / 2) * 32),
                  static_cast<double>((kMapHeight - centre.y - size.y / 2) * 32),
                  static_cast<double>(size.x * 32), static_cast<double>(size.y * 32),
                  size.x == 0 ? R"(,"point":true)" : "");
    std::string o = buf;
    if (!props.empty()) o += R"(,"properties":[)" + props + "]";
    list += (list.empty() ? "" : ",") + o + "}";
  }
  int Object(const std::string& cls, Vec2 centre, Vec2 size = {}, const std::string& props = "") {
    const int at = id;
    Rect(objects, cls, centre, size, props);
    return at;
  }
  void Ground(Vec2 centre, Vec2 size) { Rect(ground, "", centre, size); }

  std::string Json() const {
    return R"({"type":"map","width":200,"height":40,"tilewidth":32,"tileheight":32,"layers":[
        {"type":"objectgroup","name":"Ground","objects":[)" +
           ground + R"(]},{"type":"objectgroup","name":"Objects","objects":[)" + objects + "]}]}";
  }
};

std::string ObjectRef(const char* name, int id) {
  return std::string(R"({"name":")") + name + R"(","type":"object","value":)" + std::to_string(id) +
         "}";
}

std::string BeamsMap() {
  MapWriter m;
  m.Ground({75, -0.5f}, {170, 1});
  // The pile, as in the physics bench.
  for (int i = 0; i < kPile; ++i)
    m.Object("Box", {-9.5f + (i % kColumns) * 1.f, 1.5f + (i / kColumns) * 1.05f}, {0.9f, 0.9f});
  // Emitters under a ceiling 12 units up.
  m.Ground({30, 12.5f}, {34, 1});
  for (int i = 0; i < kEmitters; ++i) m.Object("Laser", {15.5f + i, 0.25f}, {0.8f, 0.5f});
  // Switches in a row 6 units up; every other one has a crate partner on a shelf to its right.
  for (int i = 0; i < kSwitches; ++i) {
    const Vec2 at{50 + i * 2.f, 6};
    m.Object("LaserSwitch", at);
    if (i % 2 == 0) {
      m.Ground(at + Vec2{1, -0.95f}, {0.8f, 0.5f});
      m.Object("Box", at + Vec2{1, -0.25f}, {0.8f, 0.8f});
    }
  }
  // Tethers between crate pairs on the floor.
  for (int i = 0; i < kTethers; ++i) {
    const float x = 95 + i * 3.f;
    const int far = m.Object("Box", {x + 1.5f, 0.4f}, {0.8f, 0.8f});
    m.Object("ConnectBox", {x, 0.4f}, {0.8f, 0.8f}, ObjectRef("target", far));
  }
  return m.Json();
}

struct BeamWorld {
  std::unique_ptr<TiledMap> map;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();

  explicit BeamWorld(bool sleep) {
    // The crates' gravity and the magnet have no character to read here, and say so.
    Log::SetConsoleEcho(false);
    auto read = ReadTiledMap(BeamsMap(), "beams-bench.tmj");
    if (auto* e = std::get_if<TiledError>(&read)) std::fprintf(stderr, "%s\n", e->message.c_str());
    map = std::make_unique<TiledMap>(std::get<TiledMap>(std::move(read)));
    if (auto problem = GameLevelClasses().Validate(*map))
      std::fprintf(stderr, "%s\n", problem->c_str());
    scene->BeginBuild();
    const LevelBuild build = BuildLevel(*scene, *map, GameLevelClasses());
    GameObject& character = scene->CreateObject("Player");
    character.tag = "Player";
    character.transform().SetPosition(Vec2{-30, 1});
    character.AddComponent<PolygonCollider2D>();
    character.AddComponent<GrabController>();
    LevelRigContext rig;
    rig.character = &character;
    build.Link(LevelContext(rig));
    scene->EndBuild();
    if (!sleep)
      for (Rigidbody2D* rb : scene->FindObjectsOfType<Rigidbody2D>())
        if (b2Body* body = rb->body()) body->SetSleepingAllowed(false);
    for (int i = 0; i < kSettleFrames; ++i) scene->RunFrame(Time::kFixedStep);
    Log::SetConsoleEcho(true);
  }
};

using Clock = std::chrono::steady_clock;

// Runs Update on every live component of a kind and adds the time it took.
template <class Kind>
void Timed(Scene& scene, Clock::duration& total) {
  const std::vector<Kind*> all = scene.FindObjectsOfType<Kind>();
  const auto t0 = Clock::now();
  for (Kind* k : all) k->Update();
  total += Clock::now() - t0;
}

void BM_BeamsBesidePhysics(benchmark::State& state) {
  BeamWorld world(state.range(0) != 0);
  Scene& scene = *world.scene;
  Clock::duration physics{}, emitters{}, switches{}, tethers{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.physics().Step(Time::kFixedStep);
    physics += Clock::now() - t0;
    Timed<Laser>(scene, emitters);
    Timed<LaserSwitch>(scene, switches);
    Timed<ConnectBox>(scene, tethers);
  }
  const double n = double(state.iterations());
  auto us = [n](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / n;
  };
  const double beams = us(emitters) + us(switches) + us(tethers);
  state.counters["physics_us"] = us(physics);
  state.counters["emitters_us"] = us(emitters);
  state.counters["switches_us"] = us(switches);
  state.counters["tethers_us"] = us(tethers);
  state.counters["beams_us"] = beams;
  state.counters["beams_per_step"] = beams / us(physics);
  int lit = 0;
  for (const LaserSwitch* s : scene.FindObjectsOfType<LaserSwitch>()) lit += s->beamOn();
  state.counters["switches_lit"] = lit;
  state.counters["emitters"] = double(scene.FindObjectsOfType<Laser>().size());
  state.counters["tethers"] = double(scene.FindObjectsOfType<ConnectBox>().size());
  int tethersOn = 0;  // connected and solid: the cost of a live beam, not of a cut one
  for (const ConnectBox* t : scene.FindObjectsOfType<ConnectBox>())
    tethersOn += t->edgeCollider && t->edgeCollider->enabled();
  state.counters["tethers_on"] = tethersOn;
  int awake = 0;
  for (const Rigidbody2D* rb : scene.FindObjectsOfType<Rigidbody2D>())
    awake += rb->body() && rb->body()->IsAwake();
  state.counters["awake"] = awake;
  state.counters["contacts"] = scene.physics().world().GetContactCount();
}

BENCHMARK(BM_BeamsBesidePhysics)->ArgName("sleep")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
