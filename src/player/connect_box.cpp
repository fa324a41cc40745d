/*
 * Keeps the beam between two boxes in step with the world each frame. Update deals first with a
 * held end box, then tests the straight segment, ground before boxes, and passes the verdict to
 * LaserON or LaserOFF, which switch the line and the edge collider. Two memories carry over
 * between frames: isConnected decides whether a box in the way matters, and onLastFrame_ decides
 * whether a cut is heard.
 */
#include "player/connect_box.h"

#include "engine/scene.h"
#include "player/grab_controller.h"
#include "presentation/beam_parts.h"

namespace sky {
// The edge collider, line, target and player must be set before this runs: the magnet is looked up
// from the player here and not again in this class, and without it Update only reports the gap.
void ConnectBox::Awake() {
  if (EdgeCollider2D* edge = edgeCollider.Get()) colliderPoints = edge->points();
  ApplyIgnoreRules();
  if (GameObject* p = Player.Get()) grabControllerScript = p->GetComponent<GrabController>();
  onLastFrame_ = edgeCollider && edgeCollider->enabled();
  // Drawn where the boxes are drawn (their blended poses), so an end never trails its box.
  if (LineRenderer* line = lr.Get()) {
    line->PinPosition(0, &gameObject());
    line->PinPosition(1, target.Get());
  }
}

void ConnectBox::ApplyIgnoreRules() {
  EdgeCollider2D* edge = edgeCollider.Get();
  if (!edge) return ReportMissingReference(*this, "ConnectBox", "edgeCollider");
  ApplyBeamIgnoreRules(*this, *edge, collideWithPlayer, Player.Get(), collideWithObjects,
                       IgnoreObjectLaserCollision);
}

bool ConnectBox::Crosses(Vec2 p, Vec2 t, LayerMask mask) const {
  // The segment starts and ends inside the two end boxes, so both are passed along; counted as
  // hits, they could keep the beam from ever connecting.
  return SegmentBlocked(scene().physics(), p, t, mask, {&gameObject(), target.Get()});
}

void ConnectBox::Update() {
  GameObject* far = target.Get();
  LineRenderer* line = lr.Get();
  EdgeCollider2D* edge = edgeCollider.Get();
  if (!far || !line || !edge)
    return ReportMissingReference(*this, "ConnectBox",
                                  !far    ? "target"
                                  : !line ? "lr"
                                          : "edgeCollider");
  const GrabController* magnet = grabControllerScript.Get();
  if (!magnet) return ReportMissingReference(*this, "ConnectBox", "grabControllerScript");

  const GameObject* held = magnet->myBox.Get();
  // Leaving before the segment test keeps isConnected as it was, so a beam that was connected
  // before the grab still runs through a box in its way after the release.
  if (held && (held == &gameObject() || held == far)) {
    if (line->enabled()) {
      line->SetEnabled(false);
      edge->SetEnabled(false);
    }
    onLastFrame_ = false;
    return;
  }
  if (!line->enabled()) {
    line->SetEnabled(true);
    edge->SetEnabled(true);
  }
  const Vec3 p = transform().position(), t = far->transform().position();
  // Ground is tested first so that it cuts the beam even when a box is in the way too. Clearing
  // isConnected means the segment must then be free of both before the beam returns.
  if (Crosses(p.xy(), t.xy(), WhatIsGround)) {
    isConnected = false;
    LaserOFF();
  } else if (Crosses(p.xy(), t.xy(), WhatisBox)) {
    if (isConnected)
      LaserON(p, t);
    else
      LaserOFF();
  } else {
    isConnected = true;
    LaserON(p, t);
  }
  // Stored after the verdict because LaserOFF needs the state of the frame before.
  onLastFrame_ = edge->enabled();
}

void ConnectBox::LaserON(Vec3 p, Vec3 t) {
  EdgeCollider2D& edge = *edgeCollider;
  if (!edge.enabled()) {
    edge.SetEnabled(true);
    if (AudioSource* hum = myAudioSource.Get()) hum->SetEnabled(true);
    PlayBeamSound(*this, "LaserOn");
    ApplyIgnoreRules();
  }
  LineRenderer& line = *lr;
  line.SetPosition(0, p);
  line.SetPosition(1, t);
  // The collider may have come with fewer than two points; any beyond the second are kept as they
  // are.
  if (colliderPoints.size() < 2) colliderPoints.resize(2);
  colliderPoints[0] = p.xy();
  colliderPoints[1] = t.xy();
  edge.SetPoints(colliderPoints);
}

void ConnectBox::LaserOFF() {
  LineRenderer& line = *lr;
  if (line.enabled()) line.SetEnabled(false);
  EdgeCollider2D& edge = *edgeCollider;
  if (edge.enabled()) {
    edge.SetEnabled(false);
    if (AudioSource* hum = myAudioSource.Get()) hum->SetEnabled(false);
    // Every frame of a cut beam shows it again before testing it; only the frame that cuts a
    // beam that was on sounds.
    if (onLastFrame_) PlayBeamSound(*this, "LaserOff");
  }
}

}  // namespace sky
