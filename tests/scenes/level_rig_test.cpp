// The level rig: at level start exactly the chosen scheme's controls for the starting gravity mode
// are shown.

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/scene.h"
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

}  // namespace
}  // namespace sky
