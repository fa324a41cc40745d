/*
 * Implements the object model: handles that detect dead objects, the transform tree, component
 * state, and the routines and timers of behaviours. World poses are not stored but computed by
 * walking up the parents. Activity flows the other way: a change of active state or parent first
 * refreshes the flags down the tree, then lets the scene wake components, and last has each
 * component recompute whether it is live, which triggers OnEnable or OnDisable. The handle table,
 * the component class table and the transform stamp are shared by the whole process.
 */
#include "engine/object.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

// ---- Handle table ----
// Slot 0 is reserved so that a zero index means null. Freed slots bump their generation, so an
// old handle to a reused slot no longer resolves.
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeList;

  // Takes the most recently freed slot, or appends one if none is free. If slot 3 was freed at
  // generation 1, Remove has already raised it to 2, so the new handle is {3, 2} and Get returns
  // null for the old {3, 1}.
  Handle Add(Object* o) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back({});
    }
    slots[index].object = o;
    return {index, slots[index].generation};
  }
  void Remove(Handle h) {
    Slot& s = slots[h.index];
    s.object = nullptr;
    ++s.generation;
    freeList.push_back(h.index);
  }
  Object* Get(Handle h) const {
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// One counter serves all transforms, so each Touch gives a stamp higher than any given before.
uint64_t g_transformStamp = 0;

}  // namespace

Object::Object() : handle_(Table().Add(this)) {}
Object::~Object() {
  Table().Remove(handle_);
}
Object* Object::Resolve(Handle h) {
  return Table().Get(h);
}

// ---- Component classes ----

namespace detail {
namespace {

std::vector<ComponentCast>& Queries() {
  static std::vector<ComponentCast> queries;
  return queries;
}

}  // namespace

// The returned id is an index into Queries(), which Learn uses to find the cast again. Entries
// must therefore keep their positions.
int RegisterComponentQuery(ComponentCast cast) {
  Queries().push_back(cast);
  return static_cast<int>(Queries().size() - 1);
}

ComponentClass& ComponentClass::Of(const std::type_info& type) {
  // Each row has its own allocation, so its address stays the same as the map grows. Components
  // keep a pointer to their row in class_.
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> classes;
  auto& row = classes[std::type_index(type)];
  if (!row) row = std::make_unique<ComponentClass>();
  return *row;
}

bool ComponentClass::Learn(int query, Component* c) {
  // -1 marks a query not yet answered for this class. The cast is tried on one component and the
  // answer kept for the whole class, since the outcome depends only on the component's dynamic
  // type.
  if (static_cast<size_t>(query) >= answers_.size()) answers_.resize(query + 1, -1);
  answers_[query] = Queries()[query](c) ? 1 : 0;
  return answers_[query] != 0;
}

}  // namespace detail

// ---- Transform ----

void Transform::Touch() {
  stamp_ = ++g_transformStamp;
}

// The highest stamp on the path to the root. It rises when this transform or any ancestor changes,
// so comparing it with a remembered value shows whether a cached world pose is stale.
uint64_t Transform::HierarchyStamp() const {
  uint64_t s = stamp_;
  for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
  return s;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Affine2 Transform::LocalMatrix() const {
  return Affine2::FromTRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Goes from the nearest parent to the root, putting each parent's map on the left so that it
  // acts after those below it.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  const Vec2 xy = parent_->WorldMatrix().Apply(localPosition_.xy());
  // Depth is simply summed along the parents; their rotation and scale affect only x and y.
  return {xy, parent_->position().z + localPosition_.z};
}

float Transform::rotation() const {
  float r = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) {
    // A mirrored parent (one negative scale axis) turns its children the other way.
    if (p->localScale_.x * p->localScale_.y < 0) r = -r;
    r += p->localRotation_;
  }
  return r;
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  // If the parent's scale is zero on an axis, the inverse is all zeros and the local x and y
  // become 0.
  const Vec2 local = parent_->WorldMatrix().Inverse().Apply(p.xy());
  SetLocalPosition({local, p.z - parent_->position().z});
}

void Transform::SetRotation(float degrees) {
  if (!parent_) {
    SetLocalRotation(degrees);
    return;
  }
  const float parentRot = parent_->rotation();
  const Vec2 ps = parent_->lossyScale();
  const float local = degrees - parentRot;
  // Undoes the sign flip made in rotation(). Under a mirrored parent at 10 degrees, a wanted -20
  // gives a difference of -30 and is stored as 30; reading it back yields -30 + 10 = -20.
  SetLocalRotation(ps.x * ps.y < 0 ? -local : local);
}

void Transform::SetPositionAndRotation(Vec3 p, float degrees) {
  SetPosition(p);
  SetRotation(degrees);
}

Vec2 Transform::TransformDirection(Vec2 local) const {
  return sky::Rotate(local, rotation());
}

// Multiplies the scales per axis and ignores rotation, so it is only approximate when a rotated
// child sits under a parent with unequal scales.
Vec2 Transform::lossyScale() const {
  Vec2 s{localScale_.x, localScale_.y};
  for (const Transform* p = parent_; p; p = p->parent_) {
    s.x *= p->localScale_.x;
    s.y *= p->localScale_.y;
  }
  return s;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

// Only unlinks the two sides. Active flags and stamps are left to the caller.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts a transform as its own child, so this also rejects parenting to itself. A
  // cycle would make the walks up the parents endless.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Transform::SetParent: '" + owner_->name +
               "' cannot become a child of its own descendant '" + newParent->owner_->name + "'");
    return;
  }
  // The world pose is computed through parent_, so it must be read before the link changes.
  const Vec3 worldPos = position();
  const float worldRot = rotation();
  const Vec2 worldScale = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  // Must come before the wake check below, which reads the flag this updates.
  owner_->RefreshActiveTree();
  if (worldPositionStays) {
    if (newParent) {
      const Vec2 ps = newParent->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3. A parent scale of zero cannot be
      // divided out, so the world value is stored as it is.
      localScale_.x = ps.x != 0 ? worldScale.x / ps.x : worldScale.x;
      localScale_.y = ps.y != 0 ? worldScale.y / ps.y : worldScale.y;
    } else {
      localScale_.x = worldScale.x;
      localScale_.y = worldScale.y;
    }
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // Needed even if the local values did not change, because the new ancestors give a different
  // world pose.
  Touch();
  Scene& scene = owner_->scene();
  // Waking comes before RefreshLiveTree because a component that is not awoken cannot become live.
  if (owner_->activeInHierarchy() && !scene.building()) scene.WakeTree(*owner_);
  owner_->RefreshLiveTree();
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->owner_->name == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The range is that of the list without this transform: among three siblings in total, valid
  // indices are 0 to 2. SetAsLastSibling passes the full count and relies on this clamp.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}
const std::string& Component::name() const {
  return gameObject_->name;
}
const std::string& Component::tag() const {
  return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->tag == t;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  RefreshLive();
}

void Component::RefreshLive() {
  const bool live = awoken_ && !removed_ && enabled_ && !gameObject_->destroyed() &&
                    gameObject_->activeInHierarchy();
  if (live == live_) return;
  // Stored before the callback, so a nested RefreshLive made from OnEnable or OnDisable compares
  // against the new state and does not repeat the call.
  live_ = live;
  OnLiveChanged(live);
}

// ---- Behaviour ----

void Behaviour::OnLiveChanged(bool live) {
  if (live)
    OnEnable();
  else
    OnDisable();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  Routine::Handle h = routine.Release();
  // A routine without a coroutine handle yields id 0 and uses up no number.
  if (!h) return 0;
  const RoutineId id = nextRoutine_++;
  const RoutineClock clock = scene().Clock();
  RoutineHandle owned(id, h);
  owned.Resume(clock);  // runs up to the first wait
  // A routine that finishes without waiting is never stored, though its id is still returned;
  // stopping that id later does nothing.
  if (!owned.done()) routines_.push_back(std::move(owned));
  return id;
}

void Behaviour::StopRoutine(RoutineId id) {
  std::erase_if(routines_, [id](const RoutineHandle& r) { return r.id() == id; });
}

void Behaviour::StopAllRoutines() {
  routines_.clear();
}

void Behaviour::RunRoutines(const RoutineClock& clock) {
  // Index loop: a resumed routine may start further routines on this behaviour.
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (!routines_[i].Ready(clock)) continue;
    routines_[i].Resume(clock);
    if (!gameObject().activeInHierarchy()) break;  // deactivated by the routine: pause the rest
  }
  std::erase_if(routines_, [](const RoutineHandle& r) { return r.done(); });
}

void Behaviour::Invoke(std::string name, float delay, std::function<void()> fn) {
  // An interval of 0 marks a timer that fires once, which is why InvokeRepeating refuses such
  // values.
  timers_.push_back({std::move(name), scene().time().timeAsDouble() + delay, 0.f, std::move(fn)});
}

void Behaviour::InvokeRepeating(std::string name, float delay, float interval,
                                std::function<void()> fn) {
  if (interval <= 0) {
    Log::Error("InvokeRepeating '" + name + "': the interval must be greater than 0");
    return;
  }
  timers_.push_back(
      {std::move(name), scene().time().timeAsDouble() + delay, interval, std::move(fn)});
}

void Behaviour::CancelInvoke(std::string_view name) {
  // Only marks the timers. RunTimers erases them after its loop, so a callback can cancel without
  // shifting the entries being walked.
  for (auto& t : timers_)
    if (t.name == name) t.cancelled = true;
}

void Behaviour::CancelInvoke() {
  for (auto& t : timers_) t.cancelled = true;
}

bool Behaviour::IsInvoking(std::string_view name) const {
  for (auto& t : timers_)
    if (!t.cancelled && t.name == name) return true;
  return false;
}

void Behaviour::RunTimers(double now) {
  // Index loop: a timer callback may add timers. Each timer fires at most once per frame.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count && i < timers_.size(); ++i) {
    if (timers_[i].cancelled || now < timers_[i].due) continue;
    if (timers_[i].interval > 0) {
      timers_[i].due += timers_[i].interval;
      // With due 1.0 and interval 0.5, a run at 1.2 sets due to 1.5 and keeps the rhythm. A run at
      // 2.7 finds 1.5 already past and sets 3.2, so missed firings are dropped rather than made
      // up.
      if (timers_[i].due <= now) timers_[i].due = now + timers_[i].interval;  // fell behind
    } else {
      // Marked before the call, so inside its own callback the timer no longer counts as invoking,
      // and the callback may schedule the same name anew.
      timers_[i].cancelled = true;
    }
    // The copy keeps the function alive if adding a timer reallocates timers_ during the call.
    auto fn = timers_[i].fn;  // the callback may cancel or add timers
    fn();
    if (!gameObject().activeInHierarchy() || gameObject().destroyed()) break;
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

namespace {

// True the first time `who` reports `field` missing. A component's handle is never reused with
// the same generation, so a new component starts with a clean slate.
bool FirstReport(const Component& who, std::string_view field) {
  static std::set<std::pair<uint64_t, std::string>, std::less<>> reported;
  const Handle h = who.handle();
  // Index in the upper 32 bits and generation in the lower give each handle a distinct key.
  const uint64_t id = (static_cast<uint64_t>(h.index) << 32) | h.generation;
  return reported.emplace(id, std::string(field)).second;
}

}  // namespace

void ReportMissingReference(const Component& who, std::string_view className,
                            std::string_view field) {
  // Shares its record with ReportMissingOnce, so a field reported through either one stays silent
  // in both for that component.
  if (!FirstReport(who, field)) return;
  Log::Error(std::string(className) + " on '" + who.gameObject().name + "': the reference '" +
             std::string(field) + "' is not set");
}

void ReportMissingOnce(const Component& who, std::string_view field, std::string_view message) {
  if (FirstReport(who, field)) Log::Error(message);
}

// ---- GameObject ----

GameObjectTag& GameObjectTag::operator=(std::string value) {
  if (value == value_) return *this;
  // The old tag is kept because Retag needs it, while the object already carries the new one.
  std::string old = std::exchange(value_, std::move(value));
  owner_->scene().Retag(*owner_, old);
  return *this;
}

GameObject::GameObject(Scene& scene, std::string name_)
    : name(std::move(name_)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveTree() {
  const Transform* parent = transform_.parent();
  // The parent's flag must be current before the children are visited, since each child reads it
  // instead of walking to the root.
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveTree();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActiveTree();
  // Switching on under an inactive parent wakes nothing yet; that waits until the whole chain is
  // active.
  if (on && activeInHierarchy() && !scene_->building()) scene_->WakeTree(*this);
  RefreshLiveTree();
}

void GameObject::RefreshLiveTree() {
  for (auto& c : components_) c->RefreshLive();
  for (Transform* child : transform_.children()) child->gameObject().RefreshLiveTree();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner, class row and place are filled in before the scene or OnAttach sees the component.
  // Places grow with each attachment and so record the order.
  raw->gameObject_ = this;
  raw->class_ = &detail::ComponentClass::Of(typeid(*raw));
  raw->place_ = nextPlace_++;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(*raw);
  if (auto* b = As<Behaviour>(raw)) scene_->RegisterBehaviour(b);
  raw->OnAttach();
  // While the scene is being built or the object is inactive, waking is put off by queuing the
  // component; otherwise it wakes before Attach returns.
  if (scene_->building() || !activeInHierarchy())
    scene_->pendingWake_.push_back(raw);
  else
    scene_->Wake(*raw);
}

}  // namespace sky
