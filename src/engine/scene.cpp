/*
 * Owns a scene's objects and drives them frame by frame: fixed steps with physics, Update,
 * routines and timers, LateUpdate, then destruction and any requested scene load. Components made
 * during a build wait in a queue and wake when the outermost build ends; Start comes later, before
 * a behaviour's first update. Destroying only marks or queues, and DestroyMarked does the freeing
 * once the frame's loops are over. Lookup lists by tag and component kind hold raw pointers in
 * creation order, so they are swept before their objects are freed.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"

namespace sky {

Scene::Scene(SceneServices services)
    : physics_(std::make_unique<Physics2D>()),
      random_(services.seed),
      quit_(std::move(services.quit)),
      developerKeys_(services.developerKeys),
      display_(services.display) {
  // input_ and prefs_ point either at the caller's services, which must then outlive the scene, or
  // at ones the scene owns.
  if (services.input) {
    input_ = services.input;
  } else {
    ownedInput_ = std::make_unique<Input>();
    input_ = ownedInput_.get();
  }
  if (services.prefs) {
    prefs_ = services.prefs;
  } else {
    ownedPrefs_ = PreferenceStore::InMemory();
    prefs_ = ownedPrefs_.get();
  }
}

Scene::~Scene() {
  // Tear down in reverse creation order so children and late objects go first; OnDestroy runs
  // for every awoken behaviour, as at a scene change.
  for (auto& o : objects_) o->destroyed_ = true;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) DestroyNow(**it);
  kinds_.clear();
  madeKinds_.clear();
  tags_.clear();
  objects_.clear();
  behaviours_.clear();
  // The physics world goes last, after the objects and their components have been freed.
  physics_.reset();
}

// ---- Objects ----

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  // Numbers start at 1, because Retag reads 0 as "not listed yet". The new object has the highest
  // number, so appending keeps its tag list in order.
  o.order_ = ++objectsCreated_;
  tags_[o.tag.str()].items.push_back(&o);
  if (parent) o.transform().SetParent(parent, false);
  o.transform().Touch();
  return o;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Vec3 position, float rotation,
                               Transform* parent) {
  // Holds back Awake until the prefab is complete and placed. Inside another build, waking waits
  // for the outer EndBuild.
  BeginBuild();
  GameObject& root = CreateObject(prefab.name, parent);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  if (prefab.build) prefab.build(root);
  EndBuild();
  return root;
}

// The object stays in memory until DestroyMarked runs, so references to it hold for the rest of
// the frame's callbacks.
void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  anyMarked_ = true;
}

void Scene::MarkDestroyed(GameObject& o) {
  // The flag is set before RefreshLive, which ends the components' live state because of it. The
  // whole subtree is marked with its parent.
  o.destroyed_ = true;
  for (auto& c : o.components_) c->RefreshLive();  // live ends now: OnDisable, fixtures off
  for (Transform* child : o.transform().children()) MarkDestroyed(child->gameObject());
}

// Unlike an object's components, this one stays live until DestroyMarked. Queuing it twice does no
// harm, as the second entry is found already removed.
void Scene::Destroy(Component& component) {
  if (component.removed_) return;
  pendingComponentDestroy_.push_back(&component);
  anyMarked_ = true;
}

// PerformLoad reads the flag from the root of each hierarchy, so it covers all the children, and
// on a child it would have no effect.
void Scene::DontDestroyOnLoad(GameObject& object) {
  if (object.transform().parent()) {
    Log::Error("DontDestroyOnLoad only works for top-level objects: '" + object.name +
               "' has a parent");
    return;
  }
  object.survivesLoad_ = true;
}

// Returns the earliest created match. The list can still hold destroyed objects until the next
// sweep, hence the check.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  const auto it = tags_.find(tag);
  if (it == tags_.end()) return nullptr;
  for (GameObject* o : it->second.items)
    if (!o->destroyed_ && o->activeInHierarchy_) return o;
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  const auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (GameObject* o : it->second.items)
    if (!o->destroyed_ && o->activeInHierarchy_) out.push_back(o);
  return out;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---- Lookup lists ----

namespace {

// Orders by object first, then by place on it: a component at place 1 of object 3 comes before one
// at place 0 of object 5.
bool CreatedBefore(const Component* a, const Component* b) {
  const uint64_t oa = a->gameObject().order(), ob = b->gameObject().order();
  return oa != ob ? oa < ob : a->place() < b->place();
}

bool ObjectCreatedBefore(const GameObject* a, const GameObject* b) {
  return a->order() < b->order();
}

// New items are usually the youngest and are appended after one comparison. Otherwise a binary
// search finds the place: 5 goes between 2 and 7.
template <class T, class Less>
void InsertInOrder(std::vector<T*>& list, T* item, Less less) {
  if (list.empty() || less(list.back(), item))
    list.push_back(item);
  else
    list.insert(std::upper_bound(list.begin(), list.end(), item, less), item);
}

}  // namespace

// The first request for a kind scans every object; from then on RegisterComponent keeps the list
// up to date. Removed components remain in it until SweepLookups.
const std::vector<Component*>& Scene::ComponentsOfKind(int query) const {
  if (static_cast<size_t>(query) >= kinds_.size()) kinds_.resize(query + 1);
  KindList& kind = kinds_[query];
  if (!kind.made) {
    kind.made = true;
    madeKinds_.push_back(query);
    for (const auto& o : objects_)
      for (const auto& c : o->components_)
        if (!c->removed_ && c->class_->Is(query, c.get())) kind.items.push_back(c.get());
  }
  return kind.items;
}

// Only kinds already asked for are updated; the others find this component in their first scan.
void Scene::RegisterComponent(Component& c) {
  for (int query : madeKinds_)
    if (c.class_->Is(query, &c)) InsertInOrder(kinds_[query].items, &c, CreatedBefore);
}

// Only flags the lists: erasing here would shift entries under a caller that is walking one while
// things are torn down.
void Scene::UnregisterComponent(Component& c) {
  for (int query : madeKinds_)
    if (c.class_->Is(query, &c)) kinds_[query].stale = true;
  lookupsStale_ = true;
}

// Expects o.tag to hold the new tag already. An older object may land in the middle of its new
// list, so it is inserted by order, not appended.
void Scene::Retag(GameObject& o, const std::string& oldTag) {
  if (o.order_ == 0) return;  // not listed yet
  if (auto it = tags_.find(oldTag); it != tags_.end()) std::erase(it->second.items, &o);
  InsertInOrder(tags_[o.tag.str()].items, &o, ObjectCreatedBefore);
}

// Reads the flags through the stored pointers, so it must run before the components and objects
// are freed.
void Scene::SweepLookups() {
  if (!lookupsStale_) return;
  lookupsStale_ = false;
  for (int query : madeKinds_) {
    KindList& kind = kinds_[query];
    if (!kind.stale) continue;
    kind.stale = false;
    std::erase_if(kind.items, [](const Component* c) { return c->removed_; });
  }
  for (auto& [tag, list] : tags_) {
    if (!list.stale) continue;
    list.stale = false;
    std::erase_if(list.items, [](const GameObject* o) { return o->destroyed_; });
  }
}

// ---- Waking ----

void Scene::Wake(Component& c) {
  if (c.awoken_ || c.removed_) return;
  // Set before Awake runs, so an Awake that leads back here does not run twice. RefreshLive
  // follows, so a component goes live only after its Awake.
  c.awoken_ = true;
  c.AwakeInternal();
  c.RefreshLive();
}

// Wakes an object's components before its children, and stops at an inactive object, whose subtree
// stays asleep.
void Scene::WakeTree(GameObject& o) {
  if (!o.activeInHierarchy()) return;
  // Index loop: Awake may add components.
  for (size_t i = 0; i < o.components_.size(); ++i) Wake(*o.components_[i]);
  for (size_t i = 0; i < o.transform().children().size(); ++i)
    WakeTree(o.transform().children()[i]->gameObject());
  // EndBuild walks the queue by index and tidies it afterwards; an Awake there that shows a
  // hidden object must not shift the entries under it.
  if (!wakingQueue_) std::erase_if(pendingWake_, [](Component* c) { return c->awoken_; });
}

void Scene::EndBuild() {
  if (buildDepth_ == 0) return;
  // Only the outermost build wakes anything: with an Instantiate inside a build, the depth goes
  // from 2 to 1 and returns here.
  if (--buildDepth_ > 0) return;
  // Awake may create further objects and components; they join the queue and wake in order.
  wakingQueue_ = true;
  for (size_t i = 0; i < pendingWake_.size(); ++i) {
    Component* c = pendingWake_[i];
    if (!c->awoken_ && !c->removed_ && c->gameObject().activeInHierarchy()) Wake(*c);
  }
  wakingQueue_ = false;
  // Components of inactive objects stay queued, to be woken when their object is shown.
  std::erase_if(pendingWake_, [](Component* c) { return c->awoken_ || c->removed_; });
}

// ---- Destruction ----

void Scene::DestroyNow(GameObject& o) {
  for (auto& c : o.components_) {
    if (c->removed_) continue;
    c->RefreshLive();
    if (c->awoken_)
      if (auto* b = As<Behaviour>(c.get())) b->OnDestroy();
  }
  for (auto& c : o.components_) {
    if (c->removed_) continue;
    c->OnRemove();
    c->removed_ = true;
    UnregisterComponent(*c);
  }
}

void Scene::DestroyMarked() {
  if (!anyMarked_) return;
  // Cleared first, so a Destroy called from the callbacks below sets it again and leads to another
  // pass later.
  anyMarked_ = false;

  // Single components first.
  auto components = std::move(pendingComponentDestroy_);
  pendingComponentDestroy_.clear();
  for (Component* c : components) {
    if (c->removed_) continue;
    GameObject& o = c->gameObject();
    if (o.destroyed_) continue;  // goes with its object below
    c->removed_ = true;
    UnregisterComponent(*c);
    // The old state is kept because live_ is cleared before the callbacks: OnDisable is due only
    // if the component was live, OnDestroy only if it had woken.
    const bool wasLive = c->live_;
    c->live_ = false;
    if (auto* b = As<Behaviour>(c)) {
      if (wasLive) b->OnDisable();
      if (c->awoken_) b->OnDestroy();
    } else if (wasLive) {
      c->OnLiveChanged(false);
    }
    c->OnRemove();
  }

  // OnDestroy (and physics removal) for every marked object, while all of them still exist.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->destroyed_) DestroyNow(*objects_[i]);

  // Unlink and free. Behaviours of freed objects leave the update list.
  std::erase_if(behaviours_, [](Behaviour* b) { return b->removed_; });
  std::erase_if(pendingWake_, [](Component* c) { return c->removed_; });
  for (auto& o : objects_)
    if (o->destroyed_) {
      o->transform().DetachFromParent();
      // A child that outlives its parent becomes a top-level object and works out its active state
      // anew. Its parent_ is cleared directly, which leaves the list being walked untouched.
      for (Transform* child : o->transform().children()) {
        child->parent_ = nullptr;
        child->gameObject().RefreshActiveTree();
      }
      o->transform().children_.clear();
      if (auto it = tags_.find(o->tag.str()); it != tags_.end()) it->second.stale = true;
      lookupsStale_ = true;
    }
  SweepLookups();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
  for (auto& o : objects_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
}

// ---- Scene list ----

void Scene::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list (0 to " +
               std::to_string(sceneCount() - 1) + ")");
    return;
  }
  pendingLoad_ = buildIndex;
}

void Scene::LoadSceneNow(int buildIndex) {
  LoadScene(buildIndex);
  if (pendingLoad_ < 0) return;
  // Taken back before loading, so that RunFrame does not load the same scene again.
  const int target = pendingLoad_;
  pendingLoad_ = -1;
  PerformLoad(target);
}

void Scene::PerformLoad(int buildIndex) {
  for (auto& o : objects_)
    if (!o->transform().root().gameObject().survivesLoad_ && !o->destroyed_) MarkDestroyed(*o);
  anyMarked_ = true;
  // The old scene is gone before the index changes and the builder runs, so its OnDestroy calls
  // still see the old index.
  DestroyMarked();
  buildIndex_ = buildIndex;
  BeginBuild();
  sceneList_[buildIndex](*this);
  EndBuild();
}

// ---- The frame ----

RoutineClock Scene::Clock() const {
  return {time_.gameTime_, time_.realTime_, time_.frameCount_};
}

void Scene::RunStarts() {
  // Index loop: Start may create behaviours; those start in the same pass.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ || !b->live_) continue;
    // Set first, so Start runs once even if it leads back here. A behaviour that is not live is
    // passed over and starts once it is.
    b->started_ = true;
    b->Start();
  }
}

void Scene::FixedStep() {
  RunStarts();
  time_.inFixedStep_ = true;
  // Behaviours added during this step wait for the next one. Physics runs after the loop, so what
  // FixedUpdate sets takes effect in the same step.
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->live_ && b->started_) b->FixedUpdate();
  }
  physics_->Step(Time::kFixedStep);
  time_.inFixedStep_ = false;
}

void Scene::RunFrame(float realDt) {
  ++time_.frameCount_;
  time_.realTime_ += realDt;
  // Real time keeps the full duration, but the frame's deltas are clamped, so a long stall does
  // not become one huge step. A clamped 0.016 at time scale 0.5 and speed 1 gives a delta of
  // 0.008.
  const float clamped = std::clamp(realDt, 0.f, Time::kMaxFrameTime);
  time_.unscaledDeltaTime_ = clamped;
  time_.deltaTime_ = clamped * time_.timeScale_ * time_.speed_;
  time_.gameTime_ += time_.deltaTime_;

  // Fixed steps. Half a microsecond of slack keeps float noise from dropping a due step.
  if (time_.timeScale_ > 0) {
    time_.accumulator_ += time_.deltaTime_;
    int steps = 0;
    while (time_.accumulator_ + 5e-7 >= Time::kFixedStep) {
      time_.accumulator_ -= Time::kFixedStep;
      // Counts before stepping, so kMaxStepsPerFrame steps run and the one after them is dropped
      // with the remaining time.
      if (++steps > Time::kMaxStepsPerFrame) {
        time_.accumulator_ = 0;  // too far behind: drop the rest rather than spiral
        break;
      }
      FixedStep();
    }
    // The slack can leave the remainder just below zero after a step.
    time_.accumulator_ = std::max(0.0, time_.accumulator_);
  }

  RunStarts();
  // Fixed for both Update and LateUpdate, so a behaviour added from here on gets neither before
  // the next frame.
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->live_ && b->started_) b->Update();
  }

  // Routines and timers pause while their object is inactive; they keep running while only the
  // behaviour is disabled.
  const RoutineClock clock = Clock();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->removed_ || b->gameObject().destroyed() || !b->gameObject().activeInHierarchy())
      continue;
    if (!b->routines_.empty()) b->RunRoutines(clock);
    if (!b->timers_.empty()) b->RunTimers(clock.gameTime);
  }

  for (size_t i = 0; i < count && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->live_ && b->started_) b->LateUpdate();
  }

  DestroyMarked();
  if (pendingLoad_ >= 0) {
    const int target = pendingLoad_;
    // Cleared before loading, so a LoadScene called by the new scene as it builds or wakes is kept
    // for the next frame.
    pendingLoad_ = -1;
    PerformLoad(target);
  }
}

// Records the request even without a callback, and the current frame still runs to its end.
void Scene::Quit() {
  quitRequested_ = true;
  if (quit_) quit_();
}

}  // namespace sky
