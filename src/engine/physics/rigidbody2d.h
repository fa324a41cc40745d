#pragma once
// Rigidbody2D: puts its object (and the colliders on it and on its children) under physics.
// Part of the physics module; physics.h is the overview.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class b2Body;

namespace sky {

namespace detail {
class PhysicsWorld;
}

enum class BodyType {
  Dynamic,    // moved by forces, gravity and contacts
  Kinematic,  // moved by its velocity or by code; pushes dynamic bodies, ignores forces
  Static,     // does not move by itself; code may still place it
};

enum class ForceMode2D {
  Force,    // newtons, acting through the coming step (call it every step for a steady force)
  Impulse,  // newton-seconds, an instant change of momentum
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 velocity{};
  float angularVelocity = 0;  // degrees per second
  float gravityScale = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  float mass = 0;  // 0: from the colliders' densities
  bool freezeRotation = false;
  bool continuous = false;  // swept collision against other moving bodies (fast bullets)
  bool sleepingAllowed = true;
  bool simulated = true;
};

class Rigidbody2D final : public Component {
 public:
  explicit Rigidbody2D(const BodyDef& def = {});
  ~Rigidbody2D() override;

  BodyType bodyType() const { return def_.type; }
  void SetBodyType(BodyType type);
  bool isKinematic() const { return def_.type == BodyType::Kinematic; }
  void SetKinematic(bool on) { SetBodyType(on ? BodyType::Kinematic : BodyType::Dynamic); }

  // World pose of the body. Setting it moves the body and the transform at once (a teleport:
  // use MovePosition to move a kinematic body so that it pushes what it meets).
  Vec2 position() const;
  void SetPosition(Vec2 p);
  float rotation() const;  // degrees
  void SetRotation(float degrees);
  // Moves the body to `p` through the next step (velocity-driven, so contacts respond).
  void MovePosition(Vec2 p);
  void MoveRotation(float degrees);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  float gravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float scale);
  float linearDrag() const { return def_.linearDrag; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return def_.angularDrag; }
  void SetAngularDrag(float drag);
  // Kilograms. Unless set, the sum of the colliders' areas times their densities.
  float mass() const;
  void SetMass(float kilograms);  // 0 returns to the density-based mass
  Vec2 worldCenterOfMass() const;
  bool freezeRotation() const { return def_.freezeRotation; }
  void SetFreezeRotation(bool on);
  bool continuous() const { return def_.continuous; }
  void SetContinuous(bool on);
  // Off: the body and its colliders take no part in the world (no contacts, no queries).
  bool simulated() const { return def_.simulated; }
  void SetSimulated(bool on);
  bool sleepingAllowed() const { return def_.sleepingAllowed; }
  void SetSleepingAllowed(bool on);
  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void WakeUp();
  void Sleep();

  // The pose to draw between the last two steps (alpha 0: the previous step, 1: the last step).
  // Game code reads position()/rotation() instead.
  Vec2 InterpolatedPosition(float alpha) const;
  float InterpolatedRotation(float alpha) const;

  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  // The Box2D body (for engine code such as joints); null once the world is gone.
  b2Body* body() const { return body_; }

 protected:
  void OnAttach() override;
  void OnLiveChanged(bool live) override;
  void OnRemove() override;

 private:
  friend class detail::PhysicsWorld;
  friend class Collider2D;

  void Release(bool rehomeColliders);
  void ApplyEnabled();
  void PlaceFromTransform(uint64_t stamp);
  void Teleported();
  void ResetPoses();
  void ApplyMass();

  BodyDef def_;
  detail::PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;  // attached, in attach order
  int index_ = -1;                      // in the world's body list
  uint64_t stamp_ = 0;                  // transform stamp last mirrored
  float z_ = 0;                         // world z, carried through pose writes
  bool inWorld_ = false;                // live and simulated: the b2Body is enabled
  bool wasAwake_ = false;
  bool movePending_ = false;
  bool rotatePending_ = false;
  bool moveActive_ = false;    // a MovePosition velocity is in force for the current step
  bool rotateActive_ = false;  // a MoveRotation one
  Vec2 moveTarget_{};
  float rotateTarget_ = 0;  // radians
  Vec2 savedVelocity_{};    // restored after a move's step
  float savedAngular_ = 0;
  // Box2D poses (metres, radians) after the previous and the last step.
  Vec2 prevPos_{}, curPos_{};
  float prevAngle_ = 0, curAngle_ = 0;
  int64_t curStep_ = -1;  // the step that produced curPos_
};

}  // namespace sky
