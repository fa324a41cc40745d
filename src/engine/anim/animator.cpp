// The Animator: parameters, state playback and transitions, channel and transform output.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace sky {

namespace {

// Index f belongs to the transform target with enum value f + 1 and to bit f of an Offsets mask.
// Scale rests at 1 because it multiplies the rest scale, while the others are added.
constexpr float kNeutral[5] = {0, 0, 0, 1, 1};  // rest offsets: position, rotation, scale factor

// Clamping comes before the cast, because converting a double outside the int range is undefined.
// 1e12 becomes INT_MAX, while NaN and infinities become 0.
int ToInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(
      std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A value as the given kind stores it: truth values as 0/1, ints truncated, floats as floats.
double Normalize(ParameterKind kind, double v) {
  switch (kind) {
    case ParameterKind::Bool:
    case ParameterKind::Trigger:
      return v != 0 ? 1.0 : 0.0;
    case ParameterKind::Int:
      return ToInt(v);
    case ParameterKind::Float:
      return static_cast<float>(v);
  }
  return v;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// ---- set ----

void Animator::OnAttach() {
  // Set first, so that messages logged from here on can name the game object.
  attached_ = true;
  if (pendingSet_) SetAnimationSet(std::move(pendingSet_));
}

// Swaps sets while keeping parameter values and, if the new set has a state of the same name, the
// place in it. applied_ is left alone on purpose: the next ApplyTransform needs it to bring back
// fields that the new set does not drive.
void Animator::SetAnimationSet(AnimationSetPtr set) {
  if (set == set_) return;
  std::string keepName;
  double keepNormalized = 0;
  bool wasFinished = false;
  if (state_ >= 0) {
    keepName = currentStateName();
    // Normalized() reports 1 for a state without length, which would start the new clip at its
    // end, so 0 is kept instead.
    keepNormalized = StateLength() > 0 ? Normalized() : 0;
    wasFinished = finishedReported_;
  }

  set_ = std::move(set);
  channels_.clear();
  fadeDuration_ = 0;
  fadeChannels_.clear();
  state_ = -1;
  stateTime_ = 0;

  if (set_) {
    // Existing values survive and are only converted when the kind differs: a float 2.7 becomes 2
    // if the new set declares it as an int.
    for (const ParameterDef& p : set_->parameters()) {
      auto it = params_.find(p.name);
      if (it == params_.end())
        params_.emplace(p.name, Param{p.kind, Normalize(p.kind, p.defaultValue)});
      else if (it->second.kind != p.kind)
        it->second = Param{p.kind, Normalize(p.kind, it->second.value)};
    }
  }
  if (!set_ || set_->states().empty()) {
    // No state can be entered, so the offsets of the old set are taken off the transform.
    RestoreRest();
    return;
  }
  const int same = keepName.empty() ? -1 : set_->FindState(keepName);
  if (same >= 0) {
    // The position carries over as a share of the length: 0.4 s into a 0.8 s clip resumes at 0.3 s
    // in a 0.6 s clip. Enter clears finishedReported_, so the old flag is put back afterwards;
    // otherwise a finished state would be reported again.
    Enter(same, keepNormalized, 0);
    finishedReported_ = wasFinished;
  } else {
    Enter(set_->defaultState(), 0, 0);
  }
}

// ---- parameters ----

void Animator::Warn(std::string_view name, std::string_view text) {
  // insert succeeds only the first time, so each parameter name is logged once, even if a later
  // problem with it is a different one.
  if (warned_.insert(std::string(name)).second)
    Log::Info(Where() + ": parameter '" + std::string(name) + "' " + std::string(text));
}

void Animator::Set(std::string_view name, ParameterKind kind, double value) {
  const ParameterDef* decl = set_ ? set_->FindParameter(name) : nullptr;
  if (!decl && set_ && set_->declaresParameters())
    Warn(name, "is not declared by animation set '" + set_->name() + "'; stored anyway");
  if (decl && decl->kind != kind)
    Warn(name, "is a " + std::string(ParameterKindName(decl->kind)) + " in animation set '" +
                   set_->name() + "' but was set as a " + std::string(ParameterKindName(kind)) +
                   "; converted");
  // The declared kind wins over the setter used, so conditions find the kind the builder checked:
  // SetFloat with 2.7 on an int parameter stores 2.
  const ParameterKind stored = decl ? decl->kind : kind;
  const Param param{stored, Normalize(stored, value)};
  auto it = params_.find(name);
  if (it == params_.end())
    params_.emplace(std::string(name), param);
  else
    it->second = param;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  Set(name, ParameterKind::Bool, value ? 1 : 0);
}
void Animator::SetFloat(std::string_view name, float value) {
  Set(name, ParameterKind::Float, value);
}
void Animator::SetInteger(std::string_view name, int value) {
  Set(name, ParameterKind::Int, value);
}
void Animator::SetTrigger(std::string_view name) {
  Set(name, ParameterKind::Trigger, 1);
}
// An unknown name is ignored, and no parameter is created for it.
void Animator::ResetTrigger(std::string_view name) {
  auto it = params_.find(name);
  if (it != params_.end()) it->second.value = 0;
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->value != 0;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? static_cast<float>(p->value) : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? ToInt(p->value) : 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return FindParam(name) != nullptr;
}

// ---- playback ----

const std::string& Animator::currentStateName() const {
  // A static string, so the returned reference stays valid when there is no state.
  static const std::string kNone;
  return state_ >= 0 ? set_->states()[state_].def.name : kNone;
}

bool Animator::IsInState(std::string_view name) const {
  return state_ >= 0 && set_->states()[state_].def.name == name;
}

// Like StateLoops and StateSpeed, this needs a set and a current state; callers check state_
// first.
float Animator::StateLength() const {
  const AnimClipPtr& clip = set_->states()[state_].def.clip;
  return clip ? clip->length() : 0.f;
}

bool Animator::StateLoops() const {
  return set_->states()[state_].loop;
}

// Speeds multiply: 1.5 with a parameter of 2 plays at 3. A missing parameter reads as 0 and halts
// the state, as does a negative result, so playback does not run backwards.
float Animator::StateSpeed() const {
  const AnimStateDef& def = set_->states()[state_].def;
  float s = def.speed;
  if (!def.speedParameter.empty()) s *= GetFloat(def.speedParameter);
  return std::isfinite(s) ? std::max(0.f, s) : 0.f;
}

// Counts passes and does not wrap: 2.25 is a quarter into the third pass. A state without length
// counts as complete, so it can finish and meet exit times.
double Animator::Normalized() const {
  if (state_ < 0) return 0;
  const float length = StateLength();
  return length > 0 ? stateTime_ / length : 1.0;
}

float Animator::normalizedTime() const {
  return static_cast<float>(Normalized());
}

// Switches without a fade, and restarts the state if it is already playing. An unknown name is
// logged and leaves playback as it was.
void Animator::Play(std::string_view state, float normalizedTime) {
  const int i = set_ ? set_->FindState(state) : -1;
  if (i < 0) {
    Log::Error(Where() + ": no state '" + std::string(state) + "' to play" +
               (set_ ? " in animation set '" + set_->name() + "'" : std::string(" (no set)")));
    return;
  }
  Enter(i, std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f, 0);
}

// The steps depend on order: the fade copies the old pose before state_ changes, the start time
// uses the new state's length, and sampling comes last.
void Animator::Enter(int state, double normalizedTime, float fade) {
  if (fade > 0 && state_ >= 0) {
    // Fade out of the pose as it is now, which may itself be mid-fade.
    fadeChannels_ = channels_;
    // applied_ holds the offsets last put on the transform, including a partial blend, so
    // interrupting a fade does not jump.
    fadeOffsets_ = applied_;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
  } else {
    fadeDuration_ = 0;
    fadeChannels_.clear();
  }
  state_ = state;
  stateTime_ = normalizedTime * StateLength();
  // Starts level with the current position, so ExitTimeReached does not mistake the change of
  // state for a crossed exit point.
  prevNormalized_ = Normalized();
  finishedReported_ = false;
  SampleState();
}

bool Animator::ConditionHolds(const Condition& c) const {
  // A parameter that was never set reads as 0, so IsFalse and IntEquals 0 hold for it.
  const Param* p = FindParam(c.parameter);
  const double v = p ? p->value : 0;
  switch (c.op) {
    case ConditionOp::IsTrue:
    case ConditionOp::TriggerSet:
      return v != 0;
    case ConditionOp::IsFalse:
      return v == 0;
    case ConditionOp::Greater:
      return static_cast<float>(v) > c.threshold;
    case ConditionOp::Less:
      return static_cast<float>(v) < c.threshold;
    case ConditionOp::IntEquals:
      return ToInt(v) == c.intThreshold;
    case ConditionOp::IntNotEquals:
      return ToInt(v) != c.intThreshold;
    case ConditionOp::IntGreater:
      return ToInt(v) > c.intThreshold;
    case ConditionOp::IntLess:
      return ToInt(v) < c.intThreshold;
  }
  return false;
}

bool Animator::ExitTimeReached(float exitTime) const {
  const double n = Normalized();
  if (n < exitTime) return false;
  // Exit times of 1 and above count whole passes, so 2 in a looping state means after two passes.
  if (!StateLoops() || exitTime >= 1 || StateLength() <= 0) return true;
  // Within a loop the exit point comes round once per pass: it holds from that share of a pass
  // to the pass's end, and also when a long frame jumped over it into the next pass.
  if (n - std::floor(n) >= exitTime) return true;
  // Shifting by the exit time turns each exit point into a whole number. With exit 0.9, going from
  // 0.85 to 1.05 gives floors of -1 and 0, so the point was crossed although 0.05 is below 0.9.
  return std::floor(n - exitTime) != std::floor(prevNormalized_ - exitTime);
}

// Returns the first transition in set order whose source, exit time and conditions all fit. The
// pointer leads into set_, so use it before the set can change.
const AnimationSet::Transition* Animator::FindTransition() const {
  for (const AnimationSet::Transition& t : set_->transitions()) {
    if (t.from >= 0 && t.from != state_) continue;
    // Without this, a from-any transition whose condition stays true would restart its own target
    // on every step.
    if (t.from < 0 && t.to == state_ && !t.def.canTransitionToSelf) continue;
    if (t.def.exitTime >= 0 && !ExitTimeReached(t.def.exitTime)) continue;
    bool all = true;
    for (const Condition& c : t.def.conditions)
      if (!ConditionHolds(c)) {
        all = false;
        break;
      }
    if (all) return &t;
  }
  return nullptr;
}

// One step: move time, advance the fade, note a finish, then take at most one transition or sample
// the current state.
void Animator::Advance(float dt) {
  if (!set_ || state_ < 0) return;
  const float step = dt * speed;
  if (!(step > 0) || !std::isfinite(step)) return;  // frozen: no time, no transitions

  prevNormalized_ = Normalized();
  stateTime_ += static_cast<double>(step) * StateSpeed();
  if (fadeDuration_ > 0) {
    // The fade ignores StateSpeed, so it completes even in a state whose own speed is 0.
    fadeElapsed_ += step;
    if (fadeElapsed_ >= fadeDuration_) {
      fadeDuration_ = 0;
      fadeChannels_.clear();
    }
  }

  // Copied before the transition check, so a state that ends and is left in the same step is still
  // reported under its own name.
  std::string finished;
  if (!StateLoops() && !finishedReported_ && Normalized() >= 1) {
    finishedReported_ = true;
    finished = currentStateName();
  }

  if (const AnimationSet::Transition* t = FindTransition()) {
    // Only the triggers of the transition taken are used up; others stay set and can fire a later
    // one.
    for (const Condition& c : t->def.conditions)
      if (c.op == ConditionOp::TriggerSet) ResetTrigger(c.parameter);
    Enter(t->to, 0, t->def.duration);
  } else {
    SampleState();
  }

  // Last, so the callback may set parameters, play states or swap the set.
  if (!finished.empty() && onStateFinished) onStateFinished(*this, finished);
}

void Animator::Start() {
  if (!hasRest_) CaptureRestPose();
}

void Animator::Update() {
  const Time& time = scene().time();
  Advance(unscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
}

// Before Start there is no rest pose, and CaptureRestPose samples the state itself.
void Animator::OnEnable() {
  if (hasRest_) SampleState();
}

// State and time are kept, so OnEnable puts the same pose back.
void Animator::OnDisable() {
  RestoreRest();
}

// ---- output ----

float Animator::Channel(std::string_view name, float fallback) const {
  auto it = channels_.find(name);
  return it == channels_.end() ? fallback : it->second;
}

bool Animator::HasChannel(std::string_view name) const {
  return channels_.contains(name);
}

// Writes the current pose to channels_ and the transform. Channels that the state does not drive
// keep their last value until the set is changed.
void Animator::SampleState() {
  if (state_ < 0) return;
  const AnimationSet::State& state = set_->states()[state_];
  const bool fading = fadeDuration_ > 0;
  const float w = fading ? std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f) : 1.f;

  Offsets target;
  if (state.def.clip) {
    const AnimationClip& clip = *state.def.clip;
    const float t = clip.LocalTime(stateTime_, state.loop);
    for (const AnimationTrack& track : clip.tracks()) {
      float v = track.Sample(t);
      if (track.target == TrackTarget::Channel) {
        if (fading) {
          // A channel missing from the old pose has nothing to blend from and takes its new value
          // at once.
          auto from = fadeChannels_.find(track.channel);
          if (from != fadeChannels_.end()) v = Lerp(from->second, v, w);
        }
        auto it = channels_.find(track.channel);
        if (it == channels_.end())
          channels_.emplace(track.channel, v);
        else
          it->second = v;
      } else {
        const int field = static_cast<int>(track.target) - 1;
        target.value[field] = v;
        target.mask |= static_cast<uint8_t>(1u << field);
      }
    }
  }
  if (fading) {
    // A field driven on only one side blends with its neutral value: an x offset of 8, faded
    // halfway into a state that does not drive x, gives 4.
    const uint8_t both = target.mask | fadeOffsets_.mask;
    for (int f = 0; f < kTransformFields; ++f) {
      const uint8_t bit = static_cast<uint8_t>(1u << f);
      if (!(both & bit)) continue;
      const float from = (fadeOffsets_.mask & bit) ? fadeOffsets_.value[f] : kNeutral[f];
      const float to = (target.mask & bit) ? target.value[f] : kNeutral[f];
      target.value[f] = Lerp(from, to, w);
    }
    target.mask = both;
  }
  ApplyTransform(target);
}

void Animator::ApplyTransform(const Offsets& offsets) {
  // Until Start has taken the rest pose the transform is not ours to move.
  if (!hasRest_) return;
  // Includes the fields moved last time, so one that is no longer driven goes back to rest instead
  // of staying where it was.
  const uint8_t touched = offsets.mask | applied_.mask;
  if (touched == 0) return;
  auto value = [&](int f) { return (offsets.mask & (1u << f)) ? offsets.value[f] : kNeutral[f]; };
  Transform& tr = transform();
  if (touched & 0b00011) {
    // Starts from the current value, so z and an axis that is not driven keep what other code gave
    // them.
    Vec3 p = tr.localPosition();
    if (touched & 0b00001) p.x = restPosition_.x + value(0);
    if (touched & 0b00010) p.y = restPosition_.y + value(1);
    tr.SetLocalPosition(p);
  }
  if (touched & 0b00100) tr.SetLocalRotation(restRotation_ + value(2));
  if (touched & 0b11000) {
    Vec3 s = tr.localScale();
    // Scale is a factor on the rest scale: rest 2 with a track value of 1.5 gives 3.
    if (touched & 0b01000) s.x = restScale_.x * value(3);
    if (touched & 0b10000) s.y = restScale_.y * value(4);
    tr.SetLocalScale(s);
  }
  applied_ = offsets;
}

// Empty offsets make every field still in applied_ return to its neutral value.
void Animator::RestoreRest() {
  ApplyTransform(Offsets{});
}

void Animator::CaptureRestPose() {
  const Transform& tr = transform();
  restPosition_ = tr.localPosition().xy();
  restRotation_ = tr.localRotation();
  restScale_ = tr.localScale().xy();
  // Must be set before SampleState, since ApplyTransform does nothing without a rest pose.
  hasRest_ = true;
  applied_ = Offsets{};
  fadeOffsets_ = Offsets{};
  SampleState();
}

std::string Animator::Where() const {
  return attached_ ? "Animator on '" + gameObject().name + "'" : std::string("Animator");
}

}  // namespace sky
