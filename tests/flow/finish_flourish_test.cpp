// The finish's last moments: the play controls leave the screen as the finish triggers, the
// loader's overlay stays, and the finish's art fades out as it grows.

#include "flow/finish_flourish.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/finish_point.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

// The rig wires only what the flourish uses: a finish that watches the player, a HUD canvas whose
// children are the controls, and one child named as the exception. Everything hangs on the
// player's distance to the finish object, which is not moved here.
TEST(FinishFlourish, ControlsLeaveTheOverlayStaysAndTheArtFadesAway) {
  LogCapture quiet;  // the bare finish has no clock or game manager to call
  Log::SetConsoleEcho(false);
  Scene scene;
  GameObject& hud = scene.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  GameObject& joystick = CreateUiObject(scene, "Joystick", &hud.transform());
  GameObject& pause = CreateUiObject(scene, "PauseButton", &hud.transform());
  GameObject& overlay = CreateUiObject(scene, "Transition", &hud.transform());
  GameObject& player = scene.CreateObject("Player");
  player.transform().SetPosition(Vec3{-10, 0, 0});
  GameObject& finishObject = scene.CreateObject("Finish");
  FinishPoint& finish = finishObject.AddComponent<FinishPoint>();
  finish.player = player;
  ShapeRenderer& disc = finishObject.AddComponent<ShapeRenderer>(
      ShapeDef{.kind = ShapeKind::Circle,
               .color = Color::White(),
               .glowWidth = 0.2f,
               .glowColor = Color::White().WithAlpha(0.5f)});
  ShapeRenderer& star = scene.CreateObject("Star", &finishObject.transform())
                            .AddComponent<ShapeRenderer>(ShapeDef{.color = Color::White()});
  FinishFlourish& flourish = finishObject.AddComponent<FinishFlourish>();
  flourish.finish = finish;
  flourish.hud = hud;
  flourish.keepShown = overlay;

  for (int i = 0; i < 10; ++i) scene.RunFrame(kDt);
  EXPECT_FALSE(flourish.started());
  EXPECT_TRUE(joystick.activeSelf());
  EXPECT_FLOAT_EQ(disc.settings.color.a, 1);

  // A distance of 0.2 is within the finish's reach, and a single frame must be enough both to
  // start the flourish and to hide the controls.
  player.transform().SetPosition(Vec3{0.2f, 0, 0});
  scene.RunFrame(kDt);
  EXPECT_TRUE(flourish.started());
  EXPECT_FALSE(joystick.activeSelf());
  EXPECT_FALSE(pause.activeSelf());
  EXPECT_TRUE(overlay.activeSelf());

  // With the trigger frame this makes 18 frames, or 0.3 s. The glow is expected at 0.25 because
  // the fade scales its authored alpha of 0.5 rather than setting one alpha for all; the star
  // shows that child shapes fade too.
  for (int i = 0; i < 17; ++i) scene.RunFrame(kDt);  // half the fade
  EXPECT_NEAR(disc.settings.color.a, 0.5f, 0.05f);
  EXPECT_NEAR(disc.settings.glowColor.a, 0.25f, 0.03f);
  EXPECT_NEAR(star.settings.color.a, 0.5f, 0.05f);
  // 48 frames, 0.8 s, have now passed since the trigger, so the alphas must have stopped at
  // exactly 0.
  for (int i = 0; i < 30; ++i) scene.RunFrame(kDt);
  EXPECT_FLOAT_EQ(disc.settings.color.a, 0);
  EXPECT_FLOAT_EQ(star.settings.color.a, 0);
  EXPECT_GT(finishObject.transform().localScale().x, 30.f) << "the finish still grows as it goes";
  Log::SetConsoleEcho(true);
}

}  // namespace
}  // namespace sky
