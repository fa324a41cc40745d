// The character's motors and magnet on a character built as a level builds it: a dynamic body
// with a polygon outline, a ground probe child and a box holder child, over static ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/layers.h"
#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/character_controller.h"
#include "player/grab_controller.h"
#include "player/magnettoturial.h"
#include "player/moon_controller.h"

namespace sky {
namespace {

// Stands in for the driver: hands a request to the active motor once per physics step, the way
// the driver does (input × speed × step length; a jump latch cleared by the earth-mode step).
struct StepDriver : Behaviour {
  Ref<CharacterController> ground;
  Ref<MoonController> moon;
  bool moonMode = false;
  float horizontal = 0;  // input, -1..1
  float vertical = 0;
  float speed = 40;
  // Stays set until a ground step consumes it. The moon branch returns before the reset, so a jump
  // latched in moon mode is still pending when the ground motor takes over.
  bool jump = false;

  void FixedUpdate() override {
    // With the default speed and a step of 0.02 s, full input becomes a request of 1 × 0.02 × 40 =
    // 0.8.
    const float dt = scene().time().deltaTime();
    if (moonMode) {
      moon->MoonMove(horizontal * dt * speed, vertical * dt * speed);
      return;
    }
    ground->Move(horizontal * dt * speed, jump);
    // Cleared even when the motor refuses the jump, so one request covers exactly one physics step
    // and a refused jump cannot fire later.
    jump = false;
  }
};

// Shared fixture. A test lays down ground, calls Build, sets input on the driver and advances with
// Frames. Build takes the character's centre, so kStandY is the height that puts its feet on y =
// 0.
class CharacterRig : public ::testing::Test {
 protected:
  static constexpr float kHalfWidth = 0.4f;
  static constexpr float kHalfHeight = 0.5f;
  // Local to the character, so a scale of -1 on x mirrors the holder to the other side without
  // moving it explicitly.
  static constexpr Vec2 kHolderOffset{0.8f, 0};
  static constexpr float kStandY = kHalfHeight;  // centre height when standing on y = 0

  CharacterRig() { Log::SetConsoleEcho(false); }
  // Restores the console echo that the constructor switched off, because the setting is static and
  // would otherwise carry over to later tests in the process.
  ~CharacterRig() override { Log::SetConsoleEcho(true); }

  // A static block on the Ground layer covering min..max.
  GameObject& Block(const std::string& name, Vec2 min, Vec2 max) {
    GameObject& o = scene.CreateObject(name);
    o.layer = Layers::Ground;
    // The collider is centred on the object, so the corners become a midpoint and a size: Floor's
    // {-20, -1}..{20, 0} gives centre (0, -0.5) and size 40 × 1. min must be below max on both
    // axes or the size turns negative.
    o.transform().SetPosition((min + max) * 0.5f);
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = max - min});
    return o;
  }
  GameObject& Floor() { return Block("Floor", {-20, -1}, {20, 0}); }

  // Creates the character and wires every reference by hand. The motor, moon, grab, magnet and
  // driver pointers are null until this has run, so it has to come before any use of them. A
  // gravityScale of 0 gives a floating character for moon cases.
  void Build(Vec2 at = {0, kStandY}, float gravityScale = 3) {
    player = &scene.CreateObject("Player");
    player->tag = "Player";
    player->layer = Layers::Player;
    player->transform().SetPosition(at);
    rb = &player->AddComponent<Rigidbody2D>(
        BodyDef{.gravityScale = gravityScale, .freezeRotation = true});
    // Frictionless, as a character's outline is: the motor sets the running speed itself.
    player->AddComponent<PolygonCollider2D>(
        PolygonColliderDef{.points = {{-kHalfWidth, -kHalfHeight},
                                      {kHalfWidth, -kHalfHeight},
                                      {kHalfWidth, kHalfHeight},
                                      {-kHalfWidth, kHalfHeight}},
                           .friction = 0});

    groundCheck = &scene.CreateObject("GroundCheck", &player->transform());
    // Puts the probe at the middle of the feet, level with the bottom edge of the outline.
    groundCheck->transform().SetLocalPosition({0, -kHalfHeight});
    holder = &scene.CreateObject("BoxHolder", &player->transform());
    holder->layer = Layers::Player;
    holder->transform().SetLocalPosition(kHolderOffset);
    holderCollider = &holder->AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.6f, 0.6f}});
    // The holder's collider starts off and is expected to be on only while a box is held. At
    // offset 0.8 with half width 0.3 it covers x 0.5 to 1.1, just outside the body's edge at 0.4.
    holderCollider->SetEnabled(false);

    GameObject& magnetObject = scene.CreateObject("MagnetToggle");
    magnet = &magnetObject.AddComponent<Toggle>();

    // Both motors and the magnet get the same mask, so whatever Block creates counts as ground,
    // wall or obstruction for all three, while boxes sit on their own layer.
    const LayerMask ground = LayerMask::Of(Layers::Ground);
    motor = &player->AddComponent<CharacterController>();
    moon = &player->AddComponent<MoonController>();
    grab = &player->AddComponent<GrabController>();
    driver = &player->AddComponent<StepDriver>();
    motor->rb = rb;
    motor->grabController = grab;
    motor->WhatIsGround = ground;
    motor->GroundCheck = groundCheck;
    moon->rb = rb;
    moon->grabControllerScipt = grab;
    moon->WhatIsGround = ground;
    grab->magnetToggle = magnet;
    grab->Player = player;
    grab->WhatIsGround = ground;
    grab->boxHolder = holder;
    grab->grabDist = 0.5f;
    driver->ground = motor;
    driver->moon = moon;
    // Runs inside SetIsOn, which is why tests can check the grab right after switching without
    // advancing a frame. SetIsOnWithoutNotify bypasses it.
    magnet->onValueChanged.AddListener([this](bool) { grab->MagnetToggleValueHasChanged(); });
  }

  GameObject& AddBox(const std::string& name, Vec2 at, std::string tag = "Box",
                     BodyType type = BodyType::Dynamic, float gravityScale = 1) {
    GameObject& o = scene.CreateObject(name);
    o.tag = std::move(tag);
    o.layer = Layers::Box;
    o.transform().SetPosition(at);
    o.AddComponent<Rigidbody2D>(BodyDef{.type = type, .gravityScale = gravityScale});
    o.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.6f, 0.6f}});
    return o;
  }
  // A box resting on the floor within reach of the holder of a character standing at x = 0.
  GameObject& BoxAtHolder() { return AddBox("Crate", {0.9f, 0.3f}); }

  // Compares x and y only; a difference in z goes unnoticed.
  static void ExpectAt(const GameObject& o, Vec3 at) {
    EXPECT_NEAR(o.transform().position().x, at.x, 1e-5f) << o.name;
    EXPECT_NEAR(o.transform().position().y, at.y, 1e-5f) << o.name;
  }
  // Each frame lasts exactly one fixed step, so n frames stand for n physics steps and the tests
  // can count time in frames. Zero runs nothing.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(Time::kFixedStep);
  }
  // The ten frames let the ground probe report contact before a test begins. A failed ASSERT in
  // here returns from this helper only, not from the test that called it.
  void StandStill() {
    Floor();
    Build();
    Frames(10);
    ASSERT_TRUE(motor->isGrounded);
  }

  // The pointers below refer to objects living in this scene, so none may be used after its object
  // is destroyed.
  Scene scene;
  GameObject* player = nullptr;
  Rigidbody2D* rb = nullptr;
  GameObject* groundCheck = nullptr;
  GameObject* holder = nullptr;
  BoxCollider2D* holderCollider = nullptr;
  Toggle* magnet = nullptr;
  CharacterController* motor = nullptr;
  MoonController* moon = nullptr;
  GrabController* grab = nullptr;
  StepDriver* driver = nullptr;
};

// ---- Ground motor ----------------------------------------------------------------------------

// The floor vanishes under a standing character; a jump is requested on the n-th physics step
// after the last grounded one. 0.15 s of grace is 7 steps of 0.02 s.
struct CoyoteCase {
  // Counts the step that carries the jump request: 1 means the very first step without a floor.
  int airborneSteps;
  bool jumps;
};
// Lets gtest print a readable case in failure messages instead of the raw bytes of the struct.
void PrintTo(const CoyoteCase& c, std::ostream* os) {
  *os << c.airborneSteps << " steps";
}
class CoyoteTime : public CharacterRig, public ::testing::WithParamInterface<CoyoteCase> {};

TEST_P(CoyoteTime, AcceptsAJumpOnlyWithinTheGracePeriod) {
  const CoyoteCase c = GetParam();
  GameObject& floor = Floor();
  Build();
  Frames(10);
  ASSERT_TRUE(motor->isGrounded);
  // Standing keeps the grace counter full, so the countdown starts from coyoteTime when the floor
  // goes.
  EXPECT_FLOAT_EQ(motor->hangConter, motor->coyoteTime);

  floor.GetComponent<BoxCollider2D>()->SetEnabled(false);
  // Leaves the last airborne step for the request itself: for 7, six steps of falling and then the
  // jump on the seventh. For 1 this runs no frame at all.
  Frames(c.airborneSteps - 1);
  // With a single step nothing has run since the floor was disabled, so isGrounded still holds its
  // old value and cannot be checked.
  if (c.airborneSteps > 1) {
    EXPECT_FALSE(motor->isGrounded);
  }
  driver->jump = true;
  Frames(1);
  if (c.jumps) {
    EXPECT_GT(rb->velocity().y, 10.f);
    // An accepted jump uses up the grace, otherwise the remaining time would allow a second jump
    // in the air.
    EXPECT_EQ(motor->hangConter, 0.f);
  } else {
    EXPECT_LT(rb->velocity().y, 0.f);  // still falling
  }
}

// The cases bracket the limit: step 7 is 0.14 s without ground, inside 0.15 s, while step 8 is
// 0.16 s and too late.
INSTANTIATE_TEST_SUITE_P(GroundMotor, CoyoteTime,
                         ::testing::Values(CoyoteCase{1, true}, CoyoteCase{7, true},
                                           CoyoteCase{8, false}, CoyoteCase{20, false}),
                         [](const auto& info) {
                           return "Step" + std::to_string(info.param.airborneSteps);
                         });

// The limit is exclusive: exactly 0.1 is refused and 0.05 accepted. Downward speed does not
// prevent a jump, as the -2 case shows.
TEST_F(CharacterRig, AJumpNeedsAVerticalSpeedBelow0_1) {
  struct Case {
    float verticalSpeed;
    bool jumps;
  };
  StandStill();
  for (Case c : {Case{0.5f, false}, Case{0.1f, false}, Case{0.05f, true}, Case{-2.f, true}}) {
    SCOPED_TRACE(c.verticalSpeed);
    // An earlier case may have jumped; 60 steps are 1.2 s, enough to land before the next one.
    Frames(60);  // back on the ground and at rest
    ASSERT_TRUE(motor->isGrounded);
    rb->SetVelocity({0, c.verticalSpeed});
    driver->jump = true;
    Frames(1);
    // The speeds set above reach at most 0.5, so anything over 10 can only come from the jump.
    EXPECT_EQ(rb->velocity().y > 10.f, c.jumps);
  }
}

TEST_F(CharacterRig, RunsAtTenTimesTheRequestAndAJumpStopsTheRunForAMoment) {
  StandStill();
  driver->horizontal = 1;
  Frames(40);
  EXPECT_NEAR(rb->velocity().x, 8.f, 0.01f);  // 40 × 0.02 × 10
  EXPECT_TRUE(motor->facingRight);

  driver->jump = true;
  Frames(1);
  // The jump step cancels the run although full input is still held; the motor then eases back
  // toward 8 over the following steps.
  EXPECT_NEAR(rb->velocity().x, 0.f, 1e-3f);
  EXPECT_GT(rb->velocity().y, 13.f);
  EXPECT_FALSE(motor->isGrounded);
  Frames(10);
  EXPECT_GT(rb->velocity().x, 6.f);  // eased back up while in the air

  driver->horizontal = -1;
  Frames(1);
  EXPECT_EQ(player->transform().localScale(), (Vec3{-1, 1, 1}));
  EXPECT_FALSE(motor->facingRight);
  driver->horizontal = 0;  // no request never turns
  Frames(5);
  EXPECT_EQ(player->transform().localScale().x, -1.f);
}

// A turn writes the whole scale as (±1, 1, 1) instead of negating x, so a scale of (2, 2, 1)
// becomes (-1, 1, 1) and the original size is lost.
TEST_F(CharacterRig, ATurnLeavesAScaledCharacterAtUnitScale) {
  Floor();
  Build();
  player->transform().SetLocalScale({2, 2, 1});
  Frames(5);
  driver->horizontal = -1;
  Frames(1);
  EXPECT_EQ(player->transform().localScale(), (Vec3{-1, 1, 1}));
  driver->horizontal = 1;
  Frames(1);
  EXPECT_EQ(player->transform().localScale(), (Vec3{1, 1, 1}));
}

// The request comes from a grounded character, so the held box is what refuses it.
TEST_F(CharacterRig, NoJumpWhileTheMagnetHoldsABox) {
  StandStill();
  BoxAtHolder();
  Frames(5);
  magnet->SetIsOn(true);
  ASSERT_TRUE(grab->isGrabbing);
  Frames(5);
  driver->jump = true;
  Frames(1);
  EXPECT_LT(rb->velocity().y, 1.f);
  EXPECT_TRUE(motor->isGrounded);
}

// Landing on the seam of two ground colliders: the probe overlaps both.
struct LandingCase {
  const char* name;
  bool seam;
  int events;
};
void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << c.name;
}
class Landing : public CharacterRig, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, RaisesTheEventOncePerGroundColliderOnTheLandingStep) {
  const LandingCase c = GetParam();
  if (c.seam) {
    // The seam lies at x = 0, right under the probe of a character dropped at x = 0.
    Block("FloorLeft", {-5, -1}, {0, 0});
    Block("FloorRight", {0, -1}, {5, 0});
  } else {
    Floor();
  }
  Build({0, kStandY + 1});
  std::vector<int64_t> landedOnFrame;
  motor->OnLandEvent.AddListener([&] { landedOnFrame.push_back(scene.time().frameCount()); });
  Frames(60);
  // Has to be an ASSERT: front() and back() below are undefined on an empty vector.
  ASSERT_EQ(static_cast<int>(landedOnFrame.size()), c.events);
  // Frame numbers are recorded in rising order, so equal first and last entries mean all landings
  // fell in the same frame.
  EXPECT_EQ(landedOnFrame.front(), landedOnFrame.back());  // all in one step

  driver->jump = true;  // and again at the next landing
  // 90 steps are 1.8 s, long enough to leave the ground and land once more, which doubles the
  // total.
  Frames(90);
  EXPECT_EQ(static_cast<int>(landedOnFrame.size()), 2 * c.events);
}

INSTANTIATE_TEST_SUITE_P(GroundMotor, Landing,
                         ::testing::Values(LandingCase{"OneCollider", false, 1},
                                           LandingCase{"SeamOfTwo", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Turning with a held box, both motors ----------------------------------------------------

enum class Motor { Ground, Moon };
enum class Obstacle { Wall, BarBelow, BarAbove };  // bars: thin, 0.2 below or above the centre

struct TurnCase {
  const char* name;
  Motor motor;
  float startScale;  // +1 facing right, -1 facing left
  float direction;   // of the request and of the side the obstacle is on
  // The swung box reaches 0.8 + 0.3 = 1.1 from the centre, so 0.9 lies inside its room and 1.1
  // just clears it.
  float distance;    // from the character's centre to the obstacle's near face
  Obstacle obstacle;
  bool holding;
  float expectScale;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

// The motors read only the magnet's flag, so the magnet claims a box without simulating one.
class HeldBoxTurn : public CharacterRig, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(HeldBoxTurn, ProbesForRoomBeforeTurning) {
  const TurnCase c = GetParam();
  constexpr float kY = 3;
  Build({0, kY}, 0);
  // The magnet holds no real box here, so its own update must not run and change the flag claimed
  // on the next line.
  grab->SetEnabled(false);
  grab->isGrabbing = c.holding;
  // Sorted into lo and hi because Block needs min below max. On the left, direction -1 and
  // distance 0.9 give near -0.9 and far -1.9, hence lo -1.9 and hi -0.9.
  const float near = c.direction * c.distance;
  const float far = c.direction * (c.distance + 1);
  const float lo = std::min(near, far), hi = std::max(near, far);
  switch (c.obstacle) {
    case Obstacle::Wall:
      Block("Wall", {lo, kY - 3}, {hi, kY + 3});
      break;
    case Obstacle::BarBelow:
      Block("Bar", {lo, kY - 0.25f}, {hi, kY - 0.15f});
      break;
    case Obstacle::BarAbove:
      Block("Bar", {lo, kY + 0.15f}, {hi, kY + 0.25f});
      break;
  }
  player->transform().SetLocalScale({c.startScale, 1, 1});
  // The ground motor keeps its facing in a flag separate from the scale, so both must be set to
  // the same side or it would misjudge whether a turn is needed.
  motor->facingRight = c.startScale > 0;
  driver->moonMode = c.motor == Motor::Moon;
  Frames(1);
  driver->horizontal = c.direction;
  Frames(1);
  EXPECT_EQ(player->transform().localScale(), (Vec3{c.expectScale, 1, 1}));
  if (c.motor == Motor::Ground) {
    EXPECT_EQ(motor->facingRight, c.expectScale > 0);
  }
  EXPECT_GT(rb->velocity().x * c.direction, 0.f);  // moves as asked, whichever way it faces
}

// The motors differ in two ways. When blocked, the ground motor leaves the scale as it is, while
// the moon motor faces away from the request: starting at +1 toward a wall on the right, ground
// stays at 1 and moon ends at -1. The ground motor is also stopped by bars above and below the
// centre, the moon motor only by the one below.
INSTANTIATE_TEST_SUITE_P(
    BothMotors, HeldBoxTurn,
    ::testing::Values(
        TurnCase{"GroundWallAt0_9KeepsFacingAway", Motor::Ground, -1, 1, 0.9f, Obstacle::Wall, true,
                 -1},
        TurnCase{"GroundWallAt1_1Turns", Motor::Ground, -1, 1, 1.1f, Obstacle::Wall, true, 1},
        TurnCase{"GroundBarBelowBlocks", Motor::Ground, -1, 1, 0.9f, Obstacle::BarBelow, true, -1},
        TurnCase{"GroundBarAboveBlocks", Motor::Ground, -1, 1, 0.9f, Obstacle::BarAbove, true, -1},
        TurnCase{"GroundWithoutBoxTurns", Motor::Ground, -1, 1, 0.9f, Obstacle::Wall, false, 1},
        TurnCase{"GroundFacingTheWallIsNotTurned", Motor::Ground, 1, 1, 0.9f, Obstacle::Wall, true,
                 1},
        TurnCase{"GroundLeftWallKeepsFacingRight", Motor::Ground, 1, -1, 0.9f, Obstacle::Wall, true,
                 1},
        TurnCase{"MoonFacingTheWallIsTurnedAway", Motor::Moon, 1, 1, 0.9f, Obstacle::Wall, true,
                 -1},
        TurnCase{"MoonWallAt1_1Turns", Motor::Moon, -1, 1, 1.1f, Obstacle::Wall, true, 1},
        TurnCase{"MoonBarBelowBlocks", Motor::Moon, -1, 1, 0.9f, Obstacle::BarBelow, true, -1},
        TurnCase{"MoonBarAboveDoesNotBlock", Motor::Moon, -1, 1, 0.9f, Obstacle::BarAbove, true, 1},
        TurnCase{"MoonWithoutBoxTurns", Motor::Moon, -1, 1, 0.9f, Obstacle::Wall, false, 1},
        TurnCase{"MoonLeftBarAboveDoesNotBlock", Motor::Moon, 1, -1, 0.9f, Obstacle::BarAbove, true,
                 -1},
        TurnCase{"MoonLeftWallKeepsFacingRight", Motor::Moon, 1, -1, 0.9f, Obstacle::Wall, true,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterRig, ACarriedBoxStaysOnTheOpenSideWhenWalkingTowardAWall) {
  StandStill();
  GameObject& box = BoxAtHolder();
  Frames(2);
  magnet->SetIsOn(true);
  ASSERT_TRUE(grab->isGrabbing);
  driver->horizontal = -1;  // nothing on the left: the box swings round
  // One step of input is enough to turn; the 30 idle steps after it let the character come to rest
  // before its position is taken.
  Frames(1);
  driver->horizontal = 0;
  Frames(30);
  ASSERT_EQ(player->transform().localScale().x, -1.f);

  const float x = player->transform().position().x;
  // The near face at 0.9 leaves no room for the box's reach of 1.1, but a gap of 0.5 to the body's
  // edge at 0.4.
  Block("Wall", {x + 0.9f, 0}, {x + 2, 3});
  driver->horizontal = 1;
  // At the full speed of 8, three steps cover at most 0.48, so the character is still short of the
  // wall when its movement is checked.
  Frames(3);
  EXPECT_EQ(player->transform().localScale().x, -1.f);
  EXPECT_FALSE(motor->facingRight);
  EXPECT_GT(player->transform().position().x, x);  // walks backwards toward the wall
  EXPECT_LT(box.transform().position().x, player->transform().position().x);
  ExpectAt(box, holder->transform().position());
}

// ---- Moon motor ------------------------------------------------------------------------------

TEST_F(CharacterRig, MoonWithoutInputComesSmoothlyToRestAndFloats) {
  Build({0, 5}, 0);
  driver->moonMode = true;
  rb->SetVelocity({5, -3});
  float last = rb->velocity().Length();
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    const float speed = rb->velocity().Length();
    // Speed may not rise on any step, so an overshoot or a swing back past zero fails even if the
    // end state is at rest.
    EXPECT_LE(speed, last + 1e-5f) << "frame " << i;
    last = speed;
  }
  EXPECT_LT(last, 1e-3f);
  const Vec3 at = player->transform().position();
  // With a gravity scale of 0, a second of idling must leave the position unchanged.
  Frames(50);
  EXPECT_NEAR(player->transform().position().x, at.x, 1e-4f);
  EXPECT_NEAR(player->transform().position().y, at.y, 1e-4f);
}

TEST_F(CharacterRig, MoonSteersEachAxisOnItsOwn) {
  struct Case {
    float h, v;
  };
  Build({0, 5}, 0);
  driver->moonMode = true;
  // The cases run on the same character, each starting from the previous velocity, so the 40 steps
  // also cover reversing from one target to the next.
  for (Case c : {Case{1, 1}, Case{-1, 0}, Case{0, -1}, Case{-1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
    driver->horizontal = c.h;
    driver->vertical = c.v;
    Frames(40);
    EXPECT_NEAR(rb->velocity().x, 8.f * c.h, 0.01f);  // not normalised on a diagonal
    EXPECT_NEAR(rb->velocity().y, 8.f * c.v, 0.01f);
    // Without horizontal input there is no side to face, so the scale is checked only when h is
    // non-zero.
    if (c.h != 0) {
      EXPECT_EQ(player->transform().localScale().x, c.h);
    }
  }
}

// ---- Magnet ----------------------------------------------------------------------------------

TEST_F(CharacterRig, TheMagnetPicksUpGluesAndCarriesTheBox) {
  StandStill();
  GameObject& box = BoxAtHolder();
  // Tilted on purpose, so that the zero local rotation checked below shows the pick-up
  // straightening the box.
  box.transform().SetRotation(30);
  Frames(5);
  magnet->SetIsOn(true);

  ASSERT_TRUE(grab->isGrabbing);
  EXPECT_EQ(grab->WhatDoIGrab(), &box);
  EXPECT_EQ(box.transform().parent(), &holder->transform());
  ExpectAt(box, holder->transform().position());
  EXPECT_EQ(box.transform().localRotation(), 0.f);
  // While held, the box stops taking part as a body of its own: it is kinematic with its collider
  // off, and the holder's collider stands in for it.
  EXPECT_EQ(box.GetComponent<Rigidbody2D>()->bodyType(), BodyType::Kinematic);
  EXPECT_FALSE(box.GetComponent<BoxCollider2D>()->enabled());
  EXPECT_TRUE(holderCollider->enabled());
  EXPECT_FALSE(grab->canGrab);

  driver->horizontal = 1;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    // Checked after every step, so a box trailing the holder by even one step would fail.
    ExpectAt(box, holder->transform().position());
  }
  EXPECT_GT(player->transform().position().x, 2.f);
  driver->horizontal = -1;  // the box swings round with the holder
  Frames(3);
  EXPECT_LT(box.transform().position().x, player->transform().position().x);
  ExpectAt(box, holder->transform().position());
}

// A thin wall between the character's centre and its holder, the box beyond it.
class MagnetBehindWall : public CharacterRig {
 protected:
  void SetUp() override {
    StandStill();
    // The wall fits in the gap between the body's edge at 0.4 and the box's near side at 0.6,
    // touching neither.
    wall = &Block("Wall", {0.45f, 0}, {0.55f, 2});
    box = &BoxAtHolder();
    Frames(5);
  }
  GameObject* wall = nullptr;
  GameObject* box = nullptr;
};

// The toggle's change handler takes a box in reach without asking for a clear line, unlike the
// search that runs each frame.
TEST_F(MagnetBehindWall, SwitchingTheMagnetOnPicksUpAtOnceThroughTheWall) {
  magnet->SetIsOn(true);
  EXPECT_TRUE(grab->isGrabbing);
  EXPECT_EQ(grab->WhatDoIGrab(), box);
}

TEST_F(MagnetBehindWall, TheFrameSearchStartsOnlyOnceTheLineIsClear) {
  magnet->SetIsOnWithoutNotify(true);  // on, but the change handler never ran
  Frames(10);
  EXPECT_FALSE(grab->isGrabbing);
  EXPECT_FALSE(grab->canGrab);
  scene.Destroy(*wall);
  // Once the wall is gone the frame search finds the line clear and grabs by itself, with no
  // further toggle event.
  Frames(2);
  EXPECT_TRUE(grab->isGrabbing);
  EXPECT_EQ(grab->WhatDoIGrab(), box);
}

struct GrabbableCase {
  const char* name;
  const char* tag;
  BodyType type;
  bool picked;
};
void PrintTo(const GrabbableCase& c, std::ostream* os) {
  *os << c.name;
}
class Grabbable : public CharacterRig, public ::testing::WithParamInterface<GrabbableCase> {};

// Both conditions are needed, the Box tag and a body that is not static. A kinematic box qualifies
// too.
TEST_P(Grabbable, OnlyMovableBoxesAreTaken) {
  const GrabbableCase c = GetParam();
  StandStill();
  GameObject& thing = AddBox("Thing", {0.9f, 0.3f}, c.tag, c.type);
  Frames(2);
  magnet->SetIsOn(true);
  Frames(5);  // the frame search gets its chances too
  EXPECT_EQ(grab->isGrabbing, c.picked);
  EXPECT_EQ(grab->WhatDoIGrab(), c.picked ? &thing : nullptr);
  EXPECT_EQ(thing.transform().parent() != nullptr, c.picked);
}

INSTANTIATE_TEST_SUITE_P(
    Magnet, Grabbable,
    ::testing::Values(GrabbableCase{"DynamicBox", "Box", BodyType::Dynamic, true},
                      GrabbableCase{"KinematicBox", "Box", BodyType::Kinematic, true},
                      GrabbableCase{"StaticBox", "Box", BodyType::Static, false},
                      GrabbableCase{"UntaggedDynamic", "Untagged", BodyType::Dynamic, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterRig, WithTwoBoxesInReachTheFirstReportedIsTaken) {
  StandStill();
  GameObject& first = AddBox("First", {0.9f, 0.3f});
  // Its bottom is at 0.65, just above the first box's top at 0.6, and the holder covers y 0.2 to
  // 0.8, so both boxes overlap it.
  GameObject& second = AddBox("Second", {0.9f, 0.95f});  // stacked on it, also in reach
  Frames(1);
  magnet->SetIsOn(true);
  Frames(3);
  EXPECT_EQ(grab->WhatDoIGrab(), &first);
  EXPECT_EQ(second.transform().parent(), nullptr);
  EXPECT_EQ(second.GetComponent<Rigidbody2D>()->bodyType(), BodyType::Dynamic);
}

TEST_F(CharacterRig, SwitchingOffInFlightDropsTheBoxAtRest) {
  constexpr float kY = 4;
  Build({0, kY}, 0);  // floating, as in moon mode; the box weightless too
  // Placed exactly on the holder, so picking it up does not shift it, and weightless so that it
  // stays put once released.
  GameObject& box = AddBox("Crate", {kHolderOffset.x, kY}, "Box", BodyType::Dynamic, 0);
  Frames(1);
  magnet->SetIsOn(true);
  ASSERT_TRUE(grab->isGrabbing);
  driver->moonMode = true;
  driver->vertical = 1;
  Frames(15);
  ASSERT_GT(rb->velocity().y, 5.f);

  magnet->SetIsOn(false);
  Rigidbody2D& body = *box.GetComponent<Rigidbody2D>();
  EXPECT_FALSE(grab->isGrabbing);
  EXPECT_EQ(grab->WhatDoIGrab(), nullptr);
  EXPECT_EQ(box.transform().parent(), nullptr);
  EXPECT_EQ(body.bodyType(), BodyType::Dynamic);
  // The drop clears the carrying speed, which was above 5 a moment ago; otherwise the weightless
  // box would drift on.
  EXPECT_EQ(body.velocity(), (Vec2{0, 0}));
  EXPECT_TRUE(box.GetComponent<BoxCollider2D>()->enabled());
  EXPECT_FALSE(holderCollider->enabled());

  const Vec3 droppedAt = box.transform().position();
  Frames(20);  // the character flies on; the box stays where it was let go
  EXPECT_NEAR(box.transform().position().x, droppedAt.x, 1e-4f);
  EXPECT_NEAR(box.transform().position().y, droppedAt.y, 1e-4f);
  // At a speed of up to 8, twenty steps carry the character about 3 units further, which a box
  // still attached would follow.
  EXPECT_GT(player->transform().position().y, droppedAt.y + 2);
}

TEST_F(CharacterRig, AWallBetweenCharacterAndHeldBoxTurnsTheCharacterAround) {
  StandStill();
  GameObject& box = BoxAtHolder();
  Frames(2);
  magnet->SetIsOn(true);
  ASSERT_TRUE(grab->isGrabbing);
  Frames(2);
  ASSERT_EQ(player->transform().localScale().x, 1.f);

  // Appears between the body and the held box after the grab. No input is given, so the turn that
  // follows comes from the magnet and not from a motor.
  Block("Wall", {0.45f, 0}, {0.55f, 2});
  Frames(1);
  EXPECT_EQ(player->transform().localScale().x, -1.f);
  EXPECT_LT(box.transform().position().x, player->transform().position().x);
  EXPECT_TRUE(motor->facingRight);  // the magnet leaves the motor's flag alone
  Frames(10);                       // the holder's side is clear now: no more turns
  EXPECT_EQ(player->transform().localScale().x, -1.f);
  EXPECT_TRUE(grab->isGrabbing);
}

TEST_F(CharacterRig, AHeldBoxThatIsRemovedFreesTheHolder) {
  StandStill();
  GameObject& box = BoxAtHolder();
  Frames(2);
  magnet->SetIsOn(true);
  ASSERT_TRUE(grab->isGrabbing);
  scene.Destroy(box);
  // Nobody toggles the magnet here; it has to notice during its own update that the held box is
  // gone and release the state.
  Frames(2);
  EXPECT_FALSE(grab->isGrabbing);
  EXPECT_FALSE(holderCollider->enabled());
  magnet->SetIsOn(false);  // and the toggle still works afterwards
  magnet->SetIsOn(true);
  EXPECT_FALSE(grab->isGrabbing);
}

// Both the per-frame search and the toggle handler run into the unset holder, yet the log must
// hold a single message for all of them.
TEST_F(CharacterRig, AMissingReferenceStopsTheStepAndIsReportedOnce) {
  LogCapture log;
  StandStill();
  // Cleared after the character has settled, so the motor's part of the setup is unaffected.
  grab->boxHolder.Reset();
  Frames(3);
  magnet->SetIsOn(true);
  EXPECT_FALSE(grab->isGrabbing);
  EXPECT_EQ(log.Count("GrabController on Player: boxHolder is not set"), 1);
}

// ---- Magnet tutorial -------------------------------------------------------------------------

TEST_F(CharacterRig, TheHintZoneAnimatesTheMagnetControlWhileTheCharacterIsInside) {
  Floor();
  GameObject& button = scene.CreateObject("MagnetButton");
  Animator& animator = button.AddComponent<Animator>();
  GameObject& zone = scene.CreateObject("MagnetHint");
  // Centre (4, 1) and size 2 × 2 make the zone cover x 3 to 5 and y 0 to 2.
  zone.transform().SetPosition(Vec2{4, 1});
  zone.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {2, 2}, .isTrigger = true});
  Magnettoturial& hint = zone.AddComponent<Magnettoturial>();
  hint.Magnetbutton = animator;

  // It hovers at y 1.4 to 2, inside the zone from the start but above the character's top at 1, so
  // the character can walk beneath it.
  AddBox("Crate", {4, 1.7f}, "Untagged", BodyType::Dynamic, 0);  // only the character counts
  Build();
  Frames(10);
  EXPECT_FALSE(hint.playanimation);

  driver->horizontal = 1;
  // The 200-frame cap ends the loop if the character gets stuck, so the test fails on the checks
  // below instead of hanging.
  for (int i = 0; i < 200 && player->transform().position().x < 4; ++i) Frames(1);
  EXPECT_TRUE(hint.playanimation);
  EXPECT_TRUE(animator.GetBool("playanimation"));
  // At x = 6 the character's trailing edge is at 5.6, past the zone's end at 5, so the exit has
  // been seen.
  for (int i = 0; i < 200 && player->transform().position().x < 6; ++i) Frames(1);
  EXPECT_FALSE(hint.playanimation);
  EXPECT_FALSE(animator.GetBool("playanimation"));
}

}  // namespace
}  // namespace sky
