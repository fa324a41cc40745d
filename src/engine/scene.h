#pragma once
// The Scene is the live world: the objects of the active scene plus those that survive scene
// changes, with the services a frame needs (time, input, physics, preferences, random). It keeps
// the scene list by build index and performs single-mode loads at the end of the frame.
//
// One frame (App::Frame drives it; RunFrame is steps 2 to 5):
//   1. input poll (App)
//   2. deltaTime = min(realDt, 1/3 s) * timeScale * speed; the game clock advances by it
//   3. fixed steps of 0.02 s while the accumulator allows: pending Start calls, FixedUpdate of all
//      behaviours, then Physics2D::Step (push moved transforms, b2World::Step, pull poses,
//      dispatch contacts and triggers)
//   4. Start for new behaviours, Update of all, routines and timers whose wait is over, LateUpdate
//   5. destroy marked objects; perform a requested scene load
//   6. render (App), 7. preference flush (App)

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/time.h"

namespace sky {

class Display;
class Input;
class Physics2D;
class PreferenceStore;

class Scene;
using SceneBuilder = std::function<void(Scene&)>;

struct SceneServices {
  Input* input = nullptr;            // null: the scene owns a fresh Input (tests)
  PreferenceStore* prefs = nullptr;  // null: the scene owns a memory-only store (tests)
  uint64_t seed = 1;
  std::function<void()> quit;  // asked to end the application
  bool developerKeys = false;  // --dev: the developer keys may act (off for players)
  Display* display = nullptr;  // the window or its headless stand-in; null: none
};

class Scene {
 public:
  explicit Scene(SceneServices services = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // ---- Objects ----
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Runs a prefab: creates its root at the given world pose (under `parent` if given), builds it
  // and then wakes its components together.
  GameObject& Instantiate(const Prefab& prefab, Vec3 position = {}, float rotation = 0,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame; children go with their parent.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Top-level objects only: the object stays when another scene is loaded.
  void DontDestroyOnLoad(GameObject& object);

  // The first component of a kind, in creation order (objects in the order they were created,
  // then components in the order they were added): on active objects, enabled or not, unless
  // includeInactive. The scene keeps every kind that has been asked for in a list of its own,
  // so a lookup costs what that kind holds, not what the scene holds.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : ComponentsOfKind(detail::ComponentQuery<T>()))
      if (Findable(*c, includeInactive)) return detail::CastKnown<T>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : ComponentsOfKind(detail::ComponentQuery<T>()))
      if (Findable(*c, includeInactive)) out.push_back(detail::CastKnown<T>(c));
    return out;
  }
  // Active objects with a tag, in creation order.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;  // an active object by name
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- Building ----
  // While a build is open, Awake is held back; closing the outermost build wakes every pending
  // component of active objects, in creation order. Scene loads and Instantiate use this.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // ---- Scene list ----
  void SetSceneList(std::vector<SceneBuilder> list) { sceneList_ = std::move(list); }
  int sceneCount() const { return static_cast<int>(sceneList_.size()); }
  // Replaces the current scene at the end of this frame (single mode).
  void LoadScene(int buildIndex);
  // Replaces the current scene at once; for start-up and tests, never from inside a frame.
  void LoadSceneNow(int buildIndex);
  int buildIndex() const { return buildIndex_; }
  bool loadPending() const { return pendingLoad_ >= 0; }

  // ---- The frame (steps 2 to 5) ----
  void RunFrame(float realDt);
  // Start for behaviours that have not started yet. The app calls it before the UI reads a
  // frame's input, so controls a scene sets up in Start already catch its first frame's touches.
  void StartPending() { RunStarts(); }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return *input_; }
  Physics2D& physics() { return *physics_; }
  PreferenceStore& prefs() { return *prefs_; }
  Random& random() { return random_; }
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Developer keys (erase the save, log progress, ...) act only when the run was started with
  // --dev, so a player's keyboard can never trigger them.
  bool developerKeys() const { return developerKeys_; }
  void SetDeveloperKeys(bool on) { developerKeys_ = on; }
  // The display (fullscreen, window size, vsync); null when the run has none (bare test scenes).
  Display* display() const { return display_; }

 private:
  friend class Transform;
  friend class GameObject;
  friend class Behaviour;
  friend class Component;
  friend class GameObjectTag;
  void RegisterBehaviour(Behaviour* b) { behaviours_.push_back(b); }

  // ---- Lookup lists ----
  // One list per kind of component asked for, made on the first request and kept in creation
  // order from then on: components join when added and leave when destroyed (inactive objects
  // and disabled components stay listed; a lookup filters them). Tags work the same way.
  struct KindList {
    bool made = false;
    bool stale = false;  // holds destroyed components, swept before they are freed
    std::vector<Component*> items;
  };
  struct TagList {
    bool stale = false;
    std::vector<GameObject*> items;
  };
  static bool Findable(const Component& c, bool includeInactive) {
    return !c.removed_ && !c.gameObject_->destroyed_ &&
           (includeInactive || c.gameObject_->activeInHierarchy_);
  }
  const std::vector<Component*>& ComponentsOfKind(int query) const;
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  void Retag(GameObject& o, const std::string& oldTag);
  void SweepLookups();
  void Wake(Component& c);
  void WakeTree(GameObject& o);
  void MarkDestroyed(GameObject& o);
  void DestroyMarked();
  void DestroyNow(GameObject& o);
  void PerformLoad(int buildIndex);
  void RunStarts();
  void FixedStep();
  RoutineClock Clock() const;

  std::unique_ptr<Input> ownedInput_;
  std::unique_ptr<PreferenceStore> ownedPrefs_;
  Input* input_ = nullptr;
  PreferenceStore* prefs_ = nullptr;
  std::unique_ptr<Physics2D> physics_;
  Time time_;
  Random random_;
  std::function<void()> quit_;
  bool quitRequested_ = false;
  bool developerKeys_ = false;
  Display* display_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  uint64_t objectsCreated_ = 0;
  mutable std::vector<KindList> kinds_;  // by component query
  mutable std::vector<int> madeKinds_;
  std::map<std::string, TagList, std::less<>> tags_;
  bool lookupsStale_ = false;
  std::vector<Behaviour*> behaviours_;  // creation order
  std::vector<Component*> pendingWake_;
  std::vector<Component*> pendingComponentDestroy_;
  bool anyMarked_ = false;
  int buildDepth_ = 0;
  bool wakingQueue_ = false;  // EndBuild is waking pendingWake_

  std::vector<SceneBuilder> sceneList_;
  int buildIndex_ = -1;
  int pendingLoad_ = -1;
};

}  // namespace sky
