#pragma once
// Animation: the Animator component with its parameters, shared animation sets (states and the
// transitions between them), clips of keyframed tracks, and ready-made UI tweens. Particle bursts
// live in engine/anim/particles.h.
//
// How the pieces fit:
// - An AnimationClip is a length, a loop flag and tracks of keyframes. A track writes either a
//   named float channel of the Animator (read by drawing code: the character rig reads "legSwing",
//   "armAngle", "bodyBob", "jetFlame"; UI reads "alpha", "scale", "offsetX", "offsetY", "shake")
//   or one field of the object's transform.
// - An AnimationSet is an immutable, shareable definition: parameters it expects, states (each
//   plays one clip), a default state and transitions with conditions on parameters. Build one with
//   AnimationSetBuilder; skins derive from a base set with AnimationSet::Override.
// - The Animator holds the parameter values and the playback of one set. Parameters belong to the
//   Animator, not to the set: SetAnimationSet swaps the set and keeps every parameter value.
//
// Timing: the Animator advances in Update by the frame's deltaTime (game time), so a time scale of
// 0 freezes it: no time passes, no transition is taken, triggers wait. UI that must animate while
// the game is paused sets `unscaledTime`. Game code that sets parameters in its own Update may be
// seen one frame late by an Animator that updates before it; that lag is invisible in practice.
//
// Transforms: a clip's transform tracks are offsets from the object's rest pose (position and
// rotation are added, scale multiplies), captured when the Animator starts. Fields no current
// clip drives are put back to rest and then left alone, so a clip never moves an object for good
// and code may move an object that is not being animated. After moving an animated object by
// code on purpose, call CaptureRestPose().
//
// Channel values persist: a channel keeps the last value written until a clip writes it again
// (a fade-in stays faded in after its state ends). Installing another set clears all channels.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

// ---------------------------------------------------------------------------------------------
// Clips
// ---------------------------------------------------------------------------------------------

// Channel names that the game's drawing code reads. Any other name works the same way.
namespace AnimChannel {
inline constexpr std::string_view kAlpha = "alpha";      // opacity, 0..1 (UI)
inline constexpr std::string_view kScale = "scale";      // size factor (UI)
inline constexpr std::string_view kOffsetX = "offsetX";  // reference pixels or units (UI)
inline constexpr std::string_view kOffsetY = "offsetY";
inline constexpr std::string_view kShake = "shake";  // horizontal jitter, added to offsetX (UI)
inline constexpr std::string_view kLegSwing = "legSwing";  // degrees (character rig)
inline constexpr std::string_view kArmAngle = "armAngle";  // degrees
inline constexpr std::string_view kBodyBob = "bodyBob";    // units
inline constexpr std::string_view kJetFlame = "jetFlame";  // flame length factor, 0..1
}  // namespace AnimChannel

// How a track moves from one key to the next.
enum class Interpolation {
  Linear,  // straight line between keys
  Step,    // holds a key's value until the next key's time
  Smooth,  // eases in and out between keys (smoothstep)
};

// What a track writes.
enum class TrackTarget {
  Channel,    // the named float channel of the Animator
  PositionX,  // local position offset from rest, x
  PositionY,  // local position offset from rest, y
  Rotation,   // local rotation offset from rest, degrees
  ScaleX,     // local scale factor over rest, x (1 = rest)
  ScaleY,     // local scale factor over rest, y
};

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  float value = 0;
};

struct AnimationTrack {
  TrackTarget target = TrackTarget::Channel;
  std::string channel{};  // the channel's name when target is Channel
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys{};  // sorted by time when the clip is made

  // Value at `time`: the first key's value before it, the last key's value after it, 0 without
  // keys.
  float Sample(float time) const;

  static AnimationTrack ToChannel(std::string_view channel, std::vector<Keyframe> keys,
                                  Interpolation interpolation = Interpolation::Linear);
  static AnimationTrack ToTransform(TrackTarget target, std::vector<Keyframe> keys,
                                    Interpolation interpolation = Interpolation::Linear);
};

struct AnimationClipDef {
  std::string name{};
  // Seconds; a negative length means "up to the last key".
  float length = -1;
  bool loop = false;
  std::vector<AnimationTrack> tracks{};
};

// An immutable clip. Keys that are not finite, or lie before 0, are dropped with a log line
// naming the clip and track.
class AnimationClip {
 public:
  explicit AnimationClip(AnimationClipDef def);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<AnimationTrack>& tracks() const { return tracks_; }
  // True when some track writes the transform.
  bool drivesTransform() const { return transformMask_ != 0; }

  // Clip time for `time` seconds of playback: wrapped into the clip when `loop`, held at the end
  // otherwise.
  float LocalTime(double time, bool loop) const;
  // Every track's value after `time` seconds of playback, reported as (track, value).
  void Sample(double time, bool loop,
              const std::function<void(const AnimationTrack&, float)>& out) const;

  // A zero-length clip holding this clip's values at `time`: a state that shows one pose.
  // Transform tracks whose value there is the rest value are left out, so the pose does not pin
  // the object.
  std::shared_ptr<const AnimationClip> PoseAt(float time, std::string name) const;

 private:
  friend class Animator;
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
  uint8_t transformMask_ = 0;
};

using AnimClipPtr = std::shared_ptr<const AnimationClip>;

// Makes a shared clip (what states hold).
AnimClipPtr MakeClip(AnimationClipDef def);

// ---------------------------------------------------------------------------------------------
// Parameters and conditions
// ---------------------------------------------------------------------------------------------

enum class ParameterKind { Bool, Float, Int, Trigger };
std::string_view ParameterKindName(ParameterKind kind);

// A parameter a set expects, with the value it starts from when an Animator first sees it.
struct ParameterDef {
  std::string name{};
  ParameterKind kind = ParameterKind::Bool;
  float defaultValue = 0;  // bools and triggers: non-zero is true
};

enum class ConditionOp {
  IsTrue,     // bool (or trigger) is true
  IsFalse,    // bool is false
  Greater,    // float > threshold (strict)
  Less,       // float < threshold (strict)
  IntEquals,  // int == threshold
  IntNotEquals,
  IntGreater,  // int > threshold
  IntLess,     // int < threshold
  TriggerSet,  // trigger is set; taking the transition consumes it
};

struct Condition {
  std::string parameter{};
  ConditionOp op = ConditionOp::IsTrue;
  float threshold = 0;   // Greater/Less
  int intThreshold = 0;  // Int*
};

// Short spellings for conditions, so a transition table reads as data.
namespace When {
Condition True(std::string_view parameter);
Condition False(std::string_view parameter);
Condition Greater(std::string_view parameter, float threshold);
Condition Less(std::string_view parameter, float threshold);
Condition IntEquals(std::string_view parameter, int value);
Condition IntNotEquals(std::string_view parameter, int value);
Condition IntGreater(std::string_view parameter, int value);
Condition IntLess(std::string_view parameter, int value);
Condition Trigger(std::string_view parameter);
}  // namespace When

// ---------------------------------------------------------------------------------------------
// Animation sets
// ---------------------------------------------------------------------------------------------

// `from` of a transition that may be taken from every state.
inline constexpr const char* kAnyState = "*";

enum class StateLoop {
  FromClip,  // loops when the clip loops
  Loop,
  Once,  // plays to the end and holds the last pose
};

struct AnimStateDef {
  std::string name{};
  AnimClipPtr clip{};  // may be null: the state writes nothing and counts as finished at once
  float speed = 1;     // playback rate, >= 0
  StateLoop loop = StateLoop::FromClip;
  // Optional float parameter multiplying `speed` (for example a run cycle following the pace).
  std::string speedParameter{};
};

struct AnimTransitionDef {
  std::string from = kAnyState;  // a state name, or kAnyState
  std::string to{};
  std::vector<Condition> conditions{};  // all must hold
  // Share of the source clip (normalized time) that must have played before the transition may
  // be taken; negative: none. A transition needs conditions, an exit time or both.
  float exitTime = -1;
  // Seconds over which float channels and transform offsets cross-fade from the pose at the
  // moment of the switch to the new state; 0 switches at once.
  float duration = 0;
  // Lets a from-any transition restart the state it leads to.
  bool canTransitionToSelf = false;
};

class AnimationSet {
 public:
  struct State {
    AnimStateDef def;
    bool loop = false;  // resolved from def.loop and the clip
  };
  struct Transition {
    AnimTransitionDef def;
    int from = -1;  // state index; -1 for any state
    int to = 0;
  };

  const std::string& name() const { return name_; }
  const std::vector<ParameterDef>& parameters() const { return parameters_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }  // -1 for a set without states
  int FindState(std::string_view name) const;         // -1 when missing
  const ParameterDef* FindParameter(std::string_view name) const;
  bool declaresParameters() const { return !parameters_.empty(); }

  // A set with the same states, transitions and parameters whose states play other clips: the
  // shape of a skin. `clips` maps state names to clips; names that are not states are logged.
  static std::shared_ptr<const AnimationSet> Override(
      const AnimationSet& base, std::string name,
      const std::vector<std::pair<std::string, AnimClipPtr>>& clips);

 private:
  friend class AnimationSetBuilder;
  std::string name_;
  std::vector<ParameterDef> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;  // from-any first, then in the order given
  int defaultState_ = -1;
};

using AnimationSetPtr = std::shared_ptr<const AnimationSet>;

// Builds a set; it reads as data:
//   auto door = AnimationSetBuilder("door")
//       .Bool("isOpening")
//       .State({.name = "Closed", .clip = closed})
//       .State({.name = "Open", .clip = open})
//       .Transition({.from = "Closed", .to = "Open",
//                    .conditions = {When::True("isOpening")}})
//       .Transition({.from = "Open", .to = "Closed",
//                    .conditions = {When::False("isOpening")}})
//       .Build();
// Build checks the definition and logs each problem naming the set: duplicate or empty state
// names, an unknown default state, transitions to or from unknown states or with neither a
// condition nor an exit time (those are dropped), conditions on parameters the set does not
// declare (when it declares any) or of another kind (kept). Without DefaultState the first state
// is the default.
class AnimationSetBuilder {
 public:
  explicit AnimationSetBuilder(std::string name);

  AnimationSetBuilder& Parameter(ParameterDef def);
  AnimationSetBuilder& Bool(std::string name, bool defaultValue = false);
  AnimationSetBuilder& Float(std::string name, float defaultValue = 0);
  AnimationSetBuilder& Integer(std::string name, int defaultValue = 0);
  AnimationSetBuilder& Trigger(std::string name);
  AnimationSetBuilder& State(AnimStateDef def);
  AnimationSetBuilder& DefaultState(std::string name);
  AnimationSetBuilder& Transition(AnimTransitionDef def);

  AnimationSetPtr Build();

 private:
  std::string name_;
  std::vector<ParameterDef> parameters_;
  std::vector<AnimStateDef> states_;
  std::vector<AnimTransitionDef> transitions_;
  std::string default_;
};

// ---------------------------------------------------------------------------------------------
// The Animator
// ---------------------------------------------------------------------------------------------

class Animator : public Behaviour {
 public:
  Animator() = default;
  explicit Animator(AnimationSetPtr set) : pendingSet_(std::move(set)) {}

  // Advance with unscaled (real, clamped) frame time, for UI that animates while paused.
  bool unscaledTime = false;
  // Playback rate of the whole Animator (multiplies every state's speed).
  float speed = 1;
  // Called when a non-looping state plays to its end, once per entry into the state, after the
  // frame's transition (if any) has been taken.
  std::function<void(Animator&, const std::string& state)> onStateFinished;

  // ---- The set ----
  // Installs a set and keeps all parameter values; parameters the new set declares and the
  // Animator has not seen yet start at their defaults. When the new set has a state of the
  // current state's name, playback continues there at the same normalized time (a skin swap does
  // not restart the character's run cycle); otherwise the set starts in its default state.
  // Channels are cleared and sampled from the new state. Null removes the set.
  void SetAnimationSet(AnimationSetPtr set);
  const AnimationSetPtr& animationSet() const { return set_; }

  // ---- Parameters ----
  // Setting never fails: a name the set does not know is stored all the same (logged once per
  // name when the set declares its parameters). A value set through another kind than the one the
  // set declares is converted to the declared kind (logged once per name). Reading a name never
  // set gives false / 0; reads convert between kinds (non-zero is true, floats truncate).
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  // A trigger stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // also tells whether a trigger is set
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // ---- Playback ----
  // Empty without a set.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view name) const;
  // Played share of the current state's clip: 0.5 halfway; a looping state counts passes (2.5 is
  // halfway through the third), a finished non-looping state keeps counting past 1. A state
  // without a clip (or of zero length) reads 1.
  float normalizedTime() const;
  // Seconds in the state, at the state's speed.
  float stateTime() const { return static_cast<float>(stateTime_); }
  bool isInTransition() const { return fadeDuration_ > 0; }
  // Jumps to a state now, without a cross-fade. Unknown names are logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0);
  // Advances playback by `dt` seconds: time, one transition at most, sampling, callbacks. Update
  // calls it with the frame time; a dt of 0 changes nothing.
  void Advance(float dt);

  // ---- Output ----
  float Channel(std::string_view name) const { return Channel(name, 0.f); }
  float Channel(std::string_view name, float fallback) const;  // fallback: never written
  bool HasChannel(std::string_view name) const;
  const std::map<std::string, float, std::less<>>& channels() const { return channels_; }
  // Takes the transform's current local pose as the rest pose clips are relative to.
  void CaptureRestPose();

 protected:
  void OnAttach() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    ParameterKind kind = ParameterKind::Bool;
    double value = 0;  // holds bools, ints and floats exactly
  };
  // Transform fields in TrackTarget order, minus Channel.
  static constexpr int kTransformFields = 5;
  struct Offsets {
    float value[kTransformFields] = {0, 0, 0, 1, 1};
    uint8_t mask = 0;  // fields that carry a value
  };

  void Set(std::string_view name, ParameterKind kind, double value);
  const Param* FindParam(std::string_view name) const;
  void Warn(std::string_view name, std::string_view text);
  void Enter(int state, double normalizedTime, float fade);
  double Normalized() const;
  const AnimationSet::Transition* FindTransition() const;
  bool ConditionHolds(const Condition& c) const;
  bool ExitTimeReached(float exitTime) const;
  bool StateLoops() const;
  float StateLength() const;
  float StateSpeed() const;
  void SampleState();
  void ApplyTransform(const Offsets& offsets);
  void RestoreRest();
  std::string Where() const;

  AnimationSetPtr pendingSet_;
  AnimationSetPtr set_;
  bool attached_ = false;
  std::map<std::string, Param, std::less<>> params_;
  std::unordered_set<std::string> warned_;
  std::map<std::string, float, std::less<>> channels_;

  int state_ = -1;
  double stateTime_ = 0;       // double: a looping state may run for hours
  double prevNormalized_ = 0;  // before this frame's advance, for exit times within a loop
  bool finishedReported_ = false;

  // Cross-fade: the pose when the transition was taken, faded out over fadeDuration_.
  float fadeDuration_ = 0;
  float fadeElapsed_ = 0;
  std::map<std::string, float, std::less<>> fadeChannels_;
  Offsets fadeOffsets_;

  bool hasRest_ = false;
  Vec2 restPosition_{};
  float restRotation_ = 0;
  Vec2 restScale_{1, 1};
  Offsets applied_;  // what is on the transform now
};

// ---------------------------------------------------------------------------------------------
// Tweens: ready-made clips for the screens' triggers
// ---------------------------------------------------------------------------------------------

// Where a tween's motion goes: the UI channels (drawing code applies them), the object's
// transform, or both. Fade has no transform form and always writes "alpha".
enum class TweenTarget { Channels, Transform, Both };

// What a trigger-played clip does when it ends.
enum class AfterClip {
  ReturnToIdle,  // back to the idle pose (the clip's first frame)
  Hold,          // stays on the clip's last frame until triggered again
};

namespace Tweens {
// A decaying left-right jitter over `duration`: four swings of up to `amplitude` that end at 0.
// Channel "shake" (or transform x offset).
AnimClipPtr Shake(float amplitude, float duration, TweenTarget target = TweenTarget::Channels);
// "alpha" from `from` to `to`.
AnimClipPtr Fade(float from, float to, float duration);
// Grows to `scale` in the first 40% of `duration` and settles back to 1. Channel "scale" (or
// transform scale).
AnimClipPtr Pop(float scale, float duration, TweenTarget target = TweenTarget::Channels);
// Eased move from offset `from` to `to`. Channels "offsetX"/"offsetY" (or transform position).
AnimClipPtr Slide(Vec2 from, Vec2 to, float duration, TweenTarget target = TweenTarget::Channels);

// A set in which `trigger` plays `clip` from any state, restarting it when fired again:
// state "Idle" shows the clip's first frame, state named after the trigger plays the clip once,
// then returns to "Idle" or holds. With it a screen says animator.SetTrigger("Start").
AnimationSetPtr TriggerSet(std::string_view trigger, AnimClipPtr clip,
                           AfterClip after = AfterClip::ReturnToIdle);
}  // namespace Tweens

}  // namespace sky
