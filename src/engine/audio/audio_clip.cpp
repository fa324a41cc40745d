// Clips, and the making of deferred ones. The samples of a deferred clip are written once, by
// whichever thread makes them, and published by `ready_`; every reader either sees it set or waits
// on the clip's own lock, so no reader ever sees them half made.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/log.h"

namespace sky {

struct AudioClip::Making {
  enum class State { Waiting, Busy, Made };
  std::mutex mutex;
  std::condition_variable made;
  State state = State::Waiting;
  std::function<std::vector<float>()> make;
  std::thread worker;
};

namespace {

const char* ShapeProblem(int sampleRate, int channels) {
  if (channels != 1 && channels != 2) return "channels must be 1 or 2";
  if (sampleRate < 1 || sampleRate > 384000) return "sample rate must be 1 to 384000 Hz";
  return nullptr;
}

void Refuse(const std::string& name, const char* problem, int sampleRate, int channels,
            const std::string& count) {
  Log::Error("Audio: clip '" + name + "' refused: " + problem + " (channels " +
             std::to_string(channels) + ", rate " + std::to_string(sampleRate) + ", " + count +
             ")");
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                                   std::vector<float> samples) {
  const char* problem = ShapeProblem(sampleRate, channels);
  if (!problem && samples.size() % static_cast<size_t>(channels) != 0)
    problem = "sample count is not a whole number of frames";
  if (problem) {
    Refuse(name, problem, sampleRate, channels, "samples " + std::to_string(samples.size()));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels));
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels,
                                                     int frames,
                                                     std::function<std::vector<float>()> make) {
  const char* problem = ShapeProblem(sampleRate, channels);
  if (!problem && frames < 0) problem = "a clip cannot have fewer than 0 frames";
  if (problem) {
    Refuse(name, problem, sampleRate, channels, "frames " + std::to_string(frames));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->frames_ = frames;
  clip->making_ = std::make_unique<Making>();
  clip->making_->make = std::move(make);
  clip->ready_.store(false, std::memory_order_relaxed);
  return clip;
}

AudioClip::~AudioClip() {
  if (making_ && making_->worker.joinable()) making_->worker.join();
}

bool AudioClip::ready() const {
  return ready_.load(std::memory_order_acquire);
}

// Runs on exactly one thread per clip: the one that moved the state from Waiting to Busy.
void AudioClip::Make() const {
  std::vector<float> s = making_->make ? making_->make() : std::vector<float>{};
  const size_t want = static_cast<size_t>(frames_) * static_cast<size_t>(channels);
  if (s.size() != want) s.assign(want, 0.f);  // a recipe of the wrong length: heard as silence
  std::lock_guard lock(making_->mutex);
  samples_ = std::move(s);
  making_->make = nullptr;  // what the recipe holds is not needed any more
  making_->state = Making::State::Made;
  ready_.store(true, std::memory_order_release);
  making_->made.notify_all();
}

const std::vector<float>& AudioClip::samples() const {
  if (ready()) return samples_;
  std::unique_lock lock(making_->mutex);
  if (making_->state == Making::State::Waiting) {
    making_->state = Making::State::Busy;
    lock.unlock();
    Make();
    return samples_;
  }
  making_->made.wait(lock, [this] { return making_->state == Making::State::Made; });
  return samples_;
}

void AudioClip::Prepare() const {
  if (ready()) return;
  std::lock_guard lock(making_->mutex);
  if (making_->state != Making::State::Waiting) return;
  making_->state = Making::State::Busy;
  making_->worker = std::thread([this] { Make(); });
}

}  // namespace sky
