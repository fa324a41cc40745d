#pragma once
// 2D physics on Box2D 2.4: the Physics2D world of a Scene, layers and the collision matrix, scene
// queries, and (through the two headers included below) the Rigidbody2D and collider components.
// Units are metres, seconds and degrees; gravity defaults to (0, -9.81).
//
//   auto& box = scene.CreateObject("Box");
//   box.layer = Physics2D::AddLayer("Box");
//   box.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 3});
//   box.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}, .friction = 0.6f});
//   if (RaycastHit2D hit = scene.physics().Raycast(origin, {0, -1}, 2.f)) { ... hit.point ... }
//
// How the world follows the scene:
// - An object with colliders and no Rigidbody2D on itself or an ancestor is static: it gets a
//   static body of its own. A collider below a Rigidbody2D object is part of that body (a compound)
//   with its shape mapped through its transform relative to the body, scale and mirroring included.
// - Each fixed step (Scene calls Step): bodies whose transform was moved by code since the last
//   step are placed there, the world steps, then dynamic and kinematic poses are written back into
//   their transforms and the buffered contact events are dispatched. No game code runs inside the
//   Box2D step, so callbacks may create, move, disable and destroy colliders and bodies freely.
// - Queries see the bodies as of the last step; SyncTransforms() pushes code moves earlier.
//
// Contact events go to every live Behaviour on both objects (and, for a collider on a child of a
// Rigidbody2D object, also to the behaviours of the rigidbody's object):
// - OnCollisionEnter on the first step two solid colliders touch, OnCollisionStay on every later
//   step while they touch, OnCollisionExit when they part or one goes away (disabled, deactivated,
//   destroyed, or collision between them switched off). OnTrigger* the same when either collider
//   is a trigger. Stay is not sent while both bodies are asleep.
// - Events are ordered by the colliders' creation sequence (lower first, then the pair's lower
//   side first), so identical runs see identical event orders.
// - Collision2D::gameObject is the other side's Rigidbody2D object when it has one, else the
//   other collider's object. normal points from this side toward the other; relativeVelocity is
//   the other side's velocity relative to this side at the contact point (on Enter, the velocity
//   just before the impact was resolved). Exit carries no point or normal.
// - An Exit owed to a collider that is destroyed before the next step is delivered when it is
//   removed, while both sides still exist.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

class b2World;

namespace sky {

namespace detail {
class PhysicsWorld;
}

// A set of layers, one bit per layer number.
struct LayerMask {
  uint32_t bits = 0;

  // Unknown names are logged and left out.
  static LayerMask FromNames(std::initializer_list<std::string_view> names);
  static constexpr LayerMask Everything() { return {0xffffffffu}; }
  static constexpr LayerMask Nothing() { return {0}; }
  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0;
  }
  constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
  constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
  constexpr LayerMask operator~() const { return {~bits}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

// The layer numbers the engine itself knows. A game names its own at start-up
// (Physics2D::SetLayerName), in the same namespace, and may add more by name (Physics2D::AddLayer).
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 1;
}  // namespace Layers

// What queries use when no mask is given: every layer but IgnoreRaycast.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << Layers::IgnoreRaycast)};

// The result of a ray or line cast; false when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};        // world point where the ray enters the collider
  Vec2 normal{};       // surface normal at the point, pointing out of the collider
  float distance = 0;  // from the ray origin to the point
  float fraction = 0;  // distance as a share of the cast length (the line, or `distance` given)

  explicit operator bool() const { return collider != nullptr; }
  Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

class Physics2D {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // A ray of "infinite" length is cast this far.
  static constexpr float kMaxRayDistance = 10000.f;

  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // One fixed step: push code moves, step the world, pull poses, dispatch contact events.
  void Step(float dt);
  // Places every body whose transform was moved by code since the last step, now.
  void SyncTransforms();
  int64_t stepCount() const;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  // ---- Layers (project-wide names; numbers 0..31) ----
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // Empty for a number without a name.
  static std::string_view LayerToName(int layer);
  // Names a new layer in the first free number and returns it; an existing name returns its
  // number. -1 (logged) when all 32 are taken or the name is empty.
  static int AddLayer(std::string_view name);
  // Names the given number: how a game fills the layer table with its own numbered layers.
  // Naming a layer again with its own name is harmless. False (logged) for a number outside
  // 0..31, an empty name, a number that has another name, or a name that another number has.
  static bool SetLayerName(int layer, std::string_view name);

  // The collision matrix of this world; all pairs collide by default. Existing contacts of the
  // affected colliders are refiltered at once.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  // Every layer that collides with `layer`.
  LayerMask GetLayerCollisionMask(int layer) const;

  // Switches collision between two particular colliders off (or back on). The pair survives
  // enabling, disabling and shape changes of either collider; a touching pair gets its Exit at the
  // next step.
  void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;

  // ---- Queries: trigger colliders are skipped, and colliders whose object's layer is not in
  // `mask`. A ray that starts inside a collider does not report that collider.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                       float distance = std::numeric_limits<float>::infinity(),
                       LayerMask mask = kDefaultRaycastLayers) const;
  // Every collider a ray crosses, nearest first (ties by creation sequence).
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                       float distance = std::numeric_limits<float>::infinity(),
                                       LayerMask mask = kDefaultRaycastLayers) const;
  RaycastHit2D Linecast(Vec2 start, Vec2 end, LayerMask mask = kDefaultRaycastLayers) const;
  // Colliders overlapping the circle, in creation-sequence order.
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                            LayerMask mask = kDefaultRaycastLayers) const;
  // The first (lowest sequence) collider overlapping the circle, or null.
  Collider2D* OverlapCircle(Vec2 center, float radius,
                            LayerMask mask = kDefaultRaycastLayers) const;
  // Colliders containing the point, in creation-sequence order.
  std::vector<Collider2D*> OverlapPointAll(Vec2 point,
                                           LayerMask mask = kDefaultRaycastLayers) const;
  Collider2D* OverlapPoint(Vec2 point, LayerMask mask = kDefaultRaycastLayers) const;

  // The underlying Box2D world, for engine code that needs what this wrapper does not offer
  // (joints). Do not create or destroy bodies or fixtures through it.
  b2World& world();

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  std::unique_ptr<detail::PhysicsWorld> world_;
};

}  // namespace sky
