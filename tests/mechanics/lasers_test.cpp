// Laser emitters, laser switches, red and green beams and the crates that beams let through,
// built from small maps through the game's own level classes, with real physics: where each beam
// ends, what cuts, freezes and hides it, whom it stops, and what it says through the sound player.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "mechanics/laser.h"
#include "mechanics/laser_switch.h"
#include "mechanics/rg_lasers.h"
#include "player/grab_controller.h"
#include "presentation/audio_manager.h"
#include "presentation/beam_parts.h"
#include "scenes/game_levels.h"
#include "support/quiet_sound_player.h"
#include "support/small_map.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;
constexpr float kMapHeight = 40;  // units

// One Tiled object, placed by its centre in world units; a zero size makes a point.
std::string Obj(int id, const std::string& cls, Vec2 centre, Vec2 size = {},
                const std::string& props = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, R"({"id":%d,"type":"%s","x":%g,"y":%g,"width":%g,"height":%g%s)",
                id, cls.c_str(), static_cast<double>((centre.x - size.x / 2) * 32),
                static_cast<double>((kMapHeight - centre.y - size.y / 2) * 32),
                static_cast<double>(size.x * 32), static_cast<double>(size.y * 32),
                size.x == 0 ? R"(,"point":true)" : "");
  std::string out = buf;
  if (!props.empty()) out += R"(,"properties":[)" + props + "]";
  return out + "}";
}
std::string Ground(int id, Vec2 centre, Vec2 size) {
  return Obj(id, "", centre, size);
}
std::string Bool(const char* name, bool v) {
  return std::string(R"({"name":")") + name + R"(","type":"bool","value":)" +
         (v ? "true" : "false") + "}";
}
std::string Ref(const char* name, int id) {
  return std::string(R"({"name":")") + name + R"(","type":"object","value":)" + std::to_string(id) +
         "}";
}
std::string Str(const char* name, const char* v) {
  return std::string(R"({"name":")") + name + R"(","type":"string","value":")" + v + "\"}";
}
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// A floor from x -40 to 40 with its top at y 0, the extra ground, and the objects.
std::string MapJson(const std::vector<std::string>& objects,
                    const std::vector<std::string>& ground) {
  std::vector<std::string> walls{Ground(500, {0, -0.5f}, {80, 1})};
  walls.insert(walls.end(), ground.begin(), ground.end());
  return R"({"type":"map","width":80,"height":40,"tilewidth":32,"tileheight":32,"layers":[
        {"type":"objectgroup","name":"Ground","objects":[)" +
         Join(walls) + R"(]},
        {"type":"objectgroup","name":"Objects","objects":[)" +
         Join(objects) + "]}]}";
}

// The map built the way a level is, with a sound player that knows the two beam sounds and a
// stand-in character: tagged "Player", a polygon body and a magnet whose held box a test sets.
class BeamScene {
 public:
  explicit BeamScene(const std::vector<std::string>& objects,
                     const std::vector<std::string>& ground = {}, Vec2 characterAt = {-30, 1},
                     bool characterFalls = false) {
    map_ = test_support::ReadCheckedMap(MapJson(objects, ground), "beams.tmj");

    scene.BeginBuild();
    test_support::AddQuietSoundPlayer(scene, mixer, {"LaserOn", "LaserOff"});
    const LevelBuild build = BuildLevel(scene, *map_, GameLevelClasses());
    character = &scene.CreateObject("Player");
    character->tag = "Player";
    character->layer = Layers::Player;
    character->transform().SetPosition(characterAt);
    character->AddComponent<Rigidbody2D>(
        BodyDef{.type = characterFalls ? BodyType::Dynamic : BodyType::Kinematic});
    character->AddComponent<PolygonCollider2D>(
        PolygonColliderDef{.points = {{-0.4f, -0.5f}, {0.4f, -0.5f}, {0.4f, 0.5f}, {-0.4f, 0.5f}}});
    magnet = &character->AddComponent<GrabController>();
    LevelRigContext rig;
    rig.character = character;
    build.Link(LevelContext(rig));
    for (int id = 1; id < 20; ++id)
      if (GameObject* o = build.ObjectById(id)) placed[id] = o;
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
  }
  // The sounds started since the last call, in table order.
  std::string Played() { return test_support::PlayedSounds(); }
  template <class T>
  T& Get(int id) const {
    return *placed[id]->GetComponent<T>();
  }
  // Moves a placed object (its body, when it has one) so the physics sees it at once.
  void Place(int id, Vec2 at) {
    if (auto* rb = placed[id]->GetComponent<Rigidbody2D>())
      rb->SetPosition(at);
    else
      placed[id]->transform().SetPosition(at);
    scene.physics().SyncTransforms();
  }

  Mixer mixer;  // before the scene's sources, which it outlives
  Scene scene;
  GameObject* character = nullptr;
  GrabController* magnet = nullptr;
  GameObject* placed[20] = {};

 private:
  std::unique_ptr<TiledMap> map_;
};

// Within the physics' skin around polygons.
void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

// The line and the collider of a beam cover the same segment.
void ExpectBeam(const LineRenderer& line, const EdgeCollider2D& edge, Vec2 from, Vec2 to,
                const std::string& what) {
  ExpectNear(line.GetPosition(0).xy(), from, what + ": line start");
  ExpectNear(line.GetPosition(1).xy(), to, what + ": line end");
  ASSERT_EQ(edge.points().size(), 2u) << what;
  ExpectNear(edge.points()[0], from, what + ": collider start");
  ExpectNear(edge.points()[1], to, what + ": collider end");
}

// ---- Laser emitters ----

// An emitter point at (0, 1): a 1 x 0.5 housing centred there, its lens 0.2 above the centre.
constexpr Vec2 kEmitterAt{0, 1};
constexpr Vec2 kLens{0, 1.2f};

TEST(Laser, ABeamThatHasNeverHitAnythingRunsItsFullReachUpNotToTheOrigin) {
  BeamScene s({Obj(1, "Laser", kEmitterAt)});
  s.Frames(2);
  Laser& laser = s.Get<Laser>(1);
  EXPECT_FALSE(laser.everHit());
  ExpectBeam(*laser.lr, *laser.EdgeCollider, kLens, kLens + Vec2{0, Laser::kReach}, "open sky");
  // Moving or turning the emitter moves the shoot point in the same frame; the beam still
  // points up.
  s.placed[1]->transform().SetPositionAndRotation(Vec3{3, 1, 0}, 90);
  s.Frames(1);
  const Vec2 lens = laser.shootPoint->transform().position().xy();
  ExpectNear(lens, {2.8f, 1}, "turned lens");
  ExpectBeam(*laser.lr, *laser.EdgeCollider, lens, lens + Vec2{0, Laser::kReach}, "moved");
}

TEST(Laser, AnObstacleCutsTheBeamAtItsLowerSurfaceInTheSameFrameAndTheBeamGrowsBackWhenItLeaves) {
  struct Case {
    const char* what;
    std::vector<std::string> ground;
    float endAfter;  // once the crate has left again
  };
  const Case cases[] = {
      {"under a ceiling", {Ground(501, {0, 9}, {6, 2})}, 8},
      // Nothing above: a miss keeps the last point the ray hit.
      {"under open sky", {}, 2.6f},
  };
  for (const Case& c : cases) {
    BeamScene s({Obj(1, "Laser", kEmitterAt), Obj(2, "Box", {6, 0.5f}, {0.8f, 0.8f})}, c.ground);
    s.Frames(2);
    Laser& laser = s.Get<Laser>(1);
    s.Get<Rigidbody2D>(2).SetBodyType(BodyType::Kinematic);
    s.Place(2, {0, 3});  // lower surface at 2.6
    s.Frames(1);
    ExpectBeam(*laser.lr, *laser.EdgeCollider, kLens, {0, 2.6f}, std::string(c.what) + ": cut");
    s.Place(2, {6, 0.5f});
    s.Frames(1);
    ExpectBeam(*laser.lr, *laser.EdgeCollider, kLens, {0, c.endAfter},
               std::string(c.what) + ": left");
  }
}

TEST(Laser, ACrateDroppedOnTheEmitterCutsTheBeamToAStubAndPassesThroughWhileFalling) {
  BeamScene s({Obj(1, "Laser", kEmitterAt), Obj(2, "Box", {0, 6}, {1, 1})},
              {Ground(501, {0, 12}, {6, 2})});
  Laser& laser = s.Get<Laser>(1);
  Rigidbody2D& crate = s.Get<Rigidbody2D>(2);
  // The crate falls through the beam (boxes pass the Laser layer), the beam ending under it.
  for (int frame = 0; frame < 120; ++frame) {
    s.Frames(1);
    const float bottom = crate.position().y - 0.5f;
    if (bottom > 1.3f) {
      EXPECT_NEAR(laser.BeamEnd().y, bottom, 0.02f) << "frame " << frame;
    }
  }
  EXPECT_NEAR(crate.position().y, 1.75f, 0.02f) << "it rests on the housing";
  EXPECT_NEAR(laser.BeamEnd().y, 1.25f, 0.02f) << "a stub inside the housing";
}

TEST(Laser, AtCreationAnyLayerEndsTheBeamAndTheFirstFrameLooksForGroundOnly) {
  // A turret (Enemy layer) above the emitter, with and without ground higher up.
  struct Case {
    const char* what;
    std::vector<std::string> ground;
    float end;  // after the first frame
  };
  const Case cases[] = {{"ground above", {Ground(501, {0, 9}, {6, 2})}, 8},
                        {"nothing above", {}, 4.6f}};
  for (const Case& c : cases) {
    BeamScene s({Obj(1, "Laser", kEmitterAt), Obj(2, "Turret", {0, 5})}, c.ground);
    s.Frames(1);
    EXPECT_NEAR(s.Get<Laser>(1).BeamEnd().y, c.end, 1e-3f) << c.what;
  }
}

TEST(Laser, KeyLAppliesEveryBeamAgainOnlyInADeveloperRun) {
  for (bool dev : {false, true}) {
    LogCapture log;
    BeamScene s({Obj(1, "Laser", kEmitterAt), Obj(2, "Laser", {5, 1})});
    s.scene.SetDeveloperKeys(dev);
    s.Frames(1);
    s.scene.input().KeyDown(Key::L);
    s.scene.input().BeginFrame();
    s.Frames(1);
    EXPECT_EQ(log.Count("Laser 'Laser': beam applied again"), dev ? 2 : 0) << dev;
  }
}

// ---- Laser switches ----

constexpr Vec2 kSwitchAt{0, 10};

// A fixed 1 x 1 partner on the LaserSwitch layer at `offset` from the switch.
GameObject& PartnerAt(Scene& scene, Vec2 offset) {
  GameObject& partner = scene.CreateObject("Partner");
  partner.layer = Layers::LaserSwitch;
  partner.transform().SetPosition(kSwitchAt + offset);
  partner.AddComponent<BoxCollider2D>();
  return partner;
}

TEST(LaserSwitch, OnlyTheFirstHittingDirectionInTheFixedOrderCounts) {
  struct Case {
    std::vector<Vec2> partners;  // offsets from the switch
    int chosen;                  // index into kDirections, -1: none
    Vec2 hit;                    // where the collider ends, relative to the switch
  };
  const Case cases[] = {
      {{{-4, 0}, {4, 0}}, 0, {3.5f, 0}},     // right before left
      {{{0, -4}, {0, 4}}, 1, {0, 3.5f}},     // up before down
      {{{-4, 0}, {0, -4}}, 2, {0, -3.5f}},   // down before left
      {{{-4, 4}, {3, 3}}, 4, {2.5f, 2.5f}},  // the diagonals: up-right first
      {{{-3, 3}, {-3, -3}}, 6, {-2.5f, -2.5f}},
      {{{-3, 3}}, 7, {-2.5f, 2.5f}},
      {{{1001, 0}}, -1, {}},  // beyond the reach
      {{{3, 1.8f}}, -1, {}},  // off every line
  };
  for (const Case& c : cases) {
    LogCapture log;
    BeamScene s({Obj(1, "LaserSwitch", kSwitchAt)});
    for (Vec2 offset : c.partners) PartnerAt(s.scene, offset);
    s.Frames(1);
    LaserSwitch& sw = s.Get<LaserSwitch>(1);
    const std::string what = "case with chosen " + std::to_string(c.chosen);
    EXPECT_EQ(sw.chosenDirection(), c.chosen) << what;
    EXPECT_EQ(sw.beamOn(), c.chosen >= 0) << what;
    EXPECT_EQ(sw.edgeCollider->enabled(), c.chosen >= 0) << what;
    if (c.chosen < 0) continue;
    // No LaserEnd: the line ends where the ray touched the partner, the collider a hair short.
    const Vec2 hit = kSwitchAt + c.hit;
    ExpectNear(sw.hitPoint, hit, what + ": hit");
    ExpectNear(sw.lr->GetPosition(1).xy(), hit, what + ": line end");
    const Vec2 gap = LaserSwitch::kDirections[c.chosen].Normalized() * LaserSwitch::kPartnerGap;
    EXPECT_NEAR(Vec2::Distance(sw.edgeCollider->points()[1], hit - gap), 0, 1e-4f) << what;
    ExpectNear(sw.edgeCollider->points()[0], kSwitchAt, what + ": collider start");
    EXPECT_EQ(log.Count("HitSthdf"), c.chosen == 0 ? 0 : 1) << what;
  }
}

TEST(LaserSwitch, APartnerBehindGroundFreezesTheBeamWhateverTheOtherDirectionsSee) {
  // A partner to the right, another above; the line ends at LaserEnd (object 5).
  BeamScene s({Obj(1, "LaserSwitch", kSwitchAt, {}, Ref("LaserEnd", 5)),
               Obj(5, "HidePos", kSwitchAt + Vec2{6, 0})});
  GameObject& right = PartnerAt(s.scene, {6, 0});
  GameObject& up = PartnerAt(s.scene, {0, 5});
  s.Frames(1);
  LaserSwitch& sw = s.Get<LaserSwitch>(1);
  ASSERT_TRUE(sw.beamOn());
  // The line runs to LaserEnd, the collider to the partner's surface.
  ExpectNear(sw.lr->GetPosition(1).xy(), kSwitchAt + Vec2{6, 0}, "line end");
  ExpectNear(sw.edgeCollider->points()[1], kSwitchAt + Vec2{5.48f, 0}, "collider end");

  // A ground wall comes between: the right ray still finds partner 2 through it (rays pass
  // ground), the line of sight is blocked, and nothing changes although partner 3 is clear.
  GameObject& wall = s.scene.CreateObject("Wall");
  wall.layer = Layers::Ground;
  wall.transform().SetPosition(kSwitchAt + Vec2{3, 0});
  wall.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 3}});
  s.Frames(1);
  right.transform().SetPosition(kSwitchAt + Vec2{6, 0.2f});  // moving behind it moves nothing
  s.Frames(30);
  EXPECT_TRUE(sw.beamOn());
  EXPECT_TRUE(sw.edgeCollider->enabled());
  ExpectNear(sw.edgeCollider->points()[1], kSwitchAt + Vec2{5.48f, 0}, "frozen");
  // The right partner gone: the up ray decides, clear, and the beam moves there.
  s.scene.Destroy(right);
  s.Frames(1);
  EXPECT_EQ(sw.chosenDirection(), 1);
  ExpectNear(sw.edgeCollider->points()[1], kSwitchAt + Vec2{0, 4.48f}, "moved up");
  // No partner at all: off.
  s.scene.Destroy(up);
  s.Frames(1);
  EXPECT_FALSE(sw.beamOn());
  EXPECT_FALSE(sw.edgeCollider->enabled());
}

TEST(LaserSwitch, ALitCrateStaysWhereItIsAndFallsAsleep) {
  // A crate on the floor, lined up to the switch's right at its height.
  BeamScene s({Obj(1, "LaserSwitch", {0, 0.5f}), Obj(2, "Box", {4, 0.5f}, {1, 1})});
  s.Frames(300);
  ASSERT_TRUE(s.Get<LaserSwitch>(1).beamOn());
  EXPECT_NEAR(s.placed[2]->transform().position().x, 4, 1e-3f) << "not pushed off its line";
  EXPECT_FALSE(s.Get<Rigidbody2D>(2).body()->IsAwake());
}

TEST(LaserSwitch, AColliderTheSceneStartsEnabledUnderAHiddenLineWaitsForTheFirstPartner) {
  BeamScene s({Obj(1, "LaserSwitch", kSwitchAt)});
  LaserSwitch& sw = s.Get<LaserSwitch>(1);
  sw.edgeCollider->SetEnabled(true);
  s.Frames(10);
  EXPECT_FALSE(sw.beamOn());
  EXPECT_TRUE(sw.edgeCollider->enabled()) << "no partner, hidden line: nothing changes";
  GameObject& partner = PartnerAt(s.scene, {0, -4});
  s.Frames(1);
  EXPECT_TRUE(sw.beamOn());
  EXPECT_TRUE(sw.edgeCollider->enabled());
  s.scene.Destroy(partner);
  s.Frames(2);
  EXPECT_FALSE(sw.beamOn());
  EXPECT_FALSE(sw.edgeCollider->enabled()) << "from now on they switch together";
}

// ---- Red and green beams ----

// Posts at (-3, 4) and (3, 4): a level beam 4 units above the floor.
constexpr Vec2 kPostA{-3, 4}, kPostB{3, 4};
std::string Beam(const std::string& props) {
  return Obj(1, "RgLasers", kPostA, {}, Ref("target", 2) + (props.empty() ? "" : "," + props));
}
std::string FarPost(bool movable = false) {
  return Obj(2, "LaserPost", kPostB, {}, Bool("movable", movable));
}

TEST(RgLasers, TheFlagsSayWhomTheBeamStops) {
  struct Case {
    const char* what;
    std::string props;
    bool stopsCharacter, stopsListed, stopsOther;
  };
  const std::string list = Ref("IgnoreObjectLaserCollision1", 3);
  const Case cases[] = {
      {"red, lets boxes through", Bool("collideWithObjects", false) + "," + list, true, false,
       true},
      {"green", Bool("collideWithPlayer", false), false, true, true},
      {"both flags on: the list does nothing", list, true, true, true},
      {"objects off, empty list", Bool("collideWithObjects", false), true, true, true},
  };
  for (const Case& c : cases) {
    // Crate 3 (listed) and crate 4 drop onto the beam, and so does the character.
    BeamScene s({Beam(c.props), FarPost(), Obj(3, "Box", {-1.5f, 6}, {0.8f, 0.8f}),
                 Obj(4, "Box", {1.5f, 6}, {0.8f, 0.8f})},
                {}, {0, 6}, true);
    s.Frames(90);
    auto stopped = [](float y) { return y > 4; };
    EXPECT_EQ(stopped(s.character->transform().position().y), c.stopsCharacter) << c.what;
    EXPECT_EQ(stopped(s.placed[3]->transform().position().y), c.stopsListed) << c.what;
    EXPECT_EQ(stopped(s.placed[4]->transform().position().y), c.stopsOther) << c.what;
  }
}

TEST(RgLasers, AHeldPostHidesTheBeamSilentlyAndItComesBackSilently) {
  // The far post is a crate on a shelf.
  BeamScene s({Beam(""), FarPost(true)}, {Ground(501, {3, 3.3f}, {1, 0.6f})});
  s.Frames(2);
  RgLasers& rg = s.Get<RgLasers>(1);
  ASSERT_TRUE(rg.beamOn());
  EXPECT_EQ(s.Played(), "");
  for (GameObject* held : {s.placed[2], s.placed[1]}) {
    s.magnet->myBox = held;
    s.Frames(5);
    EXPECT_FALSE(rg.lr->enabled()) << held->name;
    EXPECT_FALSE(rg.edgeCollider->enabled()) << held->name;
    s.magnet->myBox = nullptr;
    s.Frames(1);
    EXPECT_TRUE(rg.beamOn()) << held->name;
    EXPECT_EQ(s.Played(), "") << held->name;
  }
  // The beam follows a post that moves (here, falling).
  s.Place(2, {4, 6});
  for (int frame = 0; frame < 3; ++frame) {
    s.Frames(1);
    ExpectBeam(*rg.lr, *rg.edgeCollider, kPostA, s.placed[2]->transform().position().xy(),
               "followed");
  }
}

TEST(RgLasers, ABlockedBeamSaysLaserOffOnceAndStaysSilentUntilItIsBackOnAndBlockedAgain) {
  BeamScene s({Beam(""), FarPost()});
  RgLasers& rg = s.Get<RgLasers>(1);
  s.Frames(2);
  ASSERT_TRUE(rg.beamOn());
  GameObject& wall = s.scene.CreateObject("Wall");
  wall.layer = Layers::Ground;
  wall.transform().SetPosition(Vec2{0, 4});
  auto& solid = wall.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 3}});
  s.Frames(1);
  EXPECT_FALSE(rg.beamOn());
  EXPECT_FALSE(rg.myAudioSource->enabled());
  EXPECT_EQ(s.Played(), "LaserOff");
  for (int frame = 0; frame < 60; ++frame) {
    s.Frames(1);
    EXPECT_EQ(s.Played(), "") << "blocked frame " << frame;
    EXPECT_FALSE(rg.beamOn());
  }
  // Unblocked: back at once, without "LaserOn" and with its own sound still off.
  solid.SetEnabled(false);
  s.Frames(1);
  EXPECT_TRUE(rg.beamOn());
  EXPECT_FALSE(rg.myAudioSource->enabled());
  EXPECT_EQ(s.Played(), "");
  solid.SetEnabled(true);
  s.Frames(3);
  EXPECT_EQ(s.Played(), "LaserOff") << "a new blockage speaks again";
  // A frame that starts with the line shown and the collider off says "LaserOn".
  solid.SetEnabled(false);
  s.Frames(1);
  rg.edgeCollider->SetEnabled(false);
  s.Frames(1);
  EXPECT_TRUE(rg.beamOn());
  EXPECT_TRUE(rg.myAudioSource->enabled());
  EXPECT_EQ(s.Played(), "LaserOn");
}

TEST(RgLasers, ABeamBetweenCratePostsLeavesBothCratesWhereTheyStand) {
  // The beam runs from centre to centre, through both crates: red and green alike must not
  // shove their own posts about.
  for (const bool green : {false, true}) {
    const std::string kind = green ? "," + Bool("collideWithPlayer", false) : "";
    BeamScene s({Obj(1, "RgLasers", {-3, 0.5f}, {1, 1},
                     Ref("target", 2) + "," + Bool("movable", true) + kind),
                 Obj(2, "LaserPost", {3, 0.5f}, {1, 1}, Bool("movable", true))});
    s.Frames(120);
    EXPECT_TRUE(s.Get<RgLasers>(1).beamOn()) << (green ? "green" : "red");
    for (const auto& [id, x] : {std::pair{1, -3.f}, std::pair{2, 3.f}}) {
      const Transform& post = s.placed[id]->transform();
      EXPECT_NEAR(post.position().x, x, 0.05f) << (green ? "green" : "red") << " post " << id;
      EXPECT_NEAR(post.position().y, 0.5f, 0.05f) << (green ? "green" : "red") << " post " << id;
    }
  }
}

// ---- Crates that beams let through ----

TEST(IgnoreLaserCollision, ACrateNamesUpToTwoBeamsOfAnyKind) {
  // Beams: 1 red (posts 1, 2), 3 green (posts 3, 4), 5 a laser switch, 6 an emitter.
  const std::vector<std::string> beams{
      Beam(""),
      FarPost(),
      Obj(3, "RgLasers", {-3, 2}, {}, Ref("target", 4) + "," + Bool("collideWithPlayer", false)),
      Obj(4, "LaserPost", {3, 2}),
      Obj(5, "LaserSwitch", {-10, 12}),
      Obj(6, "Laser", {10, 1}),
  };
  struct Case {
    int first, second;  // 0: unset
    std::vector<int> ignored;
  };
  const Case cases[] = {{1, 0, {1}}, {1, 3, {1, 3}}, {5, 6, {5, 6}}, {3, 5, {3, 5}}};
  for (const Case& c : cases) {
    std::string props = Ref("laserCollider", c.first);
    if (c.second) props += "," + Ref("_laserCollider", c.second);
    std::vector<std::string> objects = beams;
    objects.push_back(Obj(7, "IgnoreLaserCollision", {0, 6}, {0.8f, 0.8f}, props));
    BeamScene s(objects);
    const BoxCollider2D& crate = s.Get<BoxCollider2D>(7);
    for (int beam : {1, 3, 5, 6}) {
      const bool want = std::find(c.ignored.begin(), c.ignored.end(), beam) != c.ignored.end();
      EXPECT_EQ(s.scene.physics().GetIgnoreCollision(*BeamEdgeOf(*s.placed[beam]), crate), want)
          << "beam " << beam << " in case " << c.first << "/" << c.second;
    }
    if (c.first == 1 && c.second == 0) {
      // It falls through the red beam and lands on the green one below.
      s.Frames(90);
      EXPECT_NEAR(s.placed[7]->transform().position().y, 2.4f, 0.05f);
    }
  }
}

TEST(BeamClasses, AMapNamesItsBeamLayersAndItsReferencesByName) {
  const std::string problem = [] {
    auto read = ReadTiledMap(
        MapJson({Obj(1, "Laser", kEmitterAt, {}, Str("GRoundLayer", "Ground, Boxes"))}, {}),
        "beams.tmj");
    return GameLevelClasses().Validate(std::get<TiledMap>(read)).value_or("");
  }();
  EXPECT_NE(problem.find("beams.tmj: object 1: property 'GRoundLayer': unknown layer 'Boxes'"),
            std::string::npos)
      << problem;
  auto read = ReadTiledMap(MapJson({Obj(1, "RgLasers", kPostA)}, {}), "beams.tmj");
  EXPECT_EQ(GameLevelClasses().Validate(std::get<TiledMap>(read)).value_or(""),
            "beams.tmj: object 1: property 'target': required by class 'RgLasers' but missing");
}

}  // namespace
}  // namespace sky
