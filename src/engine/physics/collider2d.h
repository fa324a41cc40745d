#pragma once
// Colliders: the Collider2D base and the box, circle, polygon and edge shapes. Part of the physics
// module; physics.h is the overview.
//
// Shapes are given in the collider object's local space (offset included) and follow its
// transform, scale and mirroring too. Each definition struct lists the shape's own fields first
// and then the common ones, so designated initialisers read in order:
//   BoxColliderDef{.size = {2, 1}, .offset = {0, 0.5f}, .isTrigger = true}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class b2Fixture;
class b2Body;

namespace sky {

namespace detail {
class PhysicsWorld;
struct ShapeList;
}  // namespace detail

class Rigidbody2D;

// An axis-aligned box in world space.
struct Bounds2D {
  Vec2 min{}, max{};
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// The fields every collider has (the shape definitions repeat them, see above).
struct ColliderSettings {
  Vec2 offset{};
  bool isTrigger = false;
  float density = 1;      // kg per square metre, for the body's mass
  float friction = 0.4f;  // combined as sqrt(a * b)
  float bounciness = 0;   // restitution; the larger of the two sides wins
};

struct BoxColliderDef {
  Vec2 size{1, 1};
  Vec2 offset{};
  bool isTrigger = false;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
};

struct CircleColliderDef {
  float radius = 0.5f;
  Vec2 offset{};
  bool isTrigger = false;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
};

// A simple polygon (no self-crossing). Concave outlines are split into convex pieces, and convex
// ones with more than eight corners into several pieces of at most eight.
struct PolygonColliderDef {
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  Vec2 offset{};
  bool isTrigger = false;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
};

// A two-sided polyline of two or more points: one segment per pair of neighbours. On an object at
// the origin, unrotated and unscaled, the points are world coordinates.
struct EdgeColliderDef {
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  Vec2 offset{};
  bool isTrigger = false;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return settings_.isTrigger; }
  void SetIsTrigger(bool on);
  Vec2 offset() const { return settings_.offset; }
  void SetOffset(Vec2 offset);
  float friction() const { return settings_.friction; }
  void SetFriction(float friction);
  float bounciness() const { return settings_.bounciness; }
  void SetBounciness(float bounciness);
  float density() const { return settings_.density; }
  void SetDensity(float density);

  // The Rigidbody2D this collider moves with (on its object or the nearest ancestor), or null for
  // a static collider.
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  // World bounds of the collider as placed at the last step; empty (at the object's position)
  // while the collider is not in the world.
  Bounds2D bounds() const;
  bool OverlapPoint(Vec2 worldPoint) const;
  // Whether the two touched at the last step (as Enter/Stay report it).
  bool IsTouching(const Collider2D& other) const;
  // Creation order within the scene's physics world; orders events and query results.
  uint64_t sequence() const { return sequence_; }
  // Box2D fixtures currently in the world (0 while disabled or degenerate).
  int shapeCount() const { return static_cast<int>(fixtures_.size()); }

 protected:
  explicit Collider2D(const ColliderSettings& settings) : settings_(settings) {}
  // The shape, mapped by `toBody` from the collider's local space into its body's space.
  virtual void BuildShapes(const Affine2& toBody, detail::ShapeList& out) const = 0;
  // For derived setters: the shape parameters changed.
  void ShapeChanged();

  void OnAttach() override;
  void OnLiveChanged(bool live) override;
  void OnRemove() override;

 private:
  friend class detail::PhysicsWorld;
  friend class Rigidbody2D;
  friend class EdgeCollider2D;
  friend class PolygonCollider2D;

  Rigidbody2D* FindOwner() const;
  void Reattach(Rigidbody2D* owner);
  void Build();
  void Unbuild();
  void CreateFixtures();
  void DestroyFixtures();
  void RebuildFixtures();
  void PlaceOwnBody();
  Affine2 ComputeToBody() const;
  bool ToBodyChanged() const;
  void Release(bool sendExits);

  ColliderSettings settings_;
  detail::PhysicsWorld* world_ = nullptr;
  Rigidbody2D* rigidbody_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body while no Rigidbody2D owns this collider
  b2Body* body_ = nullptr;     // the body the fixtures are on
  std::vector<b2Fixture*> fixtures_;
  Affine2 toBody_{};  // the mapping the fixtures were built with
  uint64_t sequence_ = 0;
  uint64_t stamp_ = 0;  // own transform stamp last mirrored
  int layer_ = 0;       // the layer the fixtures were filtered with (a valid number)
  int rawLayer_ = 0;    // the object's layer field as last seen
  int index_ = -1;      // in the world's collider list
  int staticIndex_ = -1;
  int ignoreCount_ = 0;   // IgnoreCollision pairs naming this collider
  int pairCount_ = 0;     // contact pairs naming this collider
  bool onChild_ = false;  // on a descendant of its Rigidbody2D's object
  bool inWorld_ = false;  // live: fixtures wanted
  bool loggedBadShape_ = false;
};

class BoxCollider2D final : public Collider2D {
 public:
  explicit BoxCollider2D(const BoxColliderDef& def = {});
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShapes(const Affine2& toBody, detail::ShapeList& out) const override;

 private:
  Vec2 size_;
};

class CircleCollider2D final : public Collider2D {
 public:
  explicit CircleCollider2D(const CircleColliderDef& def = {});
  // In local units; a non-uniform scale uses the larger axis.
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(const Affine2& toBody, detail::ShapeList& out) const override;

 private:
  float radius_;
};

class PolygonCollider2D final : public Collider2D {
 public:
  explicit PolygonCollider2D(const PolygonColliderDef& def = {});
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  void BuildShapes(const Affine2& toBody, detail::ShapeList& out) const override;

 private:
  std::vector<Vec2> points_;
};

class EdgeCollider2D final : public Collider2D {
 public:
  explicit EdgeCollider2D(const EdgeColliderDef& def = {});
  const std::vector<Vec2>& points() const { return points_; }
  // Cheap to call every frame: nothing happens unless a point changed, and a change that keeps the
  // segment count reshapes the existing fixtures in place.
  void SetPoints(std::vector<Vec2> points);
  void SetPoints(Vec2 a, Vec2 b);

 protected:
  void BuildShapes(const Affine2& toBody, detail::ShapeList& out) const override;

 private:
  void PointsChanged();
  std::vector<Vec2> points_;
};

// For loaders of authored shapes, which refuse a shape with a message instead of building a
// collider that silently has less shape or none. Units are the collider's own, unscaled.
//
// The smallest side of a box, diameter of a circle and length of an edge: four of Box2D's linear
// slops, twice the skin it puts around polygons.
inline constexpr float kMinShapeSize = 0.02f;
// Why a polygon outline cannot become a whole collider, or nullopt when it can: it is split into
// convex pieces as PolygonCollider2D does, and every piece must be one Box2D takes as it is (no
// corners welded together, no collinear or flat pieces), with room to spare.
std::optional<std::string> PolygonShapeProblem(const std::vector<Vec2>& points);

}  // namespace sky
