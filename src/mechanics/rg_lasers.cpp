/*
 * Keeps a beam between two posts in step with what lies between them, and lets chosen crates pass
 * through beams. Each RgLasers update checks its references, then whether the magnet holds a post,
 * then the line of sight, and ends by recording whether the beam is on. The next frame uses that
 * record to decide whether going dark makes a sound. IgnoreLaserCollision does its work once, in
 * Awake.
 */
#include "mechanics/rg_lasers.h"

#include "engine/scene.h"
#include "player/grab_controller.h"
#include "presentation/beam_parts.h"

namespace sky {

bool RgLasers::beamOn() const {
  return lr && lr->enabled() && edgeCollider && edgeCollider->enabled();
}

// Checks stop at the first missing reference. The point count comes last because Update writes
// entries 0 and 1; with fewer than two points the beam simply isn't updated.
bool RgLasers::Ready() {
  return RequireRef(*this, target, "RgLasers", "target") &&
         RequireRef(*this, edgeCollider, "RgLasers", "edgeCollider") &&
         RequireRef(*this, lr, "RgLasers", "lr") &&
         RequireRef(*this, myAudioSource, "RgLasers", "myAudioSource") &&
         RequireRef(*this, grabControllerScript, "RgLasers", "grabControllerScript") &&
         colliderPoints.size() >= 2;
}

void RgLasers::ApplyIgnoreRules() {
  if (EdgeCollider2D* edge = edgeCollider.Get())
    ApplyBeamIgnoreRules(*this, *edge, collideWithPlayer, Player.Get(), collideWithObjects,
                         IgnoreObjectLaserCollision);
}

void RgLasers::Awake() {
  if (edgeCollider) colliderPoints = edgeCollider->points();
  ApplyIgnoreRules();
  if (Player) grabControllerScript = Player->GetComponent<GrabController>();
  // Drawn where the posts are drawn (a carried or falling post's blended pose).
  if (LineRenderer* line = lr.Get()) {
    line->PinPosition(0, &gameObject());
    line->PinPosition(1, target.Get());
  }
}

void RgLasers::Update() {
  if (!Ready()) return;
  const GameObject* held = grabControllerScript->myBox.Get();
  if (held && (held == &gameObject() || held == target.Get())) {
    if (lr->enabled()) {
      lr->SetEnabled(false);
      edgeCollider->SetEnabled(false);
    }
    // Forgetting the lit state keeps a post that is let go behind an obstacle from sounding
    // LaserOff.
    onLastFrame_ = false;
    return;
  }
  // Runs before the sight test, so during a lasting blockage line and collider come on here and go
  // off again below in the same frame. The collider's state therefore can't tell a new blockage
  // from an old one; onLastFrame_ does.
  if (!lr->enabled()) {
    lr->SetEnabled(true);
    edgeCollider->SetEnabled(true);
  }
  const Vec3 p = transform().position();
  const Vec3 t = target->transform().position();
  const Physics2D& physics = scene().physics();
  if (!SegmentBlocked(physics, p.xy(), t.xy(), WhatIsGround, {&gameObject(), target.Get()})) {
    if (!edgeCollider->enabled()) {
      edgeCollider->SetEnabled(true);
      myAudioSource->SetEnabled(true);
      PlayBeamSound(*this, "LaserOn");
      ApplyIgnoreRules();
    }
    lr->SetPosition(0, p);
    lr->SetPosition(1, t);
    colliderPoints[0] = p.xy();
    colliderPoints[1] = t.xy();
    // A collider with more than two points keeps the others where they were at creation; only the
    // first two follow the posts.
    if (colliderPoints.size() == 2)
      edgeCollider->SetPoints(colliderPoints[0], colliderPoints[1]);
    else
      edgeCollider->SetPoints(colliderPoints);
  } else {
    lr->SetEnabled(false);
  }
  // Nothing moves between the two casts, so the second one asks the same question again.
  if (SegmentBlocked(physics, p.xy(), t.xy(), WhatIsGround, {&gameObject(), target.Get()})) {
    lr->SetEnabled(false);
    if (edgeCollider->enabled()) {
      edgeCollider->SetEnabled(false);
      myAudioSource->SetEnabled(false);
      // Once as the beam goes off, not on every frame it stays blocked.
      if (onLastFrame_) PlayBeamSound(*this, "LaserOff");
    }
  }
  onLastFrame_ = beamOn();
}

void IgnoreLaserCollision::Awake() {
  BoxCollider2D* box = GetComponent<BoxCollider2D>();
  if (!box) {
    ReportMissingOnce(*this, "BoxCollider2D",
                      "IgnoreLaserCollision on '" + gameObject().name + "' has no box collider");
    return;
  }
  // The first beam is required: without it Awake ends here, even if _laserCollider is set.
  if (!RequireRef(*this, laserCollider, "IgnoreLaserCollision", "laserCollider")) return;
  for (const Ref<GameObject>& beam : {laserCollider, _laserCollider}) {
    if (!beam) continue;
    if (EdgeCollider2D* edge = BeamEdgeOf(*beam))
      scene().physics().IgnoreCollision(*edge, *box);
    else
      ReportMissingOnce(
          *this, "laserCollider",
          "IgnoreLaserCollision on '" + gameObject().name + "': '" + beam->name + "' has no beam");
  }
}

}  // namespace sky
