// The rig around every level, as a real level scene builds it: exactly the chosen scheme's
// controls for the starting gravity mode are shown, a finger on one of them is the control's and
// not a jump, the station's and the magnet zone's hints name the control of the input in use, and
// the pause menu applies its settings when the level starts and is reachable while its overlay is
// closed; the pause stops the shown clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/layers.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/finish_point.h"
#include "flow/pause_menu.h"
#include "player/control_hint.h"
#include "player/controls_page.h"
#include "player/desktop_controls.h"
#include "player/magnettoturial.h"
#include "player/player_classes.h"
#include "player/player_movement.h"
#include "player/switch.h"
#include "presentation/finish_pointer.h"
#include "scenes/level_rig.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

TEST(LevelRig, TheStoredSchemeShowsItsControlsForTheStartingMode) {
  struct Case {
    const char* storedKey;  // nullptr: nothing stored (joystick)
    bool moon;
    const char* shown;  // the one control group shown, or "" for none
  };
  const Case cases[] = {
      {nullptr, false, "EarthJoystick"},
      {nullptr, true, "MoonJoystick"},
      {"isSides", false, ""},
      {"isSides", true, "MoonJoystick"},
      {"isButtons", false, "EarthButtons"},
      {"isButtons", true, "MoonButtons"},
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

// The station's hint names the switch control of the input the player used last, and follows a
// change of input or a rebinding at once.
// The rig over a plain floor, still being built: the test adds its own objects and ends the build.
struct FloorRig {
  FloorRig(Vec2 spawn, Vec2 floorCentre, float floorWidth) {
    scene.BeginBuild();
    rig = BuildLevelRig(scene, LevelRigDef{.spawn = spawn});
    GameObject& floor = scene.CreateObject("Floor");
    floor.layer = Layers::Ground;
    floor.transform().SetPosition(floorCentre);
    floor.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {floorWidth, 1}});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      scene.input().BeginFrame();
      scene.RunFrame(1.f / 60);
    }
  }
  Scene scene;
  LevelRig rig;
};

TEST(LevelRig, TheSwitchHintNamesTheControlOfTheInputInUse) {
  FloorRig f({2, 2}, {2, 1}, 10);
  Scene& scene = f.scene;
  const LevelRig& rig = f.rig;
  GameObject& stationObject = scene.CreateObject("Station");
  stationObject.transform().SetPosition(Vec2{2, 2});
  auto& station = stationObject.AddComponent<Switch>();
  station.movement = rig.driver;
  station.Player = rig.character;
  station.myPos = stationObject;
  AddSwitchPrompt(scene, LinkContext(rig), station);
  scene.EndBuild();
  Input& in = scene.input();
  auto frames = [&](int n) { f.Frames(n); };
  // One frame with the control down, one with it up.
  auto use = [&](auto down, auto up) {
    down();
    frames(1);
    up();
    frames(1);
  };
  auto hint = [&]() -> std::string {
    const ControlHint* h = scene.FindObjectOfType<ControlHint>();
    return h && h->label ? h->label->text : "(no hint shown)";
  };
  frames(2);
  EXPECT_EQ(hint(), "Tap the switch to change gravity");

  use([&] { in.KeyDown(Key::E); }, [&] { in.KeyUp(Key::E); });
  EXPECT_EQ(hint(), "Press Q to change gravity");

  // The jump key taps the screen on the player's behalf: still the keyboard once the character
  // is back beside the station.
  use([&] { in.KeyDown(Key::Space); }, [&] { in.KeyUp(Key::Space); });
  frames(90);
  EXPECT_EQ(hint(), "Press Q to change gravity");

  // A button of no action still says "gamepad".
  use([&] { in.ButtonDown(GamepadButton::East); }, [&] { in.ButtonUp(GamepadButton::East); });
  EXPECT_EQ(hint(), "Press Y to change gravity");

  use([&] { in.TouchDown(0, {900, 300}); }, [&] { in.TouchUp(0, {900, 300}); });
  EXPECT_EQ(hint(), "Tap the switch to change gravity");

  // The stick pushed down, which steers nothing in earth mode.
  use([&] { in.SetAxis(GamepadAxis::LeftY, -0.8f); }, [&] { in.SetAxis(GamepadAxis::LeftY, 0); });
  EXPECT_EQ(hint(), "Press Y to change gravity");

  std::string why;
  ASSERT_TRUE(RebindKey(scene.prefs(), DesktopAction::Switch, Key::G, why)) << why;
  rig.character->GetComponent<DesktopControls>()->Reload();
  use([&] { in.KeyDown(Key::S); }, [&] { in.KeyUp(Key::S); });
  EXPECT_EQ(hint(), "Press G to change gravity");
}

// The magnet zone's hint line shows only while the character is inside, and names the magnet
// control of the input in use.
TEST(LevelRig, TheMagnetHintNamesTheMagnetControlWhileTheCharacterIsInTheZone) {
  FloorRig f({2, 1.5f}, {10, 0.5f}, 30);
  Scene& scene = f.scene;
  const LevelRig& rig = f.rig;
  GameObject& zoneObject = scene.CreateObject("MagnetHint");
  zoneObject.layer = Layers::Trigger;
  zoneObject.transform().SetPosition(Vec2{6, 2});
  zoneObject.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {3, 2}, .isTrigger = true});
  auto& zone = zoneObject.AddComponent<Magnettoturial>();
  AddMagnetHint(scene, LinkContext(rig), zone);
  scene.EndBuild();
  Input& in = scene.input();
  auto frames = [&](int n) { f.Frames(n); };
  auto x = [&] { return rig.character->transform().position().x; };
  GameObject* plate = zone.hintText.Get();
  ASSERT_NE(plate, nullptr);
  const ControlHint* hint = plate->GetComponentInChildren<ControlHint>(true);
  ASSERT_TRUE(hint && hint->label);

  frames(10);
  EXPECT_FALSE(plate->activeSelf());
  in.KeyDown(Key::D);  // walk into the zone with the keyboard
  for (int i = 0; i < 300 && x() < 6; ++i) frames(1);
  in.KeyUp(Key::D);
  frames(20);
  ASSERT_TRUE(zone.playanimation) << "x = " << x();
  EXPECT_TRUE(plate->activeSelf());

  struct Case {
    const char* input;
    std::function<void(bool down)> use;
    const char* expected;
  };
  const Case cases[] = {
      {"keyboard", [&](bool d) { d ? in.KeyDown(Key::Tab) : in.KeyUp(Key::Tab); },
       "Press E to pick up the box"},
      {"gamepad",
       [&](bool d) { d ? in.ButtonDown(GamepadButton::East) : in.ButtonUp(GamepadButton::East); },
       "Press X to pick up the box"},
      {"touch",
       [&](bool d) {
         d ? in.TouchDown(0, {900, 300}) : in.TouchUp(0, {900, 300});
       },
       "Tap the magnet to pick up the box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    c.use(true);
    frames(1);
    c.use(false);
    frames(60);  // a touch in the play area is a jump: land again, still in the zone
    ASSERT_TRUE(plate->activeSelf());
    EXPECT_EQ(hint->label->text, c.expected);
  }

  std::string why;
  ASSERT_TRUE(RebindButton(scene.prefs(), DesktopAction::Magnet, GamepadButton::RightShoulder, why))
      << why;
  rig.character->GetComponent<DesktopControls>()->Reload();
  in.ButtonDown(GamepadButton::East);
  frames(1);
  in.ButtonUp(GamepadButton::East);
  frames(1);
  EXPECT_EQ(hint->label->text, "Press RB to pick up the box");

  in.KeyDown(Key::D);  // and out of it on the other side
  for (int i = 0; i < 300 && x() < 10; ++i) frames(1);
  in.KeyUp(Key::D);
  frames(5);
  EXPECT_FALSE(zone.playanimation);
  EXPECT_FALSE(plate->activeSelf());
}

// The controls page names every control as it is printed on the key or the pad.
TEST(LevelRig, TheControlsPageNamesKeysAndButtonsAsPeopleKnowThem) {
  Scene scene;
  scene.BeginBuild();
  BuildLevelRig(scene, LevelRigDef{});
  scene.EndBuild();
  scene.input().BeginFrame();
  scene.RunFrame(1.f / 60);
  ControlsPage* page = scene.FindObjectOfType<ControlsPage>(true);
  ASSERT_NE(page, nullptr);
  // Keys on the keyboard cell, buttons on the gamepad cell: the A key and the A button apart.
  auto row = [&](DesktopAction a) -> std::string {
    for (const ControlsRow& r : page->rows)
      if (r.action == a && r.keys && r.buttons) return r.keys->text + " | " + r.buttons->text;
    return "(no row)";
  };
  std::string why;
  ASSERT_TRUE(RebindKey(scene.prefs(), DesktopAction::Switch, Key::RightShift, why)) << why;
  ASSERT_TRUE(RebindButton(scene.prefs(), DesktopAction::Switch, GamepadButton::LeftShoulder, why))
      << why;
  page->RefreshLabels();
  const std::pair<DesktopAction, const char*> expected[] = {
      {DesktopAction::Left, "A, Left arrow | D-pad left"},
      {DesktopAction::Up, "W, Up arrow | D-pad up"},
      {DesktopAction::Jump, "Space, W, Up arrow | A"},
      {DesktopAction::Magnet, "E | X"},
      {DesktopAction::Switch, "Right Shift | LB"},
      {DesktopAction::Pause, "Esc | Start"},
  };
  for (const auto& [action, text] : expected) EXPECT_EQ(row(action), text);
}

class LevelRigTest : public test_support::ScreensTest {
 protected:
  LevelRigTest() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  ~LevelRigTest() override { unsetenv("SKYLIFT_ASSETS"); }
};

TEST_F(LevelRigTest, TheClockShowsOnlyWhenTheSettingIsOn) {
  struct Case {
    std::optional<int> timerOn;  // nullopt: never stored (a fresh store)
    bool shown;
  };
  for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.timerOn ? std::to_string(*c.timerOn) : "missing");
    prefs().DeleteAll();
    if (c.timerOn) prefkeys::kTimerOn.Set(prefs(), *c.timerOn);
    Open(scenes::LevelToBuildIndex(1));
    Run(0.1f);
    ASSERT_NE(scene.Find("HUD"), nullptr);
    EXPECT_EQ(scene.Find("TimerCanvas") != nullptr, c.shown);
  }
}

TEST_F(LevelRigTest, StoredVolumesAndTheButtonsSchemeApplyWhenTheLevelStarts) {
  prefs().SetFloat("volume", -20);
  prefs().SetInt("isButtons", 1);
  Open(2);
  Run(0.1f);
  PauseMenu* menu = scene.FindObjectOfType<PauseMenu>();
  ASSERT_NE(menu, nullptr) << "the pause menu is live while the overlay is closed";
  float level = 1;
  ASSERT_TRUE(menu->musicAudioMixer->GetFloat("volume", level));
  EXPECT_FLOAT_EQ(level, -20);
  ASSERT_NE(menu->musicSlider.Get(), nullptr);
  EXPECT_FLOAT_EQ(menu->musicSlider.Get()->value(), -20);
  EXPECT_TRUE(Shown("EarthButtons"));
  EXPECT_FALSE(Shown("EarthJoystick"));
  EXPECT_FALSE(PauseMenu::GameIsPaused);
}

// Level 2's finish is far right of the start: a marker at the edge points to it until the
// finish itself comes into view. It draws under the menus.
TEST_F(LevelRigTest, TheFinishMarkerShowsWhileTheFinishIsOutOfView) {
  Open(3);
  Run(0.1f);
  ASSERT_TRUE(Shown("FinishMarker"));
  const FinishPointer* pointer = scene.FindObjectOfType<FinishPointer>();
  ASSERT_NE(pointer, nullptr);
  EXPECT_TRUE(pointer->pointing());
  const Transform* holder = &pointer->transform();
  const Transform* page = holder->parent()->Find("ControlsPage");
  ASSERT_NE(page, nullptr);
  EXPECT_LT(holder->GetSiblingIndex(), page->GetSiblingIndex());

  FinishPoint* finish = scene.FindObjectOfType<FinishPoint>();
  ASSERT_NE(finish, nullptr);
  finish->player->transform().SetPosition(finish->transform().position().xy() - Vec2{4, 0});
  Run(1.5f);  // the camera glides over
  EXPECT_FALSE(Shown("FinishMarker"));
  EXPECT_FALSE(finish->isCompletingLevel);
}

TEST_F(LevelRigTest, ReachingTheFinishHidesThePauseButton) {
  Open(2);
  Run(0.1f);
  ASSERT_TRUE(Shown("PauseButton"));
  FinishPoint* finish = scene.FindObjectOfType<FinishPoint>();
  ASSERT_NE(finish, nullptr);
  finish->player->transform().SetPosition(finish->transform().position());
  Run(0.1f);
  EXPECT_TRUE(finish->isCompletingLevel);
  EXPECT_FALSE(Shown("PauseButton"));
}

TEST_F(LevelRigTest, EveryWayOutOfThePauseMenuUnfreezesBeforeTheTransition) {
  struct Case {
    const char* button;
    int scene;
  };
  for (const Case c : {Case{"RestartButton", 2}, Case{"MenuButton", 21}}) {
    SCOPED_TRACE(c.button);
    Open(2);
    Run(0.1f);
    Ref<PauseMenu> menu = scene.FindObjectOfType<PauseMenu>();
    Click("PauseButton");
    ASSERT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 0);
    Click(c.button);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 1);
    Run(0.9f);
    EXPECT_TRUE(menu) << "the scene changes only after the one-second transition";
    Run(0.2f);
    EXPECT_FALSE(menu) << "the level was left";
    EXPECT_EQ(scene.buildIndex(), c.scene);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 1);
  }
}

TEST_F(LevelRigTest, TheShownClockStandsStillWhilePausedAndRunsOnAfterResume) {
  prefkeys::kTimerOn.Set(prefs(), 1);
  Open(scenes::LevelToBuildIndex(1));
  Run(0.5f);
  Click("PauseButton");
  const std::string paused = TextOf("TimerText");
  Run(1.5f);
  EXPECT_EQ(TextOf("TimerText"), paused);
  Click("ResumeButton");
  Run(1.5f);
  EXPECT_NE(TextOf("TimerText"), paused);
  EXPECT_EQ(scene.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace sky
