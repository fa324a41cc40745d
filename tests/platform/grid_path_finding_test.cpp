/*
 * Checks that grid routes keep an agent clear of solid ground, and that each request is answered
 * at the right time and on the right thread. The fixture lays out box colliders, then has
 * BeginLevel build a grid from them; Request hands over a search, a worker runs it, and the
 * callback fires in Pump. Route packs that cycle into one call for the tests that look at
 * geometry, while the delivery tests call Request, Pump, Cancel and EndLevel themselves. The last
 * tests go through PathSeeker and the service that AttachLevelPathFinding puts in a scene.
 */
#include "platform/grid_path_finding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "core/layers.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// Given to the grid as the agent's size and used again by ExpectClear, so both measure with the
// same circle.
constexpr float kRadius = 0.5f;

// A floor from x = -20 to 20 (top at y = 0.5), a wall at x = 0 up to y = 8, and a closed room
// (walls all round) standing on the floor at x = 12.
class GridPathFindingTest : public ::testing::Test {
 protected:
  // The ground has to stand before BeginLevel, which builds the grid from it. Sizes are full
  // widths: the wall at (0, 4), sized 1 by 8, fills x -0.5 to 0.5 and y 0 to 8, and the room's
  // left wall fills y 0.5 to 5.5, resting on the floor's top.
  GridPathFindingTest() : paths(PathGridSettings{.cellSize = 0.5f, .agentRadius = kRadius}) {
    Ground("floor", {0, 0}, {40, 1});
    Ground("wall", {0, 4}, {1, 8});
    Ground("roomLeft", {10, 3}, {0.5f, 5});
    Ground("roomRight", {14, 3}, {0.5f, 5});
    Ground("roomTop", {12, 5.5f}, {4.5f, 0.5f});
    level = paths.BeginLevel(scene);
  }

  void Ground(std::string name, Vec2 at, Vec2 size) {
    GameObject& o = scene.CreateObject(std::move(name));
    o.layer = Layers::Ground;
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size});
  }

  // Asks, lets the worker finish and delivers.
  PathResult Route(Vec3 from, Vec3 to) {
    // The callback writes into these locals by reference, so it has to be delivered before Route
    // returns. The count checks that it came exactly once, for failures as well as for routes.
    PathResult got;
    int calls = 0;
    paths.Request(from, to, [&](const PathResult& r) {
      got = r;
      ++calls;
    });
    EXPECT_TRUE(paths.WaitIdle(5s));
    paths.Pump();
    EXPECT_EQ(calls, 1);
    return got;
  }

  // Every point of the route keeps the agent's radius from the ground.
  void ExpectClear(const PathResult& r) {
    // Comparing i + 1 with the size avoids the unsigned wrap of size - 1 on an empty route. A
    // route of fewer than two points has no segment to check, so callers assert the error flag
    // first.
    for (size_t i = 0; i + 1 < r.vectorPath.size(); ++i) {
      const Vec2 a = r.vectorPath[i].xy(), b = r.vectorPath[i + 1].xy();
      for (int s = 0; s <= 50; ++s) {
        // Samples 51 points on each segment, both ends included. The circle is 1% smaller than the
        // agent (0.495), so a route running exactly at the allowed distance does not count as
        // touching.
        const Vec2 p = a + (b - a) * (s / 50.f);
        EXPECT_EQ(scene.physics().OverlapCircle(p, kRadius * 0.99f, LayerMask::Of(Layers::Ground)),
                  nullptr)
            << "segment " << i << " touches the ground at (" << p.x << ", " << p.y << ")";
      }
    }
  }

  // Declared before paths, so it is built first and destroyed last.
  Scene scene;
  GridPathFinding paths;
  // The token BeginLevel returned; EndLevel takes it to tell which level is ending.
  uint64_t level = 0;
};

TEST_F(GridPathFindingTest, AClearLineIsOneStraightSegmentFromStartToEnd) {
  const PathResult r = Route({-15, 3, 0}, {-4, 5, 0});
  ASSERT_FALSE(r.error);
  // Stops the test here on a wrong size, before front and back are read. The end points must be
  // the requested positions themselves, not the centres of their cells.
  ASSERT_EQ(r.vectorPath.size(), 2u);
  EXPECT_FLOAT_EQ(r.vectorPath.front().x, -15);
  EXPECT_FLOAT_EQ(r.vectorPath.front().y, 3);
  EXPECT_FLOAT_EQ(r.vectorPath.back().x, -4);
  EXPECT_FLOAT_EQ(r.vectorPath.back().y, 5);
}

TEST_F(GridPathFindingTest, ARouteGoesOverTheWallWithoutTouchingItsCorners) {
  const PathResult r = Route({-3, 2, 0}, {3, 2, 0});
  ASSERT_FALSE(r.error);
  // The straight line at y = 2 runs into the wall, so at least one corner has to lie between start
  // and end.
  ASSERT_GE(r.vectorPath.size(), 3u);
  EXPECT_FLOAT_EQ(r.vectorPath.back().x, 3);
  float highest = -100;
  for (const Vec3& w : r.vectorPath) highest = std::max(highest, w.y);
  // The wall's top is at y = 8, so the agent's centre has to pass above 8.5.
  EXPECT_GT(highest, 8 + kRadius);
  // Smoothed: a handful of corners, not a cell-by-cell staircase, and no detour. Keeping the
  // radius clear of the wall's top corners takes 14.9 m; the cells add some margin (17.6 m).
  EXPECT_LE(r.vectorPath.size(), 6u);
  float length = 0;
  for (size_t i = 0; i + 1 < r.vectorPath.size(); ++i)
    length += (r.vectorPath[i + 1].xy() - r.vectorPath[i].xy()).Length();
  EXPECT_LT(length, 18.5f);
  ExpectClear(r);
}

TEST_F(GridPathFindingTest, ATargetStandingOnTheFloorIsReachedFromItsNearestFreeCell) {
  // The character's centre, half a metre above the floor: closer to it than the agent fits.
  const PathResult r = Route({-15, 4, 0}, {-8, 1, 0});
  ASSERT_FALSE(r.error);
  // The route may end beside the requested point: within one cell (0.5) sideways, and further off
  // in height, since the floor pushes the end upwards.
  EXPECT_NEAR(r.vectorPath.back().x, -8, 0.5f);
  EXPECT_NEAR(r.vectorPath.back().y, 1, 1.5f);
  ExpectClear(r);
}

TEST_F(GridPathFindingTest, AShutSlidingDoorIsNoWallForRoutesButFixedGroundIs) {
  // The closed room at x 12 gets a doorway in its left wall, shut by a door with a moving
  // (kinematic) body, as a level's sliding door is: routes lead in through it, since the grid is
  // built once and the door may open; the room's fixed walls still keep routes out.
  scene.Destroy(*scene.Find("roomLeft"));
  // The old wall must be gone before BeginLevel reads the ground again, so a frame runs after
  // Destroy. The two pieces fill y 0.5 to 1.5 and 4 to 5.5, which leaves a gap of 2.5 that the
  // door fills exactly.
  scene.RunFrame(1.f / 60);
  Ground("roomLeftLow", {10, 1}, {0.5f, 1});
  Ground("roomLeftHigh", {10, 4.75f}, {0.5f, 1.5f});
  GameObject& door = scene.CreateObject("door");
  door.layer = Layers::Ground;
  door.transform().SetPosition(Vec2{10, 2.75f});
  door.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
  door.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 2.5f}});
  level = paths.BeginLevel(scene);
  const PathResult in = Route({5, 3, 0}, {12, 3, 0});
  ASSERT_FALSE(in.error);
  EXPECT_FLOAT_EQ(in.vectorPath.back().x, 12);

  door.GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
  // Changing the body type does not alter a grid already built, so the level has to begin again
  // for the door to count as fixed.
  level = paths.BeginLevel(scene);
  EXPECT_TRUE(Route({5, 3, 0}, {12, 3, 0}).error) << "a fixed wall in the doorway shuts it";
}

TEST_F(GridPathFindingTest, RequestsThatCannotSucceedCompleteWithTheErrorFlag) {
  struct Case {
    std::string what;
    Vec3 from, to;
  };
  // The agent's centre must stay 0.5 from the wall's sides at x -0.5 and 0.5, so from (0, 4) the
  // nearest free place is about a metre away. Such a target fails instead of being moved there,
  // unlike the one just above the floor in the earlier test.
  const Case cases[] = {
      {"into the closed room", {-5, 3, 0}, {12, 3, 0}},
      {"out of the closed room", {12, 3, 0}, {-5, 3, 0}},
      {"target inside the wall", {-5, 3, 0}, {0, 4, 0}},
      {"target inside the floor", {-5, 3, 0}, {-5, 0, 0}},
      {"start outside the grid", {500, 3, 0}, {-5, 3, 0}},
      {"target outside the grid", {-5, 3, 0}, {-5, 300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PathResult r = Route(c.from, c.to);
    EXPECT_TRUE(r.error);
    EXPECT_TRUE(r.vectorPath.empty());
  }
}

TEST_F(GridPathFindingTest, ALevelWithoutGroundFailsEveryRequest) {
  Scene empty;
  // Replaces the fixture's level with one that has no ground; requests are still accepted and
  // answered through Pump.
  paths.BeginLevel(empty);
  EXPECT_TRUE(Route({0, 0, 0}, {1, 1, 0}).error);
}

TEST_F(GridPathFindingTest, ManyRequestsInFlightEachAnswerOnceWithTheirOwnRoute) {
  constexpr int kCount = 60;
  std::vector<int> calls(kCount, 0);
  std::vector<PathResult> got(kCount);
  std::set<uint64_t> tickets;
  for (int i = 0; i < kCount; ++i) {
    // Every third request aims into the closed room and must fail, 20 of the 60. The others
    // alternate between both sides of the wall at heights 2 to 6; i = 7, for instance, asks for
    // (5, 4).
    const Vec3 to = i % 3 == 2 ? Vec3{12, 3, 0} : Vec3{i % 2 ? 5.f : -12.f, 2.f + i % 5, 0};
    // The loop index is captured by value because the callback runs long after the loop has moved
    // on.
    tickets.insert(paths.Request({-6, 3, 0}, to, [&, i](const PathResult& r) {
      ++calls[i];
      got[i] = r;
    }));
  }
  EXPECT_EQ(tickets.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(tickets.count(0), 0u);
  ASSERT_TRUE(paths.WaitIdle(10s));
  paths.Pump();
  // The second Pump would raise a count to 2 if an answer stayed queued after delivery.
  paths.Pump();
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i], 1);
    EXPECT_EQ(got[i].error, i % 3 == 2);
    if (!got[i].error) {
      EXPECT_FLOAT_EQ(got[i].vectorPath.back().y, 2.f + i % 5);
    }
  }
}

TEST_F(GridPathFindingTest, CallbacksRunOnlyInPumpOnTheCallingThread) {
  int calls = 0;
  // A default id names no thread, so the comparison at the end also fails if the callback never
  // ran.
  std::thread::id where;
  paths.Request({-15, 3, 0}, {3, 2, 0}, [&](const PathResult&) {
    ++calls;
    where = std::this_thread::get_id();
  });
  paths.Request({-15, 3, 0}, {0, 4, 0}, [&](const PathResult&) { ++calls; });  // fails at once
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(paths.WaitIdle(5s));
  // Gives a callback wrongly run from the worker time to show up in the count.
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(calls, 0) << "nothing is delivered before Pump";
  paths.Pump();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(GridPathFindingTest, PumpAnswersEveryRequestMadeBeforeItSoRunsReplayExactly) {
  // However busy the worker, a route asked in one frame arrives in the next frame's Pump.
  constexpr int kCount = 40;
  int calls = 0;
  for (int i = 0; i < kCount; ++i)
    paths.Request({-15, 3, 0}, {i % 2 ? 5.f : -12.f, 2.f + i % 5, 0},
                  [&](const PathResult&) { ++calls; });
  // There is no WaitIdle before this, so Pump itself has to wait until the 40 earlier requests
  // have their answers.
  paths.Pump();
  EXPECT_EQ(calls, kCount);
}

TEST_F(GridPathFindingTest, EndingOrReplacingTheLevelOrCancellingDropsTheCallback) {
  int calls = 0;
  auto count = [&](const PathResult&) { ++calls; };

  paths.Request({-15, 3, 0}, {3, 2, 0}, count);
  paths.Request({-15, 3, 0}, {0, 4, 0}, count);  // an error waiting for Pump goes too
  paths.EndLevel(level);
  ASSERT_TRUE(paths.WaitIdle(5s));
  paths.Pump();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Route({-15, 3, 0}, {3, 2, 0}).error) << "no level: nothing to search";

  level = paths.BeginLevel(scene);
  paths.Request({-15, 3, 0}, {3, 2, 0}, count);
  // Beginning a level while a request is open drops that request, just as EndLevel does.
  const uint64_t next = paths.BeginLevel(scene);
  paths.EndLevel(level);  // the old level ending late leaves the new one alone
  ASSERT_TRUE(paths.WaitIdle(5s));
  paths.Pump();
  EXPECT_EQ(calls, 0);

  const uint64_t ticket = paths.Request({-15, 3, 0}, {3, 2, 0}, count);
  paths.Cancel(ticket);
  ASSERT_TRUE(paths.WaitIdle(5s));
  paths.Pump();
  EXPECT_EQ(calls, 0);
  // Succeeds only if the late EndLevel with the old token left the new level in place, and if
  // Cancel affected nothing but its own ticket.
  EXPECT_FALSE(Route({-15, 3, 0}, {3, 2, 0}).error);
  paths.EndLevel(next);
}

TEST_F(GridPathFindingTest, ASeekerIsDoneOnceItsRouteArrivesAndHearsNothingAfterItIsGone) {
  GameObject& alien = scene.CreateObject("Alien");
  auto& seeker = alien.AddComponent<PathSeeker>();
  seeker.service = &paths;
  EXPECT_TRUE(seeker.IsDone());

  int calls = 0;
  seeker.StartPath({-15, 3, 0}, {3, 2, 0}, [&](const PathResult& r) {
    ++calls;
    EXPECT_FALSE(r.error);
    // The seeker must clear its pending state before it calls back, or a new StartPath from inside
    // the callback would meet a busy seeker.
    EXPECT_TRUE(seeker.IsDone()) << "the callback may ask again at once";
  });
  EXPECT_FALSE(seeker.IsDone());
  ASSERT_TRUE(paths.WaitIdle(5s));
  EXPECT_FALSE(seeker.IsDone()) << "finished on the worker, not yet delivered";
  paths.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seeker.IsDone());

  seeker.StartPath({-15, 3, 0}, {3, 2, 0}, [&](const PathResult&) { ++calls; });
  // The seeker reference must not be used after the object is destroyed; from here on only the
  // call count is read.
  scene.Destroy(alien);
  scene.RunFrame(1.f / 60);
  ASSERT_TRUE(paths.WaitIdle(5s));
  paths.Pump();
  EXPECT_EQ(calls, 1);
}

TEST(PathSeeker, WithoutAServiceEveryRequestFailsAtOnce) {
  Scene scene;
  auto& seeker = scene.CreateObject("Alien").AddComponent<PathSeeker>();
  LogCapture log;
  int errors = 0;
  for (int i = 0; i < 2; ++i)
    seeker.StartPath({0, 0, 0}, {1, 1, 0}, [&](const PathResult& r) { errors += r.error; });
  // Both callbacks ran inside StartPath, as no Pump or frame follows, while the log line below
  // appears once for the two failures.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(log.Count("Alien: PathSeeker has no path-finding service"), 1);
  EXPECT_TRUE(seeker.IsDone());
}

TEST(LevelPathFinding, TheLevelObjectBuildsTheGridAndDeliversInItsUpdate) {
  Scene scene;
  GameObject& floor = scene.CreateObject("floor");
  floor.layer = Layers::Ground;
  floor.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {20, 1}});
  PathFinding& service = AttachLevelPathFinding(scene);
  auto& seeker = scene.CreateObject("Alien").AddComponent<PathSeeker>();
  seeker.service = &service;
  // The first frame lets the level object build its grid before the seeker asks; the second one,
  // further down, delivers the answer.
  scene.RunFrame(1.f / 60);

  int calls = 0;
  seeker.StartPath({-5, 3, 0}, {5, 3, 0}, [&](const PathResult& r) {
    ++calls;
    EXPECT_FALSE(r.error);
  });
  ASSERT_TRUE(GamePathFinding().WaitIdle(5s));
  EXPECT_EQ(calls, 0);
  scene.RunFrame(1.f / 60);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sky
