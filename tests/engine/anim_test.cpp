// Animator parameters and transitions, clips and their sampling, set swaps, transform tweens,
// time scale; particle bursts, lifetimes and determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/anim/particles.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so state times add up without drift

// At the default step eight frames make one second, which is how the frame counts below turn into
// clip times.
void Frames(Scene& scene, int frames, float dt = kDt) {
  for (int i = 0; i < frames; ++i) scene.RunFrame(dt);
}

// A clip that writes one value into one channel: the channel tells which state is playing.
AnimClipPtr Constant(std::string_view channel, float value, float length = 1, bool loop = true) {
  // A single key holds its value for the whole clip. The length is given because it would
  // otherwise come from the last key, which lies at 0.
  return MakeClip({.name = std::string(channel),
                   .length = length,
                   .loop = loop,
                   .tracks = {AnimationTrack::ToChannel(channel, {{0, value}})}});
}

// States "A" and "B"; one transition A -> B on `conditions` (and an exit time when >= 0).
AnimationSetPtr TwoStates(std::vector<Condition> conditions, float exitTime = -1,
                          bool loopA = true) {
  // Channel "x" reads 1 in A and 2 in B. The set declares no parameters, so tests can set any name
  // without a log message.
  return AnimationSetBuilder("two")
      .State({.name = "A", .clip = Constant("x", 1, 1, loopA)})
      .State({.name = "B", .clip = Constant("x", 2)})
      .Transition(
          {.from = "A", .to = "B", .conditions = std::move(conditions), .exitTime = exitTime})
      .Build();
}

// Gives each test a fresh scene and keeps expected warnings off the console; tests that check
// messages collect them with LogCapture.
class Anim : public ::testing::Test {
 protected:
  Anim() { Log::SetConsoleEcho(false); }
  ~Anim() override { Log::SetConsoleEcho(true); }

  // The object's name matters where a test checks messages, since the animator quotes it.
  Animator& Add(AnimationSetPtr set, std::string name = "animated") {
    return scene.CreateObject(std::move(name)).AddComponent<Animator>(std::move(set));
  }

  Scene scene;
};

// ---- transitions and parameters ----

TEST_F(Anim, TransitionConditionsOnEveryParameterKind) {
  struct Case {
    const char* name;
    Condition condition;
    // Applied before the first frame, so the condition is judged on these values at once.
    std::function<void(Animator&)> set;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"bool true, set", When::True("b"), [](Animator& a) { a.SetBool("b", true); }, true},
      {"bool true, cleared", When::True("b"), [](Animator& a) { a.SetBool("b", false); }, false},
      {"bool true, never set", When::True("b"), [](Animator&) {}, false},
      {"bool false, never set", When::False("b"), [](Animator&) {}, true},
      {"bool false, set", When::False("b"), [](Animator& a) { a.SetBool("b", true); }, false},
      {"float greater, equal", When::Greater("f", 0.5f), [](Animator& a) { a.SetFloat("f", 0.5f); },
       false},
      {"float greater, above", When::Greater("f", 0.5f),
       [](Animator& a) { a.SetFloat("f", 0.51f); }, true},
      {"float less, below", When::Less("f", 0), [](Animator& a) { a.SetFloat("f", -0.01f); }, true},
      {"float less, equal", When::Less("f", 0), [](Animator& a) { a.SetFloat("f", 0); }, false},
      {"float greater on an int", When::Greater("i", 1.5f),
       [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int equals", When::IntEquals("i", 3), [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int equals, other", When::IntEquals("i", 3), [](Animator& a) { a.SetInteger("i", 2); },
       false},
      {"int not equals", When::IntNotEquals("i", 0), [](Animator& a) { a.SetInteger("i", 5); },
       true},
      {"int not equals, same", When::IntNotEquals("i", 0),
       [](Animator& a) { a.SetInteger("i", 0); }, false},
      {"int greater", When::IntGreater("i", 1), [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int greater, equal", When::IntGreater("i", 1), [](Animator& a) { a.SetInteger("i", 1); },
       false},
      {"int less", When::IntLess("i", 1), [](Animator& a) { a.SetInteger("i", 0); }, true},
      {"int less, equal", When::IntLess("i", 1), [](Animator& a) { a.SetInteger("i", 1); }, false},
      {"trigger set", When::Trigger("t"), [](Animator& a) { a.SetTrigger("t"); }, true},
      {"trigger set and reset", When::Trigger("t"),
       [](Animator& a) {
         // A reset withdraws a trigger that no transition has taken yet.
         a.SetTrigger("t");
         a.ResetTrigger("t");
       },
       false},
      {"trigger never set", When::Trigger("t"), [](Animator&) {}, false},
  };
  // Every case gets its own scene, so a parameter set by one cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene local;
    Animator& a = local.CreateObject("o").AddComponent<Animator>(TwoStates({c.condition}));
    c.set(a);
    local.RunFrame(kDt);
    EXPECT_EQ(a.currentStateName(), c.taken ? "B" : "A");
    // The channel has to change in the same frame as the state: B's clip is sampled on entry, not
    // one frame later.
    EXPECT_EQ(a.Channel("x"), c.taken ? 2.f : 1.f);
  }
}

TEST_F(Anim, AllConditionsOfATransitionMustHold) {
  Animator& a = Add(TwoStates({When::True("running"), When::Greater("speed", 1)}));
  a.SetBool("running", true);
  // Several frames with one of the two conditions true, to show that a partial match does not add
  // up over time.
  Frames(scene, 3);
  EXPECT_TRUE(a.IsInState("A"));
  a.SetFloat("speed", 2);
  Frames(scene, 1);
  EXPECT_TRUE(a.IsInState("B"));
}

TEST_F(Anim, ATriggerIsConsumedOnceByTheTransitionThatTakesIt) {
  // kAnyState covers "Hit" itself too, so a trigger that stayed set would keep the way into "Hit"
  // open. The way back has no condition and waits for the end of the half-second clip.
  auto set = AnimationSetBuilder("hit")
                 .Trigger("hit")
                 .State({.name = "Idle", .clip = Constant("x", 0)})
                 .State({.name = "Hit", .clip = Constant("x", 1, 0.5f), .loop = StateLoop::Once})
                 .Transition({.from = kAnyState, .to = "Hit", .conditions = {When::Trigger("hit")}})
                 .Transition({.from = "Hit", .to = "Idle", .exitTime = 1})
                 .Build();
  Animator& a = Add(set);
  a.SetTrigger("hit");
  // A pending trigger reads as true through GetBool, which is how the tests here see whether it
  // has been consumed.
  EXPECT_TRUE(a.GetBool("hit"));
  int entries = 0;
  std::string previous = a.currentStateName();
  // 24 frames are 3 s, enough for the 0.5 s clip to play several times if the trigger fired again.
  // An entry is counted when the state changes to "Hit" from another one.
  for (int i = 0; i < 24; ++i) {
    scene.RunFrame(kDt);
    if (a.IsInState("Hit") && previous != "Hit") ++entries;
    previous = a.currentStateName();
  }
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(a.GetBool("hit"));
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(Anim, ATriggerWaitsUntilATransitionTestsIt) {
  auto set = AnimationSetBuilder("chain")
                 .State({.name = "A", .clip = Constant("x", 1)})
                 .State({.name = "B", .clip = Constant("x", 2)})
                 .State({.name = "C", .clip = Constant("x", 3)})
                 .Transition({.from = "A", .to = "B", .conditions = {When::True("go")}})
                 .Transition({.from = "B", .to = "C", .conditions = {When::Trigger("t")}})
                 .Build();
  Animator& a = Add(set);
  a.SetTrigger("t");  // nothing in A tests it
  Frames(scene, 10);
  EXPECT_TRUE(a.IsInState("A"));
  EXPECT_TRUE(a.GetBool("t"));
  // Both links of the chain can now be taken, yet it needs two frames: A to B in the first, B to C
  // in the second.
  a.SetBool("go", true);
  Frames(scene, 1);
  EXPECT_TRUE(a.IsInState("B"));  // one transition per frame
  Frames(scene, 1);
  EXPECT_TRUE(a.IsInState("C"));
  EXPECT_FALSE(a.GetBool("t"));
}

TEST_F(Anim, ExitTimeHoldsATransitionBackUntilThatShareHasPlayed) {
  // Once: the transition waits for half the clip even though its condition holds from the start.
  {
    Scene local;
    Animator& a =
        local.CreateObject("o").AddComponent<Animator>(TwoStates({When::True("go")}, 0.5f, false));
    a.SetBool("go", true);
    Frames(local, 3);  // 0.375 of the clip
    EXPECT_TRUE(a.IsInState("A"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.375f);
    Frames(local, 1);  // 0.5
    EXPECT_TRUE(a.IsInState("B"));
  }
  // Exit time alone, no condition.
  {
    Scene local;
    Animator& a = local.CreateObject("o").AddComponent<Animator>(TwoStates({}, 1.f, false));
    // Seven frames reach 0.875 of the one-second clip; the eighth reaches 1 and releases the
    // transition.
    Frames(local, 7);
    EXPECT_TRUE(a.IsInState("A"));
    Frames(local, 1);
    EXPECT_TRUE(a.IsInState("B"));
  }
  // Looping: a condition that comes true in the second pass before the exit point waits for the
  // point to come round again.
  {
    Scene local;
    Animator& a =
        local.CreateObject("o").AddComponent<Animator>(TwoStates({When::True("go")}, 0.75f));
    // The first exit point, at 0.75, went by while "go" was still false. The next lies at 1.75,
    // four frames from here.
    Frames(local, 10);  // 1.25 passes
    a.SetBool("go", true);
    Frames(local, 3);  // 1.625
    EXPECT_TRUE(a.IsInState("A"));
    Frames(local, 1);  // 1.75
    EXPECT_TRUE(a.IsInState("B"));
  }
  // Looping, with a long step that jumps over the exit point into the next pass.
  {
    Scene local;
    Animator& a =
        local.CreateObject("o").AddComponent<Animator>(TwoStates({When::True("go")}, 0.9f));
    // Advance moves this animator alone, without a scene frame, so the step can be of any size.
    // Exit points lie at 0.9 and 1.9, and this step ends between them.
    a.Advance(1.5f);
    a.SetBool("go", true);
    a.Advance(0.375f);  // 1.875: before this pass's point
    EXPECT_TRUE(a.IsInState("A"));
    // The step ends at 0.125 of the third pass, below 0.9, so comparing only the end position
    // would miss the point. What counts is that 1.9 lies between 1.875 and 2.125.
    a.Advance(0.25f);  // 2.125: went past 1.9
    EXPECT_TRUE(a.IsInState("B"));
  }
}

TEST_F(Anim, ParametersAreStoredWhateverTheSetDeclares) {
  LogCapture cap;
  // A set without states is enough here, because the animator stores parameters independently of
  // any state.
  auto declared = AnimationSetBuilder("declared").Bool("isJumping").Float("Y_Velovity").Build();
  Animator& a = Add(declared, "Player");
  a.SetBool("isJumping", true);
  a.SetFloat("Y_Velovity", -3.5f);
  EXPECT_TRUE(cap.lines().empty());

  a.SetBool("isFlying", true);  // not declared: kept, logged once for the name
  a.SetBool("isFlying", false);
  a.SetBool("isFlying", true);
  EXPECT_TRUE(a.GetBool("isFlying"));
  // One line for three calls: the message comes once per name, so code that sets a parameter every
  // frame does not flood the log.
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_TRUE(cap.Contains("Animator on 'Player': parameter 'isFlying' is not declared"));

  a.SetInteger("isJumping", 0);  // declared as a bool: converted, logged once
  a.SetInteger("isJumping", 7);
  // The 7 was converted to the declared bool, so it reads back as true and as the integer 1. The
  // mismatch adds one line to the log, not one per call.
  EXPECT_TRUE(a.GetBool("isJumping"));
  EXPECT_EQ(a.GetInteger("isJumping"), 1);
  EXPECT_EQ(cap.lines().size(), 2u);

  // Reads convert between kinds; a name never set reads as false / 0.
  EXPECT_EQ(a.GetInteger("Y_Velovity"), -3);
  // -3.5 is not zero and so reads as true; as an integer it loses its fraction towards zero and
  // gives -3.
  EXPECT_TRUE(a.GetBool("Y_Velovity"));
  EXPECT_FALSE(a.GetBool("nothing"));
  EXPECT_EQ(a.GetFloat("nothing"), 0.f);
  // Checked after the reads above, which must not create the parameter they ask for.
  EXPECT_FALSE(a.HasParameter("nothing"));

  // A set that declares nothing takes any name without a word.
  cap.Clear();
  Animator& free = Add(TwoStates({When::True("go")}));
  free.SetBool("anything", true);
  free.SetFloat("huge", 1e30f);
  // In C++ converting a float outside int's range is undefined behaviour, so the value has to be
  // limited before the cast.
  EXPECT_EQ(free.GetInteger("huge"), INT_MAX);  // clamped, never undefined
  EXPECT_TRUE(cap.lines().empty());
}

// ---- clips ----

TEST_F(Anim, TracksSampleLinearStepAndSmoothAtAndBetweenKeys) {
  // Rises from 0 to 10 in the first second and falls to 4 in the next, so a sample taken from the
  // wrong segment shows.
  const std::vector<Keyframe> keys{{0, 0}, {1, 10}, {2, 4}};
  struct Case {
    Interpolation interpolation;
    float time;
    float value;
  };
  // Times before the first key or after the last take that key's value. Linear at 1.5 gives 10 +
  // 0.5 * (4 - 10) = 7. Step keeps the earlier key until the next one's time is reached: 10 at
  // 1.99, 4 at 2.
  const std::vector<Case> cases = {
      {Interpolation::Linear, -1, 0},
      {Interpolation::Linear, 0, 0},
      {Interpolation::Linear, 0.5f, 5},
      {Interpolation::Linear, 1, 10},
      {Interpolation::Linear, 1.5f, 7},
      {Interpolation::Linear, 2, 4},
      {Interpolation::Linear, 3, 4},
      {Interpolation::Step, 0.5f, 0},
      {Interpolation::Step, 1, 10},
      {Interpolation::Step, 1.99f, 10},
      {Interpolation::Step, 2, 4},
      {Interpolation::Smooth, 0.5f, 5},
      {Interpolation::Smooth, 0.25f, 1.5625f},  // 10 * smoothstep(0.25)
      {Interpolation::Smooth, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time);
    const AnimationTrack track = AnimationTrack::ToChannel("v", keys, c.interpolation);
    EXPECT_FLOAT_EQ(track.Sample(c.time), c.value);
  }
  // Two keys at one time make a jump: the later one holds from that time on.
  const AnimationTrack jump = AnimationTrack::ToChannel("v", {{0, 0}, {1, 1}, {1, 5}, {2, 5}});
  EXPECT_FLOAT_EQ(jump.Sample(0.5f), 0.5f);
  // At exactly 1 the second of the two keys wins, while 0.5 still lies on the ramp towards the
  // first.
  EXPECT_FLOAT_EQ(jump.Sample(1), 5);
}

TEST_F(Anim, ChannelsFollowTheClipThroughTheAnimator) {
  // No length is given, so it follows from the last key of the tracks. The leg moves 60 degrees in
  // half a second, or 15 per frame; the flame switches from 0 to 1 at 0.5 without values in
  // between.
  auto clip =
      MakeClip({.name = "walk",
                .loop = true,
                .tracks = {AnimationTrack::ToChannel("legSwing", {{0, -30}, {0.5f, 30}, {1, -30}}),
                           AnimationTrack::ToChannel("jetFlame", {{0, 0}, {0.5f, 1}},
                                                     Interpolation::Step)}});
  EXPECT_FLOAT_EQ(clip->length(), 1);  // from the last key
  Animator& a = Add(AnimationSetBuilder("rig").State({.name = "Walk", .clip = clip}).Build());
  // No frame has run yet: adding the animator already enters the default state and samples its
  // clip.
  EXPECT_FLOAT_EQ(a.Channel(AnimChannel::kLegSwing), -30);  // sampled on entry
  // Leg and flame after each of eight frames. The fourth reaches the turning point, where the
  // flame comes on; the eighth lands on the loop's end, which shows the start of the clip again.
  const std::vector<std::pair<float, float>> legs = {{-15, 0}, {0, 0}, {15, 0},  {30, 1},
                                                     {15, 1},  {0, 1}, {-15, 1}, {-30, 0}};
  for (size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE(i);
    scene.RunFrame(kDt);
    EXPECT_FLOAT_EQ(a.Channel("legSwing"), legs[i].first);
    EXPECT_FLOAT_EQ(a.Channel("jetFlame"), legs[i].second);
  }
  // Counts whole passes and does not wrap: after one full loop it is 1, though the pose is that of
  // time 0.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1);
  // No track writes this channel, so the caller's fallback comes back.
  EXPECT_EQ(a.Channel("neverWritten", 0.75f), 0.75f);
}

TEST_F(Anim, KeysThatAreNotNumbersAreDroppedWithAMessage) {
  LogCapture cap;
  // One key has NaN as its time and one a negative time. Both are dropped with a message each, and
  // the remaining two are sorted by time.
  auto clip = MakeClip(
      {.name = "broken",
       .tracks = {AnimationTrack::ToChannel("alpha", {{1, 1}, {NAN, 3}, {0, 0}, {-1, 5}})}});
  ASSERT_EQ(clip->tracks().size(), 1u);
  EXPECT_EQ(clip->tracks()[0].keys.size(), 2u);  // sorted, the bad two gone
  // Sorting matters for this value: the keys were given as 1 then 0, and halfway between them must
  // read 0.5.
  EXPECT_FLOAT_EQ(clip->tracks()[0].Sample(0.5f), 0.5f);
  EXPECT_EQ(cap.lines().size(), 2u);
  // The message counts keys from 0 in the order they were given, so key 1 is the one with the NaN
  // time.
  EXPECT_TRUE(cap.Contains("animation clip 'broken': channel 'alpha': key 1"));
}

TEST_F(Anim, LoopingStatesWrapAndOnceStatesHoldTheirLastPoseAndReportTheEnd) {
  // Climbs from 0 to 8 in one second, so the channel value shows the position within the pass: 2
  // is a quarter, 4 is half.
  auto ramp = [](bool loop) {
    return MakeClip({.name = "ramp",
                     .length = 1,
                     .loop = loop,
                     .tracks = {AnimationTrack::ToChannel("x", {{0, 0}, {1, 8}})}});
  };
  Animator& looping =
      Add(AnimationSetBuilder("l").State({.name = "S", .clip = ramp(true)}).Build());
  Animator& once = Add(AnimationSetBuilder("o").State({.name = "S", .clip = ramp(false)}).Build());
  std::vector<std::string> finished;
  // Both animators share this callback; the address of the one passed in tells them apart in the
  // list.
  auto record = [&](Animator& a, const std::string& state) {
    finished.push_back((&a == &once ? "once:" : "loop:") + state);
  };
  looping.onStateFinished = record;
  once.onStateFinished = record;

  // The looping state is a quarter into its second pass and shows 2, while the other holds its end
  // value 8. normalizedTime runs on past 1 for both.
  Frames(scene, 10);  // 1.25 s
  EXPECT_FLOAT_EQ(looping.Channel("x"), 2);
  EXPECT_FLOAT_EQ(looping.normalizedTime(), 1.25f);
  EXPECT_FLOAT_EQ(once.Channel("x"), 8);
  EXPECT_FLOAT_EQ(once.normalizedTime(), 1.25f);
  // 2.5 s more bring no second report from the held state and none at all from the looping one.
  Frames(scene, 20);
  EXPECT_EQ(finished, std::vector<std::string>{"once:S"});

  // Entering halfway shows 4 at once, without a frame. Four frames then play the other half and
  // reach the end again.
  once.Play("S", 0.5f);  // a new entry may finish again
  EXPECT_FLOAT_EQ(once.Channel("x"), 4);
  Frames(scene, 4);
  EXPECT_EQ(finished.size(), 2u);
}

// ---- sets ----

TEST_F(Anim, BuildReportsBadDefinitionsAndDropsWhatCannotWork) {
  LogCapture cap;
  // Collects several mistakes in one definition; Build must log them and still return a usable
  // set.
  auto set =
      AnimationSetBuilder("door")
          .Bool("isOpening")
          .State({.name = "Closed"})
          .State({.name = "Open"})
          .State({.name = "Open"})
          .DefaultState("Ajar")
          .Transition({.from = "Closed", .to = "Gone", .conditions = {When::True("isOpening")}})
          .Transition({.from = "Closed", .to = "Open"})
          .Transition({.from = "Open", .to = "Closed", .conditions = {When::True("isClosing")}})
          .Transition(
              {.from = "Open", .to = "Closed", .conditions = {When::Greater("isOpening", 1)}})
          .Build();
  // "Open" is defined twice but kept once, next to "Closed".
  EXPECT_EQ(set->states().size(), 2u);
  // The named default does not exist, so the first state, "Closed", takes its place.
  EXPECT_EQ(set->defaultState(), 0);
  // Both transitions from "Open" to "Closed" stay: a condition on an undeclared or ill-fitting
  // parameter is reported, but does not remove its transition.
  EXPECT_EQ(set->transitions().size(), 2u);  // the two with unknown/absent targets are gone
  EXPECT_TRUE(cap.Contains("animation set 'door': state 'Open' is defined twice"));
  EXPECT_TRUE(cap.Contains("default state 'Ajar' does not exist"));
  EXPECT_TRUE(cap.Contains("transition 'Closed' -> 'Gone': no state 'Gone'; transition dropped"));
  EXPECT_TRUE(cap.Contains("transition 'Closed' -> 'Open': needs a condition or an exit time"));
  EXPECT_TRUE(cap.Contains("parameter 'isClosing' is not declared"));
  EXPECT_TRUE(cap.Contains("the condition on 'isOpening' does not fit a bool parameter"));
}

TEST_F(Anim, SwappingTheSetKeepsParametersAndTheCurrentState) {
  // Only "Run" gets a replacement clip below. "Idle" writes a channel that "Run" does not, which
  // later shows whether old channels are cleared.
  auto base =
      AnimationSetBuilder("white")
          .Bool("running")
          .Float("Y_Velovity")
          .State({.name = "Idle", .clip = Constant("skin", 0)})
          .State({.name = "Run",
                  .clip = MakeClip(
                      {.name = "run",
                       .length = 1,
                       .loop = true,
                       .tracks = {AnimationTrack::ToChannel("legSwing", {{0, 0}, {1, 100}})}})})
          .Transition({.from = "Idle", .to = "Run", .conditions = {When::True("running")}})
          .Transition({.from = "Run", .to = "Idle", .conditions = {When::False("running")}})
          .Build();
  // Replacements are matched by state name; everything else comes from the base set. The new clip
  // is twice as long, so a kept share and a kept time in seconds give different results.
  auto blue = AnimationSet::Override(
      *base, "blue",
      {{"Run", MakeClip({.name = "blueRun",
                         .length = 2,
                         .loop = true,
                         .tracks = {AnimationTrack::ToChannel("legSwing", {{0, 0}, {2, 10}})}})}});
  Animator& a = Add(base);
  a.SetBool("running", true);
  a.SetFloat("Y_Velovity", 2.5f);
  // A parameter the sets do not declare has to survive the swap as well.
  a.SetTrigger("undeclared");
  Frames(scene, 3);  // entered Run, then 0.25 s into it
  ASSERT_TRUE(a.IsInState("Run"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);

  a.SetAnimationSet(blue);
  EXPECT_TRUE(a.IsInState("Run"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);  // same share of the new, longer clip
  // A quarter of the 2 s clip is 0.5 s, and the ramp to 10 over 2 s gives 2.5 there. Keeping the
  // 0.25 s already played would give 1.25.
  EXPECT_FLOAT_EQ(a.Channel("legSwing"), 2.5f);
  EXPECT_FALSE(a.HasChannel("skin"));  // channels belong to the set that wrote them
  EXPECT_TRUE(a.GetBool("running"));
  EXPECT_FLOAT_EQ(a.GetFloat("Y_Velovity"), 2.5f);
  EXPECT_TRUE(a.GetBool("undeclared"));
  Frames(scene, 1);
  // One more frame brings the clip to 0.625 s: 0.625 / 2 * 10 = 3.125.
  EXPECT_FLOAT_EQ(a.Channel("legSwing"), 3.125f);  // blue's clip plays on
  a.SetBool("running", false);
  Frames(scene, 1);
  EXPECT_TRUE(a.IsInState("Idle"));  // and its transitions work

  // A set without the current state starts in its default state; parameters still stay, and
  // the ones it declares that were never set start at their defaults.
  auto other = AnimationSetBuilder("ui")
                   .Integer("level", 4)
                   .State({.name = "Hidden"})
                   .State({.name = "Shown"})
                   .DefaultState("Shown")
                   .Build();
  // The new set has neither "Run" nor the old parameters. The state therefore falls back to
  // "Shown", "level" takes its declared 4, and "Y_Velovity" keeps its value although this set does
  // not declare it.
  a.SetAnimationSet(other);
  EXPECT_TRUE(a.IsInState("Shown"));
  EXPECT_EQ(a.GetInteger("level"), 4);
  EXPECT_FLOAT_EQ(a.GetFloat("Y_Velovity"), 2.5f);
}

TEST_F(Anim, ATransitionWithADurationCrossFadesChannels) {
  // The two states hold 0 and 10, so the channel shows directly how far the fade has come.
  auto set =
      AnimationSetBuilder("fade")
          .State({.name = "A", .clip = Constant("x", 0)})
          .State({.name = "B", .clip = Constant("x", 10)})
          .Transition(
              {.from = "A", .to = "B", .conditions = {When::Trigger("go")}, .duration = 0.5f})
          .Build();
  Animator& a = Add(set);
  a.SetTrigger("go");
  // On the entry frame B is already the current state, but the fade is at its start, so the
  // channel still shows A's 0.
  Frames(scene, 1);
  EXPECT_TRUE(a.IsInState("B"));
  EXPECT_TRUE(a.isInTransition());
  EXPECT_FLOAT_EQ(a.Channel("x"), 0);
  // 0.25 s of the 0.5 s fade gives the even mix, 5; two more frames complete it and end the
  // transition.
  Frames(scene, 2);
  EXPECT_FLOAT_EQ(a.Channel("x"), 5);
  Frames(scene, 2);
  EXPECT_FLOAT_EQ(a.Channel("x"), 10);
  EXPECT_FALSE(a.isInTransition());
}

// ---- transforms and time ----

TEST_F(Anim, TransformTweensMoveRelativeToRestAndLeaveTheObjectAtRest) {
  GameObject& o = scene.CreateObject("button");
  // The slide's values are offsets from the rest pose, not positions: {1, 2} at the end means one
  // to the right and two up from wherever the object rests.
  Animator& a = o.AddComponent<Animator>(
      Tweens::TriggerSet("Go", Tweens::Slide({0, 0}, {1, 2}, 0.5f, TweenTarget::Transform)));
  // Placed after the Animator was added: the rest pose is taken when it starts.
  o.transform().SetLocalPosition({3, 4, 0.5f});
  o.transform().SetLocalRotation(10);
  o.transform().SetLocalScale({2, 2, 1});
  a.SetTrigger("Go");
  // Half of the offset {1, 2} is {0.5, 1}, which added to the rest position gives 3.5 and 5. The
  // object's own scale of 2 does not stretch the offset, and z stays as it was.
  Frames(scene, 3);  // entered at 0, now 0.25 s in: halfway along the eased slide
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 3.5f);
  EXPECT_FLOAT_EQ(o.transform().localPosition().y, 5.f);
  EXPECT_FLOAT_EQ(o.transform().localPosition().z, 0.5f);
  // The 0.5 s clip runs out during these frames and the animator returns to "Idle", so the object
  // must be back at exactly the rest values.
  Frames(scene, 3);
  EXPECT_TRUE(a.IsInState("Idle"));
  EXPECT_EQ(o.transform().localPosition(), (Vec3{3, 4, 0.5f}));
  EXPECT_EQ(o.transform().localRotation(), 10);

  // At rest the Animator leaves the transform to the game.
  o.transform().SetLocalPosition({7, 7, 0});
  // Four idle frames must not pull the object back to the old rest pose.
  Frames(scene, 4);
  EXPECT_EQ(o.transform().localPosition(), (Vec3{7, 7, 0}));
  // Takes the new place as rest; without it the next slide would still start from the pose
  // recorded earlier.
  a.CaptureRestPose();

  // Disabling mid-tween puts the object back at rest.
  a.SetTrigger("Go");
  Frames(scene, 3);
  EXPECT_NE(o.transform().localPosition(), (Vec3{7, 7, 0}));
  // The pose is restored inside this call: the check that follows runs without another frame.
  a.SetEnabled(false);
  EXPECT_EQ(o.transform().localPosition(), (Vec3{7, 7, 0}));
}

TEST_F(Anim, ScaleAndShakeTweensOnTheTransformEndAtRest) {
  GameObject& o = scene.CreateObject("coin");
  o.transform().SetLocalScale({2, 2, 1});
  // The factor 1.5 applies to the rest scale: 2 * 1.5 = 3 at the peak, 0.5 s into the 1.25 s clip.
  Animator& pop = o.AddComponent<Animator>(
      Tweens::TriggerSet("Pop", Tweens::Pop(1.5f, 1.25f, TweenTarget::Transform)));
  GameObject& s = scene.CreateObject("hint");
  s.transform().SetLocalPosition({1, 1, 0});
  // TweenTarget::Both writes the channel and moves the object, so the loop below can compare the
  // two.
  Animator& shake = s.AddComponent<Animator>(
      Tweens::TriggerSet("zitter", Tweens::Shake(0.25f, 1, TweenTarget::Both)));
  pop.SetTrigger("Pop");
  shake.SetTrigger("zitter");
  float widest = 0;
  // The first frame only enters the clips, so twelve frames play 1.375 s, enough for the 1.25 s
  // pop and the 1 s shake to finish.
  for (int i = 0; i < 12; ++i) {
    scene.RunFrame(kDt);
    // i starts at 0 and the first frame plays nothing, so i == 4 means four steps of 0.125 s.
    if (i == 4) {  // 0.5 s: the pop's peak
      EXPECT_FLOAT_EQ(o.transform().localScale().x, 3);
      EXPECT_FLOAT_EQ(o.transform().localScale().y, 3);
    }
    // The object rests at x = 1, so the remainder is the shake alone.
    const float dx = s.transform().localPosition().x - 1;
    EXPECT_FLOAT_EQ(dx, shake.Channel(AnimChannel::kShake));
    widest = std::max(widest, std::abs(dx));
  }
  EXPECT_FLOAT_EQ(widest, 0.25f);
  EXPECT_EQ(o.transform().localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(s.transform().localPosition(), (Vec3{1, 1, 0}));
  EXPECT_EQ(shake.Channel("shake"), 0);
}

TEST_F(Anim, TimeScaleZeroFreezesAnAnimatorAndAnUnscaledOneKeepsGoing) {
  // Called once per animator, so that the two share nothing but the scene's clock.
  auto set = [] {
    return AnimationSetBuilder("clock")
        .State({.name = "A",
                .clip = MakeClip({.name = "tick",
                                  .length = 1,
                                  .loop = true,
                                  .tracks = {AnimationTrack::ToChannel("x", {{0, 0}, {1, 1}})}})})
        .State({.name = "B"})
        .Transition({.from = "A", .to = "B", .conditions = {When::Trigger("go")}})
        .Build();
  };
  Animator& game = Add(set());
  Animator& ui = Add(set());
  // Makes this animator follow real frame time, as a pause menu needs while the game stands still.
  ui.unscaledTime = true;
  Frames(scene, 2);
  scene.time().SetTimeScale(0);
  game.SetTrigger("go");
  // Only the unscaled animator moves on, from 0.25 to 0.5. The other also leaves its transitions
  // untested, so the trigger set during the pause is neither taken nor lost.
  Frames(scene, 2);
  EXPECT_FLOAT_EQ(game.normalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(game.Channel("x"), 0.25f);
  EXPECT_TRUE(game.IsInState("A"));
  EXPECT_TRUE(game.GetBool("go"));  // waits for the game to resume
  EXPECT_FLOAT_EQ(ui.normalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(ui.Channel("x"), 0.5f);
  scene.time().SetTimeScale(1);
  // The first frame after the pause takes the trigger that was waiting.
  Frames(scene, 1);
  EXPECT_TRUE(game.IsInState("B"));
}

// ---- tweens for the screens ----

TEST_F(Anim, TriggerSetsPlayTheirClipOnTheTriggerAndReturnOrHold) {
  // The transition overlay: invisible until "Start", then fades in and stays.
  Animator& overlay = Add(Tweens::TriggerSet("Start", Tweens::Fade(0, 1, 1), AfterClip::Hold));
  EXPECT_TRUE(overlay.IsInState("Idle"));
  // "Idle" shows the first pose of the clip, so the alpha is 0 before any trigger. The fallback 1
  // passed here would come back if nothing had been written.
  EXPECT_EQ(overlay.Channel(AnimChannel::kAlpha, 1), 0);
  // A price label that pops on "PreisFade" and goes back.
  Animator& price = Add(Tweens::TriggerSet("PreisFade", Tweens::Pop(1.2f, 0.5f)));
  EXPECT_EQ(price.Channel(AnimChannel::kScale), 1);
  // Frames without a trigger must not start the clip.
  Frames(scene, 4);
  EXPECT_EQ(overlay.Channel("alpha"), 0);

  overlay.SetTrigger("Start");
  price.SetTrigger("PreisFade");
  // The fade lasts 1 s and is halfway. The pop lasts 0.5 s, so it has ended and returned to "Idle"
  // with scale 1.
  Frames(scene, 5);  // entered, then 0.5 s
  EXPECT_FLOAT_EQ(overlay.Channel("alpha"), 0.5f);
  EXPECT_TRUE(price.IsInState("Idle"));
  EXPECT_EQ(price.Channel("scale"), 1);
  Frames(scene, 8);
  // The playing state carries the trigger's name. With AfterClip::Hold the animator stays in it
  // and keeps the last value.
  EXPECT_TRUE(overlay.IsInState("Start"));
  EXPECT_EQ(overlay.Channel("alpha"), 1);

  // Fired again, the clip starts over.
  overlay.SetTrigger("Start");
  // The state is entered again from itself, so its time and the alpha drop back to 0 even though
  // it was holding the end.
  Frames(scene, 1);
  EXPECT_EQ(overlay.normalizedTime(), 0);
  EXPECT_EQ(overlay.Channel("alpha"), 0);

  // A slide on the channels.
  Animator& panel =
      Add(Tweens::TriggerSet("In", Tweens::Slide({-400, 0}, {0, 0}, 0.5f), AfterClip::Hold));
  // Before the trigger the panel already waits at the slide's starting offset.
  EXPECT_EQ(panel.Channel(AnimChannel::kOffsetX), -400);
  panel.SetTrigger("In");
  // One frame to enter and five to play make 0.625 s, past the end of the 0.5 s slide.
  Frames(scene, 6);
  EXPECT_EQ(panel.Channel("offsetX"), 0);
  EXPECT_EQ(panel.Channel("offsetY"), 0);
}

// ---- particles ----

class Particles : public ::testing::Test {
 protected:
  // Places the object before the system is added and before anything is emitted. The scene comes
  // from the caller, so a test can build one with its own seed.
  static ParticleSystem& Add(Scene& scene, ParticleSystemDef def, Vec3 at = {}) {
    GameObject& o = scene.CreateObject("sparks");
    o.transform().SetPosition(at);
    return o.AddComponent<ParticleSystem>(def);
  }
};

TEST_F(Particles, ABurstEmitsItsCountUpToTheCap) {
  Scene scene;
  ParticleSystem& p = Add(scene, {.burstCount = 30, .maxParticles = 50});
  // Adding the system emits nothing; the burst comes with Play.
  EXPECT_FALSE(p.isPlaying());
  p.Play();
  EXPECT_EQ(p.particleCount(), 30);
  EXPECT_TRUE(p.isPlaying());
  // Returns how many particles were really made: 50 - 30 = 20 of the 40 asked for. A full system
  // or a negative count gives 0.
  EXPECT_EQ(p.Emit(40), 20);  // only room for 20
  EXPECT_EQ(p.particleCount(), 50);
  EXPECT_EQ(p.Emit(5), 0);
  EXPECT_EQ(p.Emit(-3), 0);
  // Stop removes the living particles at once instead of letting them run out.
  p.Stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particles().size(), 0u);
}

TEST_F(Particles, ParticlesExpireAtTheEndOfTheirLives) {
  Scene scene;
  ParticleSystem& p =
      Add(scene, {.burstCount = 100, .lifetimeMin = 0.5f, .lifetimeMax = 1, .gravity = {}});
  p.Play();
  for (const Particle& q : p.particles()) {
    EXPECT_GE(q.lifetime, 0.5f);
    EXPECT_LE(q.lifetime, 1.f);
  }
  int previous = p.particleCount();
  for (int i = 0; i < 8; ++i) {
    scene.RunFrame(kDt);
    // Strictly less: a particle whose age has reached its lifetime must already be gone from the
    // list.
    for (const Particle& q : p.particles()) EXPECT_LT(q.age, q.lifetime);
    EXPECT_LE(p.particleCount(), previous);
    previous = p.particleCount();
    // These frames end at 0.125, 0.25 and 0.375 s, before the shortest possible life. From the
    // fourth frame on particles may disappear.
    if (i < 3) {
      EXPECT_EQ(p.particleCount(), 100);  // nobody dies before 0.5 s
    }
  }
  // Eight frames are 1 s, the longest possible life. With the last particle gone the system also
  // stops counting as playing.
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());

  // A particle is gone on the frame its age reaches its lifetime, not one frame later.
  p.settings.lifetimeMin = p.settings.lifetimeMax = 0.5f;
  // Emits with the changed lifetime settings, on a system whose burst has already run out.
  p.Emit(3);
  Frames(scene, 3);
  EXPECT_EQ(p.particleCount(), 3);
  Frames(scene, 1);
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(Particles, EmissionFollowsTheConeSpeedsGravityAndFades) {
  Scene scene;
  ParticleSystem& p = Add(scene,
                          {.burstCount = 200,
                           .lifetimeMin = 2,
                           .lifetimeMax = 2,
                           .speedMin = 2,
                           .speedMax = 4,
                           .direction = 90,
                           .spreadAngle = 60,
                           .startSize = 0.4f,
                           .endSize = 0,
                           .startColor = {1, 0.5f, 0, 1},
                           .endColor = {1, 0.5f, 0, 0},
                           .gravity = {0, -10}},
                          {5, 1, 0});
  p.Play();
  for (const Particle& q : p.particles()) {
    // No emit radius is given here, and every particle starts exactly at the object's position.
    EXPECT_EQ(q.position, (Vec2{5, 1}));
    const float speed = q.velocity.Length();
    EXPECT_GE(speed, 2 - 1e-4f);
    EXPECT_LE(speed, 4 + 1e-4f);
    const float angle = std::atan2(q.velocity.y, q.velocity.x) * kRadToDeg;
    // spreadAngle is the full width of the cone: 60 degrees around 90 means 30 to each side, from
    // 60 to 120.
    EXPECT_GE(angle, 60 - 1e-3f);
    EXPECT_LE(angle, 120 + 1e-3f);
  }
  // A copy, because the system changes its particles as frames run. Pairing them by index below
  // works since all lives last 2 s and none ends within the 1 s played.
  const std::vector<Particle> start(p.particles().begin(), p.particles().end());
  Frames(scene, 8);  // 1 s: half of every life
  ASSERT_EQ(p.particleCount(), 200);
  for (size_t i = 0; i < start.size(); ++i) {
    const Particle& q = p.particles()[i];
    // One second of gravity at -10 takes 10 from the vertical speed; the horizontal speed has
    // nothing to change it.
    EXPECT_NEAR(q.velocity.y, start[i].velocity.y - 10, 1e-4f);
    EXPECT_FLOAT_EQ(q.velocity.x, start[i].velocity.x);
    // At half life size and alpha are halfway: 0.4 to 0 gives 0.2, and 1 to 0 gives 0.5. Green is
    // 0.5 at both ends and stays there.
    EXPECT_FLOAT_EQ(q.size, 0.2f);
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);
    EXPECT_FLOAT_EQ(q.color.g, 0.5f);
  }

  // Paused game, frozen sparks.
  scene.time().SetTimeScale(0);
  // The age stays at the 1 s reached before the pause.
  Frames(scene, 4);
  EXPECT_FLOAT_EQ(p.particles()[0].age, 1);
}

TEST_F(Particles, WorldParticlesStayBehindAndLocalOnesMoveWithTheObject) {
  Scene scene;
  ParticleSystem& world =
      Add(scene, {.burstCount = 5, .speedMin = 0, .speedMax = 0, .gravity = {}});
  ParticleSystem& local = Add(scene,
                              {.burstCount = 5,
                               .speedMin = 0,
                               .speedMax = 0,
                               .gravity = {},
                               .space = SimulationSpace::Local},
                              {1, 1, 0});
  world.transform().SetPosition(Vec3{1, 1, 0});
  // Both bursts are released at (1, 1) with no speed and no gravity, so any later difference can
  // come only from moving the objects.
  world.Play();
  local.Play();
  world.transform().SetPosition(Vec3{9, 9, 0});
  local.transform().SetPosition(Vec3{9, 9, 0});
  Frames(scene, 2);
  // WorldPosition gives world coordinates for either simulation space, so the two systems can be
  // compared directly.
  EXPECT_EQ(world.WorldPosition(world.particles()[0]), (Vec2{1, 1}));
  EXPECT_EQ(local.WorldPosition(local.particles()[0]), (Vec2{9, 9}));

  // Local gravity still pulls down in the world when the object is turned.
  ParticleSystem& turned = Add(scene, {.burstCount = 1,
                                       .speedMin = 0,
                                       .speedMax = 0,
                                       .gravity = {0, -8},
                                       .space = SimulationSpace::Local});
  // Turned by a quarter, so gravity applied along the object's own axes would show up as movement
  // in x.
  turned.transform().SetRotation(90);
  turned.Play();
  Frames(scene, 4);
  const Vec2 fell = turned.WorldPosition(turned.particles()[0]);
  EXPECT_NEAR(fell.x, 0, 1e-4f);
  // Half a second at 8 is about 1 unit of fall by the usual formula. The loose limit leaves room
  // for the error of moving in steps.
  EXPECT_LT(fell.y, -0.5f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  auto run = [](uint64_t seed) {
    SceneServices services;
    // The seed has to be in the services before the scene is built from them.
    services.seed = seed;
    Scene scene(services);
    ParticleSystem& p = Add(scene, {.burstCount = 50,
                                    .lifetimeMin = 2,
                                    .lifetimeMax = 3,
                                    .speedMin = 1,
                                    .speedMax = 6,
                                    .emitRadius = 0.5f});
    p.Play();
    // Emitting again after some frames makes the comparison cover random values drawn later, not
    // only those of the first burst.
    Frames(scene, 6);
    p.Emit(10);
    Frames(scene, 6);
    std::vector<Vec2> positions;
    for (const Particle& q : p.particles()) positions.push_back(q.position);
    return positions;
  };
  const std::vector<Vec2> a = run(7);
  // The first 50 are 1.5 s old at the end, under the shortest life of 2 s, so all 60 are alive. It
  // also keeps the comparison below from passing on empty lists.
  ASSERT_EQ(a.size(), 60u);
  // Exact equality without a tolerance: both runs do the same arithmetic on the same random
  // numbers.
  EXPECT_EQ(run(7), a);  // bit for bit
  EXPECT_NE(run(8), a);
}

}  // namespace
}  // namespace sky
