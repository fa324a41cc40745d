/*
 * Builds the parts aliens share: first layer, body, collider and art, then optionally two beams.
 * The beams must come after the body, because the alien's collider is looked up there to be paired
 * with each beam. Both beams are built by one loop that mirrors the right side to the left.
 */
#include "mechanics/alien_body.h"

#include <vector>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/alien_chase.h"
#include "presentation/art/pieces.h"
#include "presentation/beam_parts.h"

namespace sky {

namespace {

// Narrower than the drawn half width of 0.55, so the art reaches slightly past the collider.
constexpr float kHalfWidth = 0.47f;
constexpr float kTop = 0.408f;  // the dome; the antennae reach higher but do not collide
// 0.47 + 0.13 = 0.6, which lies outside both the collider and the drawn side at 0.55.
constexpr float kShootPointX = kHalfWidth + 0.13f;
constexpr float kShootPointY = -0.05f;

// Eight corners, counterclockwise from the bottom left. The flat base is 0.6 wide and the corners
// above it slant out to the full width at y -0.4.
std::vector<Vec2> AlienOutline() {
  return {{-0.3f, -kAlienFeet}, {0.3f, -kAlienFeet}, {kHalfWidth, -0.4f}, {kHalfWidth, 0.2f},
          {0.3f, kTop},         {-0.3f, kTop},       {-kHalfWidth, 0.2f}, {-kHalfWidth, -0.4f}};
}

}  // namespace

Rigidbody2D& BuildAlienBody(GameObject& alien, const AlienBodyDef& def) {
  alien.layer = Layers::Enemy;
  // Rotation is frozen, so the shoot points, placed by local offset, stay at the alien's left and
  // right.
  auto& body = alien.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = def.gravityScale,
                                                       .linearDrag = def.linearDrag,
                                                       .freezeRotation = true,
                                                       .sleepingAllowed = false});
  alien.AddComponent<PolygonCollider2D>(PolygonColliderDef{.points = AlienOutline()});
  AddAlienArt(alien, {kAlienWidth, kAlienHeight});
  return body;
}

AlienChase& AddAlienSideBeams(GameObject& alien) {
  Scene& scene = alien.scene();
  auto& chase = alien.AddComponent<AlienChase>();
  Collider2D* own = alien.GetComponent<Collider2D>();
  for (const float side : {1.f, -1.f}) {
    const bool right = side > 0;
    GameObject& point =
        scene.CreateObject(right ? "rightShootPoint" : "leftShootPoint", &alien.transform());
    // The offset must be set before the world position is read below, or the beam would start from
    // the wrong place.
    point.transform().SetLocalPosition(Vec3{side * kShootPointX, kShootPointY, 0});
    // Each shoot point owns its beam: the line on it, the edge at the world origin, gone with it.
    const Vec2 from = point.transform().position().xy();
    // The beam starts at full length, kReach to its own side: side is 1 for right and -1 for left,
    // which flips both the offset and the direction.
    const BeamParts beam = AddBeamParts(point, BeamKind::AlienSight, Layers::Laser, from,
                                        from + Vec2{side * AlienChase::kReach, 0});
    // The beam's edge is solid and does not move along with the alien by itself, so without this
    // the alien could bump into its own beam.
    if (own) scene.physics().IgnoreCollision(*own, *beam.collider);
    (right ? chase.rightShootPoint : chase.leftShootPoint) = point;
    (right ? chase.rightCollider : chase.leftCollider) = *beam.collider;
    (right ? chase.rightLr : chase.leftLr) = *beam.line;
  }
  return chase;
}

}  // namespace sky
