#pragma once
// The game's sound player in a test scene, knowing the named sounds, each three seconds of
// silence on the effects group: a test watches what plays without hearing it.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "presentation/audio_manager.h"

namespace sky::test_support {

inline Audio_Manager& AddQuietSoundPlayer(Scene& scene, Mixer& mixer,
                                          std::initializer_list<const char*> names) {
  const auto clip = AudioClip::Create("quiet", Mixer::kSampleRate, 1,
                                      std::vector<float>(Mixer::kSampleRate * 3, 0.f));
  const auto group = EnsureGameMixer(mixer).effects;
  std::vector<Sound> sounds;
  for (const char* name : names) sounds.push_back({.name = name, .clip = clip, .group = group});
  return scene.CreateObject("Audio_Manager").AddComponent<Audio_Manager>(std::move(sounds));
}

// The names of the sounds started since the last call, in the player's table order; each is
// stopped, so the next call hears only what starts after it.
inline std::string PlayedSounds() {
  std::string out;
  for (Sound& s : Audio_Manager::instance->sounds)
    if (s.source->isPlaying()) {
      out += (out.empty() ? "" : " ") + s.name;
      s.source->Stop();
    }
  return out;
}

}  // namespace sky::test_support
