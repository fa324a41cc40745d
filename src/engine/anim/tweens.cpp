// Ready-made tween clips and the one-trigger set the screens use.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/anim.h"

namespace sky::Tweens {

namespace {

// A tween of no (or a nonsensical) duration still makes a valid clip: it jumps to its end.
float Duration(float d) {
  return std::isfinite(d) && d > 0 ? d : 0.f;
}

// Both tests ask only that the target is not the other one, so any value besides Channels and
// Transform passes both and the clip gets both sets of tracks.
bool ToChannels(TweenTarget t) {
  return t != TweenTarget::Transform;
}
bool ToTransform(TweenTarget t) {
  return t != TweenTarget::Channels;
}

}  // namespace

AnimClipPtr Shake(float amplitude, float duration, TweenTarget target) {
  const float d = Duration(duration);
  // Eight half swings that alternate sides and shrink linearly, from rest back to rest.
  constexpr int kSwings = 8;
  std::vector<Keyframe> keys;
  keys.push_back({0, 0});
  // With amplitude 8 and a duration of 0.8 s the keys are 8 at 0.1 s, -7 at 0.2, 6 at 0.3 and so
  // on down to 2 at 0.7. Odd swings go to the positive side, and `i - 1` lets the first one reach
  // the full amplitude.
  for (int i = 1; i < kSwings; ++i) {
    const float side = (i % 2) ? 1.f : -1.f;
    const float size = 1.f - static_cast<float>(i - 1) / kSwings;
    keys.push_back({d * i / kSwings, amplitude * side * size});
  }
  // Written as d and 0 rather than computed in the loop, so the clip ends exactly at rest and
  // exactly at its length.
  keys.push_back({d, 0});
  AnimationClipDef def{.name = "Shake", .length = d};
  if (ToChannels(target))
    def.tracks.push_back(AnimationTrack::ToChannel(AnimChannel::kShake, keys));
  if (ToTransform(target))
    def.tracks.push_back(AnimationTrack::ToTransform(TrackTarget::PositionX, keys));
  return MakeClip(std::move(def));
}

AnimClipPtr Fade(float from, float to, float duration) {
  const float d = Duration(duration);
  return MakeClip(
      {.name = "Fade",
       .length = d,
       .tracks = {AnimationTrack::ToChannel(AnimChannel::kAlpha, {{0, from}, {d, to}})}});
}

AnimClipPtr Pop(float scale, float duration, TweenTarget target) {
  const float d = Duration(duration);
  // The peak comes at 40% of the time, so the way out is quicker than the way back: a pop to 1.2
  // over 0.5 s peaks at 0.2 s and is at 1 again at 0.5 s.
  const std::vector<Keyframe> keys{{0, 1}, {0.4f * d, scale}, {d, 1}};
  AnimationClipDef def{.name = "Pop", .length = d};
  if (ToChannels(target))
    def.tracks.push_back(
        AnimationTrack::ToChannel(AnimChannel::kScale, keys, Interpolation::Smooth));
  if (ToTransform(target)) {
    // Both axes take the same keys, which keeps the object's proportions through the pop.
    def.tracks.push_back(
        AnimationTrack::ToTransform(TrackTarget::ScaleX, keys, Interpolation::Smooth));
    def.tracks.push_back(
        AnimationTrack::ToTransform(TrackTarget::ScaleY, keys, Interpolation::Smooth));
  }
  return MakeClip(std::move(def));
}

AnimClipPtr Slide(Vec2 from, Vec2 to, float duration, TweenTarget target) {
  const float d = Duration(duration);
  const std::vector<Keyframe> xs{{0, from.x}, {d, to.x}};
  const std::vector<Keyframe> ys{{0, from.y}, {d, to.y}};
  AnimationClipDef def{.name = "Slide", .length = d};
  if (ToChannels(target)) {
    def.tracks.push_back(
        AnimationTrack::ToChannel(AnimChannel::kOffsetX, xs, Interpolation::Smooth));
    def.tracks.push_back(
        AnimationTrack::ToChannel(AnimChannel::kOffsetY, ys, Interpolation::Smooth));
  }
  if (ToTransform(target)) {
    def.tracks.push_back(
        AnimationTrack::ToTransform(TrackTarget::PositionX, xs, Interpolation::Smooth));
    def.tracks.push_back(
        AnimationTrack::ToTransform(TrackTarget::PositionY, ys, Interpolation::Smooth));
  }
  return MakeClip(std::move(def));
}

AnimationSetPtr TriggerSet(std::string_view trigger, AnimClipPtr clip, AfterClip after) {
  const std::string play(trigger);
  // Idle holds the clip's own pose at time 0, so firing the trigger starts from what is already on
  // show. This has to come before the builder below, which moves `clip` away. A null clip gives a
  // null idle.
  AnimClipPtr idle = clip ? clip->PoseAt(0, "Idle") : nullptr;
  AnimationSetBuilder b(play + " tween");
  // The trigger's name doubles as the name of the state it starts. The transition leaves from any
  // state, itself included, so firing again in mid-play starts the clip over.
  b.Trigger(play)
      .State({.name = "Idle", .clip = std::move(idle), .loop = StateLoop::Loop})
      .State({.name = play, .clip = std::move(clip), .loop = StateLoop::Once})
      .DefaultState("Idle")
      .Transition({.from = kAnyState,
                   .to = play,
                   .conditions = {When::Trigger(play)},
                   .canTransitionToSelf = true});
  // This transition has no condition: reaching the exit time is enough. For any other `after`
  // there is no way back to Idle, and the set stays in the played state.
  if (after == AfterClip::ReturnToIdle) b.Transition({.from = play, .to = "Idle", .exitTime = 1});
  return b.Build();
}

}  // namespace sky::Tweens
