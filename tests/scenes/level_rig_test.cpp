// The level rig: at level start exactly the chosen scheme's controls for the starting gravity mode
// are shown, and a finger on one of them is the control's, not a jump.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_movement.h"
#include "scenes/level_rig.h"

namespace sky {
namespace {

TEST(LevelRig, TheStoredSchemeShowsItsControlsForTheStartingMode) {
  struct Case {
    const char* storedKey;  // nullptr: nothing stored (joystick)
    bool moon;
    const char* shown;  // the one control group shown, or "" for none
  };
  const Case cases[] = {
      {nullptr, false, "EarthJoystick"},   {nullptr, true, "MoonJoystick"},
      {"isSides", false, ""},              {"isSides", true, "MoonJoystick"},
      {"isButtons", false, "EarthButtons"}, {"isButtons", true, "MoonButtons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.storedKey ? c.storedKey : "nothing stored") +
                 (c.moon ? ", moon start" : ", earth start"));
    Scene scene;
    if (c.storedKey) scene.prefs().SetInt(c.storedKey, 1);
    scene.BeginBuild();
    const LevelRig rig = BuildLevelRig(scene, LevelRigDef{.startInMoonMode = c.moon});
    scene.EndBuild();
    scene.RunFrame(1.f / 60);
    const PlayerMovement& d = *rig.driver;
    for (const Ref<GameObject>* group :
         {&d.earthJoystickObject, &d.moonJoystickObject, &d.earthButtons, &d.moonButtons}) {
      const GameObject* g = group->Get();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->activeSelf(), g->name == c.shown) << g->name;
    }
  }
}

TEST(LevelRig, ASecondFingerOnAnArrowIsNoJump) {
  struct Case {
    const char* name;
    Vec2 secondFinger;  // screen pixels of the 1920x1080 screen, the reference canvas
    bool jumps;
  };
  const Case cases[] = {
      {"rolling the thumb onto the other arrow", {135, 135}, false},
      {"a tap in the play area", {1300, 700}, true},
      {"a tap low on the left, off the controls", {700, 300}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.prefs().SetInt("isButtons", 1);
    UiSystem ui;
    scene.BeginBuild();
    const LevelRig rig = BuildLevelRig(scene, LevelRigDef{});
    scene.EndBuild();
    auto frame = [&] {
      scene.input().BeginFrame();
      ui.ProcessInput(scene);
      scene.RunFrame(1.f / 60);
    };
    frame();
    scene.input().TouchDown(0, {335, 135});  // the right-pointing arrow
    frame();
    ASSERT_GT(rig.driver->horizontalMove, 0);
    rig.driver->jump = false;
    scene.input().TouchDown(1, c.secondFinger);
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    rig.driver->Update();
    EXPECT_EQ(rig.driver->jump, c.jumps);
  }
}

}  // namespace
}  // namespace sky
