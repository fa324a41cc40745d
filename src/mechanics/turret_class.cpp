#include <cmath>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/bullet.h"
#include "mechanics/enemy_shoot.h"
#include "mechanics/mechanics_classes.h"
#include "player/shield_row.h"
#include "presentation/art/pieces.h"

namespace sky {

namespace {

constexpr float kTurretSize = 0.8f;  // its collider; the art is about a unit across
constexpr float kMuzzle = 0.75f;     // fire point from the centre: clear of the turret's collider
constexpr float kBulletRadius = 0.12f;

Prefab BulletTemplate(float speed) {
  return {"Bullet", [speed](GameObject& b) {
            b.layer = Layers::Bullet;
            // No gravity and a swept body: it flies straight and does not tunnel through a
            // thin wall or the character between two steps.
            auto& body = b.AddComponent<Rigidbody2D>(
                BodyDef{.gravityScale = 0, .freezeRotation = true, .continuous = true});
            b.AddComponent<CircleCollider2D>(
                CircleColliderDef{.radius = kBulletRadius, .isTrigger = true});
            auto& bullet = b.AddComponent<Bullet>();
            bullet.speed = speed;
            bullet.rb = body;
            b.AddComponent<ShieldThreat>();
            AddBulletArt(b, kBulletRadius);
          }};
}

}  // namespace

ClassSpec TurretClass() {
  return {"Turret",
          {{"aim", TiledPropertyType::Float, 0.f, false, -360, 360},
           {"speed", TiledPropertyType::Float, 10.f, false, 0.1, 100}},
          [](LevelObject& o) {
            GameObject& turret = o.object();
            turret.layer = Layers::Enemy;
            turret.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Static});
            turret.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {kTurretSize, kTurretSize}});
            const float aim = o.Float("aim");
            const float radians = aim * 3.14159265f / 180;
            GameObject& point = o.scene().CreateObject("firePoint", &turret.transform());
            point.transform().SetLocalPosition(
                Vec3{kMuzzle * std::cos(radians), kMuzzle * std::sin(radians), 0});
            point.transform().SetLocalRotation(aim);
            auto& gun = turret.AddComponent<EnemyShoot>();
            gun.firePoint = point;
            gun.bulletTemplate = BulletTemplate(o.Float("speed"));
            turret.AddComponent<ShieldThreat>();
            AddTurretArt(turret, aim);
          },
          ShapeRule::Anchor};
}

}  // namespace sky
