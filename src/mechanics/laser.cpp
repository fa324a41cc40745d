/*
 * Measures the beam with a raycast, then copies the result into the line and the edge collider.
 * Awake takes over the collider's points, Start makes the first measurement, and Update repeats it
 * every frame. Measure stores its result in hitPoint and everHit_, from which BeamEnd derives the
 * end to draw. It uses shootPoint unchecked, so its callers run Ready first.
 */
#include "mechanics/laser.h"

#include <cstdio>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

bool Laser::Ready() {
  if (!RequireRef(*this, shootPoint, "Laser", "shootPoint")) return false;
  if (!RequireRef(*this, EdgeCollider, "Laser", "EdgeCollider")) return false;
  if (!RequireRef(*this, lr, "Laser", "lr")) return false;
  // SetLineAndCollider writes entries 0 and 1 by index, so fewer points would put those writes out
  // of bounds.
  if (colliderPoints.size() < 2) {
    ReportMissingOnce(*this, "colliderPoints",
                      "Laser on '" + gameObject().name + "': the collider needs two points");
    return false;
  }
  return true;
}

void Laser::Measure(LayerMask mask) {
  const Vec2 from = shootPoint->transform().position().xy();
  const RaycastHit2D hit = scene().physics().Raycast(from, {0, 1}, kReach, mask);
  if (!hit) return;
  // A trace for designers placing obstacles, written when the end moves rather than every frame.
  if (!everHit_ || hit.point != hitPoint) {
    // snprintf cuts a long emitter name to fit the buffer, terminator included.
    char text[96];
    std::snprintf(text, sizeof text, "Laser '%s' hits (%.3f, %.3f)", gameObject().name.c_str(),
                  static_cast<double>(hit.point.x), static_cast<double>(hit.point.y));
    Log::Debug(text);
  }
  // Stored along with everHit_, because BeamEnd relies on hitPoint once that flag is set.
  hitPoint = hit.point;
  everHit_ = true;
}

Vec2 Laser::BeamEnd() const {
  if (everHit_ || !shootPoint) return hitPoint;
  // Before any hit, a shoot point at (3, 2) gives an end at (3, 102).
  return shootPoint->transform().position().xy() + Vec2{0, kReach};
}

void Laser::SetLineAndCollider() {
  if (!Ready()) return;
  const Vec3 from = shootPoint->transform().position();
  const Vec2 end = BeamEnd();
  lr->SetPosition(0, from);
  lr->SetPosition(1, Vec3{end, 0});
  colliderPoints[0] = from.xy();
  colliderPoints[1] = end;
  // Points beyond the first two stay where Awake read them and are passed on unchanged.
  if (colliderPoints.size() == 2)
    EdgeCollider->SetPoints(colliderPoints[0], colliderPoints[1]);
  else
    EdgeCollider->SetPoints(colliderPoints);
}

void Laser::Awake() {
  if (!lr) lr = GetComponent<LineRenderer>();
  if (EdgeCollider) colliderPoints = EdgeCollider->points();
}

void Laser::Start() {
  if (!Ready()) return;
  // At first any layer but IgnoreRaycast may end the beam; every frame looks for ground only.
  Measure(kDefaultRaycastLayers);
  SetLineAndCollider();
}

void Laser::Update() {
  if (!Ready()) return;
  Measure(GRoundLayer);
  SetLineAndCollider();
  if (scene().developerKeys() && scene().input().GetKeyDown(Key::L)) {
    SetLineAndCollider();
    Log::Debug("Laser '" + gameObject().name + "': beam applied again");
  }
}

}  // namespace sky
