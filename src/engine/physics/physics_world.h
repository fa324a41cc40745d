#pragma once
// Internal to the physics module: the state behind Physics2D that the components share. Game code
// uses physics.h.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics.h"

namespace sky::detail {

// Box2D shapes built from a collider, in its body's space.
struct ShapeList {
  std::vector<b2PolygonShape> polygons;
  std::vector<b2CircleShape> circles;
  std::vector<b2EdgeShape> edges;
  std::string error;  // why the outline gave no (or not all) shapes

  void Clear() {
    polygons.clear();
    circles.clear();
    edges.clear();
    error.clear();
  }
  size_t size() const { return polygons.size() + circles.size() + edges.size(); }
};

// Two colliders' contact state across steps. A pair may have several fixture contacts (polygon
// pieces, edge segments); it touches while any of them does.
struct ContactPair {
  uint64_t lo = 0, hi = 0;       // the colliders' sequences, lo < hi
  Collider2D* a = nullptr;       // sequence lo; null once removed
  Collider2D* b = nullptr;       // sequence hi
  b2Contact* contact = nullptr;  // one touching fixture contact, when known
  Vec2 impactVelocity{};         // b's velocity relative to a's when the pair began touching
  int touching = 0;              // fixture contacts touching now
  bool reported = false;         // Enter was sent; Exit is owed
  bool trigger = false;          // the kind Enter was sent as
};

enum class ContactEvent { Enter, Stay, Exit };

class PhysicsWorld final : public b2ContactListener, public b2ContactFilter {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  b2World world;
  ShapeList shapes;  // scratch for building fixtures
  int64_t steps = 0;

  // ---- registration (components call these) ----
  uint64_t NextSequence() { return nextSequence_++; }
  void Add(Rigidbody2D& rb);
  void Remove(Rigidbody2D& rb);
  void Add(Collider2D& c);
  void Remove(Collider2D& c);
  void AddStatic(Collider2D& c);
  void RemoveStatic(Collider2D& c);

  // ---- the step ----
  void Step(float dt);
  void PushTransforms(float dt, bool applyMoves);

  // ---- layers and filtering ----
  static int ValidLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return (matrix_[a] >> b & 1u) != 0; }
  uint32_t LayerRow(int layer) const { return matrix_[layer]; }
  void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
  bool Ignored(const Collider2D& a, const Collider2D& b) const;
  void Refilter(Collider2D& c);
  void ForgetIgnores(Collider2D& c);

  // ---- contact pairs ----
  const ContactPair* FindPair(uint64_t lo, uint64_t hi) const;
  // Sends Exit for every owed pair of a collider that is going away, then forgets its pairs.
  void FlushExits(Collider2D& c);
  // Forgets a collider's pairs without sending anything (teardown).
  void ForgetPairs(Collider2D& c);

  // Wakes the bodies touching or overlapping `body`, so they notice that it moved or changed.
  void WakeAround(b2Body* body);

  // b2ContactListener / b2ContactFilter
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  ContactPair* Find(uint64_t lo, uint64_t hi);
  void PullPoses();
  void Dispatch();
  void MergeFresh();
  void Compact();
  void Emit(size_t pairIndex, ContactEvent event, bool trigger);
  b2Contact* TouchingContact(const ContactPair& p) const;
  void ApplyMoves(Rigidbody2D& rb, float dt);

  template <bool kStopAtFirst, class F>
  static bool VisitReceivers(Collider2D& c, F&& f);
  static bool HasReceivers(Collider2D& c);

  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Collider2D*> statics_;   // live colliders on a static body of their own
  std::vector<Rigidbody2D*> written_;  // scratch: bodies whose pose was written this step
  std::vector<Collider2D*> rehome_;    // scratch: colliders whose owning body changed
  std::vector<ContactPair> pairs_;     // sorted by (lo, hi)
  std::vector<ContactPair> fresh_;     // begun since the last dispatch, unsorted
  std::vector<ContactPair> merged_;    // scratch for the merge
  std::array<uint32_t, 32> matrix_;
  std::set<std::pair<uint64_t, uint64_t>> ignored_;
  uint64_t nextSequence_ = 1;
  bool pairsChanged_ = false;
  bool anyAwake_ = true;
  bool hasDead_ = false;
  bool dispatching_ = false;
};

inline Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// True when two mappings agree closely enough that rebuilding shapes would change nothing real.
bool NearlyEqual(const Affine2& x, const Affine2& y);

}  // namespace sky::detail
