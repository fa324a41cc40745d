#pragma once
// An alien's two side beams: each runs level from its shoot point, one to the right and one to
// the left, to the first thing it meets within 100 units, a drawn line over a solid edge that
// blocks whatever walks into it. A side whose ray has never met anything reaches its full 100
// units; one that has met something and now meets nothing keeps its last end. The beams go dark
// for good, their colliders with them, when the alien is touched by the body tagged "player" or
// by anything whose position is above the alien's as the contact starts (a character or a crate
// coming down on it).

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class LineRenderer;

class AlienChase : public Behaviour {
 public:
  static constexpr float kReach = 100;  // units

  Ref<LineRenderer> rightLr, leftLr;
  Ref<GameObject> rightShootPoint, leftShootPoint;
  // The beams' solid segments, on objects at the world origin; two points or more each.
  Ref<EdgeCollider2D> rightCollider, leftCollider;
  Vec3 rightHitPoint{}, leftHitPoint{};  // the beams' far ends now
  bool isChasing = true;                 // beams on
  std::vector<Vec2> colliderPoints;      // the right collider's points, reused every frame

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision2D& collision) override;

 private:
  // Casts one side's ray and lays its line and collider from `shootPoint` to the new end.
  void Beam(const GameObject& shootPoint, Vec2 direction, Vec3& hitPoint, bool& everHit,
            LineRenderer& line, EdgeCollider2D& collider, std::vector<Vec2>& points);

  // The nearest thing a ray meets that is not one of this alien's beams, or null.
  const RaycastHit2D* FirstHit(Vec2 from, Vec2 direction);

  bool rightEverHit_ = false, leftEverHit_ = false;
  std::vector<RaycastHit2D> hits_;
};

}  // namespace sky
