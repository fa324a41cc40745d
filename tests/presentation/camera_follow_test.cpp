/*
 * Moves a camera's target twice and checks where the camera stands after each stage, which starts
 * from the position the last one left.
 */
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "presentation/camera_follow.h"

namespace sky {
namespace {

TEST(CameraFollow, SnapsAtStartThenCatchesUpSmoothlyAndStaysInBounds) {
  Scene scene;
  GameObject& target = scene.CreateObject("Player");
  target.transform().SetPosition(Vec3{2, 0, 0});
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.transform().SetPosition(Vec3{0, 0, -10});
  auto& follow = cam.AddComponent<CameraFollow>(CameraFollowDef{
      .offset = {0, 1}, .smoothTime = 0.2f, .boundsMin = {0, 0}, .boundsMax = {20, 5}});
  follow.target = target;
  scene.RunFrame(1.f / 60);
  // Target (2, 0) plus offset (0, 1) lies within the bounds, so the first frame lands exactly
  // there.
  EXPECT_EQ(cam.transform().position(), (Vec3{2, 1, -10}));  // z stays the camera's own

  target.transform().SetPosition(Vec3{12, 0, 0});
  scene.RunFrame(1.f / 60);
  const float x1 = cam.transform().position().x;
  EXPECT_GT(x1, 2.f);
  EXPECT_LT(x1, 12.f);  // smoothed, not a jump
  // Two seconds, ten times smoothTime, leave a remainder below the tolerance.
  for (int i = 0; i < 120; ++i) scene.RunFrame(1.f / 60);
  EXPECT_NEAR(cam.transform().position().x, 12.f, 1e-3);

  // With the offset the goal is (50, 51), so both axes stop at boundsMax.
  target.transform().SetPosition(Vec3{50, 50, 0});
  for (int i = 0; i < 240; ++i) scene.RunFrame(1.f / 60);
  EXPECT_NEAR(cam.transform().position().x, 20.f, 1e-3);
  EXPECT_NEAR(cam.transform().position().y, 5.f, 1e-3);
}

}  // namespace
}  // namespace sky
