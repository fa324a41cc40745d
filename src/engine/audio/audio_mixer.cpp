// Mixer groups and exposed parameters: the main-thread side of the mixing graph. Each
// group is one bus of the output Mixer; attenuations reach the audio thread as linear gains.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/log.h"

namespace sky {

namespace {
constexpr float kSilenceDb = -80;
constexpr float kMaxDb = 20;
}  // namespace

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilenceDb)) return 0;  // also NaN
  // Dividing by 20 makes this an amplitude ratio: -20 dB gives 0.1, 0 dB gives 1, and anything
  // above +20 dB is held at 10.
  return std::pow(10.f, std::min(decibels, kMaxDb) / 20.f);
}

// ---- Groups ----

AudioMixerGroup::AudioMixerGroup(Key, AudioMixer& owner, std::string name, AudioMixerGroup* parent,
                                 int bus)
    : owner_(&owner), name_(std::move(name)), parent_(parent), bus_(bus) {}

void AudioMixerGroup::SetAttenuation(float decibels) {
  // std::clamp would let NaN through, because its comparisons are all false, so it is turned away
  // before it can be stored.
  if (std::isnan(decibels)) return;
  decibels_ = std::clamp(decibels, kSilenceDb, kMaxDb);
  // A master that got no bus has a negative index. Its value is still stored and reported by
  // attenuation(), but there is no gain to set.
  if (bus_ >= 0) owner_->mixer().SetBusGain(bus_, DecibelsToGain(decibels_));
}

// ---- Mixers ----

AudioMixer::AudioMixer(Key, Mixer& core, std::string name, AudioMixerGroup* output)
    : core_(&core), name_(std::move(name)) {
  // The parent index -1 stands for no parent bus, which is how a master feeds the listener
  // directly.
  const int bus = core.AddBus(output ? output->bus() : -1);
  if (bus < 0)
    Log::Error("Audio: mixer '" + name_ + "' gets no bus (all " + std::to_string(Mixer::kMaxBuses) +
               " taken); its master goes straight out");
  // The master is added even without a bus, because master() and AddGroup take groups_.front()
  // without checking for an empty list.
  groups_.push_back(
      std::make_unique<AudioMixerGroup>(AudioMixerGroup::Key{}, *this, "Master", output, bus));
}

AudioMixerGroup& AudioMixer::AddGroup(std::string groupName, AudioMixerGroup* parent) {
  if (!parent) parent = groups_.front().get();
  if (&parent->audioMixer() != this) {
    Log::Error("Audio: mixer '" + name_ + "': group '" + groupName + "' cannot hang under '" +
               parent->name() + "' of mixer '" + parent->audioMixer().name() +
               "'; it goes under this mixer's master");
    parent = groups_.front().get();
  }
  const int bus = core_->AddBus(parent->bus());
  if (bus < 0) {
    Log::Error("Audio: mixer '" + name_ + "': no bus left for group '" + groupName + "' (all " +
               std::to_string(Mixer::kMaxBuses) + " taken); its sound goes to '" + parent->name() +
               "'");
    // The caller now holds the parent itself, so changing the attenuation of the result changes
    // everything routed into that parent, and FindGroup will not know the requested name.
    return *parent;
  }
  // Each group has its own allocation, so references handed out, parent pointers and the pointers
  // in exposed_ stay valid when the vector grows.
  groups_.push_back(std::make_unique<AudioMixerGroup>(AudioMixerGroup::Key{}, *this,
                                                      std::move(groupName), parent, bus));
  return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
  // AddGroup does not check for repeated names; among groups that share one, the earliest made is
  // found, starting with the master.
  for (auto& g : groups_)
    if (g->name() == groupName) return g.get();
  return nullptr;
}

bool AudioMixer::ExposeAttenuation(std::string exposedName, AudioMixerGroup& group) {
  const char* problem = nullptr;
  if (exposedName.empty())
    problem = "an empty name";
  else if (&group.audioMixer() != this)
    problem = "a group of another mixer";
  else if (exposed_.count(exposedName))
    problem = "a name already exposed";
  if (problem) {
    Log::Error("Audio: mixer '" + name_ + "' cannot expose '" + exposedName + "' for group '" +
               group.name() + "': " + problem);
    return false;
  }
  // Names must be unique but groups need not be: two names may point at one group, and a value set
  // through one is then read back through the other.
  exposed_.emplace(std::move(exposedName), &group);
  return true;
}

bool AudioMixer::SetFloat(std::string_view exposedName, float decibels) {
  auto it = exposed_.find(exposedName);
  if (it == exposed_.end()) {
    Log::Error("Audio: mixer '" + name_ + "' has no exposed parameter '" +
               std::string(exposedName) + "'");
    return false;
  }
  // SetAttenuation would ignore NaN silently; testing here lets the caller get false and a log
  // line.
  if (std::isnan(decibels)) {
    Log::Error("Audio: mixer '" + name_ + "': '" + std::string(exposedName) +
               "' set to a value that is not a number; kept at " +
               std::to_string(it->second->attenuation()) + " dB");
    return false;
  }
  // Out-of-range values count as success after clamping: setting 30 returns true, and GetFloat
  // then gives 20.
  it->second->SetAttenuation(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view exposedName, float& decibels) const {
  auto it = exposed_.find(exposedName);
  if (it == exposed_.end()) return false;
  decibels = it->second->attenuation();
  return true;
}

}  // namespace sky
