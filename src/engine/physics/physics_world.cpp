/*
 * Runs a Box2D world in step with the engine's scene and turns its contacts into trigger and
 * collision callbacks. Each step copies transforms changed by code into the bodies, advances the
 * simulation, writes the new poses back to the transforms and then sends events. Box2D's contact
 * callbacks only record pair state; game code is called outside them, once the poses have been
 * written. Hierarchy stamps tell the two directions of copying apart. Components register by
 * pointer and are not owned here.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <string>

#include "engine/assert.h"
#include "engine/log.h"

namespace sky::detail {

namespace {

Vec2 ToVec(b2Vec2 v) {
  return {v.x, v.y};
}

// Orders by lo first and by hi only on a tie, so (1, 9) comes before (2, 3). The binary search in
// Find and the merge in MergeFresh both depend on this one order.
bool PairLess(const ContactPair& x, const ContactPair& y) {
  return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

Vec2 PointVelocity(const Collider2D& c, b2Body* body, Vec2 point) {
  (void)c;
  if (!body) return {};
  return ToVec(body->GetLinearVelocityFromWorldPoint({point.x, point.y}));
}

GameObject* EventObject(Collider2D& c) {
  Rigidbody2D* rb = c.attachedRigidbody();
  return rb ? &rb->gameObject() : &c.gameObject();
}

struct WakeQuery final : b2QueryCallback {
  bool ReportFixture(b2Fixture* f) override {
    b2Body* b = f->GetBody();
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    return true;
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : world(b2Vec2(0.f, -9.81f)) {
  matrix_.fill(0xffffffffu);
  world.SetContactListener(this);
  world.SetContactFilter(this);
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world (a scene torn down in an unusual order) must not touch it.
  for (Rigidbody2D* rb : bodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
    rb->inWorld_ = false;
    rb->colliders_.clear();
  }
  // The body and fixture pointers would dangle once the world member is destroyed, which happens
  // after this destructor body has run.
  for (Collider2D* c : colliders_) {
    c->world_ = nullptr;
    c->body_ = c->ownBody_ = nullptr;
    c->fixtures_.clear();
    c->rigidbody_ = nullptr;
    c->inWorld_ = false;
  }
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
}

// ---- registration ----

void PhysicsWorld::Add(Rigidbody2D& rb) {
  rb.index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
}

// Swaps the last body into the freed slot, so removal takes constant time but does not keep order.
// With five bodies, removing index 1 moves the body at 4 into slot 1 and gives it index 1. A body
// with index -1 is not registered and is left alone.
void PhysicsWorld::Remove(Rigidbody2D& rb) {
  if (rb.index_ < 0) return;
  Rigidbody2D* last = bodies_.back();
  bodies_[rb.index_] = last;
  last->index_ = rb.index_;
  bodies_.pop_back();
  rb.index_ = -1;
}

void PhysicsWorld::Add(Collider2D& c) {
  c.index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider2D& c) {
  RemoveStatic(c);
  if (c.index_ < 0) return;
  Collider2D* last = colliders_.back();
  colliders_[c.index_] = last;
  last->index_ = c.index_;
  colliders_.pop_back();
  c.index_ = -1;
}

void PhysicsWorld::AddStatic(Collider2D& c) {
  if (c.staticIndex_ >= 0) return;
  c.staticIndex_ = static_cast<int>(statics_.size());
  statics_.push_back(&c);
}

void PhysicsWorld::RemoveStatic(Collider2D& c) {
  if (c.staticIndex_ < 0) return;
  Collider2D* last = statics_.back();
  statics_[c.staticIndex_] = last;
  last->staticIndex_ = c.staticIndex_;
  statics_.pop_back();
  c.staticIndex_ = -1;
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
  // Contact and trigger callbacks run inside the step: a step from one would re-enter Box2D and
  // the dispatch loop. Builds without assertions log it and go on without the nested step.
  SKY_ASSERT(!dispatching_ && !world.IsLocked(),
             "PhysicsWorld::Step called from a contact callback");
  if (dispatching_ || world.IsLocked()) {
    Log::Error("Physics2D::Step called from a contact callback; ignored");
    return;
  }
  PushTransforms(dt, true);
  world.Step(dt, Physics2D::kVelocityIterations, Physics2D::kPositionIterations);
  ++steps;
  PullPoses();
  Dispatch();
}

// Mirrors code moves into the world. The common case (nothing moved) costs one stamp compare per
// body and one layer compare per collider.
void PhysicsWorld::PushTransforms(float dt, bool applyMoves) {
  rehome_.clear();
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->inWorld_) continue;
    const uint64_t stamp = rb->transform().HierarchyStamp();
    // Must come before ApplyMoves, which works out its velocity from the body's current position.
    if (stamp != rb->stamp_) rb->PlaceFromTransform(stamp);
    if (applyMoves && (rb->movePending_ || rb->rotatePending_)) ApplyMoves(*rb, dt);
    for (Collider2D* c : rb->colliders_) {
      if (!c->inWorld_) continue;
      if (c->gameObject().layer != c->rawLayer_) Refilter(*c);
      if (!c->onChild_) continue;
      const uint64_t childStamp = c->transform().HierarchyStamp();
      if (childStamp == c->stamp_) continue;
      c->stamp_ = childStamp;
      if (c->FindOwner() != rb)
        rehome_.push_back(c);  // reparented away from this body
      else if (c->ToBodyChanged())
        c->RebuildFixtures();
    }
  }
  for (Collider2D* c : statics_) {
    if (c->gameObject().layer != c->rawLayer_) Refilter(*c);
    const uint64_t stamp = c->transform().HierarchyStamp();
    if (stamp == c->stamp_) continue;
    c->stamp_ = stamp;
    if (c->FindOwner())
      rehome_.push_back(c);  // reparented under a body
    else
      c->PlaceOwnBody();
  }
  // Owners change only after both loops, because reattaching can alter the collider lists they
  // walk.
  for (Collider2D* c : rehome_)
    if (c->world_) c->Reattach(c->FindOwner());
}

// Turns a requested pose into the velocity that covers the distance in one step, so the solver
// sees motion rather than a jump. From x = 2 to a target of 3 with dt = 0.02 this gives 50 units
// per second. PullPoses puts the saved velocity back after the step.
void PhysicsWorld::ApplyMoves(Rigidbody2D& rb, float dt) {
  b2Body* b = rb.body_;
  if (rb.def_.type == BodyType::Static || dt <= 0) {
    rb.movePending_ = rb.rotatePending_ = false;
    return;
  }
  if (rb.movePending_) {
    // Saved only when no move is in progress; otherwise the temporary velocity would be taken for
    // the body's own.
    if (!rb.moveActive_) rb.savedVelocity_ = ToVec(b->GetLinearVelocity());
    rb.moveActive_ = true;
    const b2Vec2 to{rb.moveTarget_.x, rb.moveTarget_.y};
    b->SetLinearVelocity((1.f / dt) * (to - b->GetPosition()));
  }
  if (rb.rotatePending_) {
    if (!rb.rotateActive_) rb.savedAngular_ = b->GetAngularVelocity();
    rb.rotateActive_ = true;
    b->SetAngularVelocity((rb.rotateTarget_ - b->GetAngle()) / dt);
  }
  rb.movePending_ = rb.rotatePending_ = false;
  b->SetAwake(true);
}

void PhysicsWorld::PullPoses() {
  anyAwake_ = false;
  written_.clear();
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->inWorld_) continue;
    b2Body* b = rb->body_;
    if (rb->moveActive_) {
      // The restore comes before the early exits below, so none of them leaves the move's velocity
      // on the body.
      b->SetLinearVelocity({rb->savedVelocity_.x, rb->savedVelocity_.y});
      rb->moveActive_ = false;
    }
    if (rb->rotateActive_) {
      b->SetAngularVelocity(rb->savedAngular_);
      rb->rotateActive_ = false;
    }
    const bool awake = b->IsAwake();
    // A body that has just fallen asleep is still handled once, to record its last pose. After
    // that it is skipped until it wakes.
    if (!awake && !rb->wasAwake_) continue;
    rb->wasAwake_ = awake;
    anyAwake_ |= awake;
    if (b->GetType() == b2_staticBody) continue;
    const b2Vec2& p = b->GetPosition();
    const float angle = b->GetAngle();
    rb->prevPos_ = rb->curPos_;
    rb->prevAngle_ = rb->curAngle_;
    rb->curPos_ = {p.x, p.y};
    rb->curAngle_ = angle;
    rb->curStep_ = steps;
    if (rb->curPos_ == rb->prevPos_ && angle == rb->prevAngle_) continue;
    rb->transform().SetPositionAndRotation({p.x, p.y, rb->z_}, angle * kRadToDeg);
    written_.push_back(rb);
  }
  // Stamps are taken after all writes, so a body below another moved body is not mistaken for
  // one moved by code.
  for (Rigidbody2D* rb : written_) {
    // PushTransforms compares against these. With old values it would treat the poses written
    // above as moves by code and teleport the bodies at the next step.
    rb->stamp_ = rb->transform().HierarchyStamp();
    for (Collider2D* c : rb->colliders_)
      c->stamp_ = c->onChild_ ? c->transform().HierarchyStamp() : rb->stamp_;
  }
}

// ---- filtering ----

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  if (!a || !b) return true;
  if (!LayersCollide(a->layer_, b->layer_)) return false;
  // The set is searched only when both sides take part in some ignored pair; a zero count on
  // either side rules the pair out.
  if (a->ignoreCount_ > 0 && b->ignoreCount_ > 0 && Ignored(*a, *b)) return false;
  return true;
}

void PhysicsWorld::Refilter(Collider2D& c) {
  c.rawLayer_ = c.gameObject().layer;
  c.layer_ = ValidLayer(c.rawLayer_);
  if (c.layer_ != c.rawLayer_)
    Log::Error("Object '" + c.gameObject().name + "' has layer " + std::to_string(c.rawLayer_) +
               ", outside 0..31; its colliders use layer 0");
  for (b2Fixture* f : c.fixtures_) f->Refilter();
}

// Changes both halves, which keeps the matrix symmetric: for layers 3 and 5 it touches bit 5 of
// row 3 and bit 3 of row 5. Both arguments must lie in 0..31, as they serve as array index and
// shift count.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    matrix_[a] |= bitB;
    matrix_[b] |= bitA;
  } else {
    matrix_[a] &= ~bitB;
    matrix_[b] &= ~bitA;
  }
  for (Collider2D* c : colliders_)
    if (c->layer_ == a || c->layer_ == b)
      for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  if (&a == &b) return;
  const auto key = std::minmax(a.sequence_, b.sequence_);
  if (ignore) {
    // The counts change only when the set does, so each equals the number of entries that name the
    // collider. ShouldCollide relies on zero meaning none.
    if (!ignored_.insert(key).second) return;
    ++a.ignoreCount_;
    ++b.ignoreCount_;
  } else {
    if (ignored_.erase(key) == 0) return;
    --a.ignoreCount_;
    --b.ignoreCount_;
  }
  // Existing contacts are filtered again at the next step; refiltering also lets a pair that was
  // ignored find its contact again.
  for (b2Fixture* f : a.fixtures_) f->Refilter();
  for (b2Fixture* f : b.fixtures_) f->Refilter();
}

bool PhysicsWorld::Ignored(const Collider2D& a, const Collider2D& b) const {
  return ignored_.count(std::minmax(a.sequence_, b.sequence_)) != 0;
}

// Deletes every entry naming this collider and lowers the partner's count. With (2, 5) and (5, 7)
// stored, forgetting 5 takes one from the counts of 2 and 7.
void PhysicsWorld::ForgetIgnores(Collider2D& c) {
  for (auto it = ignored_.begin(); it != ignored_.end();) {
    if (it->first != c.sequence_ && it->second != c.sequence_) {
      ++it;
      continue;
    }
    const uint64_t other = it->first == c.sequence_ ? it->second : it->first;
    for (Collider2D* o : colliders_)
      if (o->sequence_ == other) --o->ignoreCount_;
    it = ignored_.erase(it);
  }
  c.ignoreCount_ = 0;
}

void PhysicsWorld::WakeAround(b2Body* body) {
  // Box2D keeps no broad-phase proxies for a disabled body, so GetAABB below needs an enabled one.
  // Rigidbody2D therefore calls this before it disables or destroys its body.
  if (!body || !body->IsEnabled()) return;
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
    if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
  // The contact list alone misses neighbours for which no contact exists yet, such as those at a
  // new position. The test uses bounding boxes, so a body that is merely close may wake too.
  WakeQuery query;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
      world.QueryAABB(&query, f->GetAABB(i));
}

// ---- contact pairs ----

ContactPair* PhysicsWorld::Find(uint64_t lo, uint64_t hi) {
  ContactPair key;
  key.lo = lo;
  key.hi = hi;
  // pairs_ is sorted, so a binary search serves; fresh_ is in arrival order and has to be scanned.
  // The pointer returned holds only until either list changes.
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, PairLess);
  if (it != pairs_.end() && it->lo == lo && it->hi == hi) return &*it;
  for (ContactPair& p : fresh_)
    if (p.lo == lo && p.hi == hi) return &p;
  return nullptr;
}

const ContactPair* PhysicsWorld::FindPair(uint64_t lo, uint64_t hi) const {
  return const_cast<PhysicsWorld*>(this)->Find(lo, hi);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  // Puts the lower sequence first, as ContactPair requires. The fixtures swap along, because the
  // impact velocity below is taken as b relative to a.
  if (a->sequence_ > b->sequence_) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  ContactPair* p = Find(a->sequence_, b->sequence_);
  if (!p) {
    fresh_.push_back({});
    p = &fresh_.back();
    p->lo = a->sequence_;
    p->hi = b->sequence_;
    p->a = a;
    p->b = b;
    ++a->pairCount_;
    ++b->pairCount_;
  }
  if (p->touching == 0 && !fa->IsSensor() && !fb->IsSensor()) {
    // Velocities now are those before this step resolves the impact.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const b2Vec2 at =
        contact->GetManifold()->pointCount > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
    p->impactVelocity = ToVec(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                              fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
  }
  // Counts fixture contacts: two polygon pieces landing together give 2 but one Enter, and when
  // one lifts off, the 1 left keeps the pair touching.
  ++p->touching;
  p->contact = contact;
  pairsChanged_ = true;
}

// Box2D also calls this outside a step, when a touching fixture or its body is destroyed. The Exit
// is not sent here but left to Dispatch or FlushExits.
void PhysicsWorld::EndContact(b2Contact* contact) {
  const Collider2D* a = ColliderOf(contact->GetFixtureA());
  const Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  ContactPair* p = Find(std::min(a->sequence_, b->sequence_), std::max(a->sequence_, b->sequence_));
  if (!p) return;
  if (p->touching > 0) --p->touching;
  // Box2D may free the contact after this call, so the pointer is dropped; Emit then searches for
  // another with TouchingContact.
  if (p->contact == contact) p->contact = nullptr;
  pairsChanged_ = true;
}

b2Contact* PhysicsWorld::TouchingContact(const ContactPair& p) const {
  if (!p.a || !p.b || !p.a->body_) return nullptr;
  for (b2ContactEdge* e = p.a->body_->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* x = ColliderOf(c->GetFixtureA());
    const Collider2D* y = ColliderOf(c->GetFixtureB());
    if ((x == p.a && y == p.b) || (x == p.b && y == p.a)) return c;
  }
  return nullptr;
}

void PhysicsWorld::MergeFresh() {
  if (fresh_.empty()) return;
  std::sort(fresh_.begin(), fresh_.end(), PairLess);
  merged_.clear();
  merged_.reserve(pairs_.size() + fresh_.size());
  std::merge(pairs_.begin(), pairs_.end(), fresh_.begin(), fresh_.end(),
             std::back_inserter(merged_), PairLess);
  pairs_.swap(merged_);
  fresh_.clear();
}

void PhysicsWorld::Compact() {
  // An entry is dead once a side has gone, or when nothing touches and no Exit is owed. The
  // remaining collider's pairCount_ drops here; for the removed one ForgetPairs has already set it
  // to zero.
  std::erase_if(pairs_, [](const ContactPair& p) {
    const bool dead = !p.a || !p.b || (p.touching == 0 && !p.reported);
    if (dead) {
      if (p.a) --p.a->pairCount_;
      if (p.b) --p.b->pairCount_;
    }
    return dead;
  });
  hasDead_ = false;
}

void PhysicsWorld::Dispatch() {
  MergeFresh();
  if (hasDead_) Compact();
  // Asleep and unchanged: nothing can begin, end or stay.
  if (!pairsChanged_ && !anyAwake_) return;
  pairsChanged_ = false;
  dispatching_ = true;
  // Game code below may disable or destroy colliders (ending contacts) but cannot begin any, so
  // the list keeps its shape until the loop is done.
  const size_t count = pairs_.size();
  for (size_t i = 0; i < count; ++i) {
    ContactPair& p = pairs_[i];
    if (!p.a || !p.b) {
      hasDead_ = true;
      continue;
    }
    if (p.touching > 0) {
      const bool trigger = p.a->isTrigger() || p.b->isTrigger();
      if (!p.reported) {
        // Set before Enter goes out, so that a FlushExits started from the callback sends the
        // matching Exit.
        p.reported = true;
        p.trigger = trigger;
        Emit(i, ContactEvent::Enter, trigger);
      } else if (p.trigger != trigger) {
        p.trigger = trigger;
        // A pair whose kind changed is closed as the old kind and opened as the new one: solid
        // turned trigger gives OnCollisionExit, then OnTriggerEnter.
        Emit(i, ContactEvent::Exit, !trigger);
        Emit(i, ContactEvent::Enter, trigger);
      } else if ((p.a->body_ && p.a->body_->IsAwake()) || (p.b->body_ && p.b->body_->IsAwake())) {
        Emit(i, ContactEvent::Stay, trigger);
      }
    } else {
      // A pair that began and ended since the last dispatch was never reported and gets no event,
      // only removal.
      hasDead_ = true;
      if (p.reported) {
        p.reported = false;
        Emit(i, ContactEvent::Exit, p.trigger);
      }
    }
  }
  dispatching_ = false;
  // Entries are erased only now; doing it inside the loop would shift the indexes that the loop
  // and Emit use.
  if (hasDead_) Compact();
}

void PhysicsWorld::FlushExits(Collider2D& c) {
  if (c.pairCount_ == 0) return;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].a != &c && pairs_[i].b != &c) continue;
    if (pairs_[i].reported && pairs_[i].a && pairs_[i].b) {
      // Cleared first, so a callback that leads back here does not send the same Exit twice.
      pairs_[i].reported = false;
      Emit(i, ContactEvent::Exit, pairs_[i].trigger);
    }
  }
  ForgetPairs(c);
}

void PhysicsWorld::ForgetPairs(Collider2D& c) {
  if (c.pairCount_ == 0) return;
  for (auto* list : {&pairs_, &fresh_})
    for (ContactPair& p : *list) {
      // Entries are blanked, not erased, because this can run from a callback while Dispatch is
      // going through pairs_.
      if (p.a == &c) p.a = nullptr;
      if (p.b == &c) p.b = nullptr;
      if (!p.a || !p.b) hasDead_ = true;
    }
  // fresh_ entries with a missing side are dropped when merged and compacted
  c.pairCount_ = 0;
}

// ---- sending events ----

// Live behaviours that hear about a collider's contacts: those on its object, then (for a part of
// a compound) those on its Rigidbody2D's object. Components are visited by index and the count is
// fixed first, so a callback may add components.
template <bool kStopAtFirst, class F>
bool PhysicsWorld::VisitReceivers(Collider2D& c, F&& f) {
  Rigidbody2D* rb = c.rigidbody_;
  GameObject* objects[2] = {&c.gameObject(), nullptr};
  if (rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
  for (GameObject* o : objects) {
    if (!o || o->destroyed()) continue;
    const auto& comps = o->components();
    const size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
      Component* k = comps[i].get();
      if (k == &c || k == rb || !k->isLive()) continue;
      auto* b = As<Behaviour>(k);
      if (!b) continue;
      if (kStopAtFirst) return true;
      f(*b);
    }
  }
  return false;
}

bool PhysicsWorld::HasReceivers(Collider2D& c) {
  return VisitReceivers<true>(c, [](Behaviour&) {});
}

void PhysicsWorld::Emit(size_t i, ContactEvent event, bool trigger) {
  Collider2D* a = pairs_[i].a;
  Collider2D* b = pairs_[i].b;
  if (!a || !b) return;
  if (!HasReceivers(*a) && !HasReceivers(*b)) return;

  if (trigger) {
    auto send = [event](Collider2D& self, Collider2D& other) {
      VisitReceivers<false>(self, [&](Behaviour& r) {
        if (!r.isLive()) return;
        switch (event) {
          case ContactEvent::Enter:
            r.OnTriggerEnter(other);
            break;
          case ContactEvent::Stay:
            r.OnTriggerStay(other);
            break;
          case ContactEvent::Exit:
            r.OnTriggerExit(other);
            break;
        }
      });
    };
    send(*a, *b);
    send(*b, *a);
    return;
  }

  Vec2 point{}, normal{}, relative{};
  if (event != ContactEvent::Exit) {
    b2Contact* contact = pairs_[i].contact ? pairs_[i].contact : TouchingContact(pairs_[i]);
    if (contact) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      // Box2D's normal points from its fixture A to its fixture B, which need not match the order
      // of a and b. After the flip it points from a to b.
      const bool flip = ColliderOf(contact->GetFixtureA()) != a;
      normal = flip ? -ToVec(wm.normal) : ToVec(wm.normal);
      if (contact->GetManifold()->pointCount > 0) point = ToVec(wm.points[0]);
    }
    // By now the solver has changed the velocities, so Enter uses the value recorded in
    // BeginContact and Stay the current motion at the contact point.
    relative = event == ContactEvent::Enter
                   ? pairs_[i].impactVelocity
                   : PointVelocity(*b, b->body_, point) - PointVelocity(*a, a->body_, point);
  } else {
    // An ended pair has no contact point to measure at, so the bodies' centre velocities are used,
    // and point and normal keep their initial values.
    const Vec2 va = a->body_ ? ToVec(a->body_->GetLinearVelocity()) : Vec2{};
    const Vec2 vb = b->body_ ? ToVec(b->body_->GetLinearVelocity()) : Vec2{};
    relative = vb - va;
  }
  // Each side gets the data as seen from itself. If a rests and b falls at (0, -5), a receives (0,
  // -5) and b receives (0, 5), with opposite normals.
  const Collision2D forA{b, a, EventObject(*b), point, normal, relative};
  const Collision2D forB{a, b, EventObject(*a), point, -normal, -relative};
  auto send = [event](Collider2D& self, const Collision2D& info) {
    VisitReceivers<false>(self, [&](Behaviour& r) {
      if (!r.isLive()) return;
      switch (event) {
        case ContactEvent::Enter:
          r.OnCollisionEnter(info);
          break;
        case ContactEvent::Stay:
          r.OnCollisionStay(info);
          break;
        case ContactEvent::Exit:
          r.OnCollisionExit(info);
          break;
      }
    });
  };
  send(*a, forA);
  send(*b, forB);
}

}  // namespace sky::detail
