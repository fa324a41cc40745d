// Timed routines and repeating timers: game-time waits, time scale, the end with the object, the
// pause while inactive, timer cadence.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"

namespace sky {
namespace {

// Drives coroutines and named repeating timers on a Scene with hand-fed frame lengths, so expected
// resumes can be counted in frames. Waiter hosts both: its routine notes the scene's game clock
// after each wait, while timer callbacks write into vectors or counters owned by the test. Work is
// started, advanced with RunFrame, then compared with those records. Callbacks and local routines
// hold references, so the test's variables must outlive the last call.
struct Waiter : Behaviour {
  std::vector<float> resumedAt;  // game clock at each step of the routine
  Routine Run(float wait, int repeats) {
    for (int i = 0; i < repeats; ++i) {
      co_await WaitSeconds(wait);
      resumedAt.push_back(scene().time().time());
    }
  }
};

TEST(Routine, RunsToTheFirstWaitAtOnceThenResumesInGameTime) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Waiter>();
  bool ranAtStart = false;
  struct Local {
    static Routine Mark(bool& flag) {
      flag = true;
      co_await NextFrame();
    }
  };
  w.StartRoutine(Local::Mark(ranAtStart));
  EXPECT_TRUE(ranAtStart);

  w.StartRoutine(w.Run(0.8f, 1));
  for (int i = 0; i < 47; ++i) scene.RunFrame(1.f / 60);  // 0.783 s
  EXPECT_TRUE(w.resumedAt.empty());
  scene.RunFrame(1.f / 60);  // 0.8 s
  // Forty-eight additions of 1/60 reach 0.8 only up to float rounding, so one spare frame is run
  // and the check below allows a frame of lateness.
  scene.RunFrame(1.f / 60);
  ASSERT_EQ(w.resumedAt.size(), 1u);
  EXPECT_NEAR(w.resumedAt[0], 0.8f, 1.f / 60 + 1e-4);
  EXPECT_EQ(w.routineCount(), 0);
}

TEST(Routine, TimeScaleZeroHoldsAWaitUntilTheScaleIsRaised) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Waiter>();
  w.StartRoutine(w.Run(1.f, 1));
  // The scale drops after the wait has begun, so this covers a wait already pending: 600 frames
  // are 10 real seconds against a 1 s wait.
  scene.time().SetTimeScale(0);
  for (int i = 0; i < 600; ++i) scene.RunFrame(1.f / 60);
  EXPECT_TRUE(w.resumedAt.empty());
  scene.time().SetTimeScale(1);
  for (int i = 0; i < 61; ++i) scene.RunFrame(1.f / 60);
  EXPECT_EQ(w.resumedAt.size(), 1u);
}

TEST(Routine, EndsWithItsObjectAndPausesWhileInactive) {
  Scene scene;
  GameObject& o = scene.CreateObject("w");
  auto& w = o.AddComponent<Waiter>();
  w.StartRoutine(w.Run(0.1f, 100));
  for (int i = 0; i < 12; ++i) scene.RunFrame(0.02f);  // 0.24 s: two steps done
  EXPECT_EQ(w.resumedAt.size(), 2u);

  o.SetActive(false);
  for (int i = 0; i < 50; ++i) scene.RunFrame(0.02f);
  EXPECT_EQ(w.resumedAt.size(), 2u);
  o.SetActive(true);
  // The 50 hidden frames span 1 s, ten waits' worth, yet only one step follows: the next wait
  // begins when the routine resumes, so missed steps are not made up.
  scene.RunFrame(0.02f);  // the wait ran out long ago: it resumes at once
  EXPECT_EQ(w.resumedAt.size(), 3u);

  // Destroying the object destroys the coroutine frame (ASan would catch a resume after it).
  Ref<Waiter> ref = w;
  scene.Destroy(o);
  for (int i = 0; i < 20; ++i) scene.RunFrame(0.02f);
  EXPECT_FALSE(ref);
}

TEST(Routine, StopRoutineAndNextFrameAndWaitUntil) {
  Scene scene;
  auto& w = scene.CreateObject("w").AddComponent<Waiter>();
  const RoutineId id = w.StartRoutine(w.Run(0.05f, 10));
  w.StopRoutine(id);
  for (int i = 0; i < 10; ++i) scene.RunFrame(0.02f);
  EXPECT_TRUE(w.resumedAt.empty());

  int frames = 0;
  bool gate = false;
  struct Local {
    static Routine Count(int& n, bool& g) {
      co_await NextFrame();
      ++n;
      // This frame's resume ends here, since the gate is still false; n stays 1 until a later
      // frame finds it true.
      co_await WaitUntil([&g] { return g; });
      ++n;
    }
  };
  w.StartRoutine(Local::Count(frames, gate));
  EXPECT_EQ(frames, 0);
  scene.RunFrame(0.02f);
  EXPECT_EQ(frames, 1);
  scene.RunFrame(0.02f);
  EXPECT_EQ(frames, 1);
  gate = true;
  scene.RunFrame(0.02f);
  EXPECT_EQ(frames, 2);
}

TEST(Timer, RepeatingCadenceFirstDelayAndCancel) {
  Scene scene;
  auto& b = scene.CreateObject("t").AddComponent<Waiter>();
  std::vector<float> shots;
  b.InvokeRepeating("Shoot", 0.f, 1.f, [&] { shots.push_back(scene.time().time()); });
  std::vector<float> paths;
  b.InvokeRepeating("UpdatePath", 0.25f, 0.5f, [&] { paths.push_back(scene.time().time()); });
  for (int i = 0; i < 175; ++i) scene.RunFrame(0.02f);  // 3.5 s

  ASSERT_EQ(shots.size(), 4u);  // 0 (first frame), 1, 2, 3
  // The first shot comes in the first frame, when the clock already reads 0.02; later ones may
  // land a frame to either side.
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], 0.02f + i * 1.f, 0.021f);
  EXPECT_EQ(paths.size(), 7u);  // 0.25, 0.75, ..., 3.25
  EXPECT_TRUE(b.IsInvoking("Shoot"));
  b.CancelInvoke("Shoot");
  EXPECT_FALSE(b.IsInvoking("Shoot"));
  // Two more seconds pass: cancelling by name ends "Shoot" alone, and "UpdatePath" keeps firing.
  for (int i = 0; i < 100; ++i) scene.RunFrame(0.02f);
  EXPECT_EQ(shots.size(), 4u);
  EXPECT_GT(paths.size(), 7u);
}

TEST(Timer, StopsWithTimeScaleZero) {
  Scene scene;
  auto& b = scene.CreateObject("t").AddComponent<Waiter>();
  int n = 0;
  b.InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++n; });
  scene.time().SetTimeScale(0);
  for (int i = 0; i < 100; ++i) scene.RunFrame(0.02f);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace sky
