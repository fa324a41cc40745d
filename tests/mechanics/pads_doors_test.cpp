// Pressure pads, the doors they drive and the solve chime, built from small maps through the
// game's own level classes, with real contacts: pressing and releasing, inverted and start-open
// pads, gravity-mode rules, the sliding door's approach, and the chime's distance rule.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/level_rig_context.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "mechanics/door.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/open_door.h"
#include "mechanics/pressure_pad.h"
#include "mechanics/solve_sound.h"
#include "player/character_controller.h"
#include "player/player_movement.h"
#include "presentation/art/pieces.h"
#include "presentation/audio_manager.h"
#include "scenes/game_levels.h"
#include "support/quiet_sound_player.h"
#include "support/small_map.h"

namespace sky {
namespace {

using namespace test_support;

// Each test writes its map as object strings, lets PadScene build and link it, runs frames, and
// then reads the pad, the placed objects and the sounds. A pad's isDown drives its doors and the
// solve chime, while its animator shows separately whether the pad looks pressed. Contacts change
// only in physics steps of 0.02 s, which do not line up with the 1/60 s frames, so tests run
// frames before looking. Played() uses up what it reports, so where a test calls it decides which
// sounds the next call can see.
constexpr float kDt = 1.f / 60;

// The floor, the pad (object 1) on it at x 0, and whatever
// else a test adds, built and linked the way a level is, with a character that presses nothing
// and a sound player whose three sounds a test can watch.
class PadScene {
 public:
  // The default character place is 15 units to the side of the pad at x 0, well outside the three
  // units within which the chime stays silent.
  explicit PadScene(const std::vector<std::string>& objects, bool startInMoon = false,
                    Vec2 characterAt = {-15, 5}) {
    map_ = test_support::ReadCheckedMap(SmallMapJson(objects), "pads.tmj");

    scene.BeginBuild();
    test_support::AddQuietSoundPlayer(scene, mixer, {"DoorOpen", "DoorClose", "Switch"});
    const LevelBuild build = BuildLevel(scene, *map_, GameLevelClasses());
    character = &scene.CreateObject("Player");
    character->tag = "Player";
    character->transform().SetPosition(characterAt);
    character->AddComponent<CharacterController>();
    driver = &character->AddComponent<PlayerMovement>();
    // Set before the first frame, so that the pad meets moon mode as a change in that frame.
    driver->MoonGravityOn = startInMoon;
    LevelRigContext rig;
    rig.character = character;
    // The rig handed to Link points at the character, so the character has to exist by now.
    build.Link(LevelContext(rig));
    // Each map here makes its pad object 1; the fixture relies on that, even in tests about
    // something else.
    pad = build.ObjectById(1)->GetComponent<PressurePad>();
    // Ids 2 to 9 land in the slot of the same number, and ids the map does not use leave null.
    // Slot 1 stays null too: object 1 is reached through `pad`.
    for (int id = 2; id < 10; ++id)
      if (GameObject* o = build.ObjectById(id)) placed[id] = o;
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
  }
  // Which of the three sounds started since the last call.
  std::string Played() { return test_support::PlayedSounds(); }
  // What the pad looks like, not what its doors do: an untouched inverted pad is up while isDown
  // is true.
  bool PadIsUp() const { return pad->animator->GetBool("PadIsUp"); }
  // Moves the body 30 units away at once, but the contact ends only in the next physics step, so
  // callers run frames before checking the pad.
  void Lift(int id) { placed[id]->GetComponent<Rigidbody2D>()->SetPosition({30, 15}); }

  Mixer mixer;  // before the scene's sources, which it outlives
  Scene scene;
  GameObject* character = nullptr;
  PlayerMovement* driver = nullptr;
  PressurePad* pad = nullptr;
  GameObject* placed[10] = {};

 private:
  std::unique_ptr<TiledMap> map_;
};

const std::string kPad = "PressurePad";
// Positions are centres: the pad spans x -0.8 to 0.8 and y 0 to 0.3.
const Vec2 kPadAt{0, 0.15f}, kPadSize{1.6f, 0.3f};
// At the default height the box's underside is at 0.9 - 0.4 = 0.5, which is 0.2 above the pad's
// top. It therefore starts clear of the pad and presses it by landing.
std::string BoxAt(int id, float x, float y = 0.9f) {
  return MapObject(id, "Box", {x, y}, {0.8f, 0.8f});
}

TEST(PressurePad, StartsShutOrOpenAndShowsItselfDownOnlyWhenHeld) {
  struct Case {
    std::string props;
    // `open` is compared with isDown, which means that the doors are open, and `padUp` with the
    // animator's flag.
    bool open, padUp;
  };
  const Case cases[] = {
      {"", false, true},                                // plain
      {BoolProperty("startOpen", true), true, false},   // plain, start open
      {BoolProperty("inverseDoor", true), true, true},  // inverted
      {BoolProperty("inverseDoor", true) + "," + BoolProperty("startOpen", false), true,
       true},  // whatever startOpen
  };
  for (const Case& c : cases) {
    PadScene s({MapObject(1, kPad, kPadAt, kPadSize, c.props)});
    s.Frames(1);
    EXPECT_EQ(s.pad->isDown, c.open) << c.props;
    EXPECT_EQ(s.PadIsUp(), c.padUp) << c.props;
    EXPECT_EQ(s.Played(), "") << "the start state is silent";
  }
}

TEST(PressurePad, ABoxOnAPlainPadHoldsItsDoorsOpenUntilLifted) {
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize), BoxAt(2, 0)});
  // Half a second, enough for the 0.2 unit drop onto the pad.
  s.Frames(30);
  EXPECT_TRUE(s.pad->isDown);
  EXPECT_FALSE(s.PadIsUp());
  EXPECT_EQ(s.Played(), "DoorOpen");
  s.Frames(60);
  EXPECT_EQ(s.Played(), "") << "resting plays nothing more";
  s.Lift(2);
  // Two frames last 0.033 s, longer than one 0.02 s physics step, so the ending contact is sure to
  // be noticed.
  s.Frames(2);
  EXPECT_FALSE(s.pad->isDown);
  EXPECT_TRUE(s.PadIsUp());
  EXPECT_EQ(s.Played(), "DoorClose");
}

TEST(PressurePad, WhenOneOfTwoBodiesLeavesTheOtherPressesItAgainSilently) {
  // The boxes span -0.8 to 0 and 0.05 to 0.85, so both rest on the pad without touching each
  // other, and lifting one does not disturb the other.
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize), BoxAt(2, -0.4f), BoxAt(3, 0.45f)});
  s.Frames(120);  // both settle; the pad keeps what rests on it awake, so contacts keep coming
  ASSERT_TRUE(s.pad->isDown);
  ASSERT_FALSE(s.placed[2]->GetComponent<Rigidbody2D>()->IsSleeping());
  // Discards the landing sound, so that the checks below hear only what the lift causes.
  s.Played();
  // Any contact that ends releases the pad, even with another body still on it; the continuing
  // contact then presses it again one step later. The doors are thus told to shut for that one
  // step.
  s.Lift(3);
  s.scene.RunFrame(0.02f);  // the step in which the contact ends
  EXPECT_FALSE(s.pad->isDown) << "released by the ending contact";
  EXPECT_EQ(s.Played(), "DoorClose");
  s.scene.RunFrame(0.02f);  // the remaining box's contact continues, though it sleeps
  EXPECT_TRUE(s.pad->isDown);
  EXPECT_EQ(s.Played(), "") << "pressed again without a sound";
}

TEST(PressurePad, StartOpenPadIsReleasedByTheFirstContactThatEnds) {
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("startOpen", true)), BoxAt(2, 0)});
  s.Frames(30);
  EXPECT_TRUE(s.pad->isDown);
  s.Lift(2);
  s.Frames(2);
  EXPECT_FALSE(s.pad->isDown);
  // The landing plays DoorOpen although the doors were open from the start: the sound goes with
  // the new contact, not with a change of isDown.
  EXPECT_EQ(s.Played(), "DoorOpen DoorClose");
}

TEST(PressurePad, PressingAnInvertedPadShutsItsDoorsAndLeavingOpensThem) {
  PadScene s(
      {MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("inverseDoor", true)), BoxAt(2, 0)});
  s.Frames(30);
  // For an inverted pad isDown is false while something stands on it, and the two door sounds swap
  // places as well.
  EXPECT_FALSE(s.pad->isDown);
  EXPECT_FALSE(s.PadIsUp()) << "held down, as a plain pad would show";
  EXPECT_EQ(s.Played(), "DoorClose");
  s.Frames(60);
  EXPECT_FALSE(s.pad->isDown) << "resting keeps it shut";
  s.Lift(2);
  s.Frames(2);
  EXPECT_TRUE(s.pad->isDown);
  EXPECT_TRUE(s.PadIsUp());
  EXPECT_EQ(s.Played(), "DoorOpen");
}

TEST(PressurePad, GravityRulesApplyOnEnteringAModeAndOpeningWins) {
  struct Case {
    std::string props;
    bool startOpen;
    // A mode without a rule keeps the state it finds. In the first row moon mode shuts the doors
    // and the return to earth leaves them shut, hence false, false.
    bool afterMoon, afterEarth;
  };
  const Case cases[] = {
      {BoolProperty("closeInMoonMode", true), true, false, false},
      {BoolProperty("openInMoonMode", true), false, true, true},
      {BoolProperty("closeInEarthMode", true), true, true, false},
      {BoolProperty("openInEarthMode", true), false, false, true},
      {BoolProperty("closeInMoonMode", true) + "," + BoolProperty("openInMoonMode", true), false,
       true, true},
      {BoolProperty("closeInEarthMode", true) + "," + BoolProperty("openInEarthMode", true) + "," +
           BoolProperty("closeInMoonMode", true),
       true, false, true},
  };
  for (const Case& c : cases) {
    PadScene s({MapObject(1, kPad, kPadAt, kPadSize,
                          c.props + (c.startOpen ? "," + BoolProperty("startOpen", true) : ""))});
    s.Frames(2);
    ASSERT_EQ(s.pad->isDown, c.startOpen) << c.props << ": nothing before the first change";
    // The pad compares the driver's flag with the mode it last saw, so one frame is enough to
    // notice the change.
    s.driver->MoonGravityOn = true;
    s.Frames(1);
    EXPECT_EQ(s.pad->isDown, c.afterMoon) << c.props;
    s.driver->MoonGravityOn = false;
    s.Frames(1);
    EXPECT_EQ(s.pad->isDown, c.afterEarth) << c.props;
    EXPECT_EQ(s.Played(), "") << "mode changes are silent";
  }
}

TEST(PressurePad, ALevelStartedInMoonModeAppliesTheMoonRulesInTheFirstFrame) {
  PadScene moon({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("openInMoonMode", true))}, true);
  moon.Frames(1);
  EXPECT_TRUE(moon.pad->isDown);
  // The pad starts out remembering earth mode, which is why a moon start counts as a change and an
  // earth start, below, does not.
  EXPECT_TRUE(moon.pad->OldIsMoonGravity);
  PadScene earth({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("openInEarthMode", true))});
  earth.Frames(1);
  EXPECT_FALSE(earth.pad->isDown) << "earth mode is no change from the start";
}

TEST(PressurePad, AModeRuleShutsDoorsUnderABoxThatThenPressesThePadAgain) {
  PadScene s(
      {MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("closeInMoonMode", true)), BoxAt(2, 0)});
  // The frame count matters: 60 frames make 1 s, a whole number of 0.02 s physics steps, so the
  // 0.01 s frame below does not complete another one and no contact can press the pad again.
  s.Frames(60);
  ASSERT_TRUE(s.pad->isDown);
  s.Played();
  s.driver->MoonGravityOn = true;
  s.scene.RunFrame(0.01f);  // a frame without a physics step: the rule alone
  EXPECT_FALSE(s.pad->isDown);
  s.scene.RunFrame(0.02f);  // the next step: the box still touches the pad
  EXPECT_TRUE(s.pad->isDown);
  EXPECT_EQ(s.Played(), "");
}

TEST(Door, FollowsItsPadAndLetsBodiesThroughOnlyWhileOpen) {
  // An inverted pad with nothing on it holds the door open. The box starts at y 4, so the first
  // frame is checked before it lands.
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("inverseDoor", true)),
              MapObject(2, "Door", {5, 1.5f}, {0.8f, 3}, ObjectProperty("myPad", 1)),
              BoxAt(3, 0, 4)});
  Animator& look = *s.placed[2]->GetComponent<Animator>();
  Collider2D& solid = *s.placed[2]->GetComponent<Collider2D>();
  s.Frames(1);
  EXPECT_TRUE(look.GetBool("isOpening"));
  s.Frames(90);  // the box lands: the inverted pad shuts the door
  EXPECT_FALSE(look.GetBool("isOpening"));
  EXPECT_TRUE(solid.enabled());
  s.Lift(3);
  // Half a second lets the opening finish, since the collider is checked only once the door has
  // faded.
  s.Frames(30);
  EXPECT_TRUE(look.GetBool("isOpening"));
  EXPECT_FALSE(solid.enabled()) << "open and faded: passable";
}

// The rate is multiplied by the frame time: 2 * 1/60 = 1/30 of the distance still left is covered
// in each frame, so the steps shrink as the door nears its target.
TEST(OpenDoor, CoversAThirtiethOfTheWayAtRateTwoAndTurnsRoundSmoothly) {
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("startOpen", true)),
              MapObject(2, "OpenDoor", {5, 1.5f}, {0.8f, 3},
                        ObjectProperty("myPad", 1) + "," + ObjectProperty("HidePos", 3)),
              MapObject(3, "HidePos", {5, 4.5f}, {0, 0})});
  Transform& door = s.placed[2]->transform();
  s.Frames(1);
  // The marker is 3 above the start, so the first frame adds 3/30 = 0.1 and the door stands at
  // 1.6.
  EXPECT_NEAR(door.position().y, 1.5f + 3.f / 30, 1e-4f);
  EXPECT_EQ(door.position().z, 0.f);
  s.Frames(29);
  const float risen = door.position().y;
  // Each frame leaves 29/30 of the gap. After 30 frames about 0.362 * 3 = 1.085 remains, which
  // puts the door near 3.415.
  EXPECT_NEAR(risen, 4.5f - 3 * std::pow(29.f / 30, 30.f), 1e-3f);
  // Releasing the pad on the way: it turns round, never jumping.
  s.pad->Open();
  // Despite its name, the Open() call above releases the pad, so the door now heads back to 1.5
  // from wherever it is.
  float last = risen;
  for (int i = 0; i < 30; ++i) {
    s.Frames(1);
    const float y = door.position().y;
    EXPECT_LT(y, last);
    EXPECT_NEAR(last - y, (last - 1.5f) / 30, 1e-4f);
    last = y;
  }
  // `closed` tells which way the door is heading, not that it has arrived: by now it is still near
  // 2.19, about 0.69 above its shut place.
  EXPECT_TRUE(s.placed[2]->GetComponent<OpenDoor>()->closed);
}

// 500 * 1/60 is about 8.3 times the distance, so the share has to be capped at the whole way;
// uncapped, the door would fly past x 7 to about 21.7. The marker lies sideways, so the travel is
// not only upward.
TEST(OpenDoor, ARateAboveTheFrameRateArrivesInOneFrame) {
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("inverseDoor", true)),
              MapObject(2, "OpenDoor", {5, 1.5f}, {0.8f, 3},
                        ObjectProperty("myPad", 1) + "," + ObjectProperty("HidePos", 3) + "," +
                            FloatProperty("OpenTime", 500)),
              MapObject(3, "HidePos", {7, 1.5f}, {0, 0})});
  s.Frames(1);
  EXPECT_EQ(s.placed[2]->transform().position(), (Vec3{7, 1.5f, 0}));
}

TEST(SolveSound, ChimesOnlyWhenAllPadsAreDownAndThePlayerIsThreeUnitsFromEach) {
  struct Case {
    int nearPad;  // the pad (object id) the character stands `offset` from
    Vec2 offset;
    bool secondPadHeld;
    bool chimes;
  };
  // The pads stand at x 0 and x 6. In the third row the character is 2.5 from the second pad but
  // 6.5 from the first, so being far from one pad does not make up for the other.
  const Case cases[] = {
      {1, {-3, 0}, true, true},       // exactly 3 from the first pad
      {1, {-2.99f, 0}, true, false},  // just too near the first
      {2, {0, 2.5f}, true, false},    // too near the second
      {1, {-10, 0}, false, false},    // one pad up
  };
  for (const Case& c : cases) {
    LogCapture log;
    // startOpen makes a pad count as down without a box, so a single frame settles each case.
    PadScene s(
        {MapObject(1, kPad, kPadAt, kPadSize, BoolProperty("startOpen", true)),
         MapObject(2, kPad, {6, 0.15f}, kPadSize, BoolProperty("startOpen", c.secondPadHeld)),
         MapObject(3, "SolveSound", {0, 5}, {0, 0},
                   ObjectProperty("pad1", 1) + "," + ObjectProperty("pad2", 2))});
    const GameObject& near = c.nearPad == 1 ? s.pad->gameObject() : *s.placed[2];
    s.character->transform().SetPosition(near.transform().position().xy() + c.offset);
    s.Frames(1);
    EXPECT_EQ(s.Played() == "Switch", c.chimes) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(log.Count("Pads are down"), c.chimes ? 1 : 0) << c.offset.x << "," << c.offset.y;
  }
}

TEST(SolveSound, NeverChimesTwiceInAScene) {
  LogCapture log;
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize),
              MapObject(3, "SolveSound", {0, 5}, {0, 0}, ObjectProperty("pad1", 1)), BoxAt(4, 0)});
  s.Frames(40);
  EXPECT_EQ(s.Played(), "DoorOpen Switch");
  for (int round = 0; round < 2; ++round) {
    // Each round releases the pad and drops the box on it again, which would meet the chime's
    // conditions anew if it could repeat.
    s.Lift(4);
    s.Frames(5);
    s.placed[4]->GetComponent<Rigidbody2D>()->SetPosition({0, 0.9f});
    s.Frames(40);
    ASSERT_TRUE(s.pad->isDown);
  }
  // Two rounds shut and open the doors twice, shutting first, yet each sound is named once and
  // DoorOpen comes first: Played() tells which sounds started, not how often or in what order. The
  // missing Switch is the point here.
  EXPECT_EQ(s.Played(), "DoorOpen DoorClose");
  EXPECT_EQ(log.Count("Pads are down"), 1);
}

TEST(SolveSound, AnEmptyListChimesInTheFirstFrame) {
  // Object 1 is there for the fixture only. The SolveSound names no pad, so no pad can hold the
  // chime back, though this one is up.
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize), MapObject(3, "SolveSound", {0, 5}, {0, 0})});
  s.Frames(1);
  EXPECT_EQ(s.Played(), "Switch");
  EXPECT_TRUE(s.placed[3]->GetComponent<SolveSound>()->soundPlayed);
}

TEST(PadDoorMaps, AReferenceToTheWrongKindOfObjectIsNamed) {
  const std::string pad = MapObject(1, kPad, kPadAt, kPadSize), box = BoxAt(2, 0),
                    hide = MapObject(3, "HidePos", {5, 4}, {0, 0});
  struct Case {
    std::string object;
    std::string expected;  // empty: valid
  };
  const Case cases[] = {
      {MapObject(4, "Door", {5, 1.5f}, {1, 3}, ObjectProperty("myPad", 1)), ""},
      {MapObject(4, "Door", {5, 1.5f}, {1, 3}, ObjectProperty("myPad", 2)),
       "pads.tmj: object 4: property 'myPad': refers to object 2, which is a 'Box', not a "
       "'PressurePad'"},
      {MapObject(4, "Door", {5, 1.5f}, {1, 3}, ObjectProperty("myPad", 100)),
       "pads.tmj: object 4: property 'myPad': refers to object 100, which is no classed object, "
       "not a 'PressurePad'"},
      {MapObject(4, "OpenDoor", {5, 1.5f}, {1, 3},
                 ObjectProperty("myPad", 1) + "," + ObjectProperty("HidePos", 1)),
       "pads.tmj: object 4: property 'HidePos': refers to object 1, which is a 'PressurePad', not "
       "a 'HidePos'"},
      {MapObject(4, "SolveSound", {0, 5}, {0, 0},
                 ObjectProperty("pad1", 1) + "," + ObjectProperty("pad2", 3)),
       "pads.tmj: object 4: property 'pad2': refers to object 3, which is a 'HidePos', not a "
       "'PressurePad'"},
  };
  for (const Case& c : cases) {
    // Read directly instead of through PadScene, because these maps are meant to fail validation.
    // Reading must still succeed: a wrong reference is well-formed and is found only by Validate.
    auto read = ReadTiledMap(SmallMapJson({pad, box, hide, c.object}), "pads.tmj");
    ASSERT_TRUE(std::holds_alternative<TiledMap>(read));
    EXPECT_EQ(GameLevelClasses().Validate(std::get<TiledMap>(read)).value_or(""), c.expected);
  }
}

TEST(PadDoorArt, EachDoorWearsTheStripeOfItsPad) {
  // The first pad asks for stripe 3 and the second gives none, which counts as stripe 0.
  PadScene s({MapObject(1, kPad, kPadAt, kPadSize, R"({"name":"stripe","type":"int","value":3})"),
              MapObject(2, kPad, {8, 0.15f}, kPadSize),
              MapObject(3, "Door", {5, 1.5f}, {0.8f, 3}, ObjectProperty("myPad", 1)),
              MapObject(4, "OpenDoor", {-5, 1.5f}, {0.8f, 3},
                        ObjectProperty("myPad", 2) + "," + ObjectProperty("HidePos", 5)),
              MapObject(5, "HidePos", {-5, 4.5f}, {0, 0})});
  // Counts the object's glowing shapes whose second colour is the given one, so a stripe that is
  // missing, doubled or not glowing changes the result.
  auto stripes = [&](int id, Color colour) {
    int n = 0;
    for (const ShapeRenderer* r : s.placed[id]->GetComponents<ShapeRenderer>())
      n += r->settings.color2 == colour && r->settings.glows;
    return n;
  };
  EXPECT_EQ(stripes(3, Palette::PadStripe(3)), 1);
  EXPECT_EQ(stripes(4, Palette::PadStripe(0)), 1);
  // Door 3 must not carry the default stripe beside its pad's own.
  EXPECT_EQ(stripes(3, Palette::PadStripe(0)), 0);
}

}  // namespace
}  // namespace sky
