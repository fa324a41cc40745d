#pragma once
// A laser emitter: a beam straight up (world up, whatever the emitter's rotation) from its shoot
// point to the first obstacle on GRoundLayer, at most kReach units, measured again every frame,
// so an obstacle pushed into the beam cuts it at its lower surface at once and the beam grows
// back when it leaves. The beam is drawn (lr) and solid (EdgeCollider, on an object at the world
// origin); what it stops is the physics layers' business.
//
// A frame whose ray hits nothing keeps the last end point. A beam that has never hit anything
// runs its full reach up from the shoot point (never to the world origin).

#include <vector>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

namespace sky {

class Laser : public Behaviour {
 public:
  static constexpr float kReach = 100;

  Ref<LineRenderer> lr;  // null: the line on the emitter's own object, taken at creation
  Ref<GameObject> shootPoint;
  Vec2 hitPoint{};  // the beam's far end once a ray has hit something
  Ref<EdgeCollider2D> EdgeCollider;
  std::vector<Vec2> colliderPoints;  // copied from EdgeCollider at creation; entries 0, 1 move
  LayerMask GRoundLayer;

  // Writes the current beam (shoot point to its end) into the line and the collider.
  void SetLineAndCollider();
  // Where the beam ends now: hitPoint, or the full reach above the shoot point before any hit.
  Vec2 BeamEnd() const;
  bool everHit() const { return everHit_; }

  void Awake() override;
  // The first measure, once every collider of the scene is in the world.
  void Start() override;
  void Update() override;

 private:
  bool Ready();
  void Measure(LayerMask mask);
  bool everHit_ = false;
};

}  // namespace sky
