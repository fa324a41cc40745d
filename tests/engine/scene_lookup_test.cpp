// Lookups by kind and by tag: the scene's kept lists must give exactly what a walk over every
// object gives, in the same order, whatever happened to the objects in between.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace sky {
namespace {

// An interface some components implement beside Component (looked up by cross-cast).
struct Marked {
  virtual ~Marked() = default;
  virtual int mark() const = 0;
};

struct Plain : Component {};
struct Base : Behaviour {};
struct Left : Base {};
struct Right : Base, Marked {
  int mark() const override { return 7; }
};
struct Late : Behaviour {};  // first asked for long after the scene has filled

// What a walk over all objects finds, computed without the scene's lists or cached flags.
bool ActiveByWalk(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

template <class T>
std::vector<T*> ByWalk(const Scene& scene, bool includeInactive) {
  std::vector<T*> out;
  for (const auto& o : scene.objects()) {
    if (o->destroyed() || (!includeInactive && !ActiveByWalk(*o))) continue;
    for (Component* c : o->GetComponents<Component>())
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

std::vector<GameObject*> TaggedByWalk(const Scene& scene, std::string_view tag) {
  std::vector<GameObject*> out;
  for (const auto& o : scene.objects())
    if (!o->destroyed() && o->tag == tag && ActiveByWalk(*o)) out.push_back(o.get());
  return out;
}

template <class T>
void ExpectKindMatchesWalk(const Scene& scene, const std::string& where) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> walk = ByWalk<T>(scene, inactive);
    EXPECT_EQ(scene.FindObjectsOfType<T>(inactive), walk) << where << " inactive=" << inactive;
    EXPECT_EQ(scene.FindObjectOfType<T>(inactive), walk.empty() ? nullptr : walk.front())
        << where << " inactive=" << inactive;
  }
}

const char* const kTags[] = {"Untagged", "Player", "Box", "MainCamera"};

void ExpectAllMatchWalk(const Scene& scene, const std::string& where, bool askLate) {
  ExpectKindMatchesWalk<Component>(scene, where);
  ExpectKindMatchesWalk<Behaviour>(scene, where);
  ExpectKindMatchesWalk<Plain>(scene, where);
  ExpectKindMatchesWalk<Base>(scene, where);
  ExpectKindMatchesWalk<Left>(scene, where);
  ExpectKindMatchesWalk<Right>(scene, where);
  ExpectKindMatchesWalk<Marked>(scene, where);
  if (askLate) ExpectKindMatchesWalk<Late>(scene, where);
  for (const char* tag : kTags) {
    const std::vector<GameObject*> walk = TaggedByWalk(scene, tag);
    EXPECT_EQ(scene.FindGameObjectsWithTag(tag), walk) << where << " tag " << tag;
    EXPECT_EQ(scene.FindWithTag(tag), walk.empty() ? nullptr : walk.front()) << where;
  }
  for (const auto& o : scene.objects())
    EXPECT_EQ(o->activeInHierarchy(), ActiveByWalk(*o)) << where << " object " << o->name;
}

// Looks at the lists from inside the calling points where objects come and go.
struct Watcher : Left {
  bool* watching = nullptr;
  void Check(const char* when) {
    if (*watching) ExpectAllMatchWalk(scene(), std::string("inside ") + when, false);
  }
  void OnDisable() override { Check("OnDisable"); }
  void OnDestroy() override { Check("OnDestroy"); }
};

// Random edits of a scene (create, add, show/hide, enable, reparent, retag, destroy, frames),
// each followed by a comparison with the walk. Several seeds, so many orders of events run.
TEST(SceneLookup, KeptListsMatchAWalkOverEveryObjectThroughRandomEdits) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    bool watching = true;  // outlives the scene: its teardown still calls the watchers
    Scene scene;
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto anyObject = [&]() -> GameObject* {
      const auto& all = scene.objects();
      return all.empty() ? nullptr : all[pick(all.size())].get();
    };
    const std::function<void(GameObject&)> adders[] = {
        [](GameObject& o) { o.AddComponent<Plain>(); },
        [](GameObject& o) { o.AddComponent<Base>(); },
        [](GameObject& o) { o.AddComponent<Left>(); },
        [](GameObject& o) { o.AddComponent<Right>(); },
        [](GameObject& o) { o.AddComponent<Late>(); },
        [&](GameObject& o) { o.AddComponent<Watcher>().watching = &watching; },
    };
    auto addSome = [&](GameObject& o) { adders[pick(std::size(adders))](o); };
    for (int step = 0; step < 400; ++step) {
      GameObject* o = anyObject();
      const size_t op = o ? pick(10) : 0;
      if (op == 0 || op == 1) {  // create, at top level or under another object
        GameObject* parent = op == 1 ? anyObject() : nullptr;
        GameObject& made =
            scene.CreateObject("o" + std::to_string(step), parent ? &parent->transform() : nullptr);
        addSome(made);
      } else if (op == 2) {
        addSome(*o);
      } else if (op == 3) {
        o->SetActive(!o->activeSelf());
      } else if (op == 4) {
        const auto comps = o->GetComponents<Component>();
        if (!comps.empty()) {
          Component* c = comps[pick(comps.size())];
          c->SetEnabled(!c->enabled());
        }
      } else if (op == 5) {
        GameObject* parent = pick(3) == 0 ? nullptr : anyObject();
        if (!parent || !parent->transform().IsChildOf(o->transform()))
          o->transform().SetParent(parent ? &parent->transform() : nullptr, pick(2) == 0);
      } else if (op == 6) {
        o->tag = kTags[pick(std::size(kTags))];
      } else if (op == 7) {
        scene.Destroy(*o);
      } else if (op == 8) {
        const auto comps = o->GetComponents<Component>();
        if (!comps.empty()) scene.Destroy(*comps[pick(comps.size())]);
      } else {
        scene.RunFrame(1.f / 60);
      }
      ExpectAllMatchWalk(scene, "seed " + std::to_string(seed) + " step " + std::to_string(step),
                         step > 250);
      if (testing::Test::HasFailure()) {
        watching = false;
        return;
      }
    }
    scene.RunFrame(1.f / 60);
    ExpectAllMatchWalk(scene, "seed " + std::to_string(seed) + " end", true);
    watching = false;  // the scene's own teardown is not compared
  }
}

// A component added to an old object comes before those of newer objects, whether the kind was
// asked for before the additions (the list grows in place) or only after (it is made whole).
TEST(SceneLookup, OrderIsObjectCreationThenAdditionWhenAskedEarlyOrLate) {
  for (bool askEarly : {true, false}) {
    Scene scene;
    GameObject& first = scene.CreateObject("first");
    GameObject& second = scene.CreateObject("second");
    Left& a = second.AddComponent<Left>();
    if (askEarly) {
      EXPECT_EQ(scene.FindObjectsOfType<Base>(), std::vector<Base*>{&a});
    }
    Right& b = first.AddComponent<Right>();
    Left& c = second.AddComponent<Left>();
    Base& d = first.AddComponent<Base>();
    EXPECT_EQ(scene.FindObjectsOfType<Base>(), (std::vector<Base*>{&b, &d, &a, &c}))
        << "askEarly=" << askEarly;
    EXPECT_EQ(scene.FindObjectOfType<Left>(), &a);
    EXPECT_EQ(scene.FindObjectOfType<Marked>(), static_cast<Marked*>(&b));
    EXPECT_EQ(scene.FindObjectOfType<Marked>()->mark(), 7);
  }
}

// Disabled components stay findable; hidden ones only with includeInactive; a destroyed object
// leaves at once, a destroyed component at the end of the frame; an object made and destroyed in
// one frame is found between the two; survivors of a scene load keep their place.
TEST(SceneLookup, EnableActiveDestroyAndLoadAtTheMomentsTheyHappen) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent.transform());
  Left& inChild = child.AddComponent<Left>();
  inChild.SetEnabled(false);
  EXPECT_EQ(scene.FindObjectOfType<Left>(), &inChild);

  parent.SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Left>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Left>(true), &inChild);
  child.transform().SetParent(nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Left>(), &inChild);
  child.transform().SetParent(&parent.transform());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());

  struct Spawner : Behaviour {
    bool foundWhileAlive = false;
    bool foundAfterDestroy = true;
    void Update() override {
      GameObject& o = scene().CreateObject("spawned");
      Left* spawned = &o.AddComponent<Left>();
      foundWhileAlive = scene().FindObjectsOfType<Left>().back() == spawned;
      scene().Destroy(o);
      foundAfterDestroy = scene().FindObjectsOfType<Left>().back() == spawned;
    }
  };
  Spawner& spawner = scene.CreateObject("spawner").AddComponent<Spawner>();
  scene.Destroy(inChild);
  EXPECT_EQ(scene.FindObjectOfType<Left>(), &inChild);  // until the end of the frame
  scene.RunFrame(1.f / 60);
  EXPECT_TRUE(spawner.foundWhileAlive);
  EXPECT_FALSE(spawner.foundAfterDestroy);
  EXPECT_EQ(scene.FindObjectOfType<Left>(), nullptr);
  spawner.SetEnabled(false);

  std::vector<std::string> order;
  scene.SetSceneList({[&](Scene& s) {
    Left& fresh = s.CreateObject("fresh").AddComponent<Left>();
    order.push_back(s.FindObjectsOfType<Left>().front() == &fresh ? "fresh" : "survivor");
  }});
  GameObject& survivor = scene.CreateObject("survivor");
  survivor.AddComponent<Left>();
  survivor.tag = "Player";
  scene.DontDestroyOnLoad(survivor);
  scene.LoadSceneNow(0);
  EXPECT_EQ(order, std::vector<std::string>{"survivor"});
  EXPECT_EQ(scene.FindObjectsOfType<Left>().size(), 2u);
  EXPECT_EQ(scene.FindWithTag("Player"), &survivor);
  EXPECT_EQ(scene.FindObjectOfType<Spawner>(true), nullptr);
}

// Retagging moves an object between tag lists and keeps creation order within each.
TEST(SceneLookup, RetaggedObjectsKeepCreationOrder) {
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  GameObject& b = scene.CreateObject("b");
  GameObject& c = scene.CreateObject("c");
  c.tag = "Box";
  a.tag = "Box";
  b.tag = c.tag;
  EXPECT_EQ(scene.FindGameObjectsWithTag("Box"), (std::vector<GameObject*>{&a, &b, &c}));
  b.tag = "Player";
  EXPECT_EQ(scene.FindGameObjectsWithTag("Box"), (std::vector<GameObject*>{&a, &c}));
  EXPECT_EQ(scene.FindWithTag("Player"), &b);
  EXPECT_TRUE(b.CompareTag("Player"));
  EXPECT_EQ("tag " + b.tag + "!", "tag Player!");  // reads as the string it holds
  EXPECT_EQ(scene.FindGameObjectsWithTag("Untagged"), std::vector<GameObject*>{});
  EXPECT_EQ(scene.FindWithTag("Nobody"), nullptr);
}

}  // namespace
}  // namespace sky
