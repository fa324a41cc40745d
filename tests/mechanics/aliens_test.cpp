// Aliens built from small maps through the game's own level classes: the patrol and its glide
// home, the side beams (their far ends, what darkens them, and that dark beams no longer block),
// and hunters that follow the level's real path-finding service, push what they reach, keep their
// last good route through failed requests and hear nothing once their level is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "mechanics/alien_ai.h"
#include "mechanics/alien_body.h"
#include "mechanics/alien_chase.h"
#include "mechanics/alien_movement.h"
#include "platform/grid_path_finding.h"
#include "scenes/game_levels.h"
#include "support/small_map.h"

namespace sky {
namespace {

using test_support::BoolProperty;
using test_support::FloatProperty;
using test_support::MapObject;
using test_support::ObjectProperty;
using test_support::SmallMapJson;

constexpr float kDt = 1.f / 60;
constexpr int kSecond = 60;  // frames

// Where an alien standing on the small map's floor (its top at y 0) at x has its position.
Vec2 OnFloor(float x) {
  return {x, kAlienFeet};
}

// The map built and linked the way a level is, with the level's path-finding service and a
// stand-in character (tagged "Player", a fixed body) out of every beam's way.
class AlienScene {
 public:
  explicit AlienScene(const std::vector<std::string>& objects,
                      const std::vector<std::string>& ground = {}) {
    map_ = test_support::ReadCheckedMap(SmallMapJson(objects, ground), "aliens.tmj");

    scene.BeginBuild();
    const LevelBuild build = BuildLevel(scene, *map_, GameLevelClasses());
    character = &scene.CreateObject("Player");
    character->tag = "Player";
    character->transform().SetPosition(Vec2{18, 15});
    character->AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
    character->AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.8f, 1}});
    const LevelRigContext rig{.character = character,
                              .pathFinding = &AttachLevelPathFinding(scene)};
    build.Link(LevelContext(rig));
    for (int id = 1; id < 10; ++id) placed[id] = build.ObjectById(id);
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
  }
  template <class T>
  T& Get(int id) {
    T* t = placed[id] ? placed[id]->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << "object " << id;
    return *t;
  }
  Vec2 At(int id) const { return placed[id]->transform().position().xy(); }

  // A free body of `size` at `at`, for pushing into or dropping onto an alien.
  GameObject& Body(const std::string& name, Vec2 at, Vec2 size, float gravityScale = 1) {
    GameObject& b = scene.CreateObject(name);
    b.transform().SetPosition(at);
    b.AddComponent<Rigidbody2D>(
        BodyDef{.gravityScale = gravityScale, .freezeRotation = true, .sleepingAllowed = false});
    b.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size});
    return b;
  }

  Scene scene;
  GameObject* character = nullptr;
  GameObject* placed[10] = {};

 private:
  std::unique_ptr<TiledMap> map_;
};

// ---- Patrol ----------------------------------------------------------------------------------

TEST(AlienMovement, WalksBetweenItsPatrolEndsAtThreeUnitsASecondAndTurnsNearEach) {
  AlienScene s({MapObject(1, "AlienMovement", OnFloor(2))});
  auto& patrol = s.Get<AlienMovement>(1);
  float lowest = 1e9f, highest = -1e9f;
  std::vector<float> turnsAt;
  bool right = patrol.movingright;
  for (int frame = 0; frame < 12 * kSecond; ++frame) {
    s.Frames(1);
    const float x = s.At(1).x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    if (patrol.movingright != right) turnsAt.push_back(x);
    right = patrol.movingright;
    EXPECT_FALSE(patrol.isLerping) << "frame " << frame;
    if (std::abs(x - 2) < 2 && frame > kSecond) {
      EXPECT_NEAR(std::abs(patrol.rb->velocity().x), 3, 0.2f) << "frame " << frame;
    }
  }
  EXPECT_NEAR(patrol.startPosition.x, 2, 1e-4f);
  EXPECT_NEAR(lowest, 2 - 5, 0.55f);
  EXPECT_NEAR(highest, 2 + 5, 0.55f);
  // 12 s: 5 units to the right end, then 10-unit legs: turns at 1.7 s, 5 s, 8.4 s, 11.7 s.
  ASSERT_GE(turnsAt.size(), 3u);
  for (size_t i = 0; i < turnsAt.size(); ++i)
    EXPECT_NEAR(std::abs(turnsAt[i] - 2), 5, 0.5f) << "turn " << i << " at x " << turnsAt[i];
  EXPECT_GT(turnsAt[0], 2) << "it sets out to the right";
  EXPECT_EQ(patrol.speed * (patrol.movingright ? 1 : -1), 3) << "speed's sign follows the way";
}

TEST(AlienMovement, AnAlienCarriedPastItsPatrolEndGlidesHomeThenTurnsAndWalksOn) {
  AlienScene s({MapObject(1, "AlienMovement", OnFloor(0))});
  auto& patrol = s.Get<AlienMovement>(1);
  s.Frames(kSecond / 2);
  ASSERT_TRUE(patrol.movingright);
  patrol.transform().SetPosition(OnFloor(9));  // well past the right end, 5
  s.Frames(1);
  ASSERT_TRUE(patrol.isLerping);
  float last = s.At(1).x;
  int glideFrames = 0;
  while (patrol.isLerping && glideFrames < 5 * kSecond) {
    EXPECT_EQ(patrol.rb->velocity().x, 0) << "the glide ignores the body's velocity";
    s.Frames(1);
    ++glideFrames;
    if (patrol.isLerping) {
      EXPECT_NEAR(last - s.At(1).x, 3 * kDt, 0.01f);
    }
    last = s.At(1).x;
  }
  ASSERT_FALSE(patrol.isLerping);
  // 9 units at 3 a second until within 1 of home.
  EXPECT_NEAR(glideFrames, (9 - 1) / 3.f * kSecond, 3);
  EXPECT_LT(std::abs(s.At(1).x), 1.05f);
  EXPECT_FALSE(patrol.movingright) << "arriving home is a turn";
  s.Frames(kSecond);
  EXPECT_NEAR(patrol.rb->velocity().x, -3, 0.2f) << "and it walks on, to the left";
  EXPECT_FALSE(patrol.isLerping);
}

TEST(AlienMovement, AnAlienSinkingFarBelowAStartInTheAirGlidesBackUpToIt) {
  // Nothing below it for 9 units, and the patrol's ends are 4 units away.
  AlienScene s({MapObject(1, "AlienMovement", {0, 9.f}, {}, FloatProperty("howFarToPatrol", 4))});
  auto& patrol = s.Get<AlienMovement>(1);
  float lowest = 1e9f;
  bool roseWhileGliding = false;
  for (int frame = 0; frame < 15 * kSecond; ++frame) {
    const float before = s.At(1).y;
    s.Frames(1);
    lowest = std::min(lowest, s.At(1).y);
    if (patrol.isLerping && s.At(1).y > before + 1e-3f) roseWhileGliding = true;
  }
  EXPECT_TRUE(roseWhileGliding);
  EXPECT_GT(lowest, 9 - 4 - 0.2f) << "never far below the patrol's reach of its start";
  EXPECT_GT(lowest - kAlienFeet, 0.5f) << "it never came down to the floor";
}

// ---- Side beams ------------------------------------------------------------------------------

struct BeamEnds {
  Vec3 line0, line1;
  std::vector<Vec2> edge;
};
BeamEnds Ends(const LineRenderer& line, const EdgeCollider2D& edge) {
  return {line.GetPosition(0), line.GetPosition(1), edge.points()};
}

TEST(AlienChase, EachBeamEndsAtWhatItMeetsOrAtItsFullReachNeverAtTheOrigin) {
  // A wall to the right; nothing to the left within reach, and the world origin far below the
  // beams' height.
  const std::string wall = MapObject(101, "", {6.5f, 2}, {1, 4});
  AlienScene s({MapObject(1, "AlienChase", OnFloor(-3))}, {wall});
  auto& chase = s.Get<AlienChase>(1);
  s.Frames(2);
  const Vec3 right = chase.rightShootPoint->transform().position();
  const Vec3 left = chase.leftShootPoint->transform().position();
  EXPECT_GT(right.y, 0.3f);
  EXPECT_LT(right.y, 0.9f) << "about eye height";

  const BeamEnds r = Ends(*chase.rightLr, *chase.rightCollider);
  EXPECT_EQ(r.line0, right);
  EXPECT_NEAR(r.line1.x, 6, 1e-3f) << "at the wall's face";
  EXPECT_NEAR(r.line1.y, right.y, 1e-4f);
  ASSERT_EQ(r.edge.size(), 2u);
  EXPECT_EQ(r.edge[0], right.xy());
  EXPECT_EQ(r.edge[1], r.line1.xy());

  const BeamEnds l = Ends(*chase.leftLr, *chase.leftCollider);
  EXPECT_EQ(l.line0, left);
  EXPECT_NEAR(l.line1.x, left.x - AlienChase::kReach, 1e-3f);
  EXPECT_NEAR(l.line1.y, left.y, 1e-4f);
  ASSERT_EQ(l.edge.size(), 2u);
  EXPECT_EQ(l.edge[1], l.line1.xy());
  EXPECT_EQ(chase.leftHitPoint, (Vec3{l.line1.x, l.line1.y, 0}));

  // Both beams are solid where they run, and the alien's own body does not knock its beams.
  for (const float x : {2.f, -20.f}) {
    const RaycastHit2D down = s.scene.physics().Raycast({x, 5}, {0, -1}, 10);
    ASSERT_TRUE(down) << x;
    EXPECT_EQ(down.collider, x > 0 ? static_cast<Collider2D*>(chase.rightCollider.Get())
                                   : static_cast<Collider2D*>(chase.leftCollider.Get()))
        << x;
  }

  // A ray that meets nothing after it has met something keeps its last end.
  const RaycastHit2D toWall = s.scene.physics().Raycast(right.xy(), {1, 0}, 20);
  ASSERT_TRUE(toWall);
  s.scene.Destroy(toWall.collider->gameObject());
  s.Frames(2);
  ASSERT_FALSE(s.scene.physics().Raycast(right.xy() + Vec2{0, 0.1f}, {1, 0}, 20));
  EXPECT_NEAR(chase.rightLr->GetPosition(1).x, 6, 1e-3f);
  EXPECT_TRUE(chase.isChasing);
}

TEST(AlienChase, AWalkingAliensBeamsReachTheWallsOnBothSidesEveryFrame) {
  // It bobs a little as it walks; its own beams, laid a frame ago, must not cut its rays short.
  const std::string left = MapObject(101, "", {-12.5f, 2}, {1, 4});
  const std::string right = MapObject(102, "", {12.5f, 2}, {1, 4});
  AlienScene s({MapObject(1, "AlienMovement", OnFloor(0), {}, BoolProperty("sideBeams", true))},
               {left, right});
  auto& chase = s.Get<AlienChase>(1);
  s.Frames(2);
  for (int frame = 0; frame < 6 * kSecond; ++frame) {
    s.Frames(1);
    ASSERT_NEAR(chase.leftLr->GetPosition(1).x, -12, 1e-3f) << "frame " << frame;
    ASSERT_NEAR(chase.rightLr->GetPosition(1).x, 12, 1e-3f) << "frame " << frame;
    ASSERT_NEAR(chase.leftCollider->points()[1].x, -12, 1e-3f) << "frame " << frame;
  }
}

TEST(AlienChase, SomethingComingDownOnTheAlienDarkensBothBeamsAndTheirCollidersForGood) {
  struct Case {
    const char* what;
    const char* tag;
    Vec2 from, size, velocity;
    bool darkens;
  };
  // The alien stands at x 0; its beams run 0.53 above the floor, so a low body meets the alien's
  // side under them.
  const Case cases[] = {
      {"the character dropping on it", "Player", {0, 3}, {0.8f, 1}, {0, 0}, true},
      {"a crate dropping on it", "Box", {0.2f, 3}, {0.8f, 0.8f}, {0, 0}, true},
      {"the character's tag at its side", "Player", {-2, 0.2f}, {0.4f, 0.4f}, {4, 0}, false},
      {"a low crate pushed into its side", "Box", {2, 0.2f}, {0.4f, 0.4f}, {-4, 0}, false},
      {"a body tagged \"player\" at its side", "player", {-2, 0.2f}, {0.4f, 0.4f}, {4, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlienScene s({MapObject(1, "AlienChase", OnFloor(0))});
    auto& chase = s.Get<AlienChase>(1);
    s.Frames(2);
    GameObject& body = s.Body("Visitor", c.from, c.size);
    body.tag = c.tag;
    body.GetComponent<Rigidbody2D>()->SetVelocity(c.velocity);
    bool touched = false;
    for (int i = 0; i < 2 * kSecond; ++i) {
      s.Frames(1);
      touched = touched || body.GetComponent<Collider2D>()->IsTouching(
                               *s.placed[1]->GetComponent<Collider2D>());
    }
    ASSERT_TRUE(touched) << "the body reached the alien";
    EXPECT_EQ(!chase.isChasing, c.darkens);
    for (const Component* part : std::initializer_list<const Component*>{
             chase.rightLr.Get(), chase.leftLr.Get(), chase.rightCollider.Get(),
             chase.leftCollider.Get()})
      EXPECT_EQ(part->enabled(), !c.darkens);
    // What was a beam is open air once dark: a ray down through it meets the floor.
    const RaycastHit2D down = s.scene.physics().Raycast({-6, 5}, {0, -1}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(down.collider == chase.leftCollider.Get(), !c.darkens);
  }
}

TEST(AlienChase, ABeamIsAWallWhileLitAndOpenAirOnceDark) {
  // A block shortens the left beam, so a sled can stand beyond its end; then the block goes.
  AlienScene s({MapObject(1, "AlienChase", OnFloor(0))},
               {MapObject(101, "", {-3, 0.4f}, {0.5f, 0.8f})});
  auto& chase = s.Get<AlienChase>(1);
  s.Frames(2);
  // A sled taller than the beam is high, driven at the alien's left side from 4 units off: free,
  // it would be there in well under two seconds.
  GameObject& sled = s.Body("Sled", {-4, 0.6f}, {0.6f, 1.2f});
  sled.GetComponent<Collider2D>()->SetFriction(0);
  s.scene.Destroy(s.scene.physics().Raycast({-3.5f, 0.4f}, {1, 0}, 1).collider->gameObject());
  s.Frames(1);
  ASSERT_NEAR(chase.leftLr->GetPosition(1).x, -3.7f, 0.01f) << "the beam meets the sled";
  auto drive = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      sled.GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
      s.Frames(1);
    }
    return sled.transform().position().x;
  };
  EXPECT_LT(drive(2 * kSecond), -3.5f) << "held off by the beam";
  EXPECT_TRUE(chase.isChasing);

  // Dropped off-centre to the right, so it tips off away from the sled.
  s.Body("Drop", {0.35f, 3}, {0.6f, 0.6f}).tag = "Box";
  s.Frames(kSecond);
  ASSERT_FALSE(chase.isChasing);
  // An invisible beam must not be a wall: the sled now runs on up to the alien itself.
  EXPECT_GT(drive(2 * kSecond), -0.47f - 0.3f - 0.05f);
}

// ---- Hunters ---------------------------------------------------------------------------------

// A wall at x 0 rising from the floor to y 6.
std::string Wall() {
  return MapObject(101, "", {0, 3}, {1, 6});
}

TEST(AlienAI, AHunterFindsItsWayOverTheWallToItsTargetAndPushesIt) {
  // It pushes on until half a unit from the last waypoint, which is nearer than it gets.
  AlienScene s({MapObject(1, "AlienAI", {-8, 3}, {}, FloatProperty("nextWaypointDistance", 0.5f))},
               {Wall()});
  auto& ai = s.Get<AlienAI>(1);
  // A light floating crate beyond the wall.
  GameObject& crate = s.Body("Crate", {8, 2}, {0.5f, 0.5f}, 0);
  ai.target = crate;
  float highest = -1e9f, nearest = 1e9f;
  for (int frame = 0; frame < 10 * kSecond; ++frame) {
    s.Frames(1);
    const Vec2 at = s.At(1);
    highest = std::max(highest, at.y);
    nearest = std::min(nearest, Vec2::Distance(at, Vec2{8, 2}));
    if (std::abs(at.x) < 0.5f + 0.5f) {
      EXPECT_GT(at.y, 6) << "frame " << frame;
    }
  }
  EXPECT_GT(highest, 6.4f) << "over the wall, clear of it";
  EXPECT_LT(nearest, 1.2f) << "it reached the crate";
  EXPECT_GT(crate.transform().position().x, 8.5f) << "and pushed it on";
}

TEST(AlienAI, ARouteThatFailsLeavesTheLastGoodRouteInUse) {
  // Object 2 is the first hunter's target; the second hunter aims into the wall from the start.
  AlienScene s({MapObject(1, "AlienAI", {-8, 3}, {}, ObjectProperty("target", 2)),
                MapObject(2, "HidePos", {8, 3}),
                MapObject(3, "AlienAI", {-8, 9}, {}, ObjectProperty("target", 4)),
                MapObject(4, "HidePos", {0, 3})},
               {Wall()});
  auto& ai = s.Get<AlienAI>(1);
  s.Frames(3);
  ASSERT_TRUE(ai.path.has_value());
  const std::vector<Vec3> route = ai.path->vectorPath;
  ASSERT_GE(route.size(), 3u) << "over the wall";
  EXPECT_EQ(route.back().x, 8);

  s.placed[2]->transform().SetPosition(Vec2{0, 3});  // into the wall: no route from now on
  const Vec2 before = s.At(1);
  s.Frames(2 * kSecond);
  ASSERT_TRUE(ai.path.has_value());
  EXPECT_EQ(ai.path->vectorPath, route) << "the failed routes were dropped";
  EXPECT_GT(Vec2::Distance(s.At(1), before), 1) << "and the old one still drives it";

  auto& never = s.Get<AlienAI>(3);
  EXPECT_FALSE(never.path.has_value());
  EXPECT_EQ(never.rb->velocity(), (Vec2{0, 0})) << "no route, no push";
  EXPECT_EQ(s.At(3), (Vec2{-8, 9}));
}

TEST(AlienAI, PassingTheLastWaypointStopsThePushUntilTheNextRoute) {
  // The target within reach of the first waypoint: every route is passed within two steps.
  AlienScene s({MapObject(1, "AlienAI", {-8, 3}, {}, ObjectProperty("target", 2)),
                MapObject(2, "HidePos", {-5.5f, 3})});
  auto& ai = s.Get<AlienAI>(1);
  s.Frames(1);
  int arrivals = 0;
  for (int frame = 0; frame < 3 * kSecond; ++frame) {
    const bool reached = ai.reachedEndOfPath;
    const float speed = ai.rb->velocity().Length();
    const int waypoint = ai.currentWaypoint;
    s.Frames(1);
    if (reached && ai.currentWaypoint == waypoint && ai.reachedEndOfPath) {
      EXPECT_LE(ai.rb->velocity().Length(), speed + 1e-6f) << "no push at frame " << frame;
    }
    if (!reached && ai.reachedEndOfPath) ++arrivals;
  }
  // A route every half second, each one passed.
  EXPECT_GE(arrivals, 5);
  EXPECT_LT(ai.rb->velocity().Length(), 1) << "single pushes, not a steady drive";
}

TEST(AlienAI, AHunterWithoutATargetNamedHuntsTheCharacter) {
  AlienScene s({MapObject(1, "AlienAI", {-8, 3})});
  EXPECT_EQ(s.Get<AlienAI>(1).target.Get(), s.character);
}

TEST(AlienAI, ARequestOfALevelThatHasGoneIsNeverAnswered) {
  {
    AlienScene gone({MapObject(1, "AlienAI", {-8, 3}, {}, ObjectProperty("target", 2)),
                     MapObject(2, "HidePos", {8, 3})},
                    {Wall()});
    gone.Frames(1);
    ASSERT_FALSE(gone.Get<AlienAI>(1).seeker->IsDone()) << "its first request is on its way";
  }  // the level unloads with the request in flight
  AlienScene next({MapObject(1, "AlienAI", {8, 3}, {}, ObjectProperty("target", 2)),
                   MapObject(2, "HidePos", {-8, 3})},
                  {Wall()});
  auto& ai = next.Get<AlienAI>(1);
  next.Frames(3);
  ASSERT_TRUE(ai.path.has_value());
  EXPECT_EQ(ai.path->vectorPath.front().x, 8) << "its own route, not the one asked before";
  EXPECT_EQ(ai.path->vectorPath.back().x, -8);
}

}  // namespace
}  // namespace sky
