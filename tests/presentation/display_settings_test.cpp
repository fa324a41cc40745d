// The display as the player leaves it: the stored mode applied at start and whenever the store
// changes, and the player's own changes to the window (a resize, the fullscreen key) stored.

#include "presentation/display_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {
namespace {

// A window that does what it is told, and that the test can resize as a player would.
class FakeDisplay : public Display {
 public:
  DisplayMode mode;
  std::vector<DisplayMode> applied;
  void Apply(const DisplayMode& m) override {
    if (m == mode) return;
    mode = m;
    applied.push_back(m);
  }
  DisplayMode current() const override { return mode; }
};

struct DisplayRig {
  FakeDisplay display;
  Scene scene;
  explicit DisplayRig() : scene(Services(&display)) {}
  static SceneServices Services(Display* d) {
    SceneServices s;
    s.display = d;
    return s;
  }
  void Start() {
    scene.BeginBuild();
    CreateDisplaySettings(scene);
    scene.EndBuild();
    scene.RunFrame(1.f / 60);
  }
  int Get(const char* key) { return scene.prefs().GetInt(key, -1); }
};

TEST(DisplaySettings, AFreshSaveLeavesTheWindowAsItOpened) {
  DisplayRig rig;
  rig.Start();
  rig.scene.RunFrame(1.f / 60);
  EXPECT_TRUE(rig.display.applied.empty());
  EXPECT_FALSE(rig.scene.prefs().HasKey("x.display.width"));
}

TEST(DisplaySettings, TheStoredModeIsAppliedAtStartAndWhenTheStoreChanges) {
  DisplayRig rig;
  rig.scene.prefs().SetInt("x.display.width", 1920);
  rig.scene.prefs().SetInt("x.display.height", 1080);
  rig.scene.prefs().SetInt("x.display.vsync", 0);
  rig.Start();
  ASSERT_EQ(rig.display.applied.size(), 1u);
  EXPECT_EQ(rig.display.mode,
            (DisplayMode{.fullscreen = false, .vsync = false, .width = 1920, .height = 1080}));
  rig.scene.prefs().SetInt("x.display.fullscreen", 1);
  rig.scene.RunFrame(1.f / 60);
  EXPECT_TRUE(rig.display.mode.fullscreen);
  EXPECT_EQ(rig.display.mode.width, 1920) << "the size to come back to is kept";
}

TEST(DisplaySettings, ThePlayersOwnChangesToTheWindowAreStored) {
  DisplayRig rig;
  rig.Start();
  rig.display.mode.width = 1000;  // dragged by its corner
  rig.display.mode.height = 700;
  rig.scene.RunFrame(1.f / 60);
  EXPECT_EQ(rig.Get("x.display.width"), 1000);
  EXPECT_EQ(rig.Get("x.display.height"), 700);
  rig.display.mode.fullscreen = true;  // the fullscreen key
  rig.scene.RunFrame(1.f / 60);
  EXPECT_EQ(rig.Get("x.display.fullscreen"), 1);
  rig.scene.RunFrame(1.f / 60);
  EXPECT_TRUE(rig.display.applied.empty()) << "what the window did is not done to it again";
}

}  // namespace
}  // namespace sky
