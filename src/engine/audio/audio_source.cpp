// The channel component: a thin owner of one Mixer voice plus its one-shots. All state the game
// reads back (isPlaying, time) comes from the mixer, which knows what the audio thread played.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/log.h"

namespace sky {

namespace {
// NaN needs its own test because std::clamp would return it unchanged. Here it becomes silence,
// while 1.7 becomes 1.
float CleanVolume(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
float CleanPitch(float p) {
  return std::isnan(p) ? 1.f : std::clamp(p, Mixer::kMinPitch, Mixer::kMaxPitch);
}
}  // namespace

AudioSource::AudioSource(Mixer& mixer, AudioSourceDef def)
    : playOnAwake(def.playOnAwake), mixer_(&mixer) {
  settings_.clip = std::move(def.clip);
  settings_.volume = CleanVolume(def.volume);
  settings_.pitch = CleanPitch(def.pitch);
  settings_.loop = def.loop;
  // The setter refuses a group that belongs to another mixer. Its Push reaches nothing yet, since
  // no voice exists before the first Play.
  SetOutputAudioMixerGroup(def.output);
}

AudioSource::~AudioSource() {
  ReleaseVoices();
}

std::string AudioSource::Who() const {
  return attached_ ? "AudioSource on '" + name() + "'" : std::string("AudioSource");
}

void AudioSource::SetClip(ClipPtr clip) {
  // Setting the same clip again leaves playback alone. A different clip makes the mixer stop the
  // voice, so Play must be called again.
  if (clip == settings_.clip) return;
  settings_.clip = std::move(clip);
  Push();
}

void AudioSource::SetVolume(float volume) {
  settings_.volume = CleanVolume(volume);
  Push();
}

void AudioSource::SetPitch(float pitch) {
  settings_.pitch = CleanPitch(pitch);
  Push();
}

void AudioSource::SetLoop(bool loop) {
  settings_.loop = loop;
  Push();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
  if (group && &group->audioMixer().mixer() != mixer_) {
    Log::Error(Who() + ": output group '" + group->name() +
               "' belongs to another output; the source keeps its group");
    return;
  }
  output_ = group;
  settings_.output = group;
  Push();
}

VoiceSettings AudioSource::OneShotSettings(const OneShot& shot) const {
  VoiceSettings s = settings_;
  s.clip = shot.clip;
  s.volume = settings_.volume * shot.volumeScale;
  s.loop = false;
  return s;
}

void AudioSource::Push() {
  if (voice_.IsValid()) mixer_->Configure(voice_, settings_);
  for (const OneShot& shot : oneShots_) mixer_->Configure(shot.voice, OneShotSettings(shot));
}

bool AudioSource::CanPlay(const char* what, bool waitForWake) {
  if (isLive()) return true;
  const bool waking =
      attached_ && enabled() && gameObject().activeInHierarchy() && !gameObject().destroyed();
  if (waking && waitForWake) {
    playWhenLive_ = true;  // enabled and active, just not awake yet: it plays when it wakes
    return false;
  }
  Log::Info(Who() + ": " + what + " ignored, the source is disabled or its object inactive");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play", true)) return;
  // The voice is created on first use and kept across Stop, so later calls restart the same one
  // from the beginning.
  if (!voice_.IsValid()) voice_ = mixer_->CreateVoice(settings_);
  mixer_->Play(voice_);
}

void AudioSource::Stop() {
  // Also cancels a Play that is still waiting for the object to wake.
  playWhenLive_ = false;
  mixer_->Stop(voice_);
  for (const OneShot& shot : oneShots_) mixer_->Stop(shot.voice);
  // The handles can be dropped without a release because the mixer reclaims finished one-shot
  // slots in its own PlayOneShot.
  oneShots_.clear();
}

void AudioSource::Pause() {
  mixer_->SetPaused(voice_, true);
  for (const OneShot& shot : oneShots_) mixer_->SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  mixer_->SetPaused(voice_, false);
  for (const OneShot& shot : oneShots_) mixer_->SetPaused(shot.voice, false);
}

bool AudioSource::isPlaying() const {
  return mixer_->IsPlaying(voice_);
}

float AudioSource::time() const {
  return static_cast<float>(mixer_->Time(voice_));
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
  if (!clip) {
    Log::Error(Who() + ": PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot", false)) return;
  // Drops ended shots so the list does not grow with each call. Paused ones also report not
  // playing, but must stay so that UnPause can reach them.
  std::erase_if(oneShots_, [this](const OneShot& shot) {
    return !mixer_->IsPlaying(shot.voice) && !mixer_->IsPaused(shot.voice);
  });
  OneShot shot{{}, std::move(clip), CleanVolume(volumeScale)};
  shot.voice = mixer_->PlayOneShot(OneShotSettings(shot));
  if (shot.voice.IsValid()) oneShots_.push_back(std::move(shot));
}

void AudioSource::OnLiveChanged(bool live) {
  if (live) {
    // playOnAwake is not cleared, so the source starts again each time it goes live; a waiting
    // Play counts once.
    if (playWhenLive_ || playOnAwake) {
      playWhenLive_ = false;
      Play();
    }
  } else {
    Stop();
  }
}

void AudioSource::OnRemove() {
  ReleaseVoices();
}

// Runs from both OnRemove and the destructor; clearing the handles leaves the second run nothing
// to release. The mixer must outlive this source.
void AudioSource::ReleaseVoices() {
  mixer_->ReleaseVoice(voice_);
  voice_ = {};
  for (const OneShot& shot : oneShots_) mixer_->ReleaseVoice(shot.voice);
  oneShots_.clear();
  playWhenLive_ = false;
}

}  // namespace sky
