// Clips, tracks and keyframe sampling.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/anim.h"
#include "engine/log.h"

namespace sky {

namespace {

// Per TrackTarget: the value that leaves a transform field at its rest pose.
constexpr float kRestValue[6] = {0, 0, 0, 0, 1, 1};

// Used only in log messages. A channel track adds its channel name, because one clip may hold
// several such tracks.
std::string TrackLabel(const AnimationTrack& track) {
  switch (track.target) {
    case TrackTarget::Channel:
      return "channel '" + track.channel + "'";
    case TrackTarget::PositionX:
      return "position x";
    case TrackTarget::PositionY:
      return "position y";
    case TrackTarget::Rotation:
      return "rotation";
    case TrackTarget::ScaleX:
      return "scale x";
    case TrackTarget::ScaleY:
      return "scale y";
  }
  return "track";
}

}  // namespace

// Needs the keys in ascending time order, which the AnimationClip constructor establishes. Times
// outside the key range hold the nearest end value, so nothing is extrapolated, and a track
// without keys reads as 0.
float AnimationTrack::Sample(float time) const {
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;  // also catches NaN
  // With both ends handled here, upper_bound can return neither begin nor end, so `next` and `next
  // - 1` are valid below.
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it is the segment's start. With two keys at one
  // time (a jump) the later one wins from that time on.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (interpolation == Interpolation::Step) return a.value;
  const float span = b.time - a.time;
  float u = span > 0 ? (time - a.time) / span : 1.f;
  // Eases in and out of the segment. With keys 10 at 1 s and 20 at 3 s, time 1.5 gives u = 0.25: a
  // linear track reads 12.5, a smooth one has u = 0.15625 and reads 11.5625.
  if (interpolation == Interpolation::Smooth) u = u * u * (3.f - 2.f * u);
  return a.value + (b.value - a.value) * u;
}

AnimationTrack AnimationTrack::ToChannel(std::string_view channel, std::vector<Keyframe> keys,
                                         Interpolation interpolation) {
  return {.target = TrackTarget::Channel,
          .channel = std::string(channel),
          .interpolation = interpolation,
          .keys = std::move(keys)};
}

AnimationTrack AnimationTrack::ToTransform(TrackTarget target, std::vector<Keyframe> keys,
                                           Interpolation interpolation) {
  return {.target = target, .interpolation = interpolation, .keys = std::move(keys)};
}

// Bad keys and nameless channel tracks are logged and left out instead of failing the whole clip.
AnimationClip::AnimationClip(AnimationClipDef def) : name_(std::move(def.name)), loop_(def.loop) {
  auto problem = [&](const std::string& text) {
    Log::Error("animation clip '" + name_ + "': " + text);
  };
  float lastKey = 0;
  for (AnimationTrack& track : def.tracks) {
    if (track.target == TrackTarget::Channel && track.channel.empty()) {
      problem("a channel track without a channel name is dropped");
      continue;
    }
    std::vector<Keyframe> keys;
    keys.reserve(track.keys.size());
    for (size_t i = 0; i < track.keys.size(); ++i) {
      const Keyframe& k = track.keys[i];
      if (!std::isfinite(k.time) || !std::isfinite(k.value) || k.time < 0) {
        problem(TrackLabel(track) + ": key " + std::to_string(i) + " (time " +
                std::to_string(k.time) + ", value " + std::to_string(k.value) +
                ") is dropped: time must be a finite number >= 0 and value finite");
        continue;
      }
      keys.push_back(k);
    }
    // The sort must be stable: keys sharing a time keep their written order, and Sample lets the
    // later one win.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (!keys.empty()) lastKey = std::max(lastKey, keys.back().time);
    track.keys = std::move(keys);
    // Bit 0 stands for the first transform target, hence the minus 1. Channel tracks have no bit.
    if (track.target != TrackTarget::Channel)
      transformMask_ |= static_cast<uint8_t>(1u << (static_cast<int>(track.target) - 1));
    tracks_.push_back(std::move(track));
  }
  // An explicit length wins even when it is shorter than the keys, and 0 is accepted. A negative
  // length takes the last key's time without a message: -1 with a last key at 0.8 gives 0.8.
  if (std::isfinite(def.length) && def.length >= 0) {
    length_ = def.length;
  } else {
    if (!std::isfinite(def.length)) problem("length is not finite; using the last key");
    length_ = lastKey;
  }
}

// For a clip of length 1, time 2.5 becomes 0.5 when looping and 1 when not. An exact multiple of
// the length wraps to 0. Negative and NaN times, and clips of length 0, also give 0.
float AnimationClip::LocalTime(double time, bool loop) const {
  if (!(time > 0) || length_ <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(time, static_cast<double>(length_)));
  return static_cast<float>(std::min(time, static_cast<double>(length_)));
}

// Calls `out` once per track, in stored order, with one shared local time so that the tracks stay
// in step.
void AnimationClip::Sample(double time, bool loop,
                           const std::function<void(const AnimationTrack&, float)>& out) const {
  const float t = LocalTime(time, loop);
  for (const AnimationTrack& track : tracks_) out(track, track.Sample(t));
}

// Freezes the clip at one moment. `time` goes straight to the tracks without LocalTime, so it is
// held at the end keys and does not wrap.
AnimClipPtr AnimationClip::PoseAt(float time, std::string name) const {
  AnimationClipDef def{.name = std::move(name), .length = 0, .loop = true};
  for (const AnimationTrack& track : tracks_) {
    const float value = track.Sample(time);
    // A transform field at rest is left out: driving it would pin the object in place.
    if (track.target != TrackTarget::Channel && value == kRestValue[static_cast<int>(track.target)])
      continue;
    AnimationTrack pose = track;
    pose.interpolation = Interpolation::Step;
    // One key at 0 is enough, since the pose has length 0 and LocalTime then returns 0 for
    // whatever time is asked.
    pose.keys = {{0.f, value}};
    def.tracks.push_back(std::move(pose));
  }
  return MakeClip(std::move(def));
}

AnimClipPtr MakeClip(AnimationClipDef def) {
  return std::make_shared<const AnimationClip>(std::move(def));
}

}  // namespace sky
