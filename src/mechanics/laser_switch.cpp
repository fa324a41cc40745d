#include "mechanics/laser_switch.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

bool LaserSwitch::Ready() {
  if (!RequireRef(*this, lr, "LaserSwitch", "lr")) return false;
  if (!RequireRef(*this, edgeCollider, "LaserSwitch", "edgeCollider")) return false;
  if (colliderPoints.size() < 2) {
    ReportMissingOnce(*this, "colliderPoints",
                      "LaserSwitch on '" + gameObject().name + "': the collider needs two points");
    return false;
  }
  return true;
}

void LaserSwitch::Awake() {
  if (edgeCollider) colliderPoints = edgeCollider->points();
}

void LaserSwitch::Update() {
  if (!Ready()) return;
  const Physics2D& physics = scene().physics();
  const Vec3 origin = transform().position();
  const Vec2 o = origin.xy();
  // Every direction is cast every frame, so the cost is the same whether the first one hits.
  int first = -1;
  Vec2 h{};
  for (int i = 0; i < static_cast<int>(kDirections.size()); ++i) {
    const RaycastHit2D hit = physics.Raycast(o, kDirections[i], kReach, laserSwitchLayer);
    if (hit && first < 0) {
      first = i;
      h = hit.point;
    }
  }
  if (first < 0) {
    if (lr->enabled()) {
      lr->SetEnabled(false);
      edgeCollider->SetEnabled(false);
    }
    return;
  }
  if (physics.Linecast(o, h, WhatIsGround)) return;  // frozen: hidden partners change nothing
  if (!lr->enabled()) {
    lr->SetEnabled(true);
    edgeCollider->SetEnabled(true);
  }
  hitPoint = h;
  // A trace of the partner being found off the first direction, once per change of direction.
  if (first != 0 && first != chosen_) Log::Debug("HitSthdf");
  chosen_ = first;
  lr->SetPosition(0, origin);
  lr->SetPosition(1, LaserEnd ? LaserEnd->transform().position() : Vec3{hitPoint, 0});
  colliderPoints[0] = o;
  // A hair short of the partner: a solid end on its surface would push it away a little every
  // step (and keep it awake), so a lit partner would creep off its line.
  colliderPoints[1] = hitPoint - kDirections[first].Normalized() * kPartnerGap;
  if (colliderPoints.size() == 2)
    edgeCollider->SetPoints(colliderPoints[0], colliderPoints[1]);
  else
    edgeCollider->SetPoints(colliderPoints);
}

}  // namespace sky
