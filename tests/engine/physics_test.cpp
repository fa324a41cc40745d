// The physics module in a headless scene: bodies and colliders as components, transform sync,
// queries, layers, ignore pairs, contact and trigger events, compounds, edges and determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {
namespace {

// The layers of these tests, named the way a game names its own at start-up.
namespace TestLayers {
// The gaps matter: the layer table test uses 20 and 21 as numbers nobody has named, and other
// tests spell 6 and 9 out as literals.
constexpr int Ground = 2, Box = 4, LaserSwitch = 6, Trigger = 9;
}
// Runs as a side effect of static initialisation, so the names exist before the first test starts.
// The table is reached through static functions and shared by all scenes of the process. The &&
// chain stops at the first refusal and leaves this false, which
// UnknownLayerNamesAreReportedAndLayersCanBeAdded asserts against.
const bool kLayersNamed = Physics2D::SetLayerName(TestLayers::Ground, "Ground") &&
                          Physics2D::SetLayerName(TestLayers::Box, "Box") &&
                          Physics2D::SetLayerName(TestLayers::LaserSwitch, "LaserSwitch") &&
                          Physics2D::SetLayerName(TestLayers::Trigger, "Trigger");

// Every contact calling point, as "Event:other" lines, plus the last collision seen.
struct ContactLog : Behaviour {
  // Declared because the constructor below suppresses the implicit one, and
  // AddComponent<ContactLog>() passes no arguments.
  ContactLog() = default;
  // Also copies every line to `sink`, which may outlive this behaviour.
  explicit ContactLog(std::vector<std::string>* sink) : sink(sink) {}

  std::vector<std::string> lines;
  // Not owned. The vector has to stay alive for as long as this behaviour can still receive
  // events.
  std::vector<std::string>* sink = nullptr;
  // Written by OnCollisionEnter alone. Stay, Exit and trigger events leave it as it was, so after
  // many steps it still describes the most recent first touch.
  Collision2D last{};
  std::string lastOtherName;

  void Add(const char* what, const std::string& other) {
    lines.push_back(std::string(what) + ":" + other);
    if (sink) sink->push_back(lines.back());
  }
  void OnCollisionEnter(const Collision2D& c) override {
    last = c;
    lastOtherName = c.gameObject->name;
    Add("Enter", c.gameObject->name);
  }
  void OnCollisionStay(const Collision2D& c) override { Add("Stay", c.gameObject->name); }
  void OnCollisionExit(const Collision2D& c) override { Add("Exit", c.gameObject->name); }
  void OnTriggerEnter(Collider2D& o) override { Add("TriggerEnter", o.gameObject().name); }
  void OnTriggerStay(Collider2D& o) override { Add("TriggerStay", o.gameObject().name); }
  void OnTriggerExit(Collider2D& o) override { Add("TriggerExit", o.gameObject().name); }

  // Counts lines that start with `prefix` and a colon; rfind with position 0 can only match at the
  // very start. Count("Enter") therefore finds "Enter:box" but not "TriggerEnter:box".
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.rfind(prefix + ":", 0) == 0) ++n;
    return n;
  }
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty scene. Layer
// names are the exception: a name added by one test stays for the tests that run after it in the
// same process.
class PhysicsTest : public ::testing::Test {
 protected:
  // Several tests provoke log lines on purpose. The echo is off for the length of a test and the
  // destructor turns it on again; tests that check messages read them through LogCapture.
  PhysicsTest() { Log::SetConsoleEcho(false); }
  ~PhysicsTest() override { Log::SetConsoleEcho(true); }

  Physics2D& physics() { return scene.physics(); }

  // A static block whose top face is at `top`.
  GameObject& Plate(const std::string& name, float top = 0, float width = 20, Vec2 at = {}) {
    GameObject& o = scene.CreateObject(name);
    o.layer = TestLayers::Ground;
    // The block is 1 high, so its centre lies 0.5 below the wanted top: top = 0 gives a centre at
    // -0.5 and a block from -1 to 0. Only at.x is used; the height comes from `top`.
    o.transform().SetPosition(Vec2{at.x, top - 0.5f});
    // There is no Rigidbody2D here, and that is what makes the block static.
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {width, 1}});
    return o;
  }

  // With the default size the half height is 0.5, so a box created at y = 0.5 already touches a
  // plate whose top is at 0. Many contact tests start that way to get their Enter on the first
  // step.
  GameObject& Box(const std::string& name, Vec2 at, BodyDef def = {}, Vec2 size = {1, 1}) {
    GameObject& o = scene.CreateObject(name);
    o.layer = TestLayers::Box;
    o.transform().SetPosition(at);
    o.AddComponent<Rigidbody2D>(def);
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size});
    return o;
  }

  // Each frame is given exactly one fixed step, so `frames` is also the number of physics steps.
  // The tests that count Stay events or compute distances depend on this.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.RunFrame(Time::kFixedStep);
  }

  // Reads the transform and not the body, so each check made through it also covers the sync from
  // physics back to the scene.
  static float Y(GameObject& o) { return o.transform().position().y; }

  Scene scene;
};

// ---- bodies ----

TEST_F(PhysicsTest, BodyFallsUnderGravityAndRestsOnStaticGround) {
  Plate("ground", 0);
  GameObject& box = Box("box", {0, 5});
  Run(25);
  // Semi-implicit Euler: after n steps the drop is g dt^2 n(n+1)/2.
  const float dt = Time::kFixedStep;
  // The velocity after step k is g dt k, and each step moves by that new velocity, so the drop is
  // g dt^2 (1 + 2 + ... + 25) = 325 g dt^2. The box starts with 4.5 of free space below it and has
  // not landed yet.
  EXPECT_NEAR(Y(box), 5 - 9.81f * dt * dt * 25 * 26 / 2, 1e-3f);
  // Compared exactly and not with a tolerance: after a frame the transform must hold the very
  // float the body reports.
  EXPECT_EQ(box.GetComponent<Rigidbody2D>()->position().y, Y(box));
  Run(150);
  EXPECT_NEAR(Y(box), 0.5f, 0.02f);
  EXPECT_NEAR(box.GetComponent<Rigidbody2D>()->velocity().y, 0, 1e-3f);
}

TEST_F(PhysicsTest, GravityScaleAndWorldGravityScaleTheFall) {
  // Zero must hover, 3 must fall three times as far as 1, and the negative scale must rise. The
  // boxes stand 3 apart and so never touch.
  const float scales[] = {0, 1, 3, -0.5f};
  std::vector<GameObject*> boxes;
  for (size_t i = 0; i < std::size(scales); ++i)
    boxes.push_back(&Box("b" + std::to_string(i), {3.f * i, 50},
                         BodyDef{.gravityScale = scales[i], .angularDrag = 0}));
  Run(20);
  // The box with scale 1 is the yardstick, which keeps the expected values free of g and the step
  // length. With a drop of d, the box with scale 3 falls 3d and the one with -0.5 climbs d/2.
  const float drop1 = 50 - Y(*boxes[1]);
  // Without this the proportional checks would also pass if nothing had moved at all.
  ASSERT_GT(drop1, 0.5f);
  for (size_t i = 0; i < std::size(scales); ++i)
    EXPECT_NEAR(50 - Y(*boxes[i]), drop1 * scales[i], 1e-3f) << "scale " << scales[i];

  // Gravity off does not stop a body: it keeps the speed it had, so ten steps carry it vy * 10 *
  // dt further.
  physics().SetGravity({0, 0});
  const float before = Y(*boxes[1]);
  const float vy = boxes[1]->GetComponent<Rigidbody2D>()->velocity().y;
  Run(10);
  EXPECT_NEAR(Y(*boxes[1]), before + vy * 10 * Time::kFixedStep, 1e-3f);
}

TEST_F(PhysicsTest, ForcesImpulsesAndMassFromDensity) {
  physics().SetGravity({0, 0});
  GameObject& o = scene.CreateObject("o");
  auto& rb = o.AddComponent<Rigidbody2D>();
  // The mass comes from the shape: an area of 2 x 1 times a density of 3 gives 6, the divisor in
  // the numbers below.
  o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {2, 1}, .density = 3});
  EXPECT_FLOAT_EQ(rb.mass(), 6);

  rb.AddForce({12, 0}, ForceMode2D::Impulse);  // 2 m/s at once
  Run(1);
  EXPECT_NEAR(rb.velocity().x, 2, 1e-5f);
  rb.AddForce({60, 0});  // 10 m/s^2 for one step only
  Run(1);
  EXPECT_NEAR(rb.velocity().x, 2 + 10 * Time::kFixedStep, 1e-5f);
  // No force is added for this step. An unchanged speed shows that the earlier force was cleared
  // after one step and not applied again.
  Run(1);
  EXPECT_NEAR(rb.velocity().x, 2 + 10 * Time::kFixedStep, 1e-5f);

  // An explicit mass replaces the one derived from density. The impulse of 1 below must then give
  // 1 m/s; with the old mass of 6 it would give about 0.17.
  rb.SetMass(1);
  EXPECT_FLOAT_EQ(rb.mass(), 1);
  rb.SetVelocity({});
  rb.AddForce({1, 0}, ForceMode2D::Impulse);
  Run(1);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, KinematicMovePositionReachesTheTargetInOneStep) {
  GameObject& o = scene.CreateObject("lift");
  auto& rb = o.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
  o.AddComponent<BoxCollider2D>();
  // (Box2D caps a step's travel at 2 m.)
  rb.MovePosition({0.5f, 1.5f});
  // The target is sqrt(0.25 + 2.25), about 1.58 m, away and so within the cap. A target beyond 2 m
  // could not be reached in this one step.
  Run(1);
  EXPECT_NEAR(rb.position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(rb.position().y, 1.5f, 1e-5f);
  EXPECT_NEAR(o.transform().position().x, 0.5f, 1e-5f);
  EXPECT_EQ(rb.velocity(), Vec2{});  // the move's velocity lasts one step
  // Further steps without a new MovePosition must leave the body where it is, not coasting on past
  // the target.
  Run(3);
  EXPECT_NEAR(rb.position().x, 0.5f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicMovedByCodeAndKinematicChildFollowMovingParents) {
  GameObject& k = scene.CreateObject("kinematic");
  auto& rb = k.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
  k.AddComponent<BoxCollider2D>();
  GameObject& carrier = scene.CreateObject("carrier");  // no body of its own
  // The rider's own transform is not touched after setup. Its world position changes only because
  // the parent moves, and the kinematic body has to notice that.
  GameObject& rider = scene.CreateObject("rider", &carrier.transform());
  rider.transform().SetLocalPosition({0, 3});
  auto& riderRb = rider.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
  rider.AddComponent<CircleCollider2D>();

  for (int i = 1; i <= 5; ++i) {
    // Both objects move one unit per frame through their transforms alone, with no call on either
    // body. The bodies must have caught up after a single step.
    k.transform().SetPosition(Vec2{float(i), 0});
    carrier.transform().SetPosition(Vec2{-10.f + i, 0});
    Run(1);
    EXPECT_FLOAT_EQ(rb.position().x, float(i));
    EXPECT_FLOAT_EQ(riderRb.position().x, -10.f + i);
    EXPECT_FLOAT_EQ(riderRb.position().y, 3);
  }
  // After the last pass the carrier is at x = -5 and the rider at (-5, 3). The hit at y = 3.5 is
  // the top of its circle, so the shape used by queries has moved along with the body.
  RaycastHit2D hit = physics().Raycast({-5, 10}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), &rider);
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
}

TEST_F(PhysicsTest, StaticMovedByCodeMovesItsBody) {
  GameObject& wall = Plate("wall", 1, 2);
  Run(1);
  ASSERT_TRUE(physics().Raycast({0, 5}, {0, -1}));
  // The y stays at 0.5, so the top face is still at 1. Only x changes, from a block over -1..1 to
  // one over 9..11.
  wall.transform().SetPosition(Vec2{10, 0.5f});
  Run(1);
  // The old place must be empty. A hit here would mean the transform moved but the static body
  // stayed behind.
  EXPECT_FALSE(physics().Raycast({0, 5}, {0, -1}));
  RaycastHit2D hit = physics().Raycast({10, 5}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), &wall);
  EXPECT_NEAR(hit.point.y, 1, 1e-4f);
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
}

TEST_F(PhysicsTest, SleepingBoxFallsWhenItsSupportIsMovedAway) {
  GameObject& plate = Plate("plate", 0, 2);
  GameObject& box = Box("box", {0, 0.5f});
  // Long enough for the box to settle and fall asleep, which the next line insists on: a box still
  // awake would fall anyway and prove nothing.
  Run(100);
  ASSERT_TRUE(box.GetComponent<Rigidbody2D>()->IsSleeping());
  // The plate now spans x from 9 to 11, and nothing touches the sleeping box itself. Losing its
  // support has to wake it, or it would hang in the air at 0.5.
  plate.transform().SetPosition(Vec2{10, -0.5f});
  Run(25);
  EXPECT_LT(Y(box), -0.5f);
}

TEST_F(PhysicsTest, InterpolationBlendsTheLastTwoSteps) {
  GameObject& box = Box("box", {0, 10});
  auto& rb = *box.GetComponent<Rigidbody2D>();
  Run(5);
  const float before = rb.position().y;
  Run(1);
  const float after = rb.position().y;
  // The argument is the blend between the last two steps: 0 gives the position before the latest
  // step, 1 the one after it.
  EXPECT_FLOAT_EQ(rb.InterpolatedPosition(0).y, before);
  EXPECT_FLOAT_EQ(rb.InterpolatedPosition(1).y, after);
  EXPECT_NEAR(rb.InterpolatedPosition(0.5f).y, (before + after) / 2, 1e-5f);
  rb.SetPosition({3, 3});  // a teleport is not smeared across the jump
  EXPECT_EQ(rb.InterpolatedPosition(0.5f), (Vec2{3, 3}));
}

// ---- queries ----

TEST_F(PhysicsTest, RaycastMasksDefaultLayersAndTriggers) {
  // Stacked slabs under a downward ray, nearest first: a trigger, an IgnoreRaycast slab, a Box
  // slab and the Ground.
  auto slab = [&](const char* name, float top, int layer, bool trigger) {
    // Borrows Plate for the geometry, then replaces its layer and trigger flag, so a change made
    // after the collider exists must still count in the queries.
    GameObject& o = Plate(name, top, 4);
    o.layer = layer;
    o.GetComponent<BoxCollider2D>()->SetIsTrigger(trigger);
  };
  // Each slab is 1 thick with a gap of 1 to the next, so from y = 10 the ray meets the tops at 8,
  // 6, 4 and 2 in this order.
  slab("trigger", 8, TestLayers::Trigger, true);
  slab("ignored", 6, Layers::IgnoreRaycast, false);
  slab("box", 4, TestLayers::Box, false);
  slab("ground", 2, TestLayers::Ground, false);
  Run(1);

  struct Case {
    LayerMask mask;
    // The name of the object the ray should hit, or null when it should hit nothing.
    const char* expected;
  };
  // A mask cannot bring triggers into a query: Everything passes over the topmost slab, and the
  // mask holding just Trigger finds nothing. The IgnoreRaycast slab is left out by the default
  // mask only, so Everything does report it.
  const Case cases[] = {
      {kDefaultRaycastLayers, "box"},
      {LayerMask::Everything(), "ignored"},
      {LayerMask::FromNames({"Ground"}), "ground"},
      {LayerMask::FromNames({"Trigger"}), nullptr},
      {LayerMask::FromNames({"Ground", "Box"}), "box"},
      {LayerMask::Nothing(), nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit2D hit = physics().Raycast({0, 10}, {0, -1}, 100, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask.bits;
      continue;
    }
    ASSERT_TRUE(hit) << c.expected;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
  }
  // Distance limits the ray; Linecast reports the first thing between the ends.
  EXPECT_FALSE(physics().Raycast({0, 10}, {0, -1}, 5.5f));
  // The ray of length 5.5 just above ended at y = 4.5, half a unit short of the box slab. This
  // line runs 10 units down and meets the slab's top at 4, so the distance is 6 and the fraction
  // 0.6.
  RaycastHit2D line = physics().Linecast({0, 10}, {0, 0});
  ASSERT_TRUE(line);
  EXPECT_EQ(line.collider->gameObject().name, "box");
  EXPECT_NEAR(line.fraction, 0.6f, 1e-5f);
  EXPECT_NEAR(line.distance, 6, 1e-4f);
}

TEST_F(PhysicsTest, UnknownLayerNamesAreReportedAndLayersCanBeAdded) {
  LogCapture cap;
  // An unknown name is logged and adds no bit, while the known ones still count: the mask is 1 <<
  // 2 = 4.
  LayerMask m = LayerMask::FromNames({"Ground", "Nope"});
  EXPECT_EQ(m.bits, 1u << TestLayers::Ground);
  EXPECT_TRUE(cap.Contains("unknown layer 'Nope'"));
  ASSERT_TRUE(kLayersNamed);
  EXPECT_EQ(Physics2D::NameToLayer("LaserSwitch"), 6);
  EXPECT_EQ(Physics2D::LayerToName(9), "Trigger");
  EXPECT_EQ(Physics2D::LayerToName(Layers::IgnoreRaycast), "IgnoreRaycast");
  // Asked before AddLayer below, because afterwards the name stays in the shared table. -1 is the
  // answer for a name nobody has registered.
  EXPECT_EQ(Physics2D::NameToLayer("Water"), -1);
  const int water = Physics2D::AddLayer("Water");
  EXPECT_EQ(Physics2D::LayerToName(water), "Water");
  EXPECT_NE(water, TestLayers::Box) << "a named number is not given away";
  // Adding a name that exists returns its number and does not use up another one, so callers can
  // repeat the call.
  EXPECT_EQ(Physics2D::AddLayer("Water"), water);
  EXPECT_EQ(Physics2D::NameToLayer("Water"), water);
  EXPECT_FALSE(kDefaultRaycastLayers.Contains(Layers::IgnoreRaycast));
  // A layer added at run time is visible to default raycasts without any change to the mask.
  EXPECT_TRUE(kDefaultRaycastLayers.Contains(water));
}

TEST_F(PhysicsTest, TheLayerTableKeepsOneNamePerNumber) {
  LogCapture cap;
  // Repeating the same pair is accepted; only a conflicting name or number is refused, as in the
  // rows below.
  EXPECT_TRUE(Physics2D::SetLayerName(TestLayers::Box, "Box")) << "the same name again";
  struct Bad {
    int layer;
    const char* name;
    // Part of the log line the refusal has to produce.
    const char* why;
  };
  // One row per reason: a number that has another name, a name held by another number, an empty
  // name, and numbers just past either end of the range. Layers are bits of a mask, hence 0 to 31.
  const Bad bad[] = {{TestLayers::Box, "Crate", "already named"},
                     {20, "Box", "already taken"},
                     {21, "", "needs a name"},
                     {32, "Far", "outside 0..31"},
                     {-1, "Below", "outside 0..31"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(Physics2D::SetLayerName(b.layer, b.name));
    EXPECT_TRUE(cap.Contains(b.why));
  }
  // Refusals must leave the table untouched: Box keeps its name, and 20 gained none from the
  // second row.
  EXPECT_EQ(Physics2D::LayerToName(TestLayers::Box), "Box");
  EXPECT_EQ(Physics2D::LayerToName(20), "");
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotReportIt) {
  // Covers x from -1 to 1 and y from 0 to 1, so the first start point (0, 0.5) lies at its centre.
  GameObject& box = Plate("box", 1, 2, {0, 0});
  GameObject& circle = scene.CreateObject("circle");
  circle.transform().SetPosition(Vec2{10, 0});
  circle.AddComponent<CircleCollider2D>(CircleColliderDef{.radius = 1});
  // An L-shaped outline: split into convex pieces, whose inner seam a ray must not report.
  GameObject& ell = scene.CreateObject("ell");
  ell.transform().SetPosition(Vec2{20, 0});
  ell.AddComponent<PolygonCollider2D>(
      PolygonColliderDef{.points = {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}});
  // Spans x from -20 to 20 with its top at -5, which puts it under all three start points. It is
  // what each ray must report once the shape around its start is passed over.
  GameObject& far = Plate("far", -5, 40);
  Run(1);
  // With a single piece there would be no inner seam, and the third ray would not test what it is
  // meant to.
  ASSERT_GT(ell.GetComponent<PolygonCollider2D>()->shapeCount(), 1);

  // The third point is (-0.5, 0.5) in the outline's own space, in the upper arm of the L. Its ray
  // runs down through the lower part before it leaves the shape.
  const Vec2 starts[] = {{0, 0.5f}, {10, 0.2f}, {20.f - 0.5f, 0.5f}};
  for (Vec2 s : starts) {
    RaycastHit2D hit = physics().Raycast(s, {0, -1});
    ASSERT_TRUE(hit) << s.x;
    EXPECT_EQ(&hit.collider->gameObject(), &far) << s.x;
  }
  // From outside, each is hit.
  EXPECT_EQ(&physics().Raycast({0, 5}, {0, -1}).collider->gameObject(), &box);
  EXPECT_EQ(&physics().Raycast({10, 5}, {0, -1}).collider->gameObject(), &circle);
  EXPECT_EQ(&physics().Raycast({19.5f, 5}, {0, -1}).collider->gameObject(), &ell);
}

// Builds the same scattered colliders into a scene and returns the names OverlapCircleAll gives.
std::vector<std::string> OverlapNames(Scene& scene) {
  // Neither rising nor falling, so an order by position would differ from the order of creation.
  const float xs[] = {3, -2, 0.5f, -4, 1, 2.5f, -1};
  for (size_t i = 0; i < std::size(xs); ++i) {
    GameObject& o = scene.CreateObject("c" + std::to_string(i));
    o.transform().SetPosition(Vec2{xs[i], 0.3f * i});
    if (i % 2)
      o.AddComponent<CircleCollider2D>();
    else
      o.AddComponent<BoxCollider2D>();
  }
  scene.RunFrame(Time::kFixedStep);
  std::vector<std::string> names;
  // Sequence numbers must be above 0 and strictly rising. That fixes the order and also rules out
  // a collider being listed twice.
  uint64_t lastSeq = 0;
  for (Collider2D* c : scene.physics().OverlapCircleAll({0, 1}, 3.5f)) {
    EXPECT_GT(c->sequence(), lastSeq);
    lastSeq = c->sequence();
    names.push_back(c->gameObject().name);
  }
  return names;
}

TEST_F(PhysicsTest, OverlapCircleAllIsOrderedByCreationAndRepeatable) {
  const std::vector<std::string> first = OverlapNames(scene);
  // A second scene built alongside the first must answer with the same names in the same order,
  // although its objects live at other addresses.
  Scene other;
  EXPECT_EQ(OverlapNames(other), first);
  // c3 is a circle at (-4, 0.9), about 4.001 from the query centre. Less its radius of 0.5, its
  // nearest point is about 3.501 away, just beyond 3.5.
  EXPECT_EQ(first, (std::vector<std::string>{"c0", "c1", "c2", "c4", "c5", "c6"}));  // c3 is out
  EXPECT_EQ(physics().OverlapCircle({3, 0}, 0.1f)->gameObject().name, "c0");
  EXPECT_EQ(physics().OverlapPoint({-1, 1.8f})->gameObject().name, "c6");
  EXPECT_EQ(physics().OverlapPoint({-10, 0}), nullptr);
}

// ---- contacts ----

TEST_F(PhysicsTest, CollisionEnterStayExitCountPerStep) {
  GameObject& plate = Plate("plate");
  auto& plateLog = plate.AddComponent<ContactLog>();
  // Stay pauses for sleeping pairs, so sleep is ruled out to get exactly one Stay per step.
  GameObject& box = Box("box", {0, 0.5f}, BodyDef{.sleepingAllowed = false});
  auto& boxLog = box.AddComponent<ContactLog>();
  Run(1);
  // The step that brings Enter brings no Stay with it; Stay begins with the following step.
  EXPECT_EQ(boxLog.lines, std::vector<std::string>{"Enter:plate"});
  EXPECT_EQ(plateLog.lines, std::vector<std::string>{"Enter:box"});
  Run(10);
  EXPECT_EQ(boxLog.Count("Stay"), 10);
  EXPECT_EQ(plateLog.Count("Stay"), 10);
  // The box sees the plate below it; the plate sees the box above.
  EXPECT_NEAR(boxLog.last.normal.y, -1, 1e-4f);
  EXPECT_NEAR(plateLog.last.normal.y, 1, 1e-4f);
  // Seen from the receiver, `collider` belongs to the other object and `otherCollider` is its own.
  EXPECT_EQ(boxLog.last.otherCollider, box.GetComponent<BoxCollider2D>());
  EXPECT_EQ(boxLog.last.collider, plate.GetComponent<BoxCollider2D>());
  EXPECT_NEAR(boxLog.last.point.y, 0, 0.02f);

  // A teleport ends the contact without any separating motion. The next step must report one Exit
  // and no further Stay.
  box.GetComponent<Rigidbody2D>()->SetPosition({0, 5});
  Run(1);
  EXPECT_EQ(boxLog.lines.back(), "Exit:plate");
  EXPECT_EQ(plateLog.lines.back(), "Exit:box");
  EXPECT_EQ(boxLog.Count("Enter"), 1);
  EXPECT_EQ(boxLog.Count("Stay"), 10);
  EXPECT_EQ(boxLog.Count("Exit"), 1);
  // The box is still falling from y = 5, so nothing new may arrive, least of all a second Exit.
  Run(5);
  EXPECT_EQ(boxLog.Count("Exit"), 1);
}

TEST_F(PhysicsTest, StayPausesWhileBothSidesSleep) {
  GameObject& plate = Plate("plate");
  auto& log = plate.AddComponent<ContactLog>();
  Box("box", {0, 0.5f});
  Run(100);
  // Taken after the box has had time to fall asleep. From here the count must stand still, and a
  // pause is not an Exit either.
  const int stays = log.Count("Stay");
  EXPECT_GT(stays, 5);
  Run(20);
  EXPECT_EQ(log.Count("Stay"), stays);
  EXPECT_EQ(log.Count("Exit"), 0);
}

TEST_F(PhysicsTest, ImpactReportsTheApproachVelocity) {
  GameObject& plate = Plate("plate");
  GameObject& box = Box("box", {0, 3});
  auto& boxLog = box.AddComponent<ContactLog>();
  auto& plateLog = plate.AddComponent<ContactLog>();
  Run(50);
  // A single Enter means `last` still holds the first impact and not some later, slower touch.
  ASSERT_EQ(boxLog.Count("Enter"), 1);
  // The plate comes up at the falling box (about sqrt(2 g h) = 7 m/s).
  EXPECT_GT(boxLog.last.relativeVelocity.y, 5);
  // relativeVelocity is the other side's velocity minus the receiver's own. The box has fallen 2.5
  // at impact, so it sees 0 - (-7) = +7 and the plate sees -7 - 0 = -7.
  EXPECT_LT(plateLog.last.relativeVelocity.y, -5);
}

TEST_F(PhysicsTest, EventsFollowColliderCreationOrder) {
  GameObject& plate = Plate("plate");
  auto& log = plate.AddComponent<ContactLog>();
  // Created right to left: the plate hears them in creation order, not by position or address.
  const char* names[] = {"e", "d", "c", "b", "a"};
  // The x positions run 4, 2, 0, -2, -4. All five boxes touch the plate at once, so the first step
  // has to put five Enter events in order.
  for (int i = 0; i < 5; ++i) Box(names[i], {4.f - 2 * i, 0.5f});
  Run(1);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Enter:e", "Enter:d", "Enter:c", "Enter:b", "Enter:a"}));
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitAndDoesNotBlock) {
  GameObject& zone = scene.CreateObject("zone");
  zone.layer = TestLayers::Trigger;
  zone.transform().SetPosition(Vec2{0, 5});
  // The zone covers y from 4.5 to 5.5. The box starts above it and has to pass right through.
  zone.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {4, 1}, .isTrigger = true});
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& box = Box("box", {0, 8});
  auto& boxLog = box.AddComponent<ContactLog>();
  Run(100);
  EXPECT_LT(Y(box), 0);  // fell through
  EXPECT_EQ(zoneLog.Count("TriggerEnter"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit"), 1);
  EXPECT_EQ(boxLog.Count("TriggerEnter"), 1);
  EXPECT_EQ(boxLog.Count("TriggerExit"), 1);
  EXPECT_GT(zoneLog.Count("TriggerStay"), 0);
  // A trigger pair must not also send collision events. Count matches from the start of a line, so
  // the TriggerEnter lines do not slip in here.
  EXPECT_EQ(zoneLog.Count("Enter") + zoneLog.Count("Exit"), 0);
  EXPECT_EQ(zoneLog.lines.front(), "TriggerEnter:box");
  // Queries skip triggers.
  RaycastHit2D hit = physics().Raycast({0, 10}, {0, -1}, 100, LayerMask::Everything());
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), &box);
}

TEST_F(PhysicsTest, IgnoreCollisionOnATouchingPairExitsAndLetsTheBoxFall) {
  GameObject& plate = Plate("plate");
  auto& plateLog = plate.AddComponent<ContactLog>();
  GameObject& box = Box("box", {0, 0.5f});
  Run(10);
  ASSERT_EQ(plateLog.Count("Enter"), 1);
  auto& a = *plate.GetComponent<BoxCollider2D>();
  auto& b = *box.GetComponent<BoxCollider2D>();
  ASSERT_TRUE(a.IsTouching(b));
  // The pair is given as (b, a) and asked for as (a, b) on the next line, so the order of the two
  // must not matter.
  physics().IgnoreCollision(b, a);
  EXPECT_TRUE(physics().GetIgnoreCollision(a, b));
  // The pair was resting in contact, so the step has to end that contact with an Exit and not just
  // leave out future ones.
  Run(1);
  EXPECT_EQ(plateLog.lines.back(), "Exit:box");
  EXPECT_FALSE(a.IsTouching(b));
  Run(30);
  EXPECT_LT(Y(box), -1);
  // The box sinks through the whole plate on its way down and must not report another Enter while
  // it overlaps it.
  EXPECT_EQ(plateLog.Count("Enter"), 1);

  // Switched back on, the two meet again.
  box.GetComponent<Rigidbody2D>()->SetPosition({0, 2});
  physics().IgnoreCollision(a, b, false);
  EXPECT_FALSE(physics().GetIgnoreCollision(a, b));
  Run(60);
  EXPECT_NEAR(Y(box), 0.5f, 0.02f);
  EXPECT_EQ(plateLog.Count("Enter"), 2);
}

TEST_F(PhysicsTest, DisablingAColliderExitsAndKeepsItsIgnorePairs) {
  GameObject& plate = Plate("plate");
  GameObject& other = Plate("other", -3);
  auto& plateLog = plate.AddComponent<ContactLog>();
  GameObject& box = Box("box", {0, 0.5f});
  auto& boxCollider = *box.GetComponent<BoxCollider2D>();
  // Set before the collider is switched off, so the pair has to survive the removal and rebuilding
  // of the shapes.
  physics().IgnoreCollision(boxCollider, *other.GetComponent<BoxCollider2D>());
  Run(5);
  ASSERT_EQ(plateLog.Count("Enter"), 1);

  boxCollider.SetEnabled(false);
  Run(1);
  EXPECT_EQ(plateLog.lines.back(), "Exit:box");
  // Disabling takes the shapes out of the world altogether, which is why neither contacts nor
  // queries find the collider.
  EXPECT_EQ(boxCollider.shapeCount(), 0);
  // The ray ends at y = 0.6, above the plate's top at 0 and below the box's top at 1, so only the
  // box could have been hit.
  EXPECT_FALSE(physics().Raycast({0, 5}, {0, -1}, 4.4f));  // a disabled collider is not found
  boxCollider.SetEnabled(true);
  EXPECT_TRUE(physics().GetIgnoreCollision(boxCollider, *other.GetComponent<BoxCollider2D>()));
  // Back on, it meets the plate again, but still ignores the lower one.
  box.GetComponent<Rigidbody2D>()->SetPosition({0, -2});
  Run(60);
  // The lower plate spans -4 to -3 and would have held the box at about -2.5. Getting below -5
  // shows that the ignore pair still holds.
  EXPECT_LT(Y(box), -5);
}

// Destroys its own object in Update when asked.
struct SelfDestruct : Behaviour {
  // Left false until the test sets it, so the object first gets a few steps of ordinary contact.
  bool armed = false;
  void Update() override {
    if (armed) scene().Destroy(gameObject());
  }
};

TEST_F(PhysicsTest, DeactivatingOrDestroyingAnObjectMidContactGivesExit) {
  GameObject& plate = Plate("plate");
  auto& plateLog = plate.AddComponent<ContactLog>();
  GameObject& a = Box("a", {-2, 0.5f});
  GameObject& b = Box("b", {2, 0.5f});
  // Receives a copy of b's lines, since b's own log is gone by the time they are checked.
  std::vector<std::string> bLines;
  b.AddComponent<ContactLog>(&bLines);
  auto& fuse = b.AddComponent<SelfDestruct>();
  Run(3);
  ASSERT_EQ(plateLog.Count("Enter"), 2);

  a.SetActive(false);
  Run(1);
  EXPECT_EQ(plateLog.Count("Exit"), 1);
  // Both boxes touch the plate, and a was created first, so its Exit comes before the Stay of b,
  // which is the last line.
  EXPECT_EQ(plateLog.lines.end()[-2], "Exit:a");  // then b's Stay, in creation order

  // Destroyed after this frame's step and freed at its end, before any further step: the Exit
  // is delivered while both sides still exist.
  fuse.armed = true;
  Run(1);
  EXPECT_EQ(scene.Find("b"), nullptr);
  EXPECT_EQ(plateLog.lines.back(), "Exit:b");
  EXPECT_EQ(plateLog.Count("Exit"), 2);
  EXPECT_EQ(std::count(bLines.begin(), bLines.end(), "Exit:plate"), 0);  // destroyed: no calls
  Run(3);
  EXPECT_EQ(plateLog.Count("Exit"), 2);
  a.SetActive(true);
  // Reactivated while still on the plate, a counts as a new touch: two Enters from the start plus
  // this one make three.
  Run(2);
  EXPECT_EQ(plateLog.Count("Enter"), 3);
}

// Destroys whatever touches it, and spawns a box in its place the first time.
struct Crusher : Behaviour {
  int kills = 0;
  void OnCollisionEnter(const Collision2D& c) override {
    ++kills;
    // Destroys an object in the middle of event delivery. Events still to come, such as the Exit
    // the plate's log expects for it, refer to that same object.
    scene().Destroy(*c.gameObject);
    // Only the first kill spawns. If each one did, every landing would create the next victim and
    // the count would never settle.
    if (kills == 1) {
      GameObject& spawned = scene().CreateObject("spawned");
      spawned.transform().SetPosition(Vec2{0, 3});
      spawned.AddComponent<Rigidbody2D>();
      spawned.AddComponent<CircleCollider2D>();
    }
  }
};

TEST_F(PhysicsTest, DestroyingTheOtherSideInsideEnterIsSafe) {
  GameObject& plate = Plate("plate");
  auto& crusher = plate.AddComponent<Crusher>();
  // Shares the object with the crusher and reads the names of the boxes it destroys, so it shows
  // that their Exits still arrive with the objects readable.
  auto& log = plate.AddComponent<ContactLog>();
  for (int i = 0; i < 4; ++i) Box("box" + std::to_string(i), {-3.f + 2 * i, 0.5f});
  Run(1);
  EXPECT_EQ(crusher.kills, 4);
  // Enter, destruction and Exit of all four boxes fit into the single frame run above.
  EXPECT_EQ(log.Count("Exit"), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scene.Find("box" + std::to_string(i)), nullptr);
  Run(60);
  EXPECT_EQ(crusher.kills, 5);  // the spawned one landed and went too
  EXPECT_EQ(scene.Find("spawned"), nullptr);
}

// Steps the world from inside its own contact callback: a programming error.
struct NestedStepper : Behaviour {
  void OnCollisionEnter(const Collision2D&) override { scene().physics().Step(Time::kFixedStep); }
};

TEST_F(PhysicsTest, SteppingFromAContactCallbackStopsTheProgram) {
  // In this style GoogleTest starts the test binary anew for the child process and does not
  // continue from a plain fork, which matters once threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Plate("plate").AddComponent<NestedStepper>();
  Box("box", {0, 0.5f});
  // Run(1) is carried out in the child only, and the text is matched against what the child writes
  // to stderr before it dies.
  EXPECT_DEATH(Run(1), "PhysicsWorld::Step called from a contact callback");
}

TEST_F(PhysicsTest, TurningATouchingColliderIntoATriggerSwitchesEventKinds) {
  GameObject& plate = Plate("plate");
  auto& log = plate.AddComponent<ContactLog>();
  // Kept awake so that the change of the plate's collider meets an active contact.
  GameObject& box = Box("box", {0, 0.5f}, BodyDef{.sleepingAllowed = false});
  Run(2);
  plate.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  Run(1);
  // Two steps have already logged at least an Enter and a Stay, so going back two lines stays
  // inside the vector. The old kind of contact has to end before the new kind begins, both within
  // one step.
  const std::vector<std::string> tail(log.lines.end() - 2, log.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Exit:box", "TriggerEnter:box"}));
  Run(60);
  EXPECT_LT(Y(box), -3);  // no longer held up, and out of the plate again
  EXPECT_EQ(log.lines.back(), "TriggerExit:box");
}

TEST_F(PhysicsTest, UnsimulatedBodyTakesNoPartInTheWorld) {
  GameObject& box = Box("box", {0, 5}, BodyDef{.simulated = false});
  auto& rb = *box.GetComponent<Rigidbody2D>();
  Run(10);
  EXPECT_FLOAT_EQ(Y(box), 5);
  EXPECT_FALSE(physics().Raycast({0, 10}, {0, -1}));
  // The body is not in the world and cannot follow this move. SetSimulated(true) has to pick up
  // the transform, or the box would return to its old place at x = 0.
  box.transform().SetPosition(Vec2{1, 6});  // moved while out of the world
  rb.SetSimulated(true);
  // No step lies between switching on and this ray, so the body must be findable right away.
  EXPECT_TRUE(physics().Raycast({1, 10}, {0, -1}));
  Run(10);
  EXPECT_LT(Y(box), 6);
  EXPECT_FLOAT_EQ(box.transform().position().x, 1);
}

// ---- layers ----

TEST_F(PhysicsTest, LayerMatrixAndLayerChangesFilterContacts) {
  Plate("ground");
  GameObject& box = Box("box", {0, 0.5f});
  Run(30);
  ASSERT_NEAR(Y(box), 0.5f, 0.02f);

  // Changing the object's layer is noticed before the next step.
  const int ghost = Physics2D::AddLayer("Ghost");
  // The matrix belongs to this scene's physics, unlike the shared layer names. It is symmetric:
  // set as (ghost, Ground), it reads the same as (Ground, ghost).
  physics().SetLayerCollision(ghost, TestLayers::Ground, false);
  EXPECT_FALSE(physics().GetLayerCollision(TestLayers::Ground, ghost));
  EXPECT_FALSE(physics().GetLayerCollisionMask(ghost).Contains(TestLayers::Ground));
  // A plain field assignment with no call into physics. The box is at rest on the ground, so its
  // existing contact must be given up too.
  box.layer = ghost;
  Run(30);
  EXPECT_LT(Y(box), -1);

  // A matrix change applies to contacts that exist already.
  GameObject& other = Box("other", {5, 0.5f});
  Run(30);
  ASSERT_NEAR(Y(other), 0.5f, 0.02f);
  physics().SetLayerCollision(TestLayers::Box, TestLayers::Ground, false);
  Run(30);
  EXPECT_LT(Y(other), -1);
  physics().SetLayerCollision(TestLayers::Box, TestLayers::Ground, true);
  EXPECT_TRUE(physics().GetLayerCollision(TestLayers::Box, TestLayers::Ground));
}

// ---- compounds and shapes ----

TEST_F(PhysicsTest, CompoundChildColliderIsMirroredByNegativeParentScale) {
  // Without gravity the root stays at the origin, and the world coordinates below stay valid
  // across the steps.
  physics().SetGravity({0, 0});
  GameObject& root = scene.CreateObject("root");
  root.transform().SetLocalScale({-1, 1, 1});
  auto& rb = root.AddComponent<Rigidbody2D>();
  root.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 0.5f}});
  auto& log = root.AddComponent<ContactLog>();
  // Has no body of its own, so its collider joins the root's body. Together with the root's box
  // that makes the two attached colliders.
  GameObject& arm = scene.CreateObject("arm", &root.transform());
  arm.transform().SetLocalPosition({2, 0});
  // A right triangle pointing toward +x in local space.
  auto& tri = arm.AddComponent<PolygonCollider2D>(
      PolygonColliderDef{.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}});
  Run(1);
  EXPECT_EQ(tri.attachedRigidbody(), &rb);
  EXPECT_EQ(rb.attachedColliders().size(), 2u);
  EXPECT_NEAR(tri.bounds().center().x, -2, 1e-4f);
  // The right angle sits at local (-0.5, -0.5), which the mirror puts at world x = -1.5.
  EXPECT_TRUE(tri.OverlapPoint({-1.6f, -0.4f}));
  // World x is -(2 + local x), so this point is local (0.4, 0.4), beyond the slanted side that
  // joins (0.5, -0.5) and (-0.5, 0.5). The point before it is local (-0.4, -0.4), near the right
  // angle and inside.
  EXPECT_FALSE(tri.OverlapPoint({-2.4f, 0.4f}));
  EXPECT_FALSE(tri.OverlapPoint({2, 0}));

  // Moving the child relative to the body reshapes the compound.
  arm.transform().SetLocalPosition({4, 0});
  Run(1);
  EXPECT_NEAR(tri.bounds().center().x, -4, 1e-4f);

  // Contacts of the part reach the rigidbody's object, which is also what the other side sees.
  GameObject& wall = Plate("wall", 0.6f, 1, {-4, 0});
  auto& wallLog = wall.AddComponent<ContactLog>();
  Run(1);
  EXPECT_EQ(log.Count("Enter"), 1);
  EXPECT_EQ(wallLog.lines.front(), "Enter:root");
}

TEST_F(PhysicsTest, RigidbodyAddedLaterTakesOverExistingColliders) {
  GameObject& o = scene.CreateObject("late");
  o.transform().SetPosition(Vec2{0, 5});
  auto& own = o.AddComponent<BoxCollider2D>();
  GameObject& child = scene.CreateObject("part", &o.transform());
  auto& part = child.AddComponent<CircleCollider2D>(CircleColliderDef{.offset = {1, 0}});
  // Colliders without a body are static, so the object must not fall during these steps.
  Run(5);
  EXPECT_EQ(own.attachedRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(Y(o), 5);
  // The new body claims the collider on its own object and the one on the child at once, before
  // any step.
  auto& rb = o.AddComponent<Rigidbody2D>();
  EXPECT_EQ(own.attachedRigidbody(), &rb);
  EXPECT_EQ(part.attachedRigidbody(), &rb);
  Run(10);
  EXPECT_LT(Y(o), 4.9f);
  // The circle is offset along x only, so while the object does not rotate its centre has the same
  // height as the object.
  EXPECT_NEAR(part.bounds().center().y, Y(o), 1e-4f);

  // Removing the body leaves the colliders static where they are.
  scene.Destroy(rb);
  Run(1);
  const float y = Y(o);
  EXPECT_EQ(own.attachedRigidbody(), nullptr);
  Run(10);
  EXPECT_FLOAT_EQ(Y(o), y);
  EXPECT_TRUE(physics().Raycast({0, 10}, {0, -1}));
}

TEST_F(PhysicsTest, PolygonOutlinesAreSplitOrRejected) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    // A lower bound, as the exact way an outline is split is not fixed here.
    int minPieces;  // 0: rejected with a log line
  };
  // Twelve corners on a unit circle. Box2D polygons hold at most 8, so even this convex outline
  // needs at least two pieces.
  std::vector<Vec2> dodecagon;
  for (int i = 0; i < 12; ++i) dodecagon.push_back(Rotate({1, 0}, 30.f * i));
  // Later code takes the ell by index as cases[3], so new rows belong at the end. The bow tie
  // crosses itself, and the collinear row encloses no area.
  const Case cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
      {"dodecagon", dodecagon, 2},
      {"ell", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0},
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0},
      {"two points", {{0, 0}, {1, 0}}, 0},
  };
  for (const Case& c : cases) {
    // A new capture for every case, so the demand for an empty log concerns this outline alone.
    LogCapture cap;
    GameObject& o = scene.CreateObject(c.name);
    auto& poly = o.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = c.points});
    if (c.minPieces == 0) {
      EXPECT_EQ(poly.shapeCount(), 0) << c.name;
      EXPECT_TRUE(cap.Contains(std::string("Collider on '") + c.name + "'")) << c.name;
    } else {
      EXPECT_GE(poly.shapeCount(), c.minPieces) << c.name;
      EXPECT_TRUE(cap.lines().empty()) << c.name;
    }
    // These shapes lie around the origin and would answer the point queries below. Run(1) lets the
    // removal take effect first.
    scene.Destroy(o);
  }
  Run(1);
  // The ell's notch is empty; the dodecagon is whole.
  GameObject& ell = scene.CreateObject("ell2");
  ell.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = cases[3].points});
  GameObject& round = scene.CreateObject("round");
  round.transform().SetPosition(Vec2{10, 0});
  round.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = dodecagon});
  // This point is in the upright arm of the L; the next one lies in its notch, which a convex hull
  // would have filled.
  EXPECT_TRUE(physics().OverlapPoint({0.5f, 1.5f}));
  EXPECT_FALSE(physics().OverlapPoint({1.5f, 1.5f}));
  // Probes just inside the middle of each side: the sides are cos 15 degrees, about 0.966, from
  // the centre and the points 0.9. A piece missing at the rim would leave at least one of them
  // empty.
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(physics().OverlapPoint(Vec2{10, 0} + Rotate({0.9f, 0}, 30.f * i + 15))) << i;
}

// Box2D asserts on a polygon whose corners it welds into fewer than three; such pieces are left
// out, and loaders can ask beforehand.
TEST_F(PhysicsTest, ShapesBox2DWouldWeldFlatAreLeftOutAndNamedBeforehand) {
  GameObject& sliver = scene.CreateObject("sliver");
  EXPECT_EQ(sliver.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {10, 0.001f}}).shapeCount(),
            0);
  // Corners 1 and 3 are not neighbours but lie closer than Box2D's weld distance, so the split
  // makes a piece that collapses; the rest of the outline stays solid.
  const std::vector<Vec2> pinched{{0, 0}, {1, 0}, {2, 1}, {1, 0.0012f}};
  GameObject& pinch = scene.CreateObject("pinch");
  pinch.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = pinched});
  // Stepping is part of the test: a collapsed piece handed to Box2D would trip its assert.
  Run(2);
  // Returns the reason as text, or nullopt when the outline has no problem, and needs neither a
  // scene nor a collider.
  EXPECT_NE(PolygonShapeProblem(pinched), std::nullopt);
  EXPECT_EQ(PolygonShapeProblem({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), std::nullopt);
  // The middle point lies on the line between the other two and is dropped, which leaves the 2 in
  // the message.
  EXPECT_EQ(*PolygonShapeProblem({{0, 0}, {1, 0}, {2, 0}}),
            "needs at least 3 distinct, non-collinear points (has 2)");
}

TEST_F(PhysicsTest, EdgePointsReassignedEveryFrameCarryABox) {
  GameObject& beam = scene.CreateObject("beam");
  auto& edge = beam.AddComponent<EdgeCollider2D>(EdgeColliderDef{.points = {{-3, 0}, {3, 0}}});
  GameObject& box = Box("box", {0, 0.5f});
  Run(60);  // settle and sleep
  ASSERT_TRUE(box.GetComponent<Rigidbody2D>()->IsSleeping());
  for (int i = 1; i <= 50; ++i) {
    const float y = 0.02f * i;
    // Raises the edge by 0.02 per step, 1.0 over the whole loop. The box is asleep at the start
    // and must be woken by the change of shape.
    edge.SetPoints({-3, y}, {3, y});
    edge.SetPoints(std::vector<Vec2>{{-3, y}, {3, y}});  // unchanged: no work
    Run(1);
    EXPECT_EQ(edge.shapeCount(), 1);
    // Cast at x = 2.5, clear of the box around x = 0, so it measures the edge itself.
    RaycastHit2D hit = physics().Raycast({2.5f, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, y, 1e-5f);
  }
  // The resting height of 0.5 plus the lift of 1.0.
  EXPECT_NEAR(Y(box), 1.5f, 0.05f);  // lifted with the edge, not left sunk in it
  // More points make more segments; fewer than two is refused with a log line.
  edge.SetPoints(std::vector<Vec2>{{-3, 0}, {0, 1}, {3, 0}});
  EXPECT_EQ(edge.shapeCount(), 2);
  LogCapture cap;
  edge.SetPoints(std::vector<Vec2>{{0, 0}});
  // A refused outline does not keep the previous one: the two segments are gone.
  EXPECT_EQ(edge.shapeCount(), 0);
  EXPECT_TRUE(cap.Contains("at least 2 points"));
}

TEST_F(PhysicsTest, ScaledObjectsScaleTheirShapes) {
  GameObject& o = scene.CreateObject("scaled");
  o.transform().SetLocalScale({2, 3, 1});
  // Scale applies to the offset as well as the size: the width is 1 x 2 and the centre 0.5 x 2 =
  // 1, so the box spans x from 0 to 2.
  auto& box = o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}, .offset = {0.5f, 0}});
  auto& circle = o.AddComponent<CircleCollider2D>(CircleColliderDef{.radius = 0.5f});
  Bounds2D b = box.bounds();
  EXPECT_NEAR(b.min.x, 0, 1e-4f);
  EXPECT_NEAR(b.max.x, 2, 1e-4f);
  EXPECT_NEAR(b.size().y, 3, 1e-4f);
  // A circle cannot become an ellipse, so one factor is used for both axes: a diameter of 1 x 3 =
  // 3, not 2.
  EXPECT_NEAR(circle.bounds().size().x, 3, 1e-4f);  // the larger axis
  o.transform().SetLocalScale({1, 1, 1});
  Run(1);
  EXPECT_NEAR(box.bounds().size().y, 1, 1e-4f);
  // Needs no step: the bounds reflect the new size at once.
  box.SetSize({4, 2});
  EXPECT_NEAR(box.bounds().size().x, 4, 1e-4f);
}

// ---- determinism ----

struct PileResult {
  // x, y and rotation of each body, one after the other in the order of the scene's objects.
  std::vector<float> state;
  std::vector<std::string> events;
};

PileResult RunPile() {
  // Local to the call, so two runs share no bodies, contacts or other scene state.
  Scene scene;
  GameObject& ground = scene.CreateObject("ground");
  ground.transform().SetPosition(Vec2{0, -0.5f});
  ground.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {20, 1}});
  auto& log = ground.AddComponent<ContactLog>();
  for (int i = 0; i < 40; ++i) {
    GameObject& o = scene.CreateObject("b" + std::to_string(i));
    // Eight per row, with each row 1.2 higher and shifted by 0.05 so that the stacks lean and
    // topple. For example i = 9 is column 1 of row 1, at x = -4 + 1.1 + 0.05 = -2.85 and y = 2.2.
    o.transform().SetPosition(Vec2{-4.f + (i % 8) * 1.1f + 0.05f * (i / 8), 1.f + (i / 8) * 1.2f});
    o.transform().SetRotation(7.f * i);
    o.AddComponent<Rigidbody2D>();
    // Every third object is a circle, which mixes rolling and tumbling shapes in the pile.
    if (i % 3 == 0)
      o.AddComponent<CircleCollider2D>();
    else
      o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.9f, 0.7f}});
  }
  for (int f = 0; f < 200; ++f) scene.RunFrame(Time::kFixedStep);
  PileResult r;
  // The ground has no Rigidbody2D and is skipped, leaving 40 bodies with 3 values each.
  for (auto& o : scene.objects())
    if (auto* rb = o->GetComponent<Rigidbody2D>()) {
      r.state.push_back(rb->position().x);
      r.state.push_back(rb->position().y);
      r.state.push_back(rb->rotation());
    }
  r.events = log.lines;
  return r;
}

TEST(PhysicsDeterminism, IdenticalScenesEndBitForBitEqual) {
  const PileResult a = RunPile();
  const PileResult b = RunPile();
  ASSERT_EQ(a.state.size(), 120u);
  ASSERT_EQ(a.state.size(), b.state.size());
  // Compares the bytes, which is stricter than comparing floats: 0 and -0 would count as different
  // here.
  EXPECT_EQ(std::memcmp(a.state.data(), b.state.data(), a.state.size() * sizeof(float)), 0);
  EXPECT_EQ(a.events, b.events);
  // Two empty logs would be equal as well, so the pile must have touched the ground.
  EXPECT_FALSE(a.events.empty());
}

}  // namespace
}  // namespace sky
