/*
 * Checks that the camera's view keeps 16:9 on a screen of another shape, first through the bare
 * calculation, then through the component in a running scene, where each frame has to pick up the
 * current screen size.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "presentation/screen_fit.h"

namespace sky {
namespace {

TEST(ScreenFitting, ViewportKeepsSixteenByNine) {
  struct Case {
    Vec2 screen;
    Rect viewport;
  };
  // Viewports are fractions of the screen. At 2400 x 1080 the 16:9 width is 1920, so 1920 / 2400 =
  // 0.8, and the remaining 0.2 is split into 0.1 on either side.
  const Case cases[] = {
      {{1920, 1080}, {0, 0, 1, 1}},
      {{2400, 1080}, {0.1f, 0, 0.8f, 1}},     // 20:9, bars left and right
      {{1440, 1080}, {0, 0.125f, 1, 0.75f}},  // 4:3, bars above and below
      {{1280, 720}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Rect r = ControllingCameraAspectScript::FitViewport(c.screen);
    EXPECT_NEAR(r.x, c.viewport.x, 1e-6) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.y, c.viewport.y, 1e-6);
    EXPECT_NEAR(r.width, c.viewport.width, 1e-6);
    EXPECT_NEAR(r.height, c.viewport.height, 1e-6);
  }
}

TEST(ScreenFitting, TheCameraIsFittedAtStartAndFollowsAResizedWindow) {
  Scene scene;
  scene.input().SetScreenSize({1440, 1080});
  GameObject& cam = scene.CreateObject("Main Camera");
  auto& camera = cam.AddComponent<Camera>();
  cam.AddComponent<ControllingCameraAspectScript>();
  scene.RunFrame(1.f / 60);
  EXPECT_NEAR(camera.settings.rect.height, 0.75f, 1e-6);
  // Going from too narrow to too wide also shows that the height returns to 1.
  scene.input().SetScreenSize({2400, 1080});
  scene.RunFrame(1.f / 60);
  EXPECT_NEAR(camera.settings.rect.width, 0.8f, 1e-6);
  EXPECT_NEAR(camera.settings.rect.height, 1.f, 1e-6);
}

}  // namespace
}  // namespace sky
