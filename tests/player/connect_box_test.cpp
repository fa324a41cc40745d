// The box tether beam, built from small maps through the game's own level classes, with real
// physics: connecting across a clear segment and following both boxes, a box that enters a
// connected beam against one that stood there first, ground that cuts it (one "LaserOff", then a
// silent return), either end carried by the magnet, the ignore rules for the character and the
// listed boxes, the map fields' checks, and ends drawn at the boxes' blended poses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "player/connect_box.h"
#include "player/grab_controller.h"
#include "presentation/audio_manager.h"
#include "scenes/game_levels.h"
#include "support/quiet_sound_player.h"
#include "support/small_map.h"

namespace sky {
namespace {

using test_support::BoolProperty;
using test_support::MapObject;
using test_support::ObjectProperty;
using test_support::Properties;
using test_support::SmallMapJson;
using test_support::StringProperty;

constexpr float kDt = 0.02f;  // one physics step a frame

// Object 1, a ConnectBox at (-3, y), tethered to object 2, a Box at (3, y), both 1 x 1.
std::string TetherFrom(float y, std::vector<std::string> props = {}) {
  props.push_back(ObjectProperty("target", 2));
  return MapObject(1, "ConnectBox", {-3, y}, {1, 1}, Properties(props));
}
std::string BoxAt(int id, Vec2 at) {
  return MapObject(id, "Box", at, {1, 1});
}

// The map built and linked the way a level is, with a character (tagged "Player", its polygon
// body far off at (-15, 1), a magnet whose held box a test sets), a sound player whose "LaserOn"
// and "LaserOff" a test can watch, and a wall on the Ground layer a test moves about.
class TetherScene {
 public:
  explicit TetherScene(const std::vector<std::string>& objects,
                       const std::vector<std::string>& ground = {}) {
    RegisterGameLayers();
    map_ = test_support::ReadCheckedMap(SmallMapJson(objects, ground), "tether.tmj");

    scene.BeginBuild();
    test_support::AddQuietSoundPlayer(scene, mixer, {"LaserOn", "LaserOff"});
    const LevelBuild build = BuildLevel(scene, *map_, GameLevelClasses());
    character = &scene.CreateObject("Player");
    character->tag = "Player";
    character->layer = Layers::Player;
    character->transform().SetPosition(Vec2{-15, 1});
    character->AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
    body = &character->AddComponent<PolygonCollider2D>();
    magnet = &character->AddComponent<GrabController>();
    wall = &scene.CreateObject("Wall");
    wall->layer = Layers::Ground;
    wall->transform().SetPosition(Vec2{0, 30});
    wall->AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.5f, 4}});
    LevelRigContext rig;
    rig.character = character;
    build.Link(LevelContext(rig));
    for (int id = 1; id < 10; ++id)
      if (GameObject* o = build.ObjectById(id)) placed[id] = o;
    tether = placed[1]->GetComponent<ConnectBox>();
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
  }
  // The sounds started since the last call.
  std::string Played() { return test_support::PlayedSounds(); }
  // Frames one at a time, every sound they start.
  std::string PlayedOver(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const std::string now = Played();
      if (!now.empty()) out += (out.empty() ? "" : " ") + now;
    }
    return out;
  }
  bool On() const { return tether->lr->enabled() && tether->edgeCollider->enabled(); }
  bool Hidden() const { return !tether->lr->enabled() && !tether->edgeCollider->enabled(); }
  Vec2 At(int id) const { return placed[id]->transform().position().xy(); }
  Rigidbody2D& Body(int id) const { return *placed[id]->GetComponent<Rigidbody2D>(); }
  // Parks a box where the test puts it, out of the physics' reach.
  void Pin(int id, Vec2 at) {
    Body(id).SetBodyType(BodyType::Kinematic);
    Body(id).SetPosition(at);
  }

  Mixer mixer;  // before the scene's sources, which it outlives
  Scene scene;
  GameObject* character = nullptr;
  PolygonCollider2D* body = nullptr;
  GrabController* magnet = nullptr;
  GameObject* wall = nullptr;
  ConnectBox* tether = nullptr;
  GameObject* placed[10] = {};

 private:
  std::unique_ptr<TiledMap> map_;
};

TEST(ConnectBox, ConnectsAcrossAClearSegmentOnABeamAtTheOriginAndFollowsBothBoxes) {
  TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 3})});  // the target drops onto the floor
  EXPECT_TRUE(s.Hidden() || !s.tether->edgeCollider->enabled());
  s.Frames(1);
  EXPECT_EQ(s.Played(), "LaserOn");
  EXPECT_TRUE(s.On());
  EXPECT_TRUE(s.tether->isConnected);
  EXPECT_TRUE(s.tether->myAudioSource->enabled());
  const GameObject& beam = s.tether->edgeCollider->gameObject();
  EXPECT_EQ(beam.layer, Layers::Laser);
  EXPECT_EQ(beam.transform().position(), Vec3{});
  EXPECT_EQ(beam.transform().rotation(), 0);
  EXPECT_EQ(beam.transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(&s.tether->lr->gameObject(), s.placed[1]);  // the line is drawn on the box
  for (int i = 0; i < 60; ++i) {
    s.Frames(1);
    const std::vector<Vec2>& points = s.tether->edgeCollider->points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], s.At(1));
    EXPECT_EQ(points[1], s.At(2));
    EXPECT_EQ(s.tether->lr->GetPosition(1).xy(), s.At(2));
  }
  EXPECT_NEAR(s.At(2).y, 0.5f, 0.05f);  // it fell, and the beam came down with it
  EXPECT_EQ(s.Played(), "");
}

TEST(ConnectBox, ABoxEnteringAConnectedBeamKeepsItButABoxThereFirstKeepsItOff) {
  {
    TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 0.5f}), BoxAt(3, {0, 6})});
    s.Frames(1);
    ASSERT_TRUE(s.On());
    s.Played();
    s.Pin(3, {0, 0.5f});
    EXPECT_EQ(s.PlayedOver(10), "");
    EXPECT_TRUE(s.On());
    EXPECT_TRUE(s.tether->isConnected);
    EXPECT_EQ(s.tether->edgeCollider->points()[1], s.At(2));  // drawn on through the box
  }
  {
    TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 0.5f}), BoxAt(3, {0, 0.5f})});
    EXPECT_EQ(s.PlayedOver(10), "");
    EXPECT_TRUE(s.Hidden());
    EXPECT_FALSE(s.tether->isConnected);
    s.Pin(3, {0, 6});  // taken away: it connects in the next frame, through its first step
    EXPECT_EQ(s.PlayedOver(1), "");
    EXPECT_TRUE(s.On());
    EXPECT_TRUE(s.tether->isConnected);
  }
}

TEST(ConnectBox, GroundCutsTheBeamWithOneLaserOffAndItReturnsSilently) {
  TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 0.5f})});
  s.Frames(1);
  ASSERT_EQ(s.Played(), "LaserOn");
  s.wall->transform().SetPosition(Vec2{0, 2});  // its lower end at y 0: across the beam
  EXPECT_EQ(s.PlayedOver(1), "LaserOff");
  EXPECT_TRUE(s.Hidden());
  EXPECT_FALSE(s.tether->isConnected);
  EXPECT_FALSE(s.tether->myAudioSource->enabled());
  EXPECT_EQ(s.PlayedOver(20), "");  // a beam that stays cut stays quiet
  EXPECT_TRUE(s.Hidden());
  s.wall->transform().SetPosition(Vec2{0, 30});
  EXPECT_EQ(s.PlayedOver(1), "");  // back through the frame's first step, silently
  EXPECT_TRUE(s.On());
  EXPECT_TRUE(s.tether->isConnected);
  EXPECT_FALSE(s.tether->myAudioSource->enabled());  // only "LaserOn" starts the hum again
}

TEST(ConnectBox, CarryingEitherEndHidesTheBeamSilentlyAndItReturnsWithoutLaserOn) {
  for (const int end : {1, 2}) {
    TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 0.5f})});
    s.Frames(1);
    ASSERT_EQ(s.Played(), "LaserOn");
    s.magnet->myBox = s.placed[end];
    EXPECT_EQ(s.PlayedOver(5), "") << end;
    EXPECT_TRUE(s.Hidden()) << end;
    EXPECT_TRUE(s.tether->isConnected) << end;
    EXPECT_TRUE(s.tether->myAudioSource->enabled()) << end;
    s.magnet->myBox = nullptr;
    EXPECT_EQ(s.PlayedOver(1), "") << end;
    EXPECT_TRUE(s.On()) << end;
  }
}

TEST(ConnectBox, TheIgnoreRulesLetTheCharacterAndOnlyTheListedBoxesThrough) {
  struct Case {
    bool collideWithPlayer, collideWithObjects, listBox3;
    bool playerIgnored, box3Ignored;
  };
  for (const Case c : {Case{true, true, true, false, false}, Case{false, true, true, true, false},
                       Case{true, false, true, false, true}, Case{true, false, false, false, false},
                       Case{false, false, true, true, true}}) {
    std::vector<std::string> props = {BoolProperty("collideWithPlayer", c.collideWithPlayer),
                                      BoolProperty("collideWithObjects", c.collideWithObjects)};
    if (c.listBox3) props.push_back(ObjectProperty("IgnoreObjectLaserCollision2", 3));
    // A bridge at y 3 between two pillars, and box 3 dropped onto its middle; box 4 is never
    // listed.
    TetherScene s(
        {TetherFrom(3, props), BoxAt(2, {3, 3}), BoxAt(3, {0, 5}), BoxAt(4, {1, 5})},
        {MapObject(101, "", {-3, 1.25f}, {1, 2.5f}), MapObject(102, "", {3, 1.25f}, {1, 2.5f})});
    s.Frames(90);
    Physics2D& physics = s.scene.physics();
    EdgeCollider2D& edge = *s.tether->edgeCollider;
    const std::string label = std::to_string(c.collideWithPlayer) +
                              std::to_string(c.collideWithObjects) + std::to_string(c.listBox3);
    EXPECT_TRUE(s.On()) << label;
    EXPECT_EQ(physics.GetIgnoreCollision(edge, *s.body), c.playerIgnored) << label;
    EXPECT_EQ(physics.GetIgnoreCollision(edge, *s.placed[3]->GetComponent<BoxCollider2D>()),
              c.box3Ignored)
        << label;
    EXPECT_NEAR(s.At(3).y, c.box3Ignored ? 0.5f : 3.5f, 0.05f) << label;  // through, or on it
    EXPECT_NEAR(s.At(4).y, 3.5f, 0.05f) << label;
  }
}

TEST(ConnectBox, TheMapFieldsAreChecked) {
  struct Case {
    std::string object, problem;
  };
  RegisterGameLayers();
  for (const Case& c :
       {Case{MapObject(1, "ConnectBox", {-3, 0.5f}, {1, 1}), "property 'target': required"},
        Case{TetherFrom(0.5f, {StringProperty("WhatIsGround", "Ground, Grund")}),
             "property 'WhatIsGround': unknown layer 'Grund'"},
        Case{MapObject(1, "ConnectBox", {-3, 0.5f}, {1, 1}, ObjectProperty("target", 3)),
             "refers to object 3, which is a 'Switch', not a 'Box'"}}) {
    auto read = ReadTiledMap(
        SmallMapJson({c.object, BoxAt(2, {3, 0.5f}), MapObject(3, "Switch", {8, 1}, {0, 0})}),
        "tether.tmj");
    ASSERT_TRUE(std::holds_alternative<TiledMap>(read));
    const auto problem = GameLevelClasses().Validate(std::get<TiledMap>(read));
    ASSERT_TRUE(problem.has_value()) << c.problem;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

TEST(ConnectBox, TheBeamsEndsAreDrawnWhereTheirBoxesAreDrawn) {
  TetherScene s({TetherFrom(0.5f), BoxAt(2, {3, 6})});
  s.Frames(20);  // the target is falling fast now
  const LineRenderer& line = *s.tether->lr;
  const Transform& far = s.placed[2]->transform();
  for (const float alpha : {0.f, 0.3f, 1.f}) {
    const Affine2 drawn = DrawPose(far, alpha);
    const Vec2 end = line.DrawnPosition(1, alpha).xy();
    EXPECT_NEAR(end.x, drawn.tx, 1e-4f) << alpha;
    EXPECT_NEAR(end.y, drawn.ty, 1e-4f) << alpha;
  }
  // Between two steps the box is drawn a little way back along its fall, and so is the end.
  EXPECT_GT(line.DrawnPosition(1, 0).y, line.GetPosition(1).y + 0.05f);
  EXPECT_LT(Vec2::Distance(line.DrawnPosition(0, 0).xy(), s.At(1)), 1e-3f);  // the resting end
}

}  // namespace
}  // namespace sky
