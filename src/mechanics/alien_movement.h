#pragma once
// An alien's patrol: it walks back and forth along x between its start minus and plus
// howFarToPatrol, turning within 0.5 of either end. An alien that has strayed farther from its
// start than the end it walks to (knocked off, fallen, carried) stops and glides straight home at
// 3 units per second, whatever its body does, then turns and walks on. The distance that decides
// straying is the full 3D one, so an alien that sinks far below a start placed in the air glides
// back up to it.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Rigidbody2D;

class AlienMovement : public Behaviour {
 public:
  static constexpr float kTurnDistance = 0.5f;  // how near an end counts as there
  static constexpr float kGlideSpeed = 3.f;     // units per second on the way home
  static constexpr float kHomeDistance = 1.f;   // how near home ends the glide

  Ref<Rigidbody2D> rb;
  float howFarToPatrol = 5;  // from the start to each end, along x
  Vec3 startPosition{};      // where the alien stood at its first frame
  Vec3 nextPosition{};       // the end it walks to
  bool movingright = true;
  bool isLerping = false;  // gliding home
  int speed = 3;           // target velocity along x; its sign flips at every turn
  Vec3 m_Velocity{};       // the smoothing's state
  float MovementSmoothing = 0.05f;

  // One step of the glide home.
  void LerpToStart();
  // One step of the walk: the body's velocity eased toward (speed, 0).
  void Move();
  // A turn: the other direction, the other sign of speed.
  void ChangeMovement();

  void Start() override;
  void Update() override;
};

}  // namespace sky
