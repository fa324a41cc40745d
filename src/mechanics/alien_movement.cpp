/*
 * Runs the patrol in two modes selected by isLerping: a walk that steers the body's velocity, and
 * a glide home that writes the transform directly. While walking, Update picks nextPosition before
 * the stray test, which measures against it, so that order matters. The glide ends with a turn,
 * and walking resumes on the next frame.
 */
#include "mechanics/alien_movement.h"

#include "core/smoothing.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {

namespace {

float Distance3(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

Vec3 MoveTowards3(Vec3 from, Vec3 to, float maxDelta) {
  const Vec3 d = to - from;
  const float length = d.Length();
  // Returning the target itself prevents overshoot, and the zero test keeps the division below
  // defined.
  if (length <= maxDelta || length == 0.f) return to;
  return from + d * (maxDelta / length);
}

}  // namespace

void AlienMovement::Start() {
  startPosition = transform().position();
}

void AlienMovement::Update() {
  if (!RequireRef(*this, rb, "AlienMovement", "rb")) return;
  if (!isLerping) {
    Move();
    const Vec2 at = transform().position().xy();
    const Vec3 reach{howFarToPatrol, 0, 0};
    if (movingright) {
      nextPosition = startPosition + reach;
      if (Vec2::Distance(at, nextPosition.xy()) < kTurnDistance) ChangeMovement();
    }
    // Not an else: a turn at the right end is checked against the left end in the same frame.
    if (!movingright) {
      nextPosition = startPosition - reach;
      if (Vec2::Distance(at, nextPosition.xy()) < kTurnDistance) ChangeMovement();
    }
  }
  const Vec3 at = transform().position();
  // With howFarToPatrol at 5, a level walk turns past 4.5 units from the start, so only an alien
  // more than 5 units away starts the glide.
  if (Distance3(at, startPosition) > Distance3(startPosition, nextPosition) || isLerping)
    LerpToStart();
}

void AlienMovement::Move() {
  const Vec2 v = rb->velocity();
  // The target's y is 0, so vertical speed is eased away as well. m_Velocity must persist between
  // frames for the smoothing to work.
  const Vec3 eased = SmoothDamp(Vec3{v.x, v.y, 0}, Vec3{static_cast<float>(speed), 0, 0},
                                m_Velocity, MovementSmoothing, scene().time().deltaTime());
  rb->SetVelocity(eased.xy());
}

void AlienMovement::LerpToStart() {
  isLerping = true;
  // Cleared at every step so leftover body speed does not add to the position written below.
  rb->SetVelocity({0, 0});
  const Vec3 at =
      MoveTowards3(transform().position(), startPosition, scene().time().deltaTime() * kGlideSpeed);
  transform().SetPosition(at);
  if (Distance3(at, startPosition) < kHomeDistance) {
    isLerping = false;
    ChangeMovement();
  }
}

void AlienMovement::ChangeMovement() {
  // Both flip together: movingright picks the end to test, while the sign of speed picks the way
  // the body goes.
  movingright = !movingright;
  speed = -speed;
}

}  // namespace sky
