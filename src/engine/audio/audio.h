#pragma once
// Sound: clips, channels (AudioSource), mixer groups with exposed parameters, the listener volume
// and the output device. Everything is mixed by our own small mixer, 48 kHz stereo float, inside
// SDL's audio callback; the mixer also renders into plain buffers so tests need no device.
//
// How the pieces fit:
//   AudioClip         immutable PCM (mono or stereo, any sample rate), shared by pointer.
//   Mixer             the output: up to kMaxVoices voices -> groups -> listener volume -> buffer.
//                     Mixer::Default() is the one the device plays; tests make their own.
//   AudioMixer        a named set of groups on a Mixer: a master group, child groups, and
//                     parameters exposed by name ("volume" -> the music group's attenuation).
//   AudioSource       the component: one channel with clip, volume, pitch, loop and output group,
//                     plus overlapping one-shots.
//   AudioListener     the global volume (0..1) over everything.
//   AudioDevice       opens SDL audio and feeds the Mixer; when it cannot, it logs one line and
//                     the game runs silently with every call still accepted.
//
// Threads: everything here is main-thread API except Mixer::Render, which the device calls on
// SDL's audio thread. The two meet only in a short locked hand-over at the start and end of each
// Render; the audio thread never allocates, frees a clip or runs game code.
//
// Without a device nobody renders, so voices do not advance: a started channel reports
// isPlaying() until it is stopped, and time() stays 0. One-shots then recycle each other's voices.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace sky {

// ---- Clips ----

// PCM in float, interleaved when stereo; shared by pointer and never changed once made. Build with
// Create (the samples at hand) or Deferred (the samples made when first needed).
//
// A deferred clip knows its shape at once, so it can be handed to sources and voices, queried and
// played before its samples exist. They are made exactly once: on a worker thread from Prepare
// (a Mixer that a device plays calls it when such a clip starts), or else by the first caller of
// samples(). A caller of samples() while the worker is busy waits for it. Either way the samples
// are the same, so a clip played before it is made sounds as if it had always been there.
class AudioClip {
 public:
  std::string name;
  int sampleRate = 48000;
  int channels = 1;  // 1 mono, 2 stereo

  AudioClip() = default;
  ~AudioClip();  // waits for a worker still making the samples
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  int frames() const { return frames_; }
  float length() const {  // seconds
    return sampleRate > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate) : 0.f;
  }
  // frames() * channels values, nominally in -1..1. Makes a deferred clip's samples here when
  // nobody has begun them, or waits until they are made.
  const std::vector<float>& samples() const;
  // True once the samples exist (always for a clip from Create).
  bool ready() const;
  // Begins making a deferred clip's samples on a worker thread, unless they are made or begun.
  void Prepare() const;

  // A shared clip, or null after logging what is wrong (channels not 1 or 2, a sample rate
  // outside 1..384000 Hz, a sample count that is not a whole number of frames).
  static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate, int channels,
                                                 std::vector<float> samples);
  // A clip of `frames` frames whose samples `make` returns when they are first needed; it may run
  // on a worker thread, so it must not touch shared state. A result of another length is replaced
  // by silence. Null after logging what is wrong with the shape (as Create, or frames < 0).
  static std::shared_ptr<const AudioClip> Deferred(std::string name, int sampleRate, int channels,
                                                   int frames,
                                                   std::function<std::vector<float>()> make);

 private:
  struct Making;
  void Make() const;

  int frames_ = 0;
  mutable std::vector<float> samples_;  // written once, by Make, before ready_ is set
  mutable std::atomic<bool> ready_{true};
  std::unique_ptr<Making> making_;  // deferred clips only
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// ---- Groups and mixers ----

class Mixer;
class AudioMixer;

// A bus inside an AudioMixer. Its attenuation in decibels applies to everything routed into it
// and into its child groups. Owned by its AudioMixer; lives as long as the Mixer.
class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixer& audioMixer() const { return *owner_; }
  // The group this one feeds: for a master, the group of another mixer it was routed into, or
  // null when it feeds the listener.
  AudioMixerGroup* parent() const { return parent_; }

  // 0 dB is unity, -80 dB and below is silence, at most +20 dB. Changes glide over a few
  // milliseconds so a slider never clicks.
  void SetAttenuation(float decibels);
  float attenuation() const { return decibels_; }

  struct Key {  // only AudioMixer makes groups
   private:
    Key() = default;
    friend class AudioMixer;
  };
  AudioMixerGroup(Key, AudioMixer& owner, std::string name, AudioMixerGroup* parent, int bus);
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  int bus() const { return bus_; }  // the Mixer's bus index, for the engine

 private:
  AudioMixer* owner_;
  std::string name_;
  AudioMixerGroup* parent_;
  int bus_;
  float decibels_ = 0;
};

// A named mixer: its master group feeds the output (or a group of another mixer), child groups
// feed their parents, and exposed parameters name group attenuations for SetFloat/GetFloat.
// Made by Mixer::CreateMixer and owned by that Mixer.
//
//   AudioMixer& m = Mixer::Default().CreateMixer("Main");
//   m.ExposeAttenuation("volume", m.AddGroup("Music"));
//   m.ExposeAttenuation("soundsVolume", m.AddGroup("Effects"));
//   m.SetFloat("volume", -6.02f);  // music at half amplitude
class AudioMixer {
 public:
  const std::string& name() const { return name_; }
  Mixer& mixer() const { return *core_; }
  AudioMixerGroup& master() const { return *groups_.front(); }

  // A child of `parent` (the master when null; it must belong to this mixer). When the Mixer's
  // buses are used up this logs an error and returns `parent`, so sound still reaches a bus.
  AudioMixerGroup& AddGroup(std::string groupName, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(std::string_view groupName) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Names the attenuation of `group` (a group of this mixer). False, with a log line, if the name
  // is empty or taken or the group is foreign.
  bool ExposeAttenuation(std::string exposedName, AudioMixerGroup& group);
  // Sets an exposed parameter in decibels (-80 silence, 0 unity, at most +20). False for an
  // unknown name or a value that is not a number; nothing changes then.
  bool SetFloat(std::string_view exposedName, float decibels);
  // The current value of an exposed parameter; false (and `decibels` untouched) if unknown.
  bool GetFloat(std::string_view exposedName, float& decibels) const;

  struct Key {  // only Mixer makes mixers
   private:
    Key() = default;
    friend class Mixer;
  };
  AudioMixer(Key, Mixer& core, std::string name, AudioMixerGroup* output);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

 private:
  Mixer* core_;
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // [0] is the master
  std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
};

// Decibels to linear gain: 10^(dB/20), exactly 0 at -80 dB and below.
float DecibelsToGain(float decibels);

// ---- The output mixer ----

// A voice of a Mixer: slot plus generation. Stale ids (a voice released or recycled) are ignored
// by every call.
struct VoiceId {
  uint32_t slot = 0;  // 1-based; 0 is null
  uint32_t generation = 0;
  bool IsValid() const { return slot != 0; }
  bool operator==(const VoiceId&) const = default;
};

// What a voice plays and how.
struct VoiceSettings {
  ClipPtr clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate: 2 is an octave up and ends in half the time
  bool loop = false;
  const AudioMixerGroup* output = nullptr;  // null: straight to the listener
};

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr int kMaxVoices = 64;  // channels plus one-shots sounding at once
  static constexpr int kMaxBuses = 32;   // groups over all mixers
  static constexpr float kMinPitch = 1.f / 64;
  static constexpr float kMaxPitch = 16;
  static constexpr int kGlideFrames = 256;  // volume and attenuation changes (5.3 ms)
  static constexpr int kFadeFrames = 64;    // a sounding voice that stops fades out (1.3 ms)

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The process's output mixer: what AudioDevice plays by default, what AudioListener sets and
  // what an AudioSource uses unless given another.
  static Mixer& Default();

  // ---- Audio thread (or a test): mix every sounding voice into `out`, `frames` interleaved
  // stereo frames, overwriting it. One caller at a time. ----
  void Render(float* out, int frames);

  // ---- Main thread ----
  AudioMixer& CreateMixer(std::string name, AudioMixerGroup* output = nullptr);
  AudioMixer* FindMixer(std::string_view name) const;

  // The listener volume, 0..1 (clamped), over the whole output; glides like attenuation.
  void SetListenerVolume(float volume);
  float listenerVolume() const;

  // A channel keeps its voice until released; it sounds after Play.
  VoiceId CreateVoice(const VoiceSettings& settings);
  void ReleaseVoice(VoiceId voice);
  // New settings for a voice. A different clip stops it; volume, pitch, loop and output apply
  // to the sound in progress.
  void Configure(VoiceId voice, const VoiceSettings& settings);
  void Play(VoiceId voice);  // from the beginning, also when already playing
  void Stop(VoiceId voice);
  void SetPaused(VoiceId voice, bool paused);
  // True from Play until it is stopped or, unlooped, has played to its end. False while paused.
  bool IsPlaying(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;
  // Seconds into the clip of the current start; 0 once stopped or played to its end.
  double Time(VoiceId voice) const;

  // A voice that plays once and frees itself at its end (loop is ignored). With every voice busy
  // it takes over the oldest one-shot; with none to take, it logs and returns a null id.
  VoiceId PlayOneShot(const VoiceSettings& settings);

  int voicesInUse() const;  // channels and one-shots that hold a voice

  // Whether an open AudioDevice plays this mixer. While one does, a deferred clip that starts
  // playing is prepared on a worker thread at once, so the audio thread finds it made (or waits
  // for it briefly) instead of making it itself; without one, nothing renders, and nothing made.
  bool playedByDevice() const;

 private:
  friend class AudioDevice;
  void SetPlayedByDevice(bool played);
  struct Core;  // voices, buses and the hand-over between the threads (mixer.cpp)
  friend class AudioMixer;
  friend class AudioMixerGroup;
  int AddBus(int parentBus);
  void SetBusGain(int bus, float gain);

  std::unique_ptr<Core> core_;
  std::vector<std::unique_ptr<AudioMixer>> mixers_;
};

// ---- Listener ----

// The global listener volume of the default mixer, e.g. muted while a full-screen ad plays.
class AudioListener {
 public:
  static void SetVolume(float volume) { Mixer::Default().SetListenerVolume(volume); }
  static float volume() { return Mixer::Default().listenerVolume(); }
};

// ---- The channel component ----

struct AudioSourceDef {
  ClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  AudioMixerGroup* output = nullptr;  // null: straight to the listener
  bool playOnAwake = false;
};

// One playback channel on an object. It sounds only while live (enabled, object active): going
// dead stops it and its one-shots; coming live plays it again if playOnAwake is set. Play on a
// source that is enabled and active but not yet awake waits for it to wake.
class AudioSource : public Component {
 public:
  explicit AudioSource(AudioSourceDef def = {}) : AudioSource(Mixer::Default(), std::move(def)) {}
  AudioSource(Mixer& mixer, AudioSourceDef def = {});
  ~AudioSource() override;

  const ClipPtr& clip() const { return settings_.clip; }
  void SetClip(ClipPtr clip);  // a different clip stops the channel
  float volume() const { return settings_.volume; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return settings_.pitch; }
  void SetPitch(float pitch);  // clamped to Mixer::kMinPitch..kMaxPitch
  bool loop() const { return settings_.loop; }
  void SetLoop(bool loop);
  AudioMixerGroup* outputAudioMixerGroup() const { return output_; }
  // The group must belong to this source's Mixer (otherwise logged and ignored).
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);
  bool playOnAwake = false;

  // Starts the clip from the beginning (restarts it if playing). Ignored, with a log line, while
  // the source is disabled or its object inactive.
  void Play();
  void Stop();   // also stops the one-shots
  void Pause();  // channel and one-shots keep their place
  void UnPause();
  bool isPlaying() const;  // the channel's clip (one-shots do not count)
  float time() const;      // seconds into the channel's clip

  // Plays `clip` once over whatever is sounding, at volume() * volumeScale, with this source's
  // pitch and output group. Stop, Pause and going dead apply to it too.
  void PlayOneShot(ClipPtr clip, float volumeScale = 1);

  Mixer& mixer() const { return *mixer_; }

 protected:
  void OnAttach() override { attached_ = true; }
  void OnLiveChanged(bool live) override;
  void OnRemove() override;

 private:
  struct OneShot {
    VoiceId voice;  // may have been recycled by the mixer; then every call on it is ignored
    ClipPtr clip;
    float volumeScale = 1;
  };
  bool CanPlay(const char* what, bool waitForWake);
  std::string Who() const;
  VoiceSettings OneShotSettings(const OneShot& shot) const;
  void Push();
  void ReleaseVoices();

  Mixer* mixer_;
  VoiceSettings settings_;
  AudioMixerGroup* output_ = nullptr;
  VoiceId voice_;  // made at the first Play
  std::vector<OneShot> oneShots_;
  bool attached_ = false;
  bool playWhenLive_ = false;
};

// ---- The output device ----

struct AudioDeviceDef {
  int bufferFrames = 1024;  // frames per callback, 64..16384: latency against callback rate
};

// Opens SDL's default output (float32, stereo, 48 kHz; SDL converts if the hardware differs) and
// plays `mixer` through it until closed. If the device cannot be opened it writes one log line
// and stays closed: the game keeps running silently and every audio call is still accepted.
// Close it (or destroy it) before the Mixer goes.
class AudioDevice {
 public:
  explicit AudioDevice(AudioDeviceDef def = {}) : AudioDevice(Mixer::Default(), def) {}
  AudioDevice(Mixer& mixer, AudioDeviceDef def = {});
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isOpen() const { return device_ != 0; }
  const std::string& driver() const { return driver_; }  // SDL's driver name; empty if closed
  int bufferFrames() const { return bufferFrames_; }
  // Stops and resumes the callbacks (the app going to the background and back). Voices keep their
  // place while paused. Nothing happens on a closed device.
  void SetPaused(bool paused);
  void Close();

 private:
  Mixer* mixer_;
  uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
  std::string driver_;
  int bufferFrames_ = 0;
};

}  // namespace sky
