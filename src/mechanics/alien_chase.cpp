#include "mechanics/alien_chase.h"

#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/scene.h"

namespace sky {

void AlienChase::Start() {
  if (rightCollider) colliderPoints = rightCollider->points();
}

void AlienChase::Update() {
  if (!isChasing) return;
  if (!RequireRef(*this, rightShootPoint, "AlienChase", "rightShootPoint") ||
      !RequireRef(*this, leftShootPoint, "AlienChase", "leftShootPoint") ||
      !RequireRef(*this, rightLr, "AlienChase", "rightLr") ||
      !RequireRef(*this, leftLr, "AlienChase", "leftLr") ||
      !RequireRef(*this, rightCollider, "AlienChase", "rightCollider") ||
      !RequireRef(*this, leftCollider, "AlienChase", "leftCollider"))
    return;
  Beam(*rightShootPoint, {1, 0}, rightHitPoint, rightEverHit_, *rightLr, *rightCollider,
       colliderPoints);
  std::vector<Vec2> leftPoints = leftCollider->points();
  Beam(*leftShootPoint, {-1, 0}, leftHitPoint, leftEverHit_, *leftLr, *leftCollider, leftPoints);
}

const RaycastHit2D* AlienChase::FirstHit(Vec2 from, Vec2 direction) {
  // The alien's own beams are not in its way: the alien bobs a little as it walks, so a beam
  // laid last frame lies a hair off level and a ray from this frame's shoot point would meet it.
  hits_ = scene().physics().RaycastAll(from, direction, kReach);
  for (const RaycastHit2D& hit : hits_)
    if (hit.collider != rightCollider.Get() && hit.collider != leftCollider.Get()) return &hit;
  return nullptr;
}

void AlienChase::Beam(const GameObject& shootPoint, Vec2 direction, Vec3& hitPoint, bool& everHit,
                      LineRenderer& line, EdgeCollider2D& collider, std::vector<Vec2>& points) {
  if (points.size() < 2) {
    ReportMissingOnce(*this, "colliderPoints", "a beam collider needs at least two points");
    return;
  }
  const Vec3 from = shootPoint.transform().position();
  if (const RaycastHit2D* hit = FirstHit(from.xy(), direction)) {
    hitPoint = Vec3{hit->point, 0};
    everHit = true;
  } else if (!everHit) {
    // Never met anything on this side: the beam runs its whole reach, not to the world origin
    // where the unset end point lies.
    hitPoint = Vec3{from.xy() + direction * kReach, 0};
  }
  line.SetPosition(0, from);
  line.SetPosition(1, hitPoint);
  points[0] = from.xy();
  points[1] = hitPoint.xy();
  collider.SetPoints(points);
}

void AlienChase::OnCollisionEnter(const Collision2D& collision) {
  const GameObject* other = collision.gameObject;
  if (!other || !isChasing) return;
  if (!other->CompareTag("player") && other->transform().position().y <= transform().position().y)
    return;
  isChasing = false;
  // Dark beams are gone, not invisible walls: the colliders go off with the lines.
  for (LineRenderer* line : {rightLr.Get(), leftLr.Get()})
    if (line) line->SetEnabled(false);
  for (EdgeCollider2D* edge : {rightCollider.Get(), leftCollider.Get()})
    if (edge) edge->SetEnabled(false);
}

}  // namespace sky
