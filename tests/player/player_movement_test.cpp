// The character's driver: scheme inputs, the play area, jump requests, animation parameters and
// the fall check; and the control-scheme chooser.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/layers.h"
#include "engine/anim/anim.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/pause_menu.h"
#include "player/arrow_buttons.h"
#include "player/character_controller.h"
#include "player/controls_manager.h"
#include "player/desktop_controls.h"
#include "player/grab_controller.h"
#include "player/moon_controller.h"
#include "player/player_movement.h"

namespace sky {
namespace {

// A character on a floor with the HUD pieces the driver reads. On the 1920x1080 screen the
// magnet marker's lower-left corner is (1600, 200) and the pause marker's (1700, 900).
struct DriverRig {
  Scene scene;
  UiSystem ui;
  PlayerMovement* driver = nullptr;
  Rigidbody2D* rb = nullptr;
  GrabController* grab = nullptr;
  Animator* animator = nullptr;
  Joystick* earthStick = nullptr;
  Joystick* moonStick = nullptr;

  DriverRig() {
    // These flags are static and outlive a rig. The arrow button test, for one, ends with the
    // right and up buttons still pressed, which would steer the next test's character.
    PauseMenu::GameIsPaused = false;
    LeftButton::leftButtonPressed = RightButton::rightButtonPressed = false;
    UpButton::upButtonPressed = downButton::downButtonPressed = false;
    // Nothing wakes until EndBuild, so the components can be added and wired in any order in
    // between.
    scene.BeginBuild();

    GameObject& floor = scene.CreateObject("Floor");
    floor.layer = Layers::Ground;
    // With a height of 1 the floor's top lies at y 0. The character's box, also 1 high and centred
    // at y 0.5, therefore starts out standing on it.
    floor.transform().SetPosition(Vec2{0, -0.5f});
    floor.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {40, 1}});

    GameObject& hud = scene.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    // With anchors and pivot all at zero, anchoredPosition is simply the lower-left corner, which
    // lets the tests state places in screen coordinates. The name hides the member ui inside this
    // constructor.
    auto ui = [&](const char* name, Vec2 lowerLeft, Vec2 size) -> GameObject& {
      return CreateUiObject(scene, name, &hud.transform(),
                            RectDef{.anchorMin = {0, 0},
                                    .anchorMax = {0, 0},
                                    .pivot = {0, 0},
                                    .sizeDelta = size,
                                    .anchoredPosition = lowerLeft});
    };
    // Both sticks cover the same square, from (150, 150) to (450, 450); the scheme and the gravity
    // mode decide which one matters.
    earthStick = &ui("EarthJoystick", {150, 150}, {300, 300}).AddComponent<Joystick>();
    GameObject& moonStickObject = ui("MoonJoystick", {150, 150}, {300, 300});
    moonStick = &moonStickObject.AddComponent<Joystick>();
    RectTransform* magnetRect =
        ui("magnetRect", {1600, 200}, {150, 150}).GetComponent<RectTransform>();
    RectTransform* pauseRect =
        ui("pauseRect", {1700, 900}, {150, 150}).GetComponent<RectTransform>();

    GameObject& c = scene.CreateObject("Player");
    c.tag = "Player";
    c.layer = Layers::Player;
    c.transform().SetPosition(Vec2{0, 0.5f});
    rb = &c.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 3, .freezeRotation = true});
    c.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.8f, 1}});
    GameObject& check = scene.CreateObject("GroundCheck", &c.transform());
    // Half the box's height below its centre, so exactly at the character's feet.
    check.transform().SetLocalPosition({0, -0.5f, 0});
    animator = &c.AddComponent<Animator>();
    grab = &c.AddComponent<GrabController>();
    auto& ground = c.AddComponent<CharacterController>();
    ground.rb = rb;
    ground.grabController = grab;
    ground.GroundCheck = check;
    // Only the Ground layer counts, which keeps the character's own collider, on the Player layer,
    // from passing as ground.
    ground.WhatIsGround = LayerMask::Of(Layers::Ground);
    auto& moon = c.AddComponent<MoonController>();
    moon.rb = rb;
    moon.grabControllerScipt = grab;
    moon.WhatIsGround = LayerMask::Of(Layers::Ground);

    driver = &c.AddComponent<PlayerMovement>();
    driver->controller = ground;
    driver->moonControlelr = moon;
    driver->grabController = grab;
    driver->rb = rb;
    driver->animator = animator;
    driver->earthJoystickObject = earthStick->gameObject();
    driver->moonJoystickObject = moonStickObject;
    driver->earthJoystickScript = earthStick;
    driver->moonJoystickScript = moonStick;
    driver->magnetRect = magnetRect;
    driver->pauseRect = pauseRect;
    scene.EndBuild();
  }

  // The order is part of the setup: the input frame is opened, the UI turns touches into widget
  // state, and then the scene's components read that state. Running the scene first would show the
  // driver the sticks of the frame before.
  void Frame(float dt = 0.02f) {
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(dt);
  }
  // Holds a stick with finger 9 at `axis` (x, y) of its travel.
  void HoldStick(Joystick& stick, Vec2 axis) {
    // The finger goes down on the centre and gets a frame of its own, so the following move counts
    // as a drag of the handle. It stays down when this returns.
    scene.input().TouchDown(9, stick.ScreenCenter());
    Frame();
    // The radius times handleRange is the handle's full travel, so an axis of 1 is its end and 1.7
    // pulls well beyond it.
    scene.input().TouchMove(9,
                            stick.ScreenCenter() + axis * stick.ScreenRadius() * stick.handleRange);
    Frame();
  }
  // The release is sent after the frame has run, so it is only seen by the next frame.
  void Tap(int finger, Vec2 p) {
    scene.input().TouchDown(finger, p);
    Frame();
    scene.input().TouchUp(finger, p);
  }
};

// The dead zone ends between 0.19 and 0.21. Past it the speed is the full 40 in the stick's
// direction, whether the stick is barely pushed or dragged beyond its travel.
TEST(PlayerMovement, JoystickAxisThresholdGivesAllOrNothing) {
  struct Case {
    float axis;
    float expected;
  };
  for (const Case c : {Case{0.19f, 0}, Case{0.21f, 40}, Case{0.6f, 40}, Case{1.7f, 40},
                       Case{-0.19f, 0}, Case{-0.21f, -40}}) {
    // A new rig for each case, so no held finger or speed carries over from the one before.
    DriverRig rig;
    rig.driver->isJoyStick = true;
    rig.Frame();
    rig.HoldStick(*rig.earthStick, {c.axis, 0});
    EXPECT_FLOAT_EQ(rig.driver->horizontalMove, c.expected) << "axis " << c.axis;
  }
}

TEST(PlayerMovement, PlayAreaLeavesOutTheTwoRightHandBlocks) {
  DriverRig rig;
  rig.Frame();
  struct Case {
    Vec2 p;
    bool inside;
  };
  // From x 1600 on, only heights strictly between 200 and 900 are inside; left of it every listed
  // point is inside. Both blocks start at the magnet marker's x: (1600, 1000) is already outside,
  // although the pause marker only begins at 1700.
  const Case cases[] = {
      {{100, 100}, true},    {{1000, 540}, true},  {{1800, 500}, true},    // between the heights
      {{1700, 100}, false},  {{1500, 150}, true},  {{1600, 150}, false},   // bottom-right block
      {{1800, 1000}, false}, {{1599, 1000}, true}, {{1600, 1000}, false},  // top-right block
      {{1800, 200}, false},  {{1800, 900}, false},  // the heights themselves are outside there
  };
  for (const Case& c : cases)
    EXPECT_EQ(rig.driver->CheckForTouchPosition(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(PlayerMovement, JumpTapsFirstTouchNeedsTheRightOrUpperHalf) {
  DriverRig rig;
  rig.driver->isJoyStick = true;
  rig.Frame();
  rig.Tap(0, {400, 300});  // lower-left quarter: never a jump as the first touch
  EXPECT_FALSE(rig.animator->GetBool("isJumping"));

  // The same place as a second touch jumps (it is in the play area).
  rig.scene.input().TouchDown(0, {1200, 700});
  rig.Frame();
  // The first finger at (1200, 700) may have asked for a jump itself, so the request and its
  // animation flag are cleared before the second finger comes down.
  rig.driver->jump = false;
  rig.animator->SetBool("isJumping", false);
  rig.scene.input().TouchDown(1, {400, 300});
  // The steps of Frame() are done by hand and end with the driver's Update alone, so the request
  // is read right after it is made, before a physics step can act on it.
  rig.scene.input().BeginFrame();
  rig.ui.ProcessInput(rig.scene);
  rig.driver->Update();
  EXPECT_TRUE(rig.driver->jump);
}

TEST(PlayerMovement, NoJumpWhilePausedOrGrabbing) {
  for (int which = 0; which < 2; ++which) {
    DriverRig rig;
    rig.driver->isJoyStick = true;
    rig.Frame();
    if (which == 0) PauseMenu::GameIsPaused = true;
    if (which == 1) rig.grab->isGrabbing = true;
    // The upper right quarter, inside the play area: a place where a first touch may jump, so only
    // the pause or the grab can hold it back.
    rig.scene.input().TouchDown(0, {1200, 700});
    rig.scene.input().BeginFrame();
    rig.driver->Update();
    EXPECT_FALSE(rig.driver->jump) << (which == 0 ? "paused" : "grabbing");
    // The next rig would reset this as well, but other tests in the same program may not use the
    // rig.
    PauseMenu::GameIsPaused = false;
  }
}

TEST(PlayerMovement, SidesSchemeRunsByHalfAndKeepsRunningOutsideThePlayArea) {
  DriverRig rig;
  rig.driver->isSides = true;
  rig.Frame();
  EXPECT_FALSE(rig.earthStick->gameObject().activeSelf());  // sides shows no earth widget
  // The screen's middle is x 960, so 1200 runs right with 1 and 300 further down runs left with
  // -1.
  rig.scene.input().TouchDown(0, {1200, 500});
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.driver->horizontalMove, 1);
  rig.scene.input().TouchMove(0, {1800, 100});  // bottom-right block: keeps the last value
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.driver->horizontalMove, 1);
  rig.scene.input().TouchMove(0, {300, 600});
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.driver->horizontalMove, -1);
  rig.scene.input().TouchDown(1, {1200, 600});  // two fingers: a jump request every frame
  for (int i = 0; i < 3; ++i) {
    // Cleared in every round, so each pass proves a new request and not one left over from the
    // pass before.
    rig.driver->jump = false;
    rig.scene.input().BeginFrame();
    rig.driver->Update();
    EXPECT_TRUE(rig.driver->jump);
  }
}

TEST(PlayerMovement, ArrowButtonsLeftMeansPlusXAndWinsOverRight) {
  DriverRig rig;
  rig.driver->isButtons = true;
  rig.Frame();
  // With both pressed the value is +40, not 0 and not -40: the two don't cancel out, and the left
  // one decides.
  LeftButton::leftButtonPressed = true;
  RightButton::rightButtonPressed = true;
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.driver->horizontalMove, 40);
  // 50 frames of 0.02 s are one second of running.
  for (int i = 0; i < 50; ++i) rig.Frame();
  EXPECT_GT(rig.rb->position().x, 1.f);  // toward +x
  // The right button is still held, so it now steers alone, toward -x. Under moon gravity the
  // values are plain directions of size 1 instead of the 40 used on the ground, and the body's
  // gravity scale of 3 is replaced by 0.
  LeftButton::leftButtonPressed = false;
  rig.driver->MoonGravityOn = true;
  UpButton::upButtonPressed = true;
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.driver->horizontalMove, -1);
  EXPECT_FLOAT_EQ(rig.driver->verticalMove, 1);
  EXPECT_FLOAT_EQ(rig.rb->gravityScale(), 0);
  EXPECT_TRUE(rig.animator->GetBool("jetpack"));
}

TEST(PlayerMovement, FallingOutStoresTheLevelAndWithoutASchemeNothingIsChecked) {
  DriverRig rig;
  rig.scene.SetSceneList({[](Scene&) {}, [](Scene&) {}, [](Scene&) {}, [](Scene&) {}});
  rig.Frame();
  // Far below the floor, with nothing to land on, so the character is still out of the level when
  // the scheme is switched on two steps later.
  rig.rb->SetPosition({0, -60});
  rig.Frame();
  EXPECT_FALSE(rig.scene.prefs().HasKey("LastLevel"));  // no scheme: no fall check
  rig.driver->isJoyStick = true;
  rig.Frame();
  // The fallback -1 tells a missing entry apart from a stored build index of 0.
  EXPECT_EQ(rig.scene.prefs().GetInt("LastLevel", -1), rig.scene.buildIndex());
  EXPECT_TRUE(rig.animator->GetBool("isFalling"));
}

TEST(DesktopControls, KeysTakeEachSchemesOwnPath) {
  // 0 is the joystick, 1 the sides and 2 the arrow buttons.
  for (int scheme = 0; scheme < 3; ++scheme) {
    DriverRig rig;
    rig.driver->isJoyStick = scheme == 0;
    rig.driver->isSides = scheme == 1;
    rig.driver->isButtons = scheme == 2;
    auto& desktop = rig.driver->gameObject().AddComponent<DesktopControls>();
    desktop.driver = rig.driver;
    rig.Frame();
    rig.scene.input().KeyDown(Key::D);
    // A few frames let the key pass through the scheme's own control, such as the stick or the
    // button flag, before the driver's value is checked.
    for (int i = 0; i < 3; ++i) rig.Frame();
    const float expected = scheme == 1 ? 1.f : 40.f;  // sides carries runSpeed at the motor
    EXPECT_FLOAT_EQ(rig.driver->horizontalMove, expected) << "scheme " << scheme;
    if (scheme == 0) {
      // The key pushes the real widget to its full travel, so the driver's usual stick code,
      // threshold included, turns it into 40.
      EXPECT_FLOAT_EQ(rig.earthStick->Horizontal(), 1);
    }
    if (scheme == 2) {
      EXPECT_TRUE(LeftButton::leftButtonPressed);  // LeftButton steers toward +x
    }
    rig.scene.input().KeyUp(Key::D);
    for (int i = 0; i < 3; ++i) rig.Frame();
    EXPECT_FLOAT_EQ(rig.driver->horizontalMove, 0) << "scheme " << scheme;

    // Space is a tap in the play area: a jump once the character stands on the floor.
    for (int i = 0; i < 30; ++i) rig.Frame();
    rig.scene.input().KeyDown(Key::Space);
    rig.Frame();
    rig.scene.input().KeyUp(Key::Space);
    for (int i = 0; i < 6; ++i) rig.Frame();
    // By now gravity has already slowed the character for a few steps, so the bound lies below the
    // take-off speed.
    EXPECT_GT(rig.rb->velocity().y, 5.f) << "scheme " << scheme;
  }
}

TEST(DesktopControls, AJumpKeyHitJustBeforeLandingJumpsOnLanding) {
  // The character falls from 3 units up; the first run finds the step it lands on.
  auto dropped = [](bool sides) {
    // On the heap, so a rig can be handed out without moving the scene and UI that its pointers
    // and components belong to.
    auto rig = std::make_unique<DriverRig>();
    rig->driver->isJoyStick = !sides;
    rig->driver->isSides = sides;
    auto& desktop = rig->driver->gameObject().AddComponent<DesktopControls>();
    desktop.driver = rig->driver;
    rig->rb->SetPosition({0, 3.5f});
    return rig;
  };
  // The number of frames until the character first counts as grounded. It is measured instead of
  // written down, so the cases stay tied to the landing if gravity or the drop changes. The limit
  // of 200 keeps a character that never lands from hanging the test.
  int landing = 0;
  {
    auto rig = dropped(false);
    while (!rig->driver->controller->isGrounded && landing < 200) {
      rig->Frame();
      ++landing;
    }
    ASSERT_LT(landing, 200);
  }
  struct Case {
    // At 0.02 s a frame, 2 and 5 frames are 0.04 and 0.1 s before landing and must still jump,
    // while 12 frames, 0.24 s, is too early and must be forgotten.
    int framesEarly;  // of 0.02 s
    bool jumps;
  };
  for (bool sides : {false, true})
    for (const Case c : {Case{2, true}, Case{5, true}, Case{12, false}}) {
      SCOPED_TRACE(std::string(sides ? "sides" : "joystick") + ", " +
                   std::to_string(c.framesEarly) + " frames early");
      auto rig = dropped(sides);
      // If landing were 40, a press 5 frames early would run 35 frames here and go down in the
      // 36th.
      for (int i = 0; i < landing - c.framesEarly; ++i) rig->Frame();
      rig->scene.input().KeyDown(Key::Space);
      rig->Frame();
      rig->scene.input().KeyUp(Key::Space);
      // Every case ends at the same moment, landing + 7 frames in all, whatever its lead.
      for (int i = 0; i < c.framesEarly + 6; ++i) rig->Frame();
      if (c.jumps) {
        EXPECT_GT(rig->rb->velocity().y, 5.f);
      } else {
        // Standing still or nearly so: the early press was dropped and didn't fire late.
        EXPECT_LT(rig->rb->velocity().y, 0.5f);
      }
    }
}

// ---- The chooser ----

struct ChooserRig : DriverRig {
  Toggle* joystick = nullptr;
  Toggle* sides = nullptr;
  Toggle* buttons = nullptr;
  // Kept out of the constructor so a test can fill the store first; the chooser wakes at EndBuild
  // and has to find the stored choice there.
  void Build() {
    scene.BeginBuild();  // as a scene builder does: Awake once everything is wired
    GameObject& page = scene.CreateObject("ControlsPage");
    page.AddComponent<Canvas>();
    joystick = &CreateUiObject(scene, "JoystickToggle", &page.transform()).AddComponent<Toggle>();
    sides = &CreateUiObject(scene, "SidesToggle", &page.transform()).AddComponent<Toggle>();
    buttons = &CreateUiObject(scene, "ButtonsToggle", &page.transform()).AddComponent<Toggle>();
    auto& chooser = page.AddComponent<ControlsManager>();
    chooser.movementScript = driver;
    chooser.JoystickToggle = joystick;
    chooser.SidesToggle = sides;
    chooser.ButtonsToggle = buttons;
    scene.EndBuild();
  }
};

// The stored keys may contradict each other or be missing, yet exactly one scheme must come out,
// and the store must be rewritten to match it.
TEST(ControlsManager, StoredChoiceWithJoystickPrecedenceAndNeverAllOff) {
  struct Case {
    int joystick, sides, buttons;  // stored keys; -1: missing
    char expected;                 // 'j', 's' or 'b'
  };
  // Nothing stored gives the joystick, which also wins over a second key set to 1. Only the value
  // 1 counts as on: in {2, 1, 0} the 2 is ignored and the sides win.
  const Case cases[] = {{-1, -1, -1, 'j'}, {1, 1, 0, 'j'},  {1, 0, 1, 'j'},
                        {0, 1, 0, 's'},    {-1, 0, 1, 'b'}, {2, 1, 0, 's'}};
  for (const Case& c : cases) {
    ChooserRig rig;
    auto store = [&](const char* key, int v) {
      if (v >= 0) rig.scene.prefs().SetInt(key, v);
    };
    store("isJoystick", c.joystick);
    store("isSides", c.sides);
    store("isButtons", c.buttons);
    rig.Build();
    rig.Frame();
    // This reads 'b' when no flag is set at all, so the sum below is needed to show that exactly
    // one is.
    const char got = rig.driver->isJoyStick ? 'j' : rig.driver->isSides ? 's' : 'b';
    EXPECT_EQ(got, c.expected) << c.joystick << c.sides << c.buttons;
    EXPECT_EQ(rig.driver->isJoyStick + rig.driver->isSides + rig.driver->isButtons, 1);
    // All three keys are written back, including those that were missing: {-1, 0, 1} ends as 0, 0,
    // 1.
    EXPECT_EQ(rig.scene.prefs().GetInt("isJoystick"), c.expected == 'j');
    EXPECT_EQ(rig.scene.prefs().GetInt("isSides"), c.expected == 's');
    EXPECT_EQ(rig.scene.prefs().GetInt("isButtons"), c.expected == 'b');
  }

  ChooserRig rig;
  rig.Build();
  rig.Frame();
  // Nothing is stored for this rig, so the joystick is on at first; choosing the buttons has to
  // switch it off without a separate call.
  rig.buttons->SetIsOn(true);
  EXPECT_TRUE(rig.driver->isButtons);
  EXPECT_FALSE(rig.joystick->isOn());
  rig.buttons->SetIsOn(false);  // the only one on: it comes straight back
  EXPECT_TRUE(rig.buttons->isOn());
  EXPECT_TRUE(rig.driver->isButtons);
  EXPECT_EQ(rig.scene.prefs().GetInt("isButtons"), 1);
}

}  // namespace
}  // namespace sky
