// The engine's assertions: a broken invariant stops the program with its place and reason, in
// the builds the tests run in.

#include "engine/assert.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/scene.h"

namespace sky {
namespace {

class EngineAssertDeathTest : public ::testing::Test {
 protected:
  // A forked child under the sanitizers is safest when it re-runs the test from the start.
  EngineAssertDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

static_assert(SKY_ASSERTS_ON, "the test build runs with the engine's assertions on");

TEST_F(EngineAssertDeathTest, AFailedCheckNamesItsPlaceConditionAndReason) {
  const int steps = 3;
  EXPECT_DEATH(SKY_ASSERT(steps < 2, "too many steps"),
               "assert_test\\.cpp:[0-9]+: assertion failed: too many steps \\(steps < 2\\)");
  SKY_ASSERT(steps == 3, "a check that holds does nothing");
}

TEST_F(EngineAssertDeathTest, DereferencingAnEmptyRefStops) {
  Scene scene;
  GameObject& o = scene.CreateObject("Held");
  Ref<GameObject> held = o;
  EXPECT_EQ(held->name, "Held");
  EXPECT_EQ((*held).name, "Held");

  Ref<GameObject> never;
  EXPECT_DEATH((void)never->name, "an empty Ref was dereferenced in .*T = sky::GameObject");
  EXPECT_DEATH((void)(*never).name, "an empty Ref was dereferenced");
  // A Ref whose target went away is empty too; reading it (Get, bool) stays the way to ask.
  scene.Destroy(o);
  scene.RunFrame(1.f / 60);
  EXPECT_EQ(held.Get(), nullptr);
  EXPECT_DEATH((void)held->name, "object\\.h:[0-9]+: assertion failed: an empty Ref");
}

}  // namespace
}  // namespace sky
