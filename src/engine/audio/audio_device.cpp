// The SDL output. We ask for exactly the mixer's format and let SDL convert if the hardware wants
// something else, so the mixer only ever renders 48 kHz stereo float.

#include <SDL.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/log.h"

namespace sky {

namespace {
// SDL runs this on its audio thread, with the Mixer passed as userdata at opening. len counts
// bytes and a stereo float frame takes 8, so a buffer of 8192 bytes asks Render for 1024 frames.
void SDLCALL RenderCallback(void* userdata, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(sizeof(float) * Mixer::kChannels);
  static_cast<Mixer*>(userdata)->Render(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

AudioDevice::AudioDevice(Mixer& mixer, AudioDeviceDef def) : mixer_(&mixer) {
  int frames = def.bufferFrames;
  if (frames < 64 || frames > 16384) {
    Log::Error("Audio: a buffer of " + std::to_string(frames) +
               " frames is outside 64..16384; using 1024");
    frames = 1024;
  }
  // The subsystem is started only when nothing else has done so; ownsSubsystem_ records that, so
  // the failure path and Close shut down only what was started here.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Error(std::string("Audio: no sound, SDL audio did not start (") + SDL_GetError() + ")");
      return;
    }
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = static_cast<Uint16>(frames);
  want.callback = RenderCallback;
  want.userdata = mixer_;
  SDL_AudioSpec have{};
  // The final 0 allows no change of format, so SDL converts behind the callback and Render can
  // rely on stereo float at the mixer's rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  if (device_ == 0) {
    Log::Error(std::string("Audio: no sound, the output device of driver '") +
               (driver ? driver : "none") + "' did not open (" + SDL_GetError() + ")");
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return;
  }
  driver_ = driver ? driver : "";
  bufferFrames_ = have.samples;
  Log::Info("Audio: output open on driver '" + driver_ + "', 48000 Hz stereo, " +
            std::to_string(bufferFrames_) + " frames per buffer");
  // SDL opens a device paused, so the mixer learns that it is being played before the next line
  // lets the first callback run.
  mixer_->SetPlayedByDevice(true);
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  Close();
}

void AudioDevice::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    device_ = 0;
    mixer_->SetPlayedByDevice(false);
  }
  // Tested apart from device_, and both are reset, so a second Close, such as the destructor's
  // after an explicit one, finds nothing left to release.
  if (ownsSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  }
  driver_.clear();
  bufferFrames_ = 0;
}

}  // namespace sky
