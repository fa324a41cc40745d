// The gravity switch station and box gravity.

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "player/box_gravity.h"
#include "player/character_controller.h"
#include "player/player_movement.h"
#include "player/switch.h"

namespace sky {
namespace {

// Wires a player and a gravity station into one scene and steps it frame by frame to check the
// station's cool-down, its prompt and the facing it leaves behind. The station stays where it was
// created while tests move the player, so the player's x serves as the distance between them.
// Tests call Switchi() directly and let Frames() pass the time the cool-down needs. The box tests
// build scenes of their own and set the driver's MoonGravityOn by hand to turn a box's gravity off
// and on.
struct StationRig {
  Scene scene;
  PlayerMovement* driver = nullptr;
  Switch* station = nullptr;
  GameObject* player = nullptr;
  GameObject* button = nullptr;
  CharacterController* motor = nullptr;

  explicit StationRig(Vec2 playerAt) {
    scene.BeginBuild();
    player = &scene.CreateObject("Player");
    player->transform().SetPosition(playerAt);
    motor = &player->AddComponent<CharacterController>();
    driver = &player->AddComponent<PlayerMovement>();
    button = &scene.CreateObject("SwitchButton");
    // Hidden from the start, so a prompt seen later must have been shown by the station.
    button->SetActive(false);
    GameObject& s = scene.CreateObject("Station");
    station = &s.AddComponent<Switch>();
    station->movement = driver;
    station->Player = *player;
    station->myPos = s;
    station->switchButton = *button;
    station->aniamtor = s.AddComponent<Animator>();
    scene.EndBuild();
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) scene.RunFrame(dt);
  }
};

// The first call turns moon gravity on. A second call 5 frames later (0.1 s) is ignored, so the
// mode stays on; 15 frames later (0.3 s) it counts and turns the mode off.
TEST(Switch, CoolDownAllowsOneToggleWithinPointTwoSeconds) {
  struct Case {
    int framesBetween;  // 0.02 s each
    bool moonAfter;
  };
  for (const Case c : {Case{5, true}, Case{15, false}}) {  // 0.1 s apart, 0.3 s apart
    StationRig rig({0.5f, 0});
    rig.Frames(1);
    ASSERT_TRUE(rig.station->readyToSwitch);
    rig.station->Switchi();
    rig.Frames(c.framesBetween);
    rig.station->Switchi();
    EXPECT_EQ(rig.driver->MoonGravityOn, c.moonAfter) << c.framesBetween;
  }
}

// A distance of exactly 1 neither shows nor hides the prompt: it stays hidden on arrival, and
// stays shown after a visit to 0.5.
TEST(Switch, PromptAtExactlyOneUnitStaysAsItWasAndHidesOutOfReach) {
  StationRig rig({1, 0});
  rig.Frames(1);
  EXPECT_FALSE(rig.button->activeSelf());
  EXPECT_FALSE(rig.station->readyToSwitch);
  rig.player->transform().SetPosition(Vec2{0.5f, 0});
  rig.Frames(1);
  EXPECT_TRUE(rig.button->activeSelf());
  rig.player->transform().SetPosition(Vec2{1, 0});
  rig.Frames(1);
  EXPECT_TRUE(rig.button->activeSelf());
  rig.station->Switchi();  // cool-down running, then walking out of reach hides at once
  rig.player->transform().SetPosition(Vec2{3, 0});
  rig.Frames(1);
  EXPECT_FALSE(rig.button->activeSelf());
}

TEST(Switch, BackToEarthFacesTheWayTheCharacterIsScaled) {
  StationRig rig({0.2f, 0});
  rig.Frames(1);
  rig.station->Switchi();
  // 15 frames are 0.3 s, enough for the cool-down to end so that the next call counts.
  rig.Frames(15);
  rig.player->transform().SetLocalScale({-1, 1, 1});
  // Set against the scale of -1 on purpose: switching back to earth must take the facing from the
  // scale.
  rig.motor->facingRight = true;
  rig.station->Switchi();
  EXPECT_FALSE(rig.driver->MoonGravityOn);
  EXPECT_FALSE(rig.motor->facingRight);
  EXPECT_FALSE(rig.station->aniamtor->GetBool("AnimatorMoonOn"));
}

TEST(BoxGravity, BoxesFloatInMoonModeAndFallInEarthMode) {
  Scene scene;
  GameObject& p = scene.CreateObject("Player");
  auto& driver = p.AddComponent<PlayerMovement>();
  GameObject& box = scene.CreateObject("Box");
  box.transform().SetPosition(Vec2{0, 10});
  auto& rb = box.AddComponent<Rigidbody2D>();
  box.AddComponent<BoxCollider2D>();
  auto& gravity = box.AddComponent<BoxGravity>();
  gravity.rb = rb;
  gravity.movementScript = driver;
  driver.MoonGravityOn = true;
  scene.RunFrame(0.02f);  // the first physics step comes before the first frame's update
  // Clears the speed gained in that first step, which would otherwise carry the box on without
  // gravity.
  rb.SetVelocity({0, 0});
  const float y = rb.position().y;
  for (int i = 0; i < 30; ++i) scene.RunFrame(0.02f);
  EXPECT_NEAR(rb.position().y, y, 1e-4);  // floats where it is
  driver.MoonGravityOn = false;
  for (int i = 0; i < 30; ++i) scene.RunFrame(0.02f);
  EXPECT_LT(rb.position().y, y - 1);
  EXPECT_FLOAT_EQ(rb.gravityScale(), 1);
}

// Built into a level that starts in moon mode, a box floats from the level's first physics step,
// which comes before the first frame's update: it does not keep the speed of one step of earth
// gravity and sink for good.
TEST(BoxGravity, ABoxInALevelStartedInMoonModeStaysPutFromTheFirstStep) {
  Scene scene;
  scene.BeginBuild();
  GameObject& p = scene.CreateObject("Player");
  auto& driver = p.AddComponent<PlayerMovement>();
  driver.MoonGravityOn = true;
  GameObject& box = scene.CreateObject("Box");
  box.transform().SetPosition(Vec2{0, 10});
  auto& rb = box.AddComponent<Rigidbody2D>();
  box.AddComponent<BoxCollider2D>();
  auto& gravity = box.AddComponent<BoxGravity>();
  gravity.rb = rb;
  gravity.movementScript = driver;
  scene.EndBuild();
  // Two seconds, long enough for even a small leftover speed to show as a changed height.
  for (int i = 0; i < 100; ++i) scene.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(rb.position().y, 10);
  EXPECT_FLOAT_EQ(rb.velocity().y, 0);
}

}  // namespace
}  // namespace sky
