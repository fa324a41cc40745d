// Turrets and their bullets, built from small maps through the game's own level classes, with a
// stand-in character (tagged "Player", with a body and lives): the firing rhythm from the first
// frame, the course a bullet keeps, one shield per hit, walls and boxes that stop bullets
// harmlessly while trigger zones let them through, and bullets that meet nothing leaving the scene
// far out.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/tiled/level_classes.h"
#include "mechanics/bullet.h"
#include "mechanics/enemy_shoot.h"
#include "player/player_lives.h"
#include "player/shield_row.h"
#include "scenes/game_levels.h"
#include "support/small_map.h"

namespace sky {
namespace {

using namespace test_support;

constexpr float kDt = 1.f / 60;

std::string Aim(float degrees) {
  return R"({"name":"aim","type":"float","value":)" + std::to_string(degrees) + "}";
}
std::string TurretAt(Vec2 at, float aim) {
  return MapObject(1, "Turret", at, {0, 0}, Aim(aim));
}

// The map built the way a level is, the turret being object 1, with a character standing at
// `characterAt`: a fixed body a bullet can touch, tagged "Player", with five lives.
class TurretScene {
 public:
  explicit TurretScene(const std::vector<std::string>& objects,
                       const std::vector<std::string>& ground = {}, Vec2 characterAt = {-15, 1}) {
    auto read = ReadTiledMap(SmallMapJson(objects, ground), "turret.tmj");
    if (auto* e = std::get_if<TiledError>(&read)) ADD_FAILURE() << e->message;
    map_ = std::make_unique<TiledMap>(std::get<TiledMap>(std::move(read)));
    if (auto problem = GameLevelClasses().Validate(*map_)) ADD_FAILURE() << *problem;

    scene.BeginBuild();
    const LevelBuild build = BuildLevel(scene, *map_, GameLevelClasses());
    character = &scene.CreateObject("Player");
    character->tag = "Player";
    character->transform().SetPosition(characterAt);
    character->AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
    character->AddComponent<BoxCollider2D>(BoxColliderDef{.size = {0.8f, 1.6f}});
    lives = &character->AddComponent<PlayerLives>();
    build.Link(LevelContext());
    turret = build.ObjectById(1)->GetComponent<EnemyShoot>();
    for (int id = 2; id < 10; ++id)
      if (GameObject* o = build.ObjectById(id)) placed[id] = o;
    scene.EndBuild();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
  }
  std::vector<Bullet*> Bullets() const { return scene.FindObjectsOfType<Bullet>(); }

  Scene scene;
  GameObject* character = nullptr;
  PlayerLives* lives = nullptr;
  EnemyShoot* turret = nullptr;
  GameObject* placed[10] = {};

 private:
  std::unique_ptr<TiledMap> map_;
};

TEST(Turret, FiresOnItsFirstFrameThenOncePerSecondAndMarksTheLevelAsAThreat) {
  TurretScene s({TurretAt({0, 5}, 90)});  // straight up into open sky
  EXPECT_NE(s.scene.FindObjectOfType<ShieldThreat>(true), nullptr) << "the shield row shows";
  EXPECT_TRUE(s.Bullets().empty()) << "nothing before the first frame";
  struct Step {
    int frames;  // run this many more frames
    size_t bullets;
  };
  // The timer is due at 0, 1 and 2 seconds; frame n ends at n/60 seconds.
  const Step steps[] = {{1, 1}, {29, 1}, {29, 1}, {2, 2}, {58, 2}, {2, 3}};
  int frame = 0;
  for (const Step& step : steps) {
    s.Frames(step.frames);
    frame += step.frames;
    EXPECT_EQ(s.Bullets().size(), step.bullets) << "after frame " << frame;
  }
  EXPECT_EQ(s.lives->lives, 5);
}

TEST(Turret, ABulletLeavesTheFirePointAlongItsFacingAndKeepsItsCourse) {
  TurretScene s({TurretAt({0, 5}, 90)});
  s.Frames(2);
  ASSERT_EQ(s.Bullets().size(), 1u);
  Bullet* first = s.Bullets()[0];
  const Vec2 start = first->transform().position().xy();
  EXPECT_NEAR(start.x, 0, 0.01f);
  EXPECT_GT(start.y, 5.5f) << "it starts at the muzzle, clear of the turret";
  EXPECT_NEAR(first->rb->velocity().x, 0, 1e-3f);
  EXPECT_NEAR(first->rb->velocity().y, 10, 1e-3f);

  // Turning the fire point aims the later bullets only.
  s.turret->firePoint->transform().SetRotation(0);
  s.Frames(60);
  ASSERT_EQ(s.Bullets().size(), 2u);
  EXPECT_NEAR(first->rb->velocity().x, 0, 1e-3f);
  EXPECT_NEAR(first->rb->velocity().y, 10, 1e-3f);
  Bullet* second = s.Bullets()[1];
  EXPECT_NEAR(second->rb->velocity().x, 10, 1e-3f);
  EXPECT_NEAR(second->rb->velocity().y, 0, 1e-3f);
}

TEST(Turret, EachBulletThatHitsTheCharacterCostsExactlyOneShieldAndIsGone) {
  LogCapture log;
  TurretScene s({TurretAt({0, 1}, 180)}, {}, {-4, 1});
  // An invisible trigger zone (a hint's) around the turret and in the line of fire lets the
  // bullets through.
  GameObject& zone = s.scene.CreateObject("RunHint");
  zone.transform().SetPosition(Vec2{-1, 2});
  zone.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Static});
  zone.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {6, 4}, .isTrigger = true});
  s.Frames(30);  // the first bullet crosses the 3.3 units in a third of a second
  EXPECT_EQ(s.lives->lives, 4);
  EXPECT_TRUE(s.Bullets().empty());
  EXPECT_EQ(log.Count("Player"), 1) << "the hit object's name is logged";
  s.Frames(120);  // two more shots, at 1 and 2 seconds
  EXPECT_EQ(s.lives->lives, 2);
  EXPECT_EQ(log.Count("Player"), 3);
  EXPECT_EQ(log.Count("RunHint"), 0);
}

TEST(Turret, AWallOrABoxStopsABulletWithoutHarm) {
  struct Case {
    const char* what;
    std::vector<std::string> objects, ground;
  };
  const Case cases[] = {
      {"Ground", {TurretAt({0, 1}, 0)}, {MapObject(101, "", {4.5f, 3}, {1, 6})}},
      {"Box", {TurretAt({0, 0.4f}, 0), MapObject(2, "Box", {3, 0.4f}, {0.8f, 0.8f})}, {}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The character stands behind the obstacle, in the line of fire.
    TurretScene s(c.objects, c.ground, {8, 1});
    s.Frames(30);
    EXPECT_TRUE(s.Bullets().empty()) << c.what;
    EXPECT_EQ(s.lives->lives, 5) << c.what;
    EXPECT_EQ(log.Count(c.what), 1) << c.what;
    EXPECT_EQ(log.Count("Player"), 0) << c.what;
  }
}

TEST(Turret, BulletsThatMeetNothingAreRemovedFarOutSoTheSceneStopsGrowing) {
  TurretScene s({TurretAt({0, 5}, 90)});
  float range = 0;  // the first bullet's, read while it flies
  float farthest = 0;
  size_t atHalfTime = 0;
  for (int frame = 1; frame <= 60 * 60; ++frame) {
    s.Frames(1);
    if (range == 0) range = s.Bullets().front()->range;
    for (const Bullet* b : s.Bullets()) farthest = std::max(farthest, b->transform().position().y);
    if (frame == 30 * 60) atHalfTime = s.scene.objects().size();
  }
  ASSERT_GT(range, 0);
  EXPECT_LE(farthest, 5 + range + 1) << "no bullet flies on past its range";
  EXPECT_LE(s.Bullets().size(), 21u) << "twenty seconds of flight at a shot a second";
  EXPECT_NEAR(static_cast<double>(s.scene.objects().size()), static_cast<double>(atHalfTime), 1)
      << "as many objects after a minute as after half a minute";
}

TEST(Turret, WithoutACharacterABulletStaysWhereItIsAndSaysWhy) {
  LogCapture log;
  Scene scene;
  scene.BeginBuild();
  auto read = ReadTiledMap(SmallMapJson({TurretAt({0, 5}, 90)}, {}), "turret.tmj");
  ASSERT_TRUE(std::get_if<TiledMap>(&read));
  const TiledMap& map = std::get<TiledMap>(read);
  const LevelBuild build = BuildLevel(scene, map, GameLevelClasses());
  build.Link(LevelContext());
  scene.EndBuild();
  for (int i = 0; i < 30; ++i) scene.RunFrame(kDt);
  ASSERT_EQ(scene.FindObjectsOfType<Bullet>().size(), 1u);
  EXPECT_EQ(scene.FindObjectOfType<Bullet>()->rb->velocity().y, 0);
  EXPECT_TRUE(log.Contains("'Player' is not set"));
}

}  // namespace
}  // namespace sky
