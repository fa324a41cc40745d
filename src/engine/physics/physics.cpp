/*
 * Implements layer naming, collision settings and scene queries as a thin layer over the detail
 * physics world. Layer names live in one registry shared by the static functions, while collision
 * pairs and stepping are forwarded to the world each Physics2D owns. A query checks its input,
 * hands Box2D a collector as callback, and then sorts what was collected. Box2D reports fixtures,
 * of which a collider may have several and in no useful order, so the collectors reduce them to
 * one entry per collider and put them in a repeatable order.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/physics_world.h"

namespace sky {

using detail::ColliderOf;

namespace {

// Layer names are project-wide, so one registry serves every world.
std::array<std::string, Physics2D::kMaxLayers>& LayerNames() {
  // Built on first use, so it is ready even for calls made during static initialisation. An empty
  // string marks a free number.
  static std::array<std::string, Physics2D::kMaxLayers> names = [] {
    std::array<std::string, Physics2D::kMaxLayers> n;
    n[Layers::Default] = "Default";
    n[Layers::IgnoreRaycast] = "IgnoreRaycast";
    return n;
  }();
  return names;
}

bool ValidLayerNumber(int layer, const char* what) {
  if (layer >= 0 && layer < Physics2D::kMaxLayers) return true;
  Log::Error(std::string(what) + ": layer " + std::to_string(layer) + " is outside 0..31");
  return false;
}

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 ToVec(b2Vec2 v) {
  return {v.x, v.y};
}

// Reads the layer from the object at query time rather than from the fixture's filter data, so a
// changed layer counts at once. Fixtures without a collider are refused.
bool Accepts(const b2Fixture* f, LayerMask mask) {
  if (f->IsSensor()) return false;
  const Collider2D* c = ColliderOf(f);
  return c && mask.Contains(c->gameObject().layer);
}

// Collects ray hits; keeps the nearest per collider. A collider that contains the ray's origin is
// left out, whatever its pieces: Box2D already skips a convex shape the ray starts in, but a
// concave polygon's other pieces would still report their inner seams.
class RayCollector final : public b2RayCastCallback {
 public:
  // With `all` set every hit along the ray is kept; otherwise the ray is shortened at each hit and
  // only the nearest matters.
  RayCollector(Vec2 origin, float length, LayerMask mask, bool all)
      : origin_(origin), length_(length), mask_(mask), all_(all) {}

  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    // Returning -1 makes Box2D ignore this fixture and carry on with the ray unshortened.
    if (!Accepts(f, mask_)) return -1.f;
    Collider2D* c = ColliderOf(f);
    if (c->OverlapPoint(origin_)) return -1.f;
    RaycastHit2D hit{c, ToVec(point), ToVec(normal), fraction * length_, fraction};
    // Fixtures arrive in any order, so a later piece of the same collider may be nearer and then
    // replaces the stored hit.
    auto it = std::find_if(hits_.begin(), hits_.end(),
                           [c](const RaycastHit2D& h) { return h.collider == c; });
    if (it == hits_.end())
      hits_.push_back(hit);
    else if (fraction < it->fraction)
      *it = hit;
    // 1 keeps the full length, while the fraction cuts the ray there: after a hit at 0.4 of a 10 m
    // ray, Box2D looks only at the first 4 m. Earlier, farther hits stay in the list, so sorting
    // is still needed.
    return all_ ? 1.f : fraction;
  }

  // Nearest first; equal distances by creation sequence so results never depend on tree order.
  std::vector<RaycastHit2D>& Sorted() {
    std::sort(hits_.begin(), hits_.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
      if (x.fraction != y.fraction) return x.fraction < y.fraction;
      return x.collider->sequence() < y.collider->sequence();
    });
    // Refers to the collector's own list, so the result must be used or moved out before the
    // collector goes away.
    return hits_;
  }

 private:
  Vec2 origin_;
  float length_;
  LayerMask mask_;
  bool all_;
  std::vector<RaycastHit2D> hits_;
};

// Collects colliders that overlap a probe shape or, when the probe is null, contain a point. The
// Box2D query only compares bounding boxes, so the exact test happens here.
class OverlapCollector final : public b2QueryCallback {
 public:
  OverlapCollector(const b2Shape* probe, b2Vec2 point, LayerMask mask)
      : probe_(probe), point_(point), mask_(mask) {}

  bool ReportFixture(b2Fixture* f) override {
    if (!Accepts(f, mask_)) return true;
    Collider2D* c = ColliderOf(f);
    // A cheap shortcut for several fixtures of one collider in a row. Repeats that are not
    // adjacent are removed in Sorted.
    if (!found_.empty() && found_.back() == c) return true;
    bool hit = false;
    if (probe_) {
      // The probe is already given in world coordinates, so only the fixture's side needs a
      // transform.
      b2Transform identity;
      identity.SetIdentity();
      // Chain shapes have one child per segment, and b2TestOverlap checks a single child at a
      // time.
      for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
        hit = b2TestOverlap(probe_, 0, f->GetShape(), i, identity, f->GetBody()->GetTransform());
    } else {
      // Box2D's edge and chain shapes contain no points, so they never match here.
      hit = f->TestPoint(point_);
    }
    if (hit) found_.push_back(c);
    return true;
  }

  std::vector<Collider2D*> Sorted() {
    std::sort(found_.begin(), found_.end(),
              [](Collider2D* x, Collider2D* y) { return x->sequence() < y->sequence(); });
    // Sorting has put entries of the same collider side by side, as std::unique requires.
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    // Moves the list out, so this is meant to be called once per collector.
    return std::move(found_);
  }

 private:
  const b2Shape* probe_;
  b2Vec2 point_;
  LayerMask mask_;
  std::vector<Collider2D*> found_;
};

}  // namespace

// ---- LayerMask ----

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (std::string_view n : names) {
    const int layer = Physics2D::NameToLayer(n);
    if (layer < 0) {
      Log::Error("LayerMask: unknown layer '" + std::string(n) + "'");
      continue;
    }
    // Unsigned shift, so layer 31 is valid too. "Default" and "IgnoreRaycast" together give 1 | 2
    // = 3.
    m.bits |= 1u << layer;
  }
  return m;
}

// ---- Physics2D ----

Physics2D::Physics2D() : world_(std::make_unique<detail::PhysicsWorld>()) {}
// Defined here because unique_ptr needs the complete PhysicsWorld type to delete it, and the
// public header only declares that type.
Physics2D::~Physics2D() = default;

void Physics2D::Step(float dt) {
  world_->Step(dt);
}
void Physics2D::SyncTransforms() {
  world_->PushTransforms(0, false);
}
int64_t Physics2D::stepCount() const {
  return world_->steps;
}

Vec2 Physics2D::gravity() const {
  return ToVec(world_->world.GetGravity());
}
// Only dynamic bodies are woken, since Box2D applies gravity to no other type.
void Physics2D::SetGravity(Vec2 g) {
  world_->world.SetGravity(ToB2(g));
  // Sleeping bodies would not notice a new gravity.
  for (b2Body* b = world_->world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

b2World& Physics2D::world() {
  return world_->world;
}

int Physics2D::NameToLayer(std::string_view name) {
  // Free numbers hold empty names, so an empty search would otherwise match the first free one.
  if (name.empty()) return -1;
  const auto& names = LayerNames();
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string_view Physics2D::LayerToName(int layer) {
  if (layer < 0 || layer >= kMaxLayers) return {};
  // The view points into the registry; it is not a copy.
  return LayerNames()[layer];
}

int Physics2D::AddLayer(std::string_view name) {
  if (name.empty()) {
    Log::Error("Physics2D::AddLayer: a layer needs a name");
    return -1;
  }
  // Makes repeated calls harmless. With only the two built-in names present, the first new name
  // gets number 2.
  if (const int existing = NameToLayer(name); existing >= 0) return existing;
  auto& names = LayerNames();
  for (int i = 0; i < kMaxLayers; ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return i;
    }
  Log::Error("Physics2D::AddLayer: all 32 layers are taken; '" + std::string(name) + "' not added");
  return -1;
}

bool Physics2D::SetLayerName(int layer, std::string_view name) {
  if (!ValidLayerNumber(layer, "SetLayerName")) return false;
  auto& names = LayerNames();
  // The first failing check supplies the message. Naming layer 0 "Box" fails because 0 is already
  // "Default"; naming layer 5 "Default" fails because 0 holds that name.
  const char* problem = nullptr;
  if (name.empty())
    problem = "a layer needs a name";
  else if (!names[layer].empty() && names[layer] != name)
    problem = "the number is already named";
  else if (const int other = NameToLayer(name); other >= 0 && other != layer)
    problem = "the name is already taken by another number";
  if (problem) {
    Log::Error("Physics2D::SetLayerName: layer " + std::to_string(layer) + " '" +
               std::string(name) + "': " + problem);
    return false;
  }
  names[layer] = std::string(name);
  return true;
}

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
  // Bad numbers are logged here, while the two getters below answer false or an empty mask without
  // logging.
  if (!ValidLayerNumber(a, "SetLayerCollision") || !ValidLayerNumber(b, "SetLayerCollision"))
    return;
  world_->SetLayerCollision(a, b, collide);
}

bool Physics2D::GetLayerCollision(int a, int b) const {
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
  return world_->LayersCollide(a, b);
}

LayerMask Physics2D::GetLayerCollisionMask(int layer) const {
  if (layer < 0 || layer >= kMaxLayers) return LayerMask::Nothing();
  return {world_->LayerRow(layer)};
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  world_->IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
  return world_->Ignored(a, b);
}

// ---- queries ----

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                LayerMask mask) const {
  const Vec2 dir = direction.Normalized();
  // Without a direction there is no ray to cast. The negated comparison also rejects a NaN
  // distance.
  if (dir == Vec2{} || !(distance > 0)) return {};
  // The default distance is infinite, but Box2D needs a finite end point. Fractions refer to the
  // shortened length: with the default, a hit 5 m away has fraction 5 / 10000 = 0.0005.
  const float length = std::min(distance, kMaxRayDistance);
  RayCollector rays(origin, length, mask, true);
  world_->world.RayCast(&rays, ToB2(origin), ToB2(origin + dir * length));
  // The collector dies on return, so its list is moved out instead of copied.
  return std::move(rays.Sorted());
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const {
  const Vec2 dir = direction.Normalized();
  if (dir == Vec2{} || !(distance > 0)) return {};
  const float length = std::min(distance, kMaxRayDistance);
  RayCollector rays(origin, length, mask, false);
  world_->world.RayCast(&rays, ToB2(origin), ToB2(origin + dir * length));
  auto& hits = rays.Sorted();
  // A default hit has a null collider and so tests as false.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, LayerMask mask) const {
  const float length = Vec2::Distance(start, end);
  // Box2D requires a ray with some length. Unlike the ray casts, the line is not cut to
  // kMaxRayDistance.
  if (length <= 0) return {};
  RayCollector rays(start, length, mask, false);
  world_->world.RayCast(&rays, ToB2(start), ToB2(end));
  auto& hits = rays.Sorted();
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius,
                                                     LayerMask mask) const {
  // Refuses negative and NaN radii; zero is allowed.
  if (!(radius >= 0)) return {};
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  circle.m_radius = radius;
  OverlapCollector collect(&circle, ToB2(center), mask);
  // The box only picks candidates. For radius 1 at the origin, a tiny shape at (0.9, 0.9) is
  // inside the box, but its distance of about 1.27 fails the collector's exact test.
  b2AABB box;
  box.lowerBound = {center.x - radius, center.y - radius};
  box.upperBound = {center.x + radius, center.y + radius};
  world_->world.QueryAABB(&collect, box);
  return collect.Sorted();
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) const {
  // The lowest sequence is only known once all matches are collected, so the query cannot stop at
  // the first one.
  auto all = OverlapCircleAll(center, radius, mask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, LayerMask mask) const {
  // A null probe selects the point test, and the box shrinks to the point itself.
  OverlapCollector collect(nullptr, ToB2(point), mask);
  b2AABB box;
  box.lowerBound = ToB2(point);
  box.upperBound = ToB2(point);
  world_->world.QueryAABB(&collect, box);
  return collect.Sorted();
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, LayerMask mask) const {
  // As in OverlapCircle, the full sorted list is built so that the same collider wins each time.
  auto all = OverlapPointAll(point, mask);
  return all.empty() ? nullptr : all.front();
}

}  // namespace sky
