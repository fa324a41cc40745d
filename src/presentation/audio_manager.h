#pragma once
// Audio_Manager: plays the game's music and effects by name. The first one created survives
// scene changes and keeps the class-wide `instance`; a later one (a scene may carry its own copy)
// removes itself when it is created, so the music never restarts on a scene change. Each table
// entry gets its own channel, so a name never overlaps itself: playing it again restarts it.
//
// Callers look the player up (scene.FindObjectOfType<Audio_Manager>()) and call Play_(name).
// This header deliberately names the audio types only by declaration, so that game code that
// also animates can include it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace sky {

struct AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class Mixer;

// One named sound of the table.
struct Sound {
  std::string name{};  // compared exactly, case-sensitive
  std::shared_ptr<const AudioClip> clip{};
  AudioMixerGroup* group = nullptr;  // music or effects; null: straight out
  float volume = 1;
  float pitch = 1;
  Ref<AudioSource> source{};  // made when the player wakes
  bool loop = false;
};

class Audio_Manager : public Behaviour {
 public:
  explicit Audio_Manager(std::vector<Sound> sounds = {}) : sounds(std::move(sounds)) {}

  std::vector<Sound> sounds;  // in authored order; the first entry of a name is the one played
  static inline Ref<Audio_Manager> instance;

  // Starts the first entry called `name` from the beginning. An unknown name plays nothing and
  // logs the error line.
  void Play_(std::string_view name);

  void Awake() override;
  void Start() override;  // the music
};

// The game's mixer "Main" with a "Music" and an "Effects" group, whose levels are exposed as
// "volume" and "soundsVolume" (the pause menu's sliders). Made once per Mixer; later calls find it.
struct GameMixerGroups {
  AudioMixer* mixer = nullptr;
  AudioMixerGroup* music = nullptr;
  AudioMixerGroup* effects = nullptr;
};
GameMixerGroups EnsureGameMixer(Mixer& mixer);

// The sound table of the game: "Theme" looping on the music group, the six effects once each on
// the effects group. Names missing from `clips` are reported and left out.
std::vector<Sound> GameSounds(const std::map<std::string, std::shared_ptr<const AudioClip>>& clips,
                              const GameMixerGroups& groups);

}  // namespace sky
