#pragma once
// The object model: scene objects (GameObject) with a Transform and owned components, the
// Behaviour base with the engine's calling points, weak Ref<T> handles and Prefab recipes.
//
// Lifetime rules a newcomer needs:
// - Objects are created by a Scene (Scene::CreateObject, Scene::Instantiate) and owned by it.
// - Destroy is deferred to the end of the frame; until then the object still exists but gets no
//   calls. Afterwards every Ref to it (or to one of its components) reads as null.
// - Awake runs when a component is added to an active object, except while a scene or prefab is
//   being built: then it runs once the whole build is done. Inactive objects get no calls at all;
//   their components wake on first activation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assert.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace sky {

class Scene;
class GameObject;
class Component;
class Transform;
class Collider2D;
struct Collision2D;

// A generational handle: slot index plus generation; index 0 is null.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsValid() const { return index != 0; }
  bool operator==(const Handle&) const = default;
};

// Base of everything a Ref can point at. Registers itself in the handle table for its lifetime.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Handle handle() const { return handle_; }

  // The live object for a handle, or null once it was destroyed (or for a null handle).
  static Object* Resolve(Handle h);

 protected:
  Object();
  virtual ~Object();

 private:
  Handle handle_;
};

// A weak reference to a GameObject or component. Reads as null once the target is destroyed, so
// class-wide instances and references to removable objects never dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
  Ref(T& target) : handle_(static_cast<const Object&>(target).handle()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  T* Get() const {
    Object* o = Object::Resolve(handle_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  // Dereferencing asks for a live target: an empty Ref here is a programming error (test it,
  // or use Get, first).
  T* operator->() const { return Live(__PRETTY_FUNCTION__); }
  T& operator*() const { return *Live(__PRETTY_FUNCTION__); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsValid() const { return Get() != nullptr; }
  Handle handle() const { return handle_; }
  void Reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* Live(const char* where) const {
    T* target = Get();
    SKY_ASSERT(target, std::string("an empty Ref was dereferenced in ") + where);
    return target;
  }

  Handle handle_;
};

namespace detail {

// Type tests without dynamic_cast on the hot paths. Every class that components are looked up
// as (GetComponent<T>, FindObjectsOfType<T>) gets a query number, and every concrete component
// class a row that remembers, per query, whether it is one. So dynamic_cast runs once per pair
// of classes in the life of the program, not once per object per frame. Main thread only, like
// the rest of the object model.
using ComponentCast = void* (*)(Component*);
int RegisterComponentQuery(ComponentCast cast);

template <class T>
void* CastComponent(Component* c) {
  return dynamic_cast<T*>(c);
}

template <class T>
int ComponentQuery() {
  static const int query = RegisterComponentQuery(&CastComponent<T>);
  return query;
}

class ComponentClass {
 public:
  [[gnu::always_inline]] bool Is(int query, Component* c) {
    if (static_cast<size_t>(query) < answers_.size() && answers_[query] >= 0)
      return answers_[query] != 0;
    return Learn(query, c);
  }
  // The row of a component's concrete class.
  static ComponentClass& Of(const std::type_info& type);

 private:
  bool Learn(int query, Component* c);
  std::vector<int8_t> answers_;  // per query: -1 not asked yet, 0 no, 1 yes
};

// `c` as a T, known to be one.
template <class T>
T* CastKnown(Component* c) {
  if constexpr (requires { static_cast<T*>(c); })
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // a cross-cast to an interface the component also implements
}

}  // namespace detail

// Position, rotation about z (degrees) and scale relative to the parent, plus the ordered children.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec3 s);

  // World space. The z coordinate is carried along (parents add theirs) but never rotated.
  Vec3 position() const;
  float rotation() const;
  void SetPosition(Vec3 p);
  void SetPosition(Vec2 p) { SetPosition(Vec3{p, position().z}); }
  void SetRotation(float degrees);
  void SetPositionAndRotation(Vec3 p, float degrees);

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
  Vec2 TransformDirection(Vec2 local) const;  // rotation only
  Vec2 right() const { return TransformDirection({1, 0}); }
  Vec2 up() const { return TransformDirection({0, 1}); }
  Vec2 lossyScale() const;
  void Translate(Vec2 delta) { SetPosition(Vec3{position().xy() + delta, position().z}); }
  void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }

  Transform* parent() const { return parent_; }
  Transform& root();
  // Reparents; with worldPositionStays the world pose is kept, otherwise the local values are.
  // Null makes the object top-level.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int i) const { return *children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct child by name
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // A stamp that grows whenever this transform or any ancestor changes (set, reparent). Systems
  // that mirror transforms (physics bodies) compare it with the stamp they last saw.
  uint64_t HierarchyStamp() const;

 private:
  friend class Scene;
  void Touch();
  void DetachFromParent();

  GameObject* owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t stamp_ = 0;
};

// Base of all components. `enabled` matters to behaviours, colliders and drawn things; the
// component is live while it is enabled, its object is active in the hierarchy and not destroyed.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  uint32_t place() const { return place_; }  // order of attachment on its object
  bool isLive() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;
  // Called once the component belongs to its object (before Awake).
  virtual void OnAttach() {}
  // Called whenever isLive() changes; the first call to true comes right after Awake.
  virtual void OnLiveChanged(bool /*live*/) {}
  // Called on destruction, while the object still exists; after the behaviour's OnDestroy.
  virtual void OnRemove() {}
  // Awake has a default for every component; behaviours override it.
  virtual void AwakeInternal() {}

 private:
  friend class GameObject;
  friend class Scene;
  template <class T>
  friend T* As(Component* c);
  void RefreshLive();

  GameObject* gameObject_ = nullptr;
  detail::ComponentClass* class_ = nullptr;
  uint32_t place_ = 0;
  bool enabled_ = true;
  bool live_ = false;
  bool awoken_ = false;
  bool removed_ = false;
};

// What a solid contact reports to both sides.
struct Collision2D {
  Collider2D* collider = nullptr;       // the other side's collider
  Collider2D* otherCollider = nullptr;  // this side's collider
  GameObject* gameObject = nullptr;     // the other side's object
  Vec2 point{};                         // first contact point (world), when known
  Vec2 normal{};                        // from this side toward the other
  Vec2 relativeVelocity{};
};

// Game behaviour base: override the calling points you need.
class Behaviour : public Component {
 public:
  // --- Calling points, in frame order (see App::Frame) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision2D&) {}
  virtual void OnCollisionStay(const Collision2D&) {}
  virtual void OnCollisionExit(const Collision2D&) {}
  virtual void OnTriggerEnter(Collider2D&) {}
  virtual void OnTriggerStay(Collider2D&) {}
  virtual void OnTriggerExit(Collider2D&) {}

  // --- Timed routines: coroutines owned by this behaviour. They stop with it, and do not run
  // while its object is inactive. StartRoutine runs the routine up to its first wait at once.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  int routineCount() const { return static_cast<int>(routines_.size()); }

  // --- Timers by name, in game time: first call after `delay`, then every `interval` (> 0).
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  bool started() const { return started_; }

 protected:
  void AwakeInternal() override { Awake(); }
  void OnLiveChanged(bool live) override;

 private:
  friend class Scene;
  struct Timer {
    std::string name;
    double due = 0;
    float interval = 0;  // 0: fire once
    std::function<void()> fn;
    bool cancelled = false;
  };
  void RunRoutines(const RoutineClock& clock);
  void RunTimers(double now);

  bool started_ = false;
  std::vector<RoutineHandle> routines_;
  RoutineId nextRoutine_ = 1;
  std::vector<Timer> timers_;
};

// `c` as a T, or null when it is not one: dynamic_cast's answer, remembered per class. Inlined
// by force: it runs for every component of every object a UI walk or a contact visits.
template <class T>
[[gnu::always_inline]] inline T* As(Component* c) {
  if (!c) return nullptr;
  if (!c->class_) return dynamic_cast<T*>(c);  // not attached yet
  return c->class_->Is(detail::ComponentQuery<T>(), c) ? detail::CastKnown<T>(c) : nullptr;
}

// An object's tag: reads as a string; assigning it keeps the scene's tag lookup current.
class GameObjectTag {
 public:
  explicit GameObjectTag(GameObject& owner) : owner_(&owner) {}
  GameObjectTag(const GameObjectTag&) = delete;
  GameObjectTag& operator=(std::string value);
  GameObjectTag& operator=(const GameObjectTag& other) { return *this = other.value_; }

  const std::string& str() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }
  operator const std::string&() const { return value_; }
  operator std::string_view() const { return value_; }
  friend std::string operator+(const std::string& a, const GameObjectTag& b) {
    return a + b.value_;
  }
  friend std::string operator+(const GameObjectTag& a, const std::string& b) {
    return a.value_ + b;
  }
  friend bool operator==(const GameObjectTag& a, std::string_view b) { return a.value_ == b; }
  friend bool operator==(const GameObjectTag& a, const GameObjectTag& b) {
    return a.value_ == b.value_;
  }

 private:
  GameObject* owner_;
  std::string value_ = "Untagged";
};

// A scene object: name, tag, layer, active flag, transform and owned components.
class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  GameObjectTag tag{*this};
  int layer = 0;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroyed() const { return destroyed_; }  // marked for removal at the end of the frame
  uint64_t order() const { return order_; }      // creation order in its scene

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->removed_)
        if (T* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->removed_)
        if (T* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive children are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  friend class GameObjectTag;
  void Attach(std::unique_ptr<Component> c);
  void RefreshLiveTree();
  // Recomputes the cached activeInHierarchy of this object and its descendants; runs whenever
  // an active flag or a parent changes, before any calling point can look.
  void RefreshActiveTree();

  Scene* scene_;
  Transform transform_;
  uint64_t order_ = 0;  // creation order in the scene; 0 until the scene lists the object
  uint32_t nextPlace_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool survivesLoad_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

// A recipe that builds an object: "copying a template object" runs it. The root object is
// created, named and placed by Scene::Instantiate; `build` adds components and children.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
};

// A null required reference is an authoring fault of the scene, not of the engine: the step that
// needs it returns early for that frame and the fault is logged once per component and field, so
// a scene that stays broken says so once, not every frame.
//
//   if (!RequireRef(*this, rb, "PlayerMovement", "rb")) return;
//   // logs "PlayerMovement on 'Player': the reference 'rb' is not set" the first time
//
// ReportMissingReference logs that standard line; ReportMissingOnce logs a component's own words
// for the fault under the same once-per-field rule.
void ReportMissingReference(const Component& who, std::string_view className,
                            std::string_view field);
void ReportMissingOnce(const Component& who, std::string_view field, std::string_view message);

// True when `ref` is set; otherwise reports the field missing (once) and answers false.
template <class T>
bool RequireRef(const Component& who, const Ref<T>& ref, std::string_view className,
                std::string_view field) {
  if (ref) return true;
  ReportMissingReference(who, className, field);
  return false;
}

// ---- template definitions ----

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace sky
