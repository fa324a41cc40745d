/*
 * Gives collider components a physical form as Box2D fixtures and keeps those fixtures in step
 * with settings, outlines and transforms. A collider hangs its fixtures on the nearest rigid body
 * at or above its object; where there is none it makes a static body of its own. Building runs
 * from Build through CreateFixtures to the subclass's BuildShapes, which maps the authored outline
 * into body space and fills a scratch list shared through the physics world. Old fixtures have to
 * go before new ones are created, because creation only appends. Box2D asserts on bad polygons, so
 * convex pieces are tested before they reach it.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/convex_split.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace sky {

using detail::ColliderOf;
using detail::PhysicsWorld;
using detail::ShapeList;

namespace {

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

// The rigid frame (position and rotation, no scale) a body takes from a transform.
Affine2 RigidFrame(const Transform& t) {
  // Scale is left out because a Box2D body has none; it reaches the shapes through ComputeToBody
  // instead.
  return Affine2::FromTRS(t.position().xy(), t.rotation(), {1, 1});
}

// The weld distance below is half a slop, so this keeps the smallest shape size at eight weld
// distances or more.
static_assert(kMinShapeSize >= 4 * b2_linearSlop);

// Whether b2PolygonShape::Set takes these corners without tripping one of its assertions: the
// same welding, gift-wrapped hull and centroid area as Box2D computes, on the same floats, so the
// answer is exact. `margin` > 1 asks for that much room beyond Box2D's own limits (for loaders,
// whose shapes are mapped once more before they are built).
bool Box2DTakes(const b2Vec2* vertices, int count, float margin) {
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  b2Vec2 ps[b2_maxPolygonVertices];
  int n = 0;
  // Corners closer than this count as one, and the first of them is kept. A margin of 2 widens the
  // distance from half a slop to a whole one.
  const float weld = 0.5f * b2_linearSlop * margin;
  for (int i = 0; i < count; ++i) {
    const b2Vec2 v = vertices[i];
    if (!v.IsValid()) return false;
    bool unique = true;
    for (int j = 0; j < n && unique; ++j)
      if (b2DistanceSquared(v, ps[j]) < weld * weld) unique = false;
    if (unique) ps[n++] = v;
  }
  if (n < 3) return false;
  int i0 = 0;
  float x0 = ps[0].x;
  // The rightmost corner, the lower one on a tie, is certain to lie on the hull, so the wrap can
  // start and end there. For the unit square (0,0), (1,0), (1,1), (0,1) that is index 1.
  for (int i = 1; i < n; ++i) {
    const float x = ps[i].x;
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int hull[b2_maxPolygonVertices];
  int m = 0, ih = i0;
  for (;;) {
    if (m >= b2_maxPolygonVertices) return false;  // Box2D asserts here
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      // The candidate may not be the corner the wrap stands on, so the next one replaces it
      // without a test.
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]];
      const b2Vec2 v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      // A negative cross product puts j to the right of the candidate edge, so the hull comes out
      // counter-clockwise whatever the input order.
      if (c < 0.0f) ie = j;
      // Of corners in one line the farthest wins, which drops those in between: from (0,0), the
      // corner (2,0) beats (1,0).
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;
  b2Vec2 hv[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) hv[i] = ps[hull[i]];
  for (int i = 0; i < m; ++i) {
    const b2Vec2 edge = hv[i + 1 < m ? i + 1 : 0] - hv[i];
    // Written as a negated "greater than" so that a NaN length is refused too.
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon * margin * margin)) return false;
  }
  // The centroid's and the mass's area, both taken about the first corner.
  float area = 0;
  // Sums a fan of triangles from corner 0. The first and last terms are zero because one of their
  // edges is; a unit square adds 0.5 twice and gives 1.
  for (int i = 0; i < m; ++i) {
    const b2Vec2 e1 = hv[i] - hv[0];
    const b2Vec2 e2 = (i + 1 < m ? hv[i + 1] : hv[0]) - hv[0];
    area += 0.5f * b2Cross(e1, e2);
  }
  return area > detail::kMinPieceArea * margin;
}

// Leaves `out` untouched when it returns false. The size test comes first because the corners are
// copied into a fixed array.
bool AddConvex(const std::vector<Vec2>& piece, ShapeList& out) {
  if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices) return false;
  b2Vec2 pts[b2_maxPolygonVertices];
  for (size_t i = 0; i < piece.size(); ++i) pts[i] = ToB2(piece[i]);
  const int count = static_cast<int>(piece.size());
  if (!Box2DTakes(pts, count, 1)) return false;
  out.polygons.emplace_back();
  out.polygons.back().Set(pts, count);
  return true;
}

// A circle cannot become an ellipse, so the larger stretch is used: a = 2 and d = 3 with b and c
// zero gives 3.
float AxisScale(const Affine2& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

}  // namespace

namespace detail {
// The tolerance grows with the value: 1e-5 around 0, 1e-3 around 99. A NaN compares as different.
bool NearlyEqual(const Affine2& x, const Affine2& y) {
  auto close = [](float p, float q) { return std::fabs(p - q) <= 1e-5f * (1.f + std::fabs(p)); };
  return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) &&
         close(x.tx, y.tx) && close(x.ty, y.ty);
}
}  // namespace detail

// ---- Collider2D ----

Collider2D::~Collider2D() {
  // Does nothing after OnRemove, since world_ is null by then. Otherwise the pairs are dropped
  // without exit calls.
  Release(false);
}

// Registers the collider and joins a rigid body if there is one, but creates no fixtures; those
// wait for OnLiveChanged.
void Collider2D::OnAttach() {
  world_ = scene().physics().world_.get();
  sequence_ = world_->NextSequence();
  world_->Add(*this);
  rawLayer_ = gameObject().layer;
  layer_ = PhysicsWorld::ValidLayer(rawLayer_);
  if (Rigidbody2D* owner = FindOwner()) {
    rigidbody_ = owner;
    owner->colliders_.push_back(this);
    onChild_ = &owner->gameObject() != &gameObject();
  }
}

void Collider2D::OnLiveChanged(bool live) {
  if (!world_ || live == inWorld_) return;
  // Must be set before the build below, because Build and CreateFixtures return early while it is
  // false.
  inWorld_ = live;
  if (live) {
    // The owner is looked up again because the one stored may no longer be the nearest.
    Rigidbody2D* owner = FindOwner();
    if (owner != rigidbody_)
      Reattach(owner);
    else
      Build();
  } else {
    Unbuild();
  }
}

void Collider2D::OnRemove() {
  Release(true);
}

void Collider2D::Release(bool sendExits) {
  if (!world_) return;
  PhysicsWorld* w = world_;
  // Runs while world_ and rigidbody_ are still set: removing the fixtures wakes neighbours through
  // the one and updates the mass of the other.
  Unbuild();
  inWorld_ = false;
  if (sendExits)
    w->FlushExits(*this);
  else
    w->ForgetPairs(*this);
  if (ignoreCount_ > 0) w->ForgetIgnores(*this);
  if (rigidbody_) std::erase(rigidbody_->colliders_, this);
  rigidbody_ = nullptr;
  w->Remove(*this);
  world_ = nullptr;
}

// The search starts on the collider's own object, so the nearest body wins. Bodies whose world_ is
// null are passed over; whether a body is enabled is not considered.
Rigidbody2D* Collider2D::FindOwner() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = As<Rigidbody2D>(comp.get()); rb && rb->world_) return rb;
  return nullptr;
}

void Collider2D::Reattach(Rigidbody2D* owner) {
  // Comes before the owner changes, so that the old rigid body is the one whose mass is updated.
  Unbuild();
  if (rigidbody_) std::erase(rigidbody_->colliders_, this);
  rigidbody_ = owner;
  onChild_ = false;
  if (owner) {
    owner->colliders_.push_back(this);
    onChild_ = &owner->gameObject() != &gameObject();
  }
  if (inWorld_) Build();
}

void Collider2D::Build() {
  if (!world_ || !inWorld_) return;
  // A collider with a rigid body gets no body of its own. If that rigid body has no Box2D body at
  // this point, CreateFixtures returns without building.
  if (!rigidbody_ && !ownBody_) {
    b2BodyDef def;
    def.type = b2_staticBody;
    const Affine2 frame = RigidFrame(transform());
    def.position = {frame.tx, frame.ty};
    def.angle = transform().rotation() * kDegToRad;
    ownBody_ = world_->world.CreateBody(&def);
    world_->AddStatic(*this);
  }
  CreateFixtures();
}

void Collider2D::Unbuild() {
  // Fixtures go first because they may sit on ownBody_. Afterwards body_ keeps its old value, so
  // check that fixtures_ is not empty before using it.
  DestroyFixtures();
  if (ownBody_) {
    world_->RemoveStatic(*this);
    world_->world.DestroyBody(ownBody_);
    ownBody_ = nullptr;
  }
}

// Maps the collider's local space to the body's. With an unrotated body at (10,0) and a collider
// at (12,0) scaled by 2, local (1,0) is world (14,0) and body (4,0).
Affine2 Collider2D::ComputeToBody() const {
  const Transform& frameOf = rigidbody_ ? rigidbody_->transform() : transform();
  return RigidFrame(frameOf).Inverse() * transform().WorldMatrix();
}

// Compares with the mapping of the last build. Moving body and collider together leaves it equal;
// scaling the collider does not.
bool Collider2D::ToBodyChanged() const {
  return !detail::NearlyEqual(ComputeToBody(), toBody_);
}

void Collider2D::CreateFixtures() {
  b2Body* body = rigidbody_ ? rigidbody_->body_ : ownBody_;
  if (!body || !inWorld_) return;
  toBody_ = ComputeToBody();
  stamp_ = transform().HierarchyStamp();
  rawLayer_ = gameObject().layer;
  layer_ = PhysicsWorld::ValidLayer(rawLayer_);

  ShapeList& shapes = world_->shapes;
  // The list is shared scratch space, so whatever the previous build left must be cleared.
  shapes.Clear();
  BuildShapes(toBody_, shapes);
  if (!shapes.error.empty() && !loggedBadShape_) {
    loggedBadShape_ = true;
    Log::Error("Collider on '" + gameObject().name + "': " + shapes.error);
  }

  b2FixtureDef fd;
  fd.density = settings_.density;
  fd.friction = settings_.friction;
  fd.restitution = settings_.bounciness;
  fd.isSensor = settings_.isTrigger;
  // The fixture holds a raw pointer to this collider, so it must not outlive it; Release destroys
  // the fixtures even when only the destructor runs.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  // CreateFixture clones the shape, which is why the scratch list can be reused afterwards.
  auto add = [&](const b2Shape& s) {
    fd.shape = &s;
    fixtures_.push_back(body->CreateFixture(&fd));
  };
  for (const auto& s : shapes.polygons) add(s);
  for (const auto& s : shapes.circles) add(s);
  for (const auto& s : shapes.edges) add(s);
  body_ = body;
  if (fixtures_.empty()) return;
  // Box2D recomputes a body's mass from its fixtures as they are added, so ApplyMass has to follow
  // the last one.
  if (rigidbody_) rigidbody_->ApplyMass();
  // A sleeping body does not notice a new shape appearing in it.
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
  world_->WakeAround(body);
}

void Collider2D::DestroyFixtures() {
  // Also keeps a stale body_ from being used once the fixtures are gone.
  if (fixtures_.empty()) return;
  b2Body* body = body_;
  // Whatever rests on this shape must notice that it is gone.
  world_->WakeAround(body);
  for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
  fixtures_.clear();
  // Skipped when the rigid body no longer holds the body these fixtures were on.
  if (rigidbody_ && rigidbody_->body_ == body) rigidbody_->ApplyMass();
}

void Collider2D::RebuildFixtures() {
  DestroyFixtures();
  CreateFixtures();
}

// Needs ownBody_ to exist. Moving or turning only shifts the body; a change of scale alters
// toBody_ and costs a rebuild.
void Collider2D::PlaceOwnBody() {
  const Affine2 frame = RigidFrame(transform());
  ownBody_->SetTransform({frame.tx, frame.ty}, transform().rotation() * kDegToRad);
  world_->WakeAround(ownBody_);
  if (ToBodyChanged()) RebuildFixtures();
}

void Collider2D::ShapeChanged() {
  // While the collider is out of the world the new values just stay stored, and the next build
  // reads them.
  if (world_ && inWorld_) RebuildFixtures();
}

void Collider2D::SetIsTrigger(bool on) {
  if (settings_.isTrigger == on) return;
  settings_.isTrigger = on;
  for (b2Fixture* f : fixtures_) f->SetSensor(on);
  if (!fixtures_.empty()) world_->WakeAround(body_);
}

void Collider2D::SetOffset(Vec2 offset) {
  if (settings_.offset == offset) return;
  settings_.offset = offset;
  // The offset is baked into the shape's coordinates, so unlike friction it cannot be changed on
  // existing fixtures.
  ShapeChanged();
}

// Box2D mixes two frictions as the root of their product: 0.4 against 0.9 gives 0.6, and lowering
// 0.4 to 0.1 gives 0.3 once the contact is reset.
void Collider2D::SetFriction(float friction) {
  settings_.friction = friction;
  for (b2Fixture* f : fixtures_) f->SetFriction(friction);
  if (fixtures_.empty()) return;
  // Contacts mix the two frictions when they begin; existing ones must mix again.
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next)
    if (ColliderOf(e->contact->GetFixtureA()) == this ||
        ColliderOf(e->contact->GetFixtureB()) == this)
      e->contact->ResetFriction();
}

void Collider2D::SetBounciness(float bounciness) {
  settings_.bounciness = bounciness;
  for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness);
  if (fixtures_.empty()) return;
  // As with friction, a contact stores its mixed value when it begins and has to be told to mix
  // again.
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next)
    if (ColliderOf(e->contact->GetFixtureA()) == this ||
        ColliderOf(e->contact->GetFixtureB()) == this)
      e->contact->ResetRestitution();
}

void Collider2D::SetDensity(float density) {
  settings_.density = std::max(0.f, density);
  for (b2Fixture* f : fixtures_) f->SetDensity(settings_.density);
  if (fixtures_.empty()) return;
  // Setting a fixture's density does not touch the body's mass in Box2D, so it is recomputed here
  // before ApplyMass runs.
  body_->ResetMassData();
  if (rigidbody_) rigidbody_->ApplyMass();
}

Bounds2D Collider2D::bounds() const {
  // Without fixtures the result is an empty box at the object's position.
  if (fixtures_.empty()) {
    const Vec2 p = transform().position().xy();
    return {p, p};
  }
  b2AABB box;
  // b2AABB has no initial value, so the first fixture's box seeds the union.
  fixtures_.front()->GetShape()->ComputeAABB(&box, body_->GetTransform(), 0);
  for (const b2Fixture* f : fixtures_) {
    const b2Shape* s = f->GetShape();
    for (int32 i = 0; i < s->GetChildCount(); ++i) {
      b2AABB piece;
      s->ComputeAABB(&piece, body_->GetTransform(), i);
      box.Combine(piece);
    }
  }
  // Box2D pads polygons with a skin; bounds report the shape as authored.
  const float skin = fixtures_.front()->GetType() == b2Shape::e_polygon ? b2_polygonRadius : 0.f;
  return {{box.lowerBound.x + skin, box.lowerBound.y + skin},
          {box.upperBound.x - skin, box.upperBound.y - skin}};
}

// Box2D edges have no inside, so an edge collider answers false for every point.
bool Collider2D::OverlapPoint(Vec2 p) const {
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(p))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  if (!world_ || &other == this) return false;
  // Pairs are looked up with the lower sequence first, so both sides get the same answer: 7 asking
  // about 3 and 3 asking about 7 both look up (3, 7).
  const auto* p =
      world_->FindPair(std::min(sequence_, other.sequence_), std::max(sequence_, other.sequence_));
  return p && p->touching > 0;
}

// ---- shapes ----

BoxCollider2D::BoxCollider2D(const BoxColliderDef& d)
    : Collider2D({d.offset, d.isTrigger, d.density, d.friction, d.bounciness}), size_(d.size) {}

void BoxCollider2D::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
  // Each corner is mapped on its own, so rotation and uneven scale carry through. Size (2,1) with
  // offset (1,0) spans x 0 to 2 and y -0.5 to 0.5 before mapping.
  const Vec2 h = size_ * 0.5f, o = offset();
  const std::vector<Vec2> corners{m.Apply(o + Vec2{-h.x, -h.y}), m.Apply(o + Vec2{h.x, -h.y}),
                                  m.Apply(o + Vec2{h.x, h.y}), m.Apply(o + Vec2{-h.x, h.y})};
  // A zero size or scale leaves no shape; that is a state (popping in), not an error.
  AddConvex(corners, out);
}

CircleCollider2D::CircleCollider2D(const CircleColliderDef& d)
    : Collider2D({d.offset, d.isTrigger, d.density, d.friction, d.bounciness}), radius_(d.radius) {}

void CircleCollider2D::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CircleCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
  const float r = radius_ * AxisScale(m);
  // The negated test leaves out a NaN radius as well as a tiny one.
  if (!(r > detail::kWeldDistance * 0.5f)) return;
  b2CircleShape c;
  c.m_p = ToB2(m.Apply(offset()));
  c.m_radius = r;
  out.circles.push_back(c);
}

PolygonCollider2D::PolygonCollider2D(const PolygonColliderDef& d)
    : Collider2D({d.offset, d.isTrigger, d.density, d.friction, d.bounciness}), points_(d.points) {}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  if (points == points_) return;
  points_ = std::move(points);
  loggedBadShape_ = false;  // a new outline deserves its own report
  ShapeChanged();
}

void PolygonCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
  if (std::fabs(m.Determinant()) < 1e-12f) return;  // scaled flat: no shape
  std::vector<Vec2> mapped;
  mapped.reserve(points_.size());
  // The offset is added before mapping, so it turns and scales with the object.
  for (Vec2 p : points_) mapped.push_back(m.Apply(p + offset()));
  std::vector<std::vector<Vec2>> pieces;
  std::string error;
  if (!detail::SplitPolygon(mapped, b2_maxPolygonVertices, pieces, error)) {
    out.error = "polygon of " + std::to_string(points_.size()) + " points " + error +
                "; the collider has no shape";
    return;
  }
  // A piece that AddConvex refuses is left out, and the others still form the shape.
  for (const auto& piece : pieces) AddConvex(piece, out);
}

EdgeCollider2D::EdgeCollider2D(const EdgeColliderDef& d)
    : Collider2D({d.offset, d.isTrigger, d.density, d.friction, d.bounciness}), points_(d.points) {}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  if (points == points_) return;
  points_ = std::move(points);
  PointsChanged();
}

void EdgeCollider2D::SetPoints(Vec2 a, Vec2 b) {
  if (points_.size() == 2 && points_[0] == a && points_[1] == b) return;
  // Keeps the vector's storage, so moving a two-point edge again and again does not allocate.
  points_.resize(2);
  points_[0] = a;
  points_[1] = b;
  PointsChanged();
}

void EdgeCollider2D::PointsChanged() {
  loggedBadShape_ = false;
  if (!world_ || !inWorld_) return;
  ShapeList& shapes = world_->shapes;
  shapes.Clear();
  // Uses the mapping of the last build, because only the points have changed.
  BuildShapes(toBody_, shapes);
  // Same segment count: reshape the fixtures in place (Box2D allows moving a shape's vertices)
  // and let the body re-sync its broad-phase boxes, instead of destroying and creating fixtures.
  if (shapes.error.empty() && !shapes.edges.empty() && shapes.edges.size() == fixtures_.size()) {
    // Fixture i belongs to edge i because CreateFixtures adds them in list order. Five distinct
    // points make four segments and can be moved in place; dropping one leaves three and forces a
    // rebuild.
    for (size_t i = 0; i < fixtures_.size(); ++i) {
      auto* e = static_cast<b2EdgeShape*>(fixtures_[i]->GetShape());
      e->m_vertex1 = shapes.edges[i].m_vertex1;
      e->m_vertex2 = shapes.edges[i].m_vertex2;
    }
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    world_->WakeAround(body_);
    return;
  }
  RebuildFixtures();
}

void EdgeCollider2D::BuildShapes(const Affine2& m, ShapeList& out) const {
  if (points_.size() < 2) {
    out.error = "an edge needs at least 2 points (has " + std::to_string(points_.size()) + ")";
    return;
  }
  const Vec2 o = offset();
  Vec2 prev = m.Apply(points_[0] + o);
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vec2 next = m.Apply(points_[i] + o);
    // Distance is measured from the last point kept, so short steps add up. With weld distance w,
    // points at 0, 0.6w and 1.2w give one edge from 0 to 1.2w.
    if ((next - prev).SqrLength() <= detail::kWeldDistance * detail::kWeldDistance) continue;
    b2EdgeShape e;
    e.SetTwoSided(ToB2(prev), ToB2(next));
    out.edges.push_back(e);
    prev = next;
  }
}

// Returns nothing when the outline is usable, otherwise the reason as a phrase. It tests the
// points as given, without offset or scale.
std::optional<std::string> PolygonShapeProblem(const std::vector<Vec2>& points) {
  for (Vec2 p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "has a corner that is not a number";
  std::vector<std::vector<Vec2>> pieces;
  std::string error;
  if (!detail::SplitPolygon(points, b2_maxPolygonVertices, pieces, error)) return error;
  for (const auto& piece : pieces) {
    b2Vec2 pts[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) pts[i] = ToB2(piece[i]);
    // Asks for twice the room that AddConvex does, since scaling and rounding can bring corners
    // closer once the outline is mapped.
    if (!Box2DTakes(pts, static_cast<int>(piece.size()), 2))
      return "has a part too thin for the physics (two corners almost together, or a sliver)";
  }
  return std::nullopt;
}

}  // namespace sky
