// The object model and the frame: calling points and their order, Awake rules, deferred destroy,
// Ref handles, scene loading with survivors, transforms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

namespace sky {
namespace {

// Records every calling point it gets into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  // Entries read "who:what", such as "a:Awake", the exact form that Count and the expected lists
  // compare against.
  void Add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

// Writes each callback to the journal under its id. The journal is held by reference, so tests
// declare it before the Scene: it must still exist when the scene's teardown calls OnDisable and
// OnDestroy.
class Recorder : public Behaviour {
 public:
  Recorder(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
  void Awake() override { j_.Add(id_, "Awake"); }
  void OnEnable() override { j_.Add(id_, "OnEnable"); }
  void Start() override { j_.Add(id_, "Start"); }
  void FixedUpdate() override { j_.Add(id_, "FixedUpdate"); }
  void Update() override { j_.Add(id_, "Update"); }
  void LateUpdate() override { j_.Add(id_, "LateUpdate"); }
  void OnDisable() override { j_.Add(id_, "OnDisable"); }
  void OnDestroy() override { j_.Add(id_, "OnDestroy"); }

 private:
  Journal& j_;
  std::string id_;
};

TEST(Frame, CallingPointsRunInFrameOrder) {
  Journal j;
  Scene scene;
  scene.CreateObject("a").AddComponent<Recorder>(j, "a");
  scene.RunFrame(0.02f);
  // Awake and OnEnable come from AddComponent, before any frame runs; Start waits for the first
  // frame and precedes its first step. One 0.02 s frame holds exactly one fixed step, so each name
  // appears once.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate",
                                               "a:Update", "a:LateUpdate"}));
}

// Time short of a whole step carries over to the next frame. Two 0.05 s frames hold 2.5 steps each
// and reach 5 only if the half step left by the first is kept; 1 s clamped to 1/3 s holds 16 whole
// steps.
TEST(Frame, FixedStepsPerFrameFollowTheAccumulator) {
  struct Case {
    float dt;
    int frames;
    int expectedSteps;
  };
  // 0.02 s steps: 1/60 s frames give 5 steps in 6 frames; a long frame is clamped to 1/3 s.
  const Case cases[] = {{1.f / 60, 6, 5},     {0.02f, 10, 10}, {0.05f, 2, 5},
                        {1.f / 144, 144, 50}, {1.f, 1, 16},    {0.f, 10, 0}};
  for (const Case& c : cases) {
    // A new scene for each case keeps one case's leftover time out of the next.
    Journal j;
    Scene scene;
    scene.CreateObject("a").AddComponent<Recorder>(j, "a");
    for (int i = 0; i < c.frames; ++i) scene.RunFrame(c.dt);
    EXPECT_EQ(j.Count("a:FixedUpdate"), c.expectedSteps) << "dt " << c.dt << " x " << c.frames;
    // Update runs once per frame whatever its length, even for the frames of 0 s.
    EXPECT_EQ(j.Count("a:Update"), c.frames);
  }
}

TEST(Frame, TimeScaleZeroStopsStepsClockAndWaits) {
  Journal j;
  Scene scene;
  scene.CreateObject("a").AddComponent<Recorder>(j, "a");
  scene.RunFrame(0.1f);
  const float clock = scene.time().time();
  scene.time().SetTimeScale(0);
  // Drops the entries of the first, unscaled frame so that the counts below cover only the 30
  // stopped ones.
  j.lines.clear();
  for (int i = 0; i < 30; ++i) scene.RunFrame(0.1f);
  EXPECT_EQ(j.Count("a:FixedUpdate"), 0);
  EXPECT_EQ(j.Count("a:Update"), 30);
  EXPECT_EQ(scene.time().time(), clock);
  EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.f);
  // Real time ignores the scale: 31 frames of 0.1 s make 3.1 s, although the game clock stayed at
  // its first reading.
  EXPECT_NEAR(scene.time().realtimeSinceStartup(), 3.1, 1e-5);
  EXPECT_EQ(scene.time().frameCount(), 31);
}

TEST(Frame, DeltaTimeReadsTheStepDuringFixedUpdate) {
  struct Probe : Behaviour {
    // The -1 start values cannot be mistaken for a real step, so a callback that never ran fails
    // the checks.
    float fixedDt = -1, frameDt = -1;
    void FixedUpdate() override { fixedDt = scene().time().deltaTime(); }
    void Update() override { frameDt = scene().time().deltaTime(); }
  };
  Scene scene;
  auto& p = scene.CreateObject("p").AddComponent<Probe>();
  scene.time().SetTimeScale(0.5f);
  scene.RunFrame(0.1f);
  // The scale shortens the frame, 0.1 s x 0.5 = 0.05 s, but not the fixed step, which stays at
  // 0.02 s; a scaled frame simply holds fewer steps.
  EXPECT_FLOAT_EQ(p.fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(p.frameDt, 0.05f);
}

TEST(Awake, SceneBuildWakesAfterTheWholeSceneAndOnlyActiveObjects) {
  Journal j;
  Scene scene;
  struct Peer : Behaviour {
    Journal* j;
    explicit Peer(Journal& jj) : j(&jj) {}
    void Awake() override {
      // During a build, Awake sees objects created after its own.
      j->lines.push_back(scene().Find("late") ? "peer sees late" : "peer misses late");
    }
  };
  scene.SetSceneList({[&](Scene& s) {
    s.CreateObject("peer").AddComponent<Peer>(j);
    GameObject& off = s.CreateObject("off");
    // Hidden before the component is added, so the recorder has no active moment during the build
    // and must stay silent; the single journal line below proves it.
    off.SetActive(false);
    off.AddComponent<Recorder>(j, "off");
    s.CreateObject("late");
  }});
  scene.LoadSceneNow(0);
  EXPECT_EQ(j.lines, std::vector<std::string>{"peer sees late"});

  // The inactive object wakes on its first activation, once.
  GameObject* off = nullptr;
  // The object list also holds inactive objects, so walking it reaches "off" while it is hidden.
  for (auto& o : scene.objects())
    if (o->name == "off") off = o.get();
  ASSERT_NE(off, nullptr);
  scene.RunFrame(0.02f);
  EXPECT_EQ(j.Count("off:Update"), 0);
  // On, off, on: the first activation gives Awake and OnEnable, the second only OnEnable, hence
  // one Awake, two OnEnable and one OnDisable.
  off->SetActive(true);
  off->SetActive(false);
  off->SetActive(true);
  EXPECT_EQ(j.Count("off:Awake"), 1);
  EXPECT_EQ(j.Count("off:OnEnable"), 2);
  EXPECT_EQ(j.Count("off:OnDisable"), 1);
  scene.RunFrame(0.02f);
  EXPECT_EQ(j.Count("off:Update"), 1);
}

// Show wakes "hidden" in the middle of the scene's own waking pass. The three objects after it
// reveal whether that nested wake makes the pass skip anyone, and a count of exactly 1 also rules
// out waking twice.
TEST(Awake, AnAwakeThatShowsAHiddenObjectLeavesNoLaterComponentAsleep) {
  Journal j;
  Scene scene;
  scene.SetSceneList({[&](Scene& s) {
    GameObject& hidden = s.CreateObject("hidden");
    hidden.AddComponent<Recorder>(j, "hidden");
    hidden.SetActive(false);
    struct Show : Behaviour {
      Ref<GameObject> target;
      void Awake() override { target->SetActive(true); }
    };
    // The target can be set after AddComponent because a build holds Awake back until the whole
    // scene exists; with an immediate Awake the Ref would still be empty.
    s.CreateObject("shower").AddComponent<Show>().target = hidden;
    for (const char* id : {"after1", "after2", "after3"})
      s.CreateObject(id).AddComponent<Recorder>(j, id);
  }});
  scene.LoadSceneNow(0);
  for (const char* id : {"hidden", "after1", "after2", "after3"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(j.Count(std::string(id) + ":Awake"), 1);
  }
}

TEST(Awake, PrefabWakesAfterItIsBuiltAndRuntimeAddWakesAtOnce) {
  Journal j;
  Scene scene;
  struct Counter : Behaviour {
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = transform().childCount(); }
  };
  // The counter is added before the child, so it can see one child in Awake only if waking waits
  // until this builder has returned.
  const Prefab prefab{"bullet", [](GameObject& root) {
                        root.AddComponent<Counter>();
                        root.scene().CreateObject("tip", &root.transform());
                      }};
  GameObject& b = scene.Instantiate(prefab, {3, 4, 0}, 90);
  EXPECT_EQ(b.name, "bullet");
  EXPECT_EQ(b.GetComponent<Counter>()->childrenAtAwake, 1);
  EXPECT_EQ(b.transform().position(), (Vec3{3, 4, 0}));
  EXPECT_FLOAT_EQ(b.transform().rotation(), 90);

  b.AddComponent<Recorder>(j, "late");
  // Outside a build Awake and OnEnable run inside AddComponent itself; Start is absent because no
  // frame has run.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndRefsReadNullAfter) {
  Journal j;
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent.transform());
  child.AddComponent<Recorder>(j, "child");
  Ref<GameObject> parentRef = parent;
  Ref<Recorder> childRef = child.GetComponent<Recorder>();

  struct Killer : Behaviour {
    Ref<GameObject> target;
    bool sawAlive = false;
    void Update() override {
      // Once the target is gone the Ref reads null, and dereferencing it in a later frame would be
      // invalid.
      if (!target) return;
      scene().Destroy(*target);
      sawAlive = target.IsValid();  // still there until the frame ends
    }
  };
  auto& killer = scene.CreateObject("killer").AddComponent<Killer>();
  killer.target = parentRef;
  scene.RunFrame(0.02f);
  EXPECT_TRUE(killer.sawAlive);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // children go with their parent
  EXPECT_EQ(j.Count("child:OnDestroy"), 1);
  EXPECT_EQ(scene.Find("child"), nullptr);
}

TEST(Ref, ANewObjectInAFreedSlotDoesNotReviveAnOldRef) {
  Scene scene;
  Ref<GameObject> old = scene.CreateObject("old");
  scene.Destroy(*old);
  scene.RunFrame(0.02f);
  // Ten new objects give the freed slot a chance to be used again; the old Ref must stay null even
  // then, so a matching slot alone must not be enough to resolve it.
  for (int i = 0; i < 10; ++i) scene.CreateObject("new" + std::to_string(i));
  EXPECT_FALSE(old);
  EXPECT_EQ(old.Get(), nullptr);
  Ref<GameObject> none;
  EXPECT_FALSE(none.handle().IsValid());
}

// What has been reported is remembered per component and field name: A and B each report "target"
// once, and A's "labels" is separate. Three rounds of calls therefore leave three log lines.
TEST(Ref, AMissingRequiredReferenceIsLoggedOncePerComponentAndField) {
  Scene scene;
  LogCapture log;
  Log::SetConsoleEcho(false);
  Component& a = scene.CreateObject("A").AddComponent<Behaviour>();
  Component& b = scene.CreateObject("B").AddComponent<Behaviour>();
  Ref<GameObject> unset;
  Ref<GameObject> set = scene.CreateObject("Target");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(RequireRef(a, unset, "Door", "target"));
    EXPECT_FALSE(RequireRef(b, unset, "Door", "target"));
    EXPECT_TRUE(RequireRef(a, set, "Door", "other"));
    ReportMissingOnce(a, "labels", "Door on 'A' lacks its labels");
    // Shares its key with the RequireRef call on a above, which has already reported "target", so
    // this text is never logged.
    ReportMissingOnce(a, "target", "said once already, as the standard line");
  }
  // The echo switch is static and would stay off for later tests; no fatal assertion stands
  // between the two calls, so it is always restored.
  Log::SetConsoleEcho(true);
  EXPECT_EQ(log.Count("Door on 'A': the reference 'target' is not set"), 1);
  EXPECT_EQ(log.Count("Door on 'B': the reference 'target' is not set"), 1);
  EXPECT_EQ(log.Count("Door on 'A' lacks its labels"), 1);
  EXPECT_FALSE(log.Contains("said once already"));
  EXPECT_FALSE(log.Contains("'other'"));
  EXPECT_EQ(log.lines().size(), 3u);
}

// A single-instance manager in the usual shape: a class-wide weak instance, a later duplicate
// removes itself.
struct Manager : Behaviour {
  // Static, so it outlives any one Scene; being a Ref, it reads null once its manager is
  // destroyed, which lets a manager in a later scene take the place.
  static inline Ref<Manager> Instance;
  static inline int destroyedDuplicates = 0;
  void Awake() override {
    if (Instance && Instance.Get() != this) {
      ++destroyedDuplicates;
      scene().Destroy(gameObject());
      // Leaves before the assignment below, so a duplicate neither replaces the instance nor gets
      // marked to survive loads.
      return;
    }
    Instance = this;
    scene().DontDestroyOnLoad(gameObject());
  }
};

TEST(SceneLoad, SingleModeReplacesEverythingButSurvivors) {
  // The statics keep their values between scenes, so they are cleared to make the count start from
  // zero.
  Manager::Instance.Reset();
  Manager::destroyedDuplicates = 0;
  Journal j;
  Scene scene;
  // Both scenes build the same pair, so loading the second creates a duplicate manager next to the
  // survivor, and a fresh "content" in place of the destroyed one.
  auto level = [&](Scene& s) {
    s.CreateObject("manager").AddComponent<Manager>();
    s.CreateObject("content").AddComponent<Recorder>(j, "content");
  };
  scene.SetSceneList({level, level});
  scene.LoadSceneNow(0);
  Manager* first = Manager::Instance.Get();
  ASSERT_NE(first, nullptr);

  // A load requested during a frame happens at its end.
  scene.LoadScene(1);
  EXPECT_EQ(scene.buildIndex(), 0);
  scene.RunFrame(0.02f);
  EXPECT_EQ(scene.buildIndex(), 1);
  scene.RunFrame(0.02f);  // the duplicate destroyed itself at the end of this frame

  EXPECT_EQ(Manager::Instance.Get(), first);
  EXPECT_EQ(Manager::destroyedDuplicates, 1);
  EXPECT_EQ(scene.FindObjectsOfType<Manager>().size(), 1u);
  EXPECT_EQ(j.Count("content:OnDestroy"), 1);  // the first scene's content
  EXPECT_EQ(j.Count("content:Awake"), 2);
}

TEST(SceneLoad, OnlyTopLevelObjectsSurviveAndBadIndicesAreRefused) {
  LogCapture log;
  Scene scene;
  scene.SetSceneList({[](Scene& s) { s.CreateObject("x"); }});
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent.transform());
  scene.DontDestroyOnLoad(child);
  EXPECT_TRUE(log.Contains("only works for top-level objects"));
  // The list has one scene, so 5 is out of range: the request is logged and dropped at once,
  // leaving nothing to load at the end of a frame.
  scene.LoadScene(5);
  EXPECT_TRUE(log.Contains("Scene 5 is not in the build list"));
  EXPECT_FALSE(scene.loadPending());
}

TEST(Find, ByTypeTagAndNameSkipsInactiveAndDestroyed) {
  Journal j;
  Scene scene;
  GameObject& hidden = scene.CreateObject("hidden");
  hidden.tag = "Player";
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>(j, "hidden");
  GameObject& shown = scene.CreateObject("shown");
  shown.tag = "Player";
  shown.AddComponent<Recorder>(j, "shown");

  EXPECT_EQ(scene.FindWithTag("Player"), &shown);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), shown.GetComponent<Recorder>());
  // "hidden" was created first, so it comes ahead of "shown" as soon as inactive objects are
  // included.
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), hidden.GetComponent<Recorder>());
  scene.Destroy(shown);
  // No frame has run since Destroy: lookups drop the object at once, while the object itself lasts
  // until the end of the frame.
  EXPECT_EQ(scene.FindWithTag("Player"), nullptr);
  EXPECT_EQ(scene.FindWithTag("player"), nullptr);  // tags are case-sensitive
}

TEST(Transform, WorldAndLocalPosesThroughAHierarchy) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 1});
  parent.transform().SetLocalRotation(90);
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = scene.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});

  // Scale, then rotation, then offset: (1, 0) doubled is (2, 0), turned by 90 degrees is (0, 2),
  // and moved by (10, 0) is (10, 2). The parent's z of 1 is added to the child's 0.
  const Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_FLOAT_EQ(p.z, 1);
  EXPECT_FLOAT_EQ(child.transform().rotation(), 90);

  // Reparenting keeps the world pose unless asked not to.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().position().x, 10, 1e-5);
  EXPECT_NEAR(child.transform().position().y, 2, 1e-5);
  // With no parent left, the child's own scale has to take over the factor 2 it used to inherit.
  EXPECT_FLOAT_EQ(child.transform().localScale().x, 2);
  child.transform().SetParent(&parent.transform(), false);
  // Passing false keeps the local numbers, here the former world position, and reads them in the
  // parent's space, so the object moves in the world.
  EXPECT_EQ(child.transform().localPosition(), (Vec3{10, 2, 1}));

  // A mirrored parent carries a child to its other side.
  GameObject& body = scene.CreateObject("body");
  GameObject& holder = scene.CreateObject("holder", &body.transform());
  holder.transform().SetLocalPosition({0.5f, -0.2f, 0});
  body.transform().SetLocalScale({-1, 1, 1});
  // The parent's x scale of -1 turns the local offset 0.5 into -0.5; y is scaled by 1 and keeps
  // its value.
  EXPECT_NEAR(holder.transform().position().x, -0.5f, 1e-6);
  EXPECT_NEAR(holder.transform().position().y, -0.2f, 1e-6);
}

TEST(Transform, SiblingOrderAndCycleGuard) {
  LogCapture log;
  Scene scene;
  GameObject& root = scene.CreateObject("root");
  GameObject& a = scene.CreateObject("a", &root.transform());
  GameObject& b = scene.CreateObject("b", &root.transform());
  GameObject& c = scene.CreateObject("c", &root.transform());
  // The order goes from a, b, c to c, a, b, and after the next move to c, b, a, which puts b at 1
  // and a at 2.
  c.transform().SetAsFirstSibling();
  EXPECT_EQ(&root.transform().GetChild(0), &c.transform());
  a.transform().SetAsLastSibling();
  EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
  EXPECT_EQ(a.transform().GetSiblingIndex(), 2);
  // a is a child of root, so this would close a loop and walks up the parents would never end; the
  // call is refused and root stays at top level.
  root.transform().SetParent(&a.transform());
  EXPECT_EQ(root.transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains("cannot become a child of its own descendant"));
}

TEST(Transform, StampGrowsWhenAnAncestorMoves) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent.transform());
  const uint64_t before = child.transform().HierarchyStamp();
  parent.transform().SetLocalPosition({1, 0, 0});
  // Only the parent was moved, yet the child's stamp grows, so comparing this one number is enough
  // to notice a change higher up.
  EXPECT_GT(child.transform().HierarchyStamp(), before);
}

}  // namespace
}  // namespace sky
