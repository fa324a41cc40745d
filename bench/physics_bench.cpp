// The cost of the physics wrapper: a 200-box pile stepped as a raw b2World, and the same pile built
// from our components in a Scene, advanced one RunFrame (exactly one fixed step) at a time.
//
// Both worlds are built alike (same bodies in the same order, same shapes and materials) and
// settled for 12 s first, so both measure the same resting pile; the setup checks that the two
// piles ended in bitwise identical poses. "Settled" lets the pile fall asleep as a real level's
// boxes do; "Awake" forbids sleep so every step solves every contact.
//
// BM_PhysicsOverhead interleaves the two per iteration and reports scene/raw as `ratio`.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr int kBoxes = 200;
constexpr int kColumns = 20;
constexpr float kHalf = 0.45f;
constexpr int kSettleSteps = 600;

Vec2 BoxStart(int i) {
  return {-9.5f + (i % kColumns) * 1.0f, 1.5f + (i / kColumns) * 1.05f};
}

struct RawPile {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> boxes;

  explicit RawPile(bool sleep) : world(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    b2BodyDef gd;
    gd.position = {0, -0.5f};
    b2Body* ground = world->CreateBody(&gd);
    b2PolygonShape gs;
    gs.SetAsBox(20, 0.5f);
    b2FixtureDef gf;
    gf.shape = &gs;
    gf.friction = 0.4f;
    ground->CreateFixture(&gf);
    for (int i = 0; i < kBoxes; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position = {BoxStart(i).x, BoxStart(i).y};
      bd.angularDamping = 0.05f;
      bd.allowSleep = sleep;
      b2Body* b = world->CreateBody(&bd);
      b2PolygonShape s;
      s.SetAsBox(kHalf, kHalf);
      b2FixtureDef fd;
      fd.shape = &s;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      boxes.push_back(b);
    }
    for (int i = 0; i < kSettleSteps; ++i) Step();
  }
  void Step() { world->Step(Time::kFixedStep, 8, 3); }
};

struct ScenePile {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  std::vector<Rigidbody2D*> boxes;

  explicit ScenePile(bool sleep) {
    GameObject& ground = scene->CreateObject("ground");
    ground.layer = Layers::Ground;
    ground.transform().SetPosition(Vec2{0, -0.5f});
    ground.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {40, 1}});
    for (int i = 0; i < kBoxes; ++i) {
      GameObject& o = scene->CreateObject("box");
      o.layer = Layers::Box;
      o.transform().SetPosition(BoxStart(i));
      boxes.push_back(&o.AddComponent<Rigidbody2D>(BodyDef{.sleepingAllowed = sleep}));
      o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {2 * kHalf, 2 * kHalf}});
    }
    for (int i = 0; i < kSettleSteps; ++i) Frame();
  }
  void Frame() { scene->RunFrame(Time::kFixedStep); }
};

// 1 when both piles rest in bitwise identical poses: the comparison is like with like.
double SameState(const RawPile& raw, const ScenePile& pile) {
  for (int i = 0; i < kBoxes; ++i) {
    const b2Vec2 p = raw.boxes[i]->GetPosition();
    const Vec2 q = pile.boxes[i]->position();
    if (p.x != q.x || p.y != q.y || raw.boxes[i]->GetAngle() != pile.boxes[i]->body()->GetAngle())
      return 0;
  }
  return 1;
}

double Awake(const std::vector<b2Body*>& bodies) {
  int n = 0;
  for (b2Body* b : bodies) n += b->IsAwake();
  return n;
}

void BM_PhysicsRawWorld(benchmark::State& state) {
  RawPile raw(state.range(0) != 0);
  for (auto _ : state) raw.Step();
  state.counters["awake"] = Awake(raw.boxes);
  state.counters["contacts"] = raw.world->GetContactCount();
}

void BM_PhysicsSceneFrame(benchmark::State& state) {
  ScenePile pile(state.range(0) != 0);
  const int64_t steps = pile.scene->physics().stepCount();
  int64_t frames = 0;
  for (auto _ : state) {
    pile.Frame();
    ++frames;
  }
  state.counters["steps_per_frame"] =
      double(pile.scene->physics().stepCount() - steps) / double(std::max<int64_t>(frames, 1));
  state.counters["contacts"] = pile.scene->physics().world().GetContactCount();
}

void BM_PhysicsOverhead(benchmark::State& state) {
  const bool sleep = state.range(0) != 0;
  RawPile raw(sleep);
  ScenePile pile(sleep);
  const double same = SameState(raw, pile);
  using Clock = std::chrono::steady_clock;
  Clock::duration rawTime{}, sceneTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    raw.Step();
    const auto t1 = Clock::now();
    pile.Frame();
    const auto t2 = Clock::now();
    rawTime += t1 - t0;
    sceneTime += t2 - t1;
  }
  const double n = double(state.iterations());
  const double rawUs = std::chrono::duration<double, std::micro>(rawTime).count() / n;
  const double sceneUs = std::chrono::duration<double, std::micro>(sceneTime).count() / n;
  state.counters["raw_us"] = rawUs;
  state.counters["scene_us"] = sceneUs;
  state.counters["ratio"] = sceneUs / rawUs;
  state.counters["same_state"] = same;
}

BENCHMARK(BM_PhysicsRawWorld)->ArgName("sleep")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsSceneFrame)->ArgName("sleep")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOverhead)->ArgName("sleep")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
