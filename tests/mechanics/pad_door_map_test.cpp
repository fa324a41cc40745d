// The developer map pad_door.tmj in the game's own level rig, headless: the crate dropped on the
// pad opens the sliding door all the way to its marker, the chime sounds once, and nothing errs.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/scene.h"
#include "mechanics/open_door.h"
#include "mechanics/pressure_pad.h"
#include "mechanics/solve_sound.h"
#include "scenes/game_levels.h"

namespace sky {
namespace {

TEST(PadDoorMap, ACrateOnThePadOpensTheSlidingDoor) {
  LogCapture log;
  Scene scene;
  scene.BeginBuild();
  ASSERT_TRUE(BuildMapWithRig(
      scene, std::filesystem::path(SKYLIFT_SOURCE_DIR) / "tests" / "mechanics" / "pad_door.tmj"));
  scene.EndBuild();
  const PressurePad* pad = scene.FindObjectOfType<PressurePad>();
  const OpenDoor* door = scene.FindObjectOfType<OpenDoor>();
  ASSERT_TRUE(pad && door);
  const Vec2 shut = door->transform().position().xy();
  scene.RunFrame(1.f / 60);
  EXPECT_FALSE(pad->isDown) << "shut until the crate lands";
  for (int i = 0; i < 240; ++i) scene.RunFrame(1.f / 60);
  EXPECT_TRUE(pad->isDown);
  EXPECT_EQ(door->startPos, shut);
  EXPECT_LT(Vec2::Distance(door->transform().position().xy(), door->openPos), 0.05f);
  EXPECT_GT(door->openPos.y, shut.y + 3);
  EXPECT_TRUE(scene.FindObjectOfType<SolveSound>()->soundPlayed);
  EXPECT_EQ(log.Count("Pads are down"), 1);
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace sky
