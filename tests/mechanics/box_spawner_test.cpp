// The box rig: the spawner's countdown (a drop about once a second, the count logged after each,
// a countdown landing on exactly 0 stopping it), each copy's counter (counted from 0.1 s of age
// once it is no longer falling, dropped uncounted at 15 s, the scene's own "Bug_Box" never), and
// the developer scene built on them, where a crate dropped on the floor lands and is counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/box_spawner.h"
#include "mechanics/bug_counter.h"
#include "scenes/box_rig_scene.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

// Countdown cases: where it starts, the frame time, how many frames, and the drops expected.
struct CountdownCase {
  const char* name;
  float start;
  float dt;
  int frames;
  int drops;
  float left;  // the countdown after the last frame (checked when >= 0)
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
  *os << c.name;
}

class SpawnerCountdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(SpawnerCountdown, DropsWhenTheCountdownGoesBelowZeroAndLogsTheCount) {
  const CountdownCase& c = GetParam();
  Log::SetConsoleEcho(false);
  LogCapture log;
  Scene scene;
  GameObject& at = scene.CreateObject("DropPoint");
  at.transform().SetPosition(Vec2{3, 9});
  auto& spawner = scene.CreateObject("Spawner").AddComponent<boxSpawner>();
  spawner.sstartBoxPos = at;
  spawner.bugCount = 7;
  spawner.spawnfrequency = c.start;
  std::vector<Vec3> made;
  spawner.boxTemplate = {"Drop",
                         [&made](GameObject& o) { made.push_back(o.transform().position()); }};
  for (int i = 0; i < c.frames; ++i) scene.RunFrame(c.dt);
  ASSERT_EQ(static_cast<int>(made.size()), c.drops);
  for (const Vec3& p : made) EXPECT_EQ(p, (Vec3{3, 9, 0}));
  EXPECT_EQ(log.Count("7"), c.drops);
  if (c.left >= 0) {
    EXPECT_FLOAT_EQ(spawner.spawnfrequency, c.left);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnerCountdown,
    ::testing::Values(
        // The first drop about a second in, then one a second.
        CountdownCase{"OneASecondAtSixtyFps", 1.0f, 1.f / 60, 150, 2, -1},
        CountdownCase{"ResetToOneAfterADrop", 1.0f, 0.3f, 4, 1, 1.0f},
        // 0.5 - 0.25 - 0.25 is exactly 0: not counted down again, never dropped.
        CountdownCase{"LandingOnZeroStops", 0.5f, 0.25f, 40, 0, 0.f},
        CountdownCase{"AlreadyBelowZeroDropsAtOnce", -0.5f, 1.f / 60, 1, 1, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxSpawner, WithoutATemplateNothingDropsAndTheFaultIsLoggedOnce) {
  Log::SetConsoleEcho(false);
  LogCapture log;
  Scene scene;
  auto& spawner = scene.CreateObject("Spawner").AddComponent<boxSpawner>();
  spawner.sstartBoxPos = spawner.gameObject();
  for (int i = 0; i < 180; ++i) scene.RunFrame(1.f / 60);
  EXPECT_EQ(log.Count("boxSpawner on 'Spawner': the reference 'boxTemplate' is not set"), 1);
  EXPECT_LT(spawner.spawnfrequency, 0);  // each frame tries again
}

// Counter cases: a body's gravity and first velocity, its name, and the frame (of 1/32 s frames,
// exact in binary) in which it goes (0: it stays), counted or not.
struct CounterCase {
  const char* name;
  const char* objectName;
  float gravityScale;
  Vec2 velocity;
  int goneAtFrame;
  bool counted;
};

void PrintTo(const CounterCase& c, std::ostream* os) {
  *os << c.name;
}

class CopyCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CopyCounter, CountsOnceNoLongerFallingFromATenthOfASecond) {
  const CounterCase& c = GetParam();
  constexpr float kDt = 1.f / 32;
  Scene scene;
  auto& spawner = scene.CreateObject("Spawner").AddComponent<boxSpawner>();
  spawner.spawnfrequency = 1e9f;  // drops nothing itself
  GameObject& box = scene.CreateObject(c.objectName);
  box.AddComponent<Rigidbody2D>(BodyDef{.velocity = c.velocity, .gravityScale = c.gravityScale});
  box.AddComponent<BoxCollider2D>();
  box.AddComponent<bug_Counter>();
  const Ref<GameObject> ref = box;
  int gone = 0;
  for (int frame = 1; frame <= 560 && !gone; ++frame) {
    scene.RunFrame(kDt);
    if (!ref) gone = frame;
  }
  EXPECT_EQ(gone, c.goneAtFrame);
  EXPECT_EQ(spawner.bugCount, c.counted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyCounter,
    ::testing::Values(
        // Ages at the frame's test: 0, 1/32, 2/32, 3/32, then 4/32 >= 0.1 in frame 5.
        CounterCase{"RestingFromTheStart", "Bug_Box(Clone)", 0, {0, 0}, 5, true},
        CounterCase{"ThrownUpward", "Bug_Box(Clone)", 1, {0, 6}, 5, true},
        // 481 / 32 is the first age above 15 s.
        CounterCase{"FallingSteadilyNeverCounts", "Bug_Box(Clone)", 0, {0, -5}, 481, false},
        CounterCase{"TheScenesOwnBoxStays", "Bug_Box", 0, {0, 0}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The developer scene: past the game's scenes, only in developer mode.
class BoxRigScene : public ::testing::Test {
 protected:
  BoxRigScene() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
    Log::SetConsoleEcho(false);
  }
  ~BoxRigScene() override { unsetenv("SKYLIFT_ASSETS"); }
};

TEST_F(BoxRigScene, IsThereOnlyInDeveloperMode) {
  EXPECT_EQ(BuildSceneList().size(), static_cast<size_t>(kBoxRigScene));
  EXPECT_EQ(BuildSceneList({.developerMode = true}).size(), static_cast<size_t>(kBoxRigScene + 1));
}

TEST_F(BoxRigScene, ACrateDroppedOnTheFloorLandsAndIsCountedWithinItsLifetime) {
  LogCapture log;
  Scene scene;
  scene.SetSceneList(BuildSceneList({.developerMode = true}));
  scene.LoadSceneNow(kBoxRigScene);
  boxSpawner* spawner = scene.FindObjectOfType<boxSpawner>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_FALSE(log.Contains("could not"));
  constexpr float kDt = 1.f / 60;
  float firstCounted = -1;
  int mostCopies = 0;
  for (int frame = 1; frame <= 20 * 60; ++frame) {
    scene.RunFrame(kDt);
    if (firstCounted < 0 && spawner->bugCount > 0) firstCounted = static_cast<float>(frame) * kDt;
    int copies = 0;
    for (bug_Counter* c : scene.FindObjectsOfType<bug_Counter>()) copies += c->isOriginal ? 0 : 1;
    mostCopies = std::max(mostCopies, copies);
  }
  // The first drop comes a second in; its crate falls about ten units and rests on the floor.
  ASSERT_GT(firstCounted, 1.f);
  EXPECT_LT(firstCounted, 1.f + 3.f);
  // Every crate lands: none lives anywhere near its 15 s, so only the latest one or two are out.
  EXPECT_LE(mostCopies, 2);
  std::vector<std::string> counts;
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Info && !l.text.empty() &&
        l.text.find_first_not_of("0123456789") == std::string::npos)
      counts.push_back(l.text);
  ASSERT_GE(counts.size(), 18u);
  EXPECT_EQ(counts.front(), "0");
  EXPECT_GE(spawner->bugCount, static_cast<int>(counts.size()) - 2);
  ASSERT_NE(scene.FindObjectOfType<bug_Counter>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<bug_Counter>()->gameObject().name, "Bug_Box");
}

}  // namespace
}  // namespace sky
