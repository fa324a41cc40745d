// The output mixer. Two copies of the voice table exist: the main thread's (what the game asked
// for) and the audio thread's (what is sounding). Render copies the first into the second under
// the lock, mixes without it, and hands positions back under the lock. Raw clip pointers cross
// to the audio thread; the shared pointers that keep those clips alive stay on the main thread,
// and a clip dropped while a render is running is parked until that render has finished, so the
// audio thread never frees memory.

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/log.h"

namespace sky {

namespace {

// Gains move once per block and are interpolated across it.
constexpr int kBlockFrames = 64;

// What the game asked of a voice; plain data, copied to the audio thread every render.
struct VoiceParams {
  const AudioClip* clip = nullptr;
  uint32_t clipSerial = 0;   // grows whenever the clip changes
  uint32_t startSerial = 0;  // grows with every Play; never reset, so a recycled slot restarts
  float volume = 1;
  float pitch = 1;
  int bus = -1;  // -1: straight to the listener
  bool loop = false;
  bool playing = false;
  bool paused = false;
};

// What the audio thread reports back about a voice's current start.
struct VoiceStatus {
  uint32_t startSerial = 0;
  bool ended = false;
  double position = 0;  // in clip frames
};

struct BusParams {
  int parent = -1;  // always a lower index, so one forward pass resolves the chain
  float gain = 1;
};

// A linear glide to a target over kGlideFrames, advanced in whole blocks.
struct Glide {
  float current = 1;
  float target = 1;
  float step = 0;
  int remaining = 0;

  void Snap(float v) {
    current = target = v;
    step = 0;
    remaining = 0;
  }
  void Retarget(float v) {
    if (v == target) return;
    target = v;
    remaining = Mixer::kGlideFrames;
    step = (target - current) / static_cast<float>(remaining);
  }
  float Advance(int frames) {
    if (remaining <= 0) return current;
    if (frames >= remaining) {
      current = target;  // land exactly, whatever rounding did on the way
      remaining = 0;
    } else {
      current += step * static_cast<float>(frames);
      remaining -= frames;
    }
    return current;
  }
};

struct VoiceState {
  double position = 0;
  uint32_t startSerial = 0;
  uint32_t clipSerial = 0;
  Glide volume;
  float lastGain = 0;  // gain at the end of the last block mixed
  bool ended = false;
  bool sounding = false;
  bool fadeIn = false;  // resuming mid-clip: the first block ramps up from silence
};

// The last moments of a voice that stopped, restarted or paused while sounding.
struct Fade {
  const AudioClip* clip = nullptr;
  double position = 0;
  double step = 0;
  bool loop = false;
  float gain = 0;
};

bool Playable(const AudioClip* clip) {
  return clip && (clip->channels == 1 || clip->channels == 2) && clip->sampleRate > 0 &&
         clip->frames() > 0;
}

double StepOf(const VoiceParams& p) {
  return static_cast<double>(p.pitch) * p.clip->sampleRate / Mixer::kSampleRate;
}

// Adds `n` frames of the clip from `pos` into interleaved stereo `out`, the gain moving linearly
// from g0 towards g1, with linear interpolation between samples. Returns true when an unlooped
// clip ran past its end. A looped clip's last sample interpolates towards its first, so a clip
// that is one period of a seamless loop plays without a seam.
template <int Channels>
bool MixClip(float* out, int n, const AudioClip& clip, double& pos, double step, bool loop,
             float g0, float g1) {
  const float* d = clip.samples().data();
  const int frames = clip.frames();
  const double end = frames;
  const float dg = (g1 - g0) / static_cast<float>(n);
  float g = g0;
  for (int f = 0; f < n; ++f) {
    const int i = static_cast<int>(pos);
    const float t = static_cast<float>(pos - i);
    const int j = i + 1 < frames ? i + 1 : (loop ? 0 : -1);
    if constexpr (Channels == 1) {
      const float a = d[i];
      const float b = j >= 0 ? d[j] : 0.f;
      const float s = (a + (b - a) * t) * g;
      out[2 * f] += s;
      out[2 * f + 1] += s;
    } else {
      const float al = d[2 * i], ar = d[2 * i + 1];
      const float bl = j >= 0 ? d[2 * j] : 0.f;
      const float br = j >= 0 ? d[2 * j + 1] : 0.f;
      out[2 * f] += (al + (bl - al) * t) * g;
      out[2 * f + 1] += (ar + (br - ar) * t) * g;
    }
    g += dg;
    pos += step;
    if (pos >= end) {
      if (!loop) return true;
      pos = std::fmod(pos, end);
    }
  }
  return false;
}

bool Mix(float* out, int n, const AudioClip& clip, double& pos, double step, bool loop, float g0,
         float g1) {
  return clip.channels == 2 ? MixClip<2>(out, n, clip, pos, step, loop, g0, g1)
                            : MixClip<1>(out, n, clip, pos, step, loop, g0, g1);
}

// Moves a voice that is not heard (gain 0) along, so it keeps time.
bool Skip(int n, const AudioClip& clip, double& pos, double step, bool loop) {
  const double end = clip.frames();
  pos += step * n;
  if (pos < end) return false;
  if (!loop) return true;
  pos = std::fmod(pos, end);
  return false;
}

}  // namespace

struct Mixer::Core {
  // ---- Shared; guarded by `mutex` ----
  mutable std::mutex mutex;
  VoiceParams params[kMaxVoices];
  VoiceStatus status[kMaxVoices];
  BusParams buses[kMaxBuses];
  int busCount = 0;
  float listener = 1;
  bool rendering = false;
  int devices = 0;                      // open AudioDevices playing this mixer
  mutable std::vector<ClipPtr> parked;  // dropped while a render that may read them was running

  // ---- Main thread ----
  struct Slot {
    bool inUse = false;
    bool oneShot = false;
    uint32_t generation = 0;
    uint64_t order = 0;  // start order, to pick the oldest one-shot to take over
    ClipPtr clip;
  };
  Slot slots[kMaxVoices];
  uint64_t nextOrder = 1;

  // ---- Audio thread ----
  VoiceParams live[kMaxVoices];
  VoiceState state[kMaxVoices];
  BusParams liveBuses[kMaxBuses];
  int liveBusCount = 0;
  int knownBusCount = 0;
  Glide busGain[kMaxBuses];
  Glide listenerGain;
  float listenerTarget = 1;
  Fade fades[kMaxVoices];
  int fadeCount = 0;
  float busStart[kMaxBuses] = {};
  float busEnd[kMaxBuses] = {};

  // The main thread's lock; frees parked clips once no render can be reading them.
  std::unique_lock<std::mutex> Lock() const {
    std::unique_lock lock(mutex);
    if (!rendering && !parked.empty()) parked.clear();
    return lock;
  }

  int Index(VoiceId id) const {
    if (id.slot == 0 || id.slot > static_cast<uint32_t>(kMaxVoices)) return -1;
    const int i = static_cast<int>(id.slot) - 1;
    return slots[i].inUse && slots[i].generation == id.generation ? i : -1;
  }

  bool Finished(int i) const {
    return !params[i].playing ||
           (status[i].startSerial == params[i].startSerial && status[i].ended);
  }

  // Locked. Changing the clip stops the voice.
  void SetClip(int i, ClipPtr clip) {
    if (slots[i].clip == clip) return;
    VoiceParams& p = params[i];
    ++p.clipSerial;
    p.clip = clip.get();
    p.playing = false;
    p.paused = false;
    ClipPtr old = std::exchange(slots[i].clip, std::move(clip));
    if (old && rendering) parked.push_back(std::move(old));
  }

  // Locked.
  void Apply(int i, const VoiceSettings& s, int bus) {
    SetClip(i, s.clip);
    VoiceParams& p = params[i];
    p.volume = std::isnan(s.volume) ? 0.f : std::clamp(s.volume, 0.f, 1.f);
    p.pitch = std::isnan(s.pitch) ? 1.f : std::clamp(s.pitch, kMinPitch, kMaxPitch);
    p.loop = s.loop;
    p.bus = bus;
  }

  // Locked.
  VoiceId Allocate(int i, bool oneShot) {
    Slot& slot = slots[i];
    slot.inUse = true;
    slot.oneShot = oneShot;
    ++slot.generation;
    params[i].playing = false;
    params[i].paused = false;
    return VoiceId{static_cast<uint32_t>(i + 1), slot.generation};
  }

  // Locked.
  void Free(int i) {
    SetClip(i, nullptr);
    slots[i].inUse = false;
    slots[i].oneShot = false;
  }

  // Locked. A deferred clip begins to be made before the audio thread can see the voice start,
  // so that thread only ever waits for it, never makes it.
  void Start(int i) {
    if (devices > 0 && slots[i].clip) slots[i].clip->Prepare();
    VoiceParams& p = params[i];
    ++p.startSerial;
    p.playing = true;
    p.paused = false;
    slots[i].order = nextOrder++;
  }

  int FreeSlot() const {
    for (int i = 0; i < kMaxVoices; ++i)
      if (!slots[i].inUse) return i;
    return -1;
  }

  // ---- Audio thread ----

  void Prepare() {
    listenerGain.Retarget(listenerTarget);
    for (int b = 0; b < liveBusCount; ++b) {
      if (b >= knownBusCount)
        busGain[b].Snap(liveBuses[b].gain);  // a new bus starts where it was set
      else
        busGain[b].Retarget(liveBuses[b].gain);
    }
    knownBusCount = std::max(knownBusCount, liveBusCount);

    fadeCount = 0;
    for (int i = 0; i < kMaxVoices; ++i) {
      const VoiceParams& p = live[i];
      VoiceState& s = state[i];
      const bool restart = p.startSerial != s.startSerial;
      const bool sameClip = p.clipSerial == s.clipSerial;
      const bool wanted = Playable(p.clip) && p.playing && !p.paused;
      const bool soundsNow = wanted && (restart || !s.ended);

      // Cut off mid-sound: let it fade instead of clicking. After a clip change the old clip
      // may be gone, so that one is cut.
      if (s.sounding && sameClip && (restart || !soundsNow) && s.lastGain > 0)
        fades[fadeCount++] = Fade{p.clip, s.position, StepOf(p), p.loop, s.lastGain};

      if (!sameClip) {
        s.clipSerial = p.clipSerial;
        s.position = 0;
      }
      if (restart) {
        s.startSerial = p.startSerial;
        s.position = 0;
        s.ended = p.playing && !Playable(p.clip);  // nothing to play: over at once
        s.volume.Snap(p.volume);
        s.fadeIn = false;
      } else {
        s.volume.Retarget(p.volume);
        if (soundsNow && !s.sounding && s.position > 0) s.fadeIn = true;  // un-paused
      }
      s.sounding = soundsNow;
      if (!s.sounding) s.lastGain = 0;
    }
  }

  void MixFades(float* out, int frames) {
    const int n = std::min(frames, kFadeFrames);
    for (int k = 0; k < fadeCount; ++k) {
      Fade& f = fades[k];
      Mix(out, n, *f.clip, f.position, f.step, f.loop, f.gain, 0.f);
    }
  }

  void MixBlock(float* out, int n) {
    const float ls = listenerGain.current;
    const float le = listenerGain.Advance(n);
    for (int b = 0; b < liveBusCount; ++b) {
      const float gs = busGain[b].current;
      const float ge = busGain[b].Advance(n);
      const int parent = liveBuses[b].parent;
      busStart[b] = gs * (parent >= 0 ? busStart[parent] : 1.f);
      busEnd[b] = ge * (parent >= 0 ? busEnd[parent] : 1.f);
    }
    for (int i = 0; i < kMaxVoices; ++i) {
      VoiceState& s = state[i];
      if (!s.sounding) continue;
      const VoiceParams& p = live[i];
      const bool onBus = p.bus >= 0 && p.bus < liveBusCount;
      const float vs = s.volume.current;
      const float ve = s.volume.Advance(n);
      float g0 = vs * (onBus ? busStart[p.bus] : 1.f) * ls;
      const float g1 = ve * (onBus ? busEnd[p.bus] : 1.f) * le;
      if (s.fadeIn) {
        g0 = 0;
        s.fadeIn = false;
      }
      const double step = StepOf(p);
      const bool ended = (g0 == 0 && g1 == 0)
                             ? Skip(n, *p.clip, s.position, step, p.loop)
                             : Mix(out, n, *p.clip, s.position, step, p.loop, g0, g1);
      s.lastGain = g1;
      if (ended) {
        s.ended = true;
        s.sounding = false;
        s.lastGain = 0;
        s.position = p.clip->frames();
      }
    }
  }
};

Mixer::Mixer() : core_(std::make_unique<Core>()) {}
Mixer::~Mixer() = default;

Mixer& Mixer::Default() {
  static Mixer mixer;
  return mixer;
}

void Mixer::Render(float* out, int frames) {
  if (!out || frames <= 0) return;
  Core& c = *core_;
  std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.f);
  {
    std::lock_guard lock(c.mutex);
    c.rendering = true;
    std::copy(std::begin(c.params), std::end(c.params), std::begin(c.live));
    std::copy(std::begin(c.buses), std::end(c.buses), std::begin(c.liveBuses));
    c.liveBusCount = c.busCount;
    c.listenerTarget = c.listener;
  }
  c.Prepare();
  c.MixFades(out, frames);
  for (int done = 0; done < frames; done += kBlockFrames)
    c.MixBlock(out + static_cast<size_t>(done) * kChannels, std::min(kBlockFrames, frames - done));
  for (int k = 0; k < frames * kChannels; ++k) out[k] = std::clamp(out[k], -1.f, 1.f);
  {
    std::lock_guard lock(c.mutex);
    for (int i = 0; i < kMaxVoices; ++i)
      c.status[i] = VoiceStatus{c.state[i].startSerial, c.state[i].ended, c.state[i].position};
    c.rendering = false;
  }
}

// ---- Buses ----

int Mixer::AddBus(int parentBus) {
  auto lock = core_->Lock();
  Core& c = *core_;
  if (c.busCount >= kMaxBuses) return -1;
  c.buses[c.busCount] = BusParams{parentBus < c.busCount ? parentBus : -1, 1.f};
  return c.busCount++;
}

void Mixer::SetBusGain(int bus, float gain) {
  auto lock = core_->Lock();
  if (bus >= 0 && bus < core_->busCount) core_->buses[bus].gain = gain;
}

AudioMixer& Mixer::CreateMixer(std::string name, AudioMixerGroup* output) {
  if (output && &output->audioMixer().mixer() != this) {
    Log::Error("Audio: mixer '" + name + "' cannot feed group '" + output->name() +
               "' of another output; it feeds the listener");
    output = nullptr;
  }
  mixers_.push_back(
      std::make_unique<AudioMixer>(AudioMixer::Key{}, *this, std::move(name), output));
  return *mixers_.back();
}

AudioMixer* Mixer::FindMixer(std::string_view name) const {
  for (auto& m : mixers_)
    if (m->name() == name) return m.get();
  return nullptr;
}

void Mixer::SetListenerVolume(float volume) {
  if (std::isnan(volume)) return;
  auto lock = core_->Lock();
  core_->listener = std::clamp(volume, 0.f, 1.f);
}

float Mixer::listenerVolume() const {
  auto lock = core_->Lock();
  return core_->listener;
}

// ---- Voices ----

namespace {
int BusOf(const Mixer& self, const VoiceSettings& s) {
  if (!s.output) return -1;
  if (&s.output->audioMixer().mixer() != &self) {
    Log::Error("Audio: group '" + s.output->name() + "' belongs to another output; the voice " +
               "goes straight to the listener");
    return -1;
  }
  return s.output->bus();
}
}  // namespace

VoiceId Mixer::CreateVoice(const VoiceSettings& settings) {
  const int bus = BusOf(*this, settings);
  {
    auto lock = core_->Lock();
    const int i = core_->FreeSlot();
    if (i >= 0) {
      const VoiceId id = core_->Allocate(i, false);
      core_->Apply(i, settings, bus);
      return id;
    }
  }
  Log::Error("Audio: all " + std::to_string(kMaxVoices) +
             " voices are taken; a channel stays mute");
  return {};
}

void Mixer::ReleaseVoice(VoiceId voice) {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i >= 0) core_->Free(i);
}

void Mixer::Configure(VoiceId voice, const VoiceSettings& settings) {
  const int bus = BusOf(*this, settings);
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i >= 0) core_->Apply(i, settings, bus);
}

void Mixer::Play(VoiceId voice) {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i >= 0) core_->Start(i);
}

void Mixer::Stop(VoiceId voice) {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i < 0) return;
  core_->params[i].playing = false;
  core_->params[i].paused = false;
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i >= 0 && core_->params[i].playing) core_->params[i].paused = paused;
}

bool Mixer::IsPlaying(VoiceId voice) const {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  return i >= 0 && core_->params[i].clip && !core_->params[i].paused && !core_->Finished(i);
}

bool Mixer::IsPaused(VoiceId voice) const {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  return i >= 0 && core_->params[i].playing && core_->params[i].paused;
}

double Mixer::Time(VoiceId voice) const {
  auto lock = core_->Lock();
  const int i = core_->Index(voice);
  if (i < 0 || !Playable(core_->params[i].clip) || core_->Finished(i)) return 0;
  const VoiceStatus& st = core_->status[i];
  if (st.startSerial != core_->params[i].startSerial) return 0;  // not begun yet
  return st.position / core_->params[i].clip->sampleRate;
}

VoiceId Mixer::PlayOneShot(const VoiceSettings& settings) {
  const int bus = BusOf(*this, settings);
  {
    auto lock = core_->Lock();
    Core& c = *core_;
    int take = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
      if (c.slots[i].inUse && c.slots[i].oneShot && c.Finished(i)) c.Free(i);
      if (c.slots[i].inUse && c.slots[i].oneShot &&
          (take < 0 || c.slots[i].order < c.slots[take].order))
        take = i;
    }
    const int i = c.FreeSlot() >= 0 ? c.FreeSlot() : take;
    if (i >= 0) {
      const VoiceId id = c.Allocate(i, true);
      VoiceSettings once = settings;
      once.loop = false;
      c.Apply(i, once, bus);
      c.Start(i);
      return id;
    }
  }
  Log::Error("Audio: all " + std::to_string(kMaxVoices) + " voices are channels; a one-shot of '" +
             (settings.clip ? settings.clip->name : std::string("no clip")) + "' is dropped");
  return {};
}

bool Mixer::playedByDevice() const {
  auto lock = core_->Lock();
  return core_->devices > 0;
}

void Mixer::SetPlayedByDevice(bool played) {
  auto lock = core_->Lock();
  Core& c = *core_;
  c.devices = std::max(0, c.devices + (played ? 1 : -1));
  if (c.devices == 0) return;
  for (int i = 0; i < kMaxVoices; ++i)  // what already plays is made before it is heard
    if (c.slots[i].inUse && c.slots[i].clip && c.params[i].playing) c.slots[i].clip->Prepare();
}

int Mixer::voicesInUse() const {
  auto lock = core_->Lock();
  int n = 0;
  for (int i = 0; i < kMaxVoices; ++i)
    if (core_->slots[i].inUse && !(core_->slots[i].oneShot && core_->Finished(i))) ++n;
  return n;
}

}  // namespace sky
