/*
 * Builds the table of named sounds, gives each entry its own audio source and plays entries by
 * name. EnsureGameMixer has to run first, because GameSounds copies its group pointers into the
 * table. Awake then creates the sources that Play_ looks up, so a sound asked for before Awake
 * stays silent.
 */
#include "presentation/audio_manager.h"

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

void Audio_Manager::Awake() {
  if (instance && instance.Get() != this) {
    // Marked at once: the duplicate gets no further calls and is gone at the frame's end.
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  scene().DontDestroyOnLoad(gameObject());
  // Taken by reference, because the new source is stored back into the table entry.
  for (Sound& s : sounds) {
    // A channel must mix on the Mixer its group belongs to.
    Mixer& mixer = s.group ? s.group->audioMixer().mixer() : Mixer::Default();
    s.source = gameObject().AddComponent<AudioSource>(mixer, AudioSourceDef{.clip = s.clip,
                                                                            .volume = s.volume,
                                                                            .pitch = s.pitch,
                                                                            .loop = s.loop,
                                                                            .output = s.group});
  }
}

void Audio_Manager::Start() {
  Play_("Theme");
}

// The search ends at the first match even when its source is gone; that case is silent, and only
// an unknown name is logged.
void Audio_Manager::Play_(std::string_view name) {
  for (Sound& s : sounds) {
    if (s.name != name) continue;
    if (AudioSource* source = s.source.Get()) source->Play();
    return;
  }
  Log::Error("Der Sound: " + std::string(name) + " wurde nicht gefunden!!! :(:(:(");
}

GameMixerGroups EnsureGameMixer(Mixer& mixer) {
  AudioMixer* main = mixer.FindMixer("Main");
  // Groups and exposed levels are made only together with the mixer, so a second call does not
  // expose them twice.
  if (!main) {
    main = &mixer.CreateMixer("Main");
    main->ExposeAttenuation("volume", main->AddGroup("Music"));
    main->ExposeAttenuation("soundsVolume", main->AddGroup("Effects"));
  }
  return {main, main->FindGroup("Music"), main->FindGroup("Effects")};
}

std::vector<Sound> GameSounds(const std::map<std::string, ClipPtr>& clips,
                              const GameMixerGroups& groups) {
  struct Entry {
    const char* name;
    bool music;
    float volume;
  };
  // The theme sits under the effects so that a door or a laser reads over it.
  static constexpr Entry kTable[] = {
      {"Theme", true, 0.7f},     {"PlayerDeath", false, 1.f}, {"LaserOn", false, 0.8f},
      {"LaserOff", false, 0.8f}, {"DoorOpen", false, 0.9f},   {"DoorClose", false, 0.9f},
      {"Switch", false, 1.f},
  };
  std::vector<Sound> out;
  for (const Entry& e : kTable) {
    auto it = clips.find(e.name);
    // A name present with a null clip counts as missing too.
    if (it == clips.end() || !it->second) {
      Log::Error(std::string("Sound table: no clip named '") + e.name + "'");
      continue;
    }
    // `music` decides both the group and the looping, so a looping effect would need a field of
    // its own.
    out.push_back({.name = e.name,
                   .clip = it->second,
                   .group = e.music ? groups.music : groups.effects,
                   .volume = e.volume,
                   .loop = e.music});
  }
  return out;
}

}  // namespace sky
