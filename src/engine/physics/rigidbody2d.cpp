/*
 * Couples a scene object to a Box2D body, from its creation on attach to its release on removal.
 * def_ holds the wanted settings, so those made before a body exists are kept and used to build
 * it; later ones are also passed on to the body. The body takes part in the simulation only while
 * the component is live and simulated. Setting a pose updates transform and body together and
 * stores the new hierarchy stamp, whereas a requested move waits for the next step.
 */
#include "engine/physics/rigidbody2d.h"

#include <algorithm>
#include <functional>

#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace sky {

namespace {

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D(const BodyDef& def) : def_(def) {}

// Does nothing after OnRemove, since world_ is null by then. Otherwise the colliders are left
// without a body and no new owner is sought.
Rigidbody2D::~Rigidbody2D() {
  Release(false);
}

void Rigidbody2D::OnAttach() {
  world_ = scene().physics().world_.get();
  const Vec3 p = transform().position();
  b2BodyDef bd;
  bd.type = ToB2(def_.type);
  bd.position = {p.x, p.y};
  bd.angle = transform().rotation() * kDegToRad;
  bd.linearVelocity = {def_.velocity.x, def_.velocity.y};
  bd.angularVelocity = def_.angularVelocity * kDegToRad;
  bd.linearDamping = def_.linearDrag;
  bd.angularDamping = def_.angularDrag;
  bd.gravityScale = def_.gravityScale;
  bd.fixedRotation = def_.freezeRotation;
  bd.bullet = def_.continuous;
  bd.allowSleep = def_.sleepingAllowed;
  bd.enabled = false;  // joins the world when live
  bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->world.CreateBody(&bd);
  z_ = p.z;
  stamp_ = transform().HierarchyStamp();
  ResetPoses();
  world_->Add(*this);

  // Colliders that exist already on this object or below it now move with this body, unless a
  // nearer Rigidbody2D owns them.
  std::vector<Collider2D*> found;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    for (const auto& comp : o.components())
      if (auto* c = As<Collider2D>(comp.get()); c && c->world_) found.push_back(c);
    for (Transform* child : o.transform().children()) collect(child->gameObject());
  };
  collect(gameObject());
  for (Collider2D* c : found)
    if (c->rigidbody_ != this && c->FindOwner() == this) c->Reattach(this);
}

void Rigidbody2D::OnLiveChanged(bool) {
  ApplyEnabled();
}

void Rigidbody2D::OnRemove() {
  Release(true);
}

void Rigidbody2D::Release(bool rehomeColliders) {
  if (!world_) return;
  detail::PhysicsWorld* w = world_;
  world_ = nullptr;  // no longer found as an owner
  std::vector<Collider2D*> orphans = std::move(colliders_);
  colliders_.clear();
  if (body_) {
    // Must precede DestroyBody, because the neighbours are found through this body's contacts and
    // fixtures.
    if (inWorld_) w->WakeAround(body_);
    w->world.DestroyBody(body_);  // takes the colliders' fixtures along
    body_ = nullptr;
  }
  for (Collider2D* c : orphans) {
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->rigidbody_ = nullptr;
    c->onChild_ = false;
  }
  inWorld_ = false;
  w->Remove(*this);
  if (!rehomeColliders) return;
  // Comes last, when this body is gone and no longer counts as an owner. A collider may go to a
  // body further up, or FindOwner may give none and it stands alone.
  for (Collider2D* c : orphans)
    if (c->world_) c->Reattach(c->FindOwner());
}

void Rigidbody2D::ApplyEnabled() {
  if (!world_) return;
  const bool want = isLive() && def_.simulated;
  if (want == inWorld_) return;
  if (want) {
    // Set early because Teleported, reached through PlaceFromTransform, wakes the body only when
    // this is true.
    inWorld_ = true;
    const uint64_t stamp = transform().HierarchyStamp();
    // PushTransforms skips bodies outside the world, so moves made in the meantime are caught up
    // here.
    if (stamp != stamp_) PlaceFromTransform(stamp);
    body_->SetEnabled(true);
    wasAwake_ = body_->IsAwake();
    world_->WakeAround(body_);
  } else {
    // Has to run while the body is still enabled, as WakeAround ignores disabled ones.
    world_->WakeAround(body_);
    body_->SetEnabled(false);
    inWorld_ = false;
  }
}

void Rigidbody2D::PlaceFromTransform(uint64_t stamp) {
  const Vec3 p = transform().position();
  z_ = p.z;
  body_->SetTransform({p.x, p.y}, transform().rotation() * kDegToRad);
  stamp_ = stamp;
  Teleported();
  // A scale change on this object reshapes the colliders on it; children are checked on their own.
  for (Collider2D* c : colliders_) {
    if (c->onChild_ || !c->inWorld_) continue;
    if (c->ToBodyChanged()) c->RebuildFixtures();
    c->stamp_ = stamp;
  }
}

// The previous and current poses are made equal first, so interpolation does not glide across the
// jump.
void Rigidbody2D::Teleported() {
  ResetPoses();
  if (!inWorld_) return;
  if (def_.type != BodyType::Static) body_->SetAwake(true);
  world_->WakeAround(body_);
}

void Rigidbody2D::ResetPoses() {
  if (!body_) return;
  curPos_ = prevPos_ = {body_->GetPosition().x, body_->GetPosition().y};
  curAngle_ = prevAngle_ = body_->GetAngle();
  curStep_ = world_ ? world_->steps : 0;
}

// Box2D derives mass and inertia from the fixtures. This replaces the mass and scales the inertia
// by the same factor: a computed mass of 2 with inertia 3 and a wanted mass of 10 gives inertia
// 15. A mass of 0 keeps the derived values.
void Rigidbody2D::ApplyMass() {
  if (!body_ || def_.mass <= 0 || def_.type != BodyType::Dynamic) return;
  b2MassData md;
  body_->GetMassData(&md);
  if (md.mass > 0) md.I *= def_.mass / md.mass;
  md.mass = def_.mass;
  body_->SetMassData(&md);
}

// ---- properties ----

void Rigidbody2D::SetBodyType(BodyType type) {
  if (def_.type == type) return;
  def_.type = type;
  if (!body_) return;
  // SetType recomputes the mass from the fixtures, so a chosen mass must be applied again.
  body_->SetType(ToB2(type));
  ApplyMass();
  wasAwake_ = body_->IsAwake();
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return transform().position().xy();
  return {body_->GetPosition().x, body_->GetPosition().y};
}

void Rigidbody2D::SetPosition(Vec2 p) {
  transform().SetPosition(p);
  if (!body_) return;
  z_ = transform().position().z;
  body_->SetTransform({p.x, p.y}, body_->GetAngle());
  // Stored after both sides agree, so PushTransforms does not see this as a separate move.
  stamp_ = transform().HierarchyStamp();
  Teleported();
}

float Rigidbody2D::rotation() const {
  if (!body_) return transform().rotation();
  return body_->GetAngle() * kRadToDeg;
}

void Rigidbody2D::SetRotation(float degrees) {
  transform().SetRotation(degrees);
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * kDegToRad);
  stamp_ = transform().HierarchyStamp();
  Teleported();
}

// Only notes the target; ApplyMoves acts on it in the next step, and a later call before that
// replaces it.
void Rigidbody2D::MovePosition(Vec2 p) {
  movePending_ = true;
  moveTarget_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
  rotatePending_ = true;
  rotateTarget_ = degrees * kDegToRad;
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return def_.velocity;
  // Between ApplyMoves and PullPoses the body carries the temporary velocity of a move, so the
  // saved one is reported.
  const b2Vec2 v =
      moveActive_ ? b2Vec2{savedVelocity_.x, savedVelocity_.y} : body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  def_.velocity = v;
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  if (!body_) return def_.angularVelocity;
  return (rotateActive_ ? savedAngular_ : body_->GetAngularVelocity()) * kRadToDeg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  def_.angularVelocity = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter({force.x, force.y}, true);
  else
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForce({force.x, force.y}, {point.x, point.y}, true);
  else
    body_->ApplyLinearImpulse({force.x, force.y}, {point.x, point.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyTorque(torque, true);
  else
    body_->ApplyAngularImpulse(torque, true);
}

void Rigidbody2D::SetGravityScale(float scale) {
  def_.gravityScale = scale;
  if (!body_) return;
  body_->SetGravityScale(scale);
  // A sleeping body would stay where it is until something else woke it.
  if (inWorld_ && def_.type == BodyType::Dynamic) body_->SetAwake(true);
}

void Rigidbody2D::SetLinearDrag(float drag) {
  def_.linearDrag = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  def_.angularDrag = drag;
  if (body_) body_->SetAngularDamping(drag);
}

float Rigidbody2D::mass() const {
  return body_ ? body_->GetMass() : def_.mass;
}

void Rigidbody2D::SetMass(float kilograms) {
  def_.mass = std::max(0.f, kilograms);
  if (!body_) return;
  // Starts again from the fixtures' values, so the inertia is scaled from a known base and a mass
  // of 0 returns to the derived mass.
  body_->ResetMassData();
  ApplyMass();
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  if (!body_) return transform().position().xy();
  return {body_->GetWorldCenter().x, body_->GetWorldCenter().y};
}

void Rigidbody2D::SetFreezeRotation(bool on) {
  def_.freezeRotation = on;
  if (!body_) return;
  body_->SetFixedRotation(on);
  ApplyMass();
}

void Rigidbody2D::SetContinuous(bool on) {
  def_.continuous = on;
  if (body_) body_->SetBullet(on);
}

void Rigidbody2D::SetSimulated(bool on) {
  def_.simulated = on;
  ApplyEnabled();
}

void Rigidbody2D::SetSleepingAllowed(bool on) {
  def_.sleepingAllowed = on;
  if (body_) body_->SetSleepingAllowed(on);
}

bool Rigidbody2D::IsSleeping() const {
  return !body_ || !inWorld_ || !body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

Vec2 Rigidbody2D::InterpolatedPosition(float alpha) const {
  // curStep_ falls behind once PullPoses skips a sleeping body; blending would then replay its
  // last move, so the final pose is returned.
  if (!world_ || curStep_ != world_->steps) return curPos_;
  // With a previous x of 2, a current x of 4 and alpha 0.25 the result is 2.5; alpha outside 0..1
  // is clamped.
  return prevPos_ + (curPos_ - prevPos_) * std::clamp(alpha, 0.f, 1.f);
}

float Rigidbody2D::InterpolatedRotation(float alpha) const {
  if (!world_ || curStep_ != world_->steps) return curAngle_ * kRadToDeg;
  return (prevAngle_ + (curAngle_ - prevAngle_) * std::clamp(alpha, 0.f, 1.f)) * kRadToDeg;
}

}  // namespace sky
