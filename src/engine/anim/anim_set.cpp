// Animation sets: conditions, the builder with its checks, and overrides for skins.

#include <cmath>
#include <string>

#include "engine/anim/anim.h"
#include "engine/log.h"

namespace sky {

// Wording for the log messages of the builder and the Animator; a value outside the enumerators
// gives "?".
std::string_view ParameterKindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Bool:
      return "bool";
    case ParameterKind::Float:
      return "float";
    case ParameterKind::Int:
      return "int";
    case ParameterKind::Trigger:
      return "trigger";
  }
  return "?";
}

namespace When {
Condition True(std::string_view p) {
  return {.parameter = std::string(p), .op = ConditionOp::IsTrue};
}
Condition False(std::string_view p) {
  return {.parameter = std::string(p), .op = ConditionOp::IsFalse};
}
// The comparison is strict: a value equal to the threshold does not hold, and the same goes for
// Less, IntGreater and IntLess.
Condition Greater(std::string_view p, float threshold) {
  return {.parameter = std::string(p), .op = ConditionOp::Greater, .threshold = threshold};
}
Condition Less(std::string_view p, float threshold) {
  return {.parameter = std::string(p), .op = ConditionOp::Less, .threshold = threshold};
}
// The integer helpers fill intThreshold instead of threshold, so the Animator compares ints
// without going through float.
Condition IntEquals(std::string_view p, int value) {
  return {.parameter = std::string(p), .op = ConditionOp::IntEquals, .intThreshold = value};
}
Condition IntNotEquals(std::string_view p, int value) {
  return {.parameter = std::string(p), .op = ConditionOp::IntNotEquals, .intThreshold = value};
}
Condition IntGreater(std::string_view p, int value) {
  return {.parameter = std::string(p), .op = ConditionOp::IntGreater, .intThreshold = value};
}
Condition IntLess(std::string_view p, int value) {
  return {.parameter = std::string(p), .op = ConditionOp::IntLess, .intThreshold = value};
}
// A transition taken on this condition resets the trigger. One that tests the same parameter with
// True leaves it set.
Condition Trigger(std::string_view p) {
  return {.parameter = std::string(p), .op = ConditionOp::TriggerSet};
}
}  // namespace When

namespace {

// The parameter kinds a condition reads sensibly. Bools and triggers are both truth values, and
// a float comparison of an int parameter is exact.
bool ConditionFits(ConditionOp op, ParameterKind kind) {
  switch (op) {
    case ConditionOp::IsTrue:
    case ConditionOp::IsFalse:
      return kind == ParameterKind::Bool || kind == ParameterKind::Trigger;
    case ConditionOp::Greater:
    case ConditionOp::Less:
      return kind == ParameterKind::Float || kind == ParameterKind::Int;
    case ConditionOp::IntEquals:
    case ConditionOp::IntNotEquals:
    case ConditionOp::IntGreater:
    case ConditionOp::IntLess:
      // A float parameter is reported here because the Animator truncates before an integer
      // comparison: 2.9 would count as equal to 2.
      return kind == ParameterKind::Int;
    case ConditionOp::TriggerSet:
      return kind == ParameterKind::Trigger;
  }
  return false;
}

// A state that follows its clip but has none counts as playing once.
bool ResolveLoop(const AnimStateDef& def) {
  switch (def.loop) {
    case StateLoop::Loop:
      return true;
    case StateLoop::Once:
      return false;
    case StateLoop::FromClip:
      return def.clip && def.clip->loop();
  }
  return false;
}

// Must be called before the definition is moved into the set, since it reads both state names.
std::string TransitionLabel(const AnimTransitionDef& t) {
  const std::string from = t.from == kAnyState ? std::string("any state") : "'" + t.from + "'";
  return "transition " + from + " -> '" + t.to + "'";
}

}  // namespace

// Returns the position in states_, or -1. Transitions and the default state store these positions,
// so states must not be reordered or removed once they are resolved.
int AnimationSet::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].def.name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into parameters_ and lasts only until that vector grows, so Build uses it at
// once and does not keep it.
const ParameterDef* AnimationSet::FindParameter(std::string_view name) const {
  for (const ParameterDef& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// Copies the whole base and swaps clips by state name. States keep their positions, so the copied
// transitions and default state still point at the right ones, and `base` itself is not changed.
// An unknown state name is logged and the other overrides still apply.
AnimationSetPtr AnimationSet::Override(
    const AnimationSet& base, std::string name,
    const std::vector<std::pair<std::string, AnimClipPtr>>& clips) {
  auto set = std::make_shared<AnimationSet>(base);
  set->name_ = std::move(name);
  for (const auto& [stateName, clip] : clips) {
    const int i = set->FindState(stateName);
    if (i < 0) {
      Log::Error("animation set '" + set->name_ + "': override of state '" + stateName +
                 "', which set '" + base.name_ + "' does not have");
      continue;
    }
    State& state = set->states_[i];
    state.def.clip = clip;
    // The loop flag was resolved from the old clip, so a state set to FromClip needs it worked out
    // again. Loop and Once give the same result as before.
    state.loop = ResolveLoop(state.def);
  }
  return set;
}

AnimationSetBuilder::AnimationSetBuilder(std::string name) : name_(std::move(name)) {}

// The builder methods only collect definitions; the checks wait until Build. States, transitions
// and the default can therefore be named in whatever order suits the caller.
AnimationSetBuilder& AnimationSetBuilder::Parameter(ParameterDef def) {
  parameters_.push_back(std::move(def));
  return *this;
}
AnimationSetBuilder& AnimationSetBuilder::Bool(std::string name, bool defaultValue) {
  // Defaults of every kind are held as one float, with truth values as 1 and 0.
  return Parameter({std::move(name), ParameterKind::Bool, defaultValue ? 1.f : 0.f});
}
AnimationSetBuilder& AnimationSetBuilder::Float(std::string name, float defaultValue) {
  return Parameter({std::move(name), ParameterKind::Float, defaultValue});
}
// The default passes through float, which holds whole numbers exactly up to 16777216; larger ones
// may be rounded.
AnimationSetBuilder& AnimationSetBuilder::Integer(std::string name, int defaultValue) {
  return Parameter({std::move(name), ParameterKind::Int, static_cast<float>(defaultValue)});
}
AnimationSetBuilder& AnimationSetBuilder::Trigger(std::string name) {
  return Parameter({std::move(name), ParameterKind::Trigger, 0});
}
AnimationSetBuilder& AnimationSetBuilder::State(AnimStateDef def) {
  states_.push_back(std::move(def));
  return *this;
}
// The last call wins. Without one, the set starts in the first accepted state.
AnimationSetBuilder& AnimationSetBuilder::DefaultState(std::string name) {
  default_ = std::move(name);
  return *this;
}
AnimationSetBuilder& AnimationSetBuilder::Transition(AnimTransitionDef def) {
  transitions_.push_back(std::move(def));
  return *this;
}

// Call once per builder: accepted definitions are moved out of it. The order matters, since states
// check their speed parameter against the accepted parameters, and transitions need the final
// state positions. Problems are logged and the item is repaired or dropped, so the caller gets a
// set even from bad input.
AnimationSetPtr AnimationSetBuilder::Build() {
  auto set = std::make_shared<AnimationSet>();
  set->name_ = name_;
  auto problem = [&](const std::string& text) {
    Log::Error("animation set '" + name_ + "': " + text);
  };

  for (ParameterDef& p : parameters_) {
    if (p.name.empty()) {
      problem("a parameter without a name is dropped");
      continue;
    }
    // Looks in the set, not in the builder's list, so only parameters already accepted count as
    // earlier declarations.
    if (set->FindParameter(p.name)) {
      problem("parameter '" + p.name + "' is declared twice; the first declaration counts");
      continue;
    }
    if (!std::isfinite(p.defaultValue)) {
      problem("parameter '" + p.name + "' has a default that is not finite; using 0");
      p.defaultValue = 0;
    }
    set->parameters_.push_back(std::move(p));
  }

  // Only reports; it drops nothing. State speeds pass `wanted`, transitions pass `condition`, and
  // the other pointer is null.
  auto checkParameter = [&](const std::string& where, const std::string& name,
                            const ParameterKind* wanted, const Condition* condition) {
    // Declaring parameters is optional. A set that declares none gets no name or kind checks here.
    if (!set->declaresParameters()) return;
    const ParameterDef* decl = set->FindParameter(name);
    if (!decl) {
      problem(where + ": parameter '" + name + "' is not declared");
      return;
    }
    // An int parameter may stand where a float is wanted, because GetFloat converts it when it is
    // read.
    if (wanted && decl->kind != *wanted &&
        !(*wanted == ParameterKind::Float && decl->kind == ParameterKind::Int))
      problem(where + ": parameter '" + name + "' is a " +
              std::string(ParameterKindName(decl->kind)) + ", not a " +
              std::string(ParameterKindName(*wanted)));
    if (condition && !ConditionFits(condition->op, decl->kind))
      problem(where + ": the condition on '" + name + "' does not fit a " +
              std::string(ParameterKindName(decl->kind)) + " parameter");
  };

  for (AnimStateDef& s : states_) {
    // The any-state name is reserved: a real state called that could not be told apart as the
    // source of a transition.
    if (s.name.empty() || s.name == kAnyState) {
      problem("a state needs a name other than '' and '" + std::string(kAnyState) +
              "'; state dropped");
      continue;
    }
    if (set->FindState(s.name) >= 0) {
      problem("state '" + s.name + "' is defined twice; the first definition counts");
      continue;
    }
    if (!std::isfinite(s.speed) || s.speed < 0) {
      problem("state '" + s.name + "': speed must be a number >= 0; using 1");
      s.speed = 1;
    }
    if (!s.speedParameter.empty()) {
      const ParameterKind wanted = ParameterKind::Float;
      checkParameter("state '" + s.name + "' speed", s.speedParameter, &wanted, nullptr);
    }
    // The definition is moved first, so the loop flag must be resolved from state.def; `s` no
    // longer holds the clip.
    AnimationSet::State state{.def = std::move(s)};
    state.loop = ResolveLoop(state.def);
    set->states_.push_back(std::move(state));
  }

  // Position 0 is the fallback, and an unknown default name leaves it in place after the message.
  if (!set->states_.empty()) {
    set->defaultState_ = 0;
    if (!default_.empty()) {
      const int i = set->FindState(default_);
      if (i < 0)
        problem("default state '" + default_ + "' does not exist; starting in '" +
                set->states_[0].def.name + "'");
      else
        set->defaultState_ = i;
    }
  } else if (!default_.empty()) {
    problem("default state '" + default_ + "' does not exist; the set has no states");
  }

  // Two lists allow the from-any transitions to go first while each group keeps the order in which
  // it was added. The Animator takes the first transition that holds, so this order decides
  // between rivals.
  std::vector<AnimationSet::Transition> fromAny, fromState;
  for (AnimTransitionDef& t : transitions_) {
    const std::string label = TransitionLabel(t);
    const bool any = t.from == kAnyState;
    // -1 marks a from-any transition in the finished set. It is also FindState's answer for an
    // unknown name, so `any` has to be tested along with it below.
    const int from = any ? -1 : set->FindState(t.from);
    const int to = set->FindState(t.to);
    if (!any && from < 0) {
      problem(label + ": no state '" + t.from + "'; transition dropped");
      continue;
    }
    if (to < 0) {
      problem(label + ": no state '" + t.to + "'; transition dropped");
      continue;
    }
    // Runs before the next check on purpose: a NaN exit time becomes -1, and if there are no
    // conditions either, the transition is then dropped.
    if (!std::isfinite(t.exitTime)) {
      problem(label + ": exit time is not finite; using none");
      t.exitTime = -1;
    }
    // Such a transition would hold on every step, so the source state would be left as soon as it
    // was entered.
    if (t.conditions.empty() && t.exitTime < 0) {
      problem(label + ": needs a condition or an exit time; transition dropped");
      continue;
    }
    // The flag carries the result out of the inner loop, where `continue` would skip only one
    // condition and not the transition.
    bool named = true;
    for (const Condition& c : t.conditions) {
      if (c.parameter.empty())
        named = false;
      else
        checkParameter(label, c.parameter, nullptr, &c);
    }
    if (!named) {
      problem(label + ": a condition without a parameter name; transition dropped");
      continue;
    }
    // A duration of 0 makes Animator::Enter switch without a fade.
    if (!std::isfinite(t.duration) || t.duration < 0) {
      problem(label + ": duration must be a number >= 0; switching at once");
      t.duration = 0;
    }
    (any ? fromAny : fromState)
        .push_back(AnimationSet::Transition{.def = std::move(t), .from = from, .to = to});
  }
  // From-any transitions take precedence, so a trigger such as "hit" interrupts every state.
  set->transitions_ = std::move(fromAny);
  for (auto& t : fromState) set->transitions_.push_back(std::move(t));
  return set;
}

}  // namespace sky
