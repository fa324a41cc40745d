// The sound player is a presentation component, tested here beside the level flow that plays it.
#include "presentation/audio_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "presentation/game_clips.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

// Makes a mono clip of a constant 0.1 level, so its length in samples is exactly seconds times the
// mixer's rate. The tests compare positions and voices, so the waveform itself does not matter.
ClipPtr Tone(const char* name, float seconds) {
  return AudioClip::Create(
      name, Mixer::kSampleRate, 1,
      std::vector<float>(static_cast<size_t>(seconds * Mixer::kSampleRate), 0.1f));
}

// Every scene carries its own sound player, as the authored scenes may.
class AudioManagerTest : public ::testing::Test {
 protected:
  // The groups come first because the sound table refers to them, and the one frame at the end
  // lets the player run before a test looks at it.
  AudioManagerTest() {
    groups = EnsureGameMixer(mixer);
    std::vector<Sound> table = {
        {.name = "Theme",
         .clip = Tone("theme", 4),
         .group = groups.music,
         .volume = 0.5f,
         .loop = true},
        {.name = "Switch", .clip = Tone("switch", 1), .group = groups.effects, .pitch = 1.5f},
        {.name = "DoorOpen", .clip = Tone("door", 1), .group = groups.effects},
    };
    // Takes the table by value: the scene keeps this builder and runs it again on a later load,
    // when the constructor's local table is gone.
    auto build = [table](Scene& s) {
      s.CreateObject("Audio_Manager").AddComponent<Audio_Manager>(table);
    };
    // Both build indices share the builder, so loading scene 1 brings a second player while the
    // first still exists.
    scene.SetSceneList({build, build});
    scene.LoadSceneNow(0);
    scene.RunFrame(kDt);
  }
  Audio_Manager& Player() { return *Audio_Manager::instance; }
  AudioSource& Source(int i) { return *Player().sounds[i].source; }
  // Stands in for an audio device. The buffer is interleaved stereo, two floats per frame, so the
  // mixer is told half the buffer's size. Channel times move on here and not in RunFrame.
  void Render(float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * Mixer::kSampleRate) * 2);
    mixer.Render(out.data(), static_cast<int>(out.size() / 2));
  }

  // Members are destroyed in reverse order, so the mixer has to stay declared before the scene.
  Mixer mixer;  // outlives the scene's channels
  GameMixerGroups groups;
  Scene scene;
};

TEST_F(AudioManagerTest, EachEntryGetsItsOwnChannelAndTheThemeStartsLoopingOnTheMusicGroup) {
  ASSERT_TRUE(Audio_Manager::instance);
  AudioSource& theme = Source(0);
  EXPECT_TRUE(theme.isPlaying());
  EXPECT_TRUE(theme.loop());
  EXPECT_EQ(theme.outputAudioMixerGroup(), groups.music);
  EXPECT_FLOAT_EQ(theme.volume(), 0.5f);
  EXPECT_FLOAT_EQ(Source(1).pitch(), 1.5f);
  EXPECT_EQ(Source(1).outputAudioMixerGroup(), groups.effects);
  EXPECT_FALSE(Source(1).isPlaying());
  // Three table entries make three sources, all on the player's own object.
  EXPECT_EQ(
      scene.FindObjectOfType<Audio_Manager>()->gameObject().GetComponents<AudioSource>().size(),
      3u);
}

TEST_F(AudioManagerTest, ASecondPlayerRemovesItselfAndTheMusicRunsOn) {
  Audio_Manager* first = &Player();
  Render(0.5f);
  const float themeTime = Source(0).time();
  EXPECT_GT(themeTime, 0.4f);
  scene.LoadScene(1);
  scene.RunFrame(kDt);
  // LoadScene just asks for the change, so frames have to run before the second player has come
  // and gone.
  scene.RunFrame(kDt);
  EXPECT_EQ(&Player(), first);
  EXPECT_EQ(scene.FindObjectsOfType<Audio_Manager>().size(), 1u);
  // Exact equality holds because nothing was rendered since the time was read; a restart would
  // give 0.
  EXPECT_EQ(Source(0).time(), themeTime) << "the music was not restarted";
  EXPECT_EQ(mixer.voicesInUse(), 1) << "the duplicate made no channels that sound";
}

TEST_F(AudioManagerTest, PlayingAgainRestartsTheChannelInsteadOfLayering) {
  Player().Play_("Switch");
  // At pitch 1.5 this moves the one-second clip on by about 0.45 s, so it is still sounding when
  // it is played again.
  Render(0.3f);
  EXPECT_GT(Source(1).time(), 0.15f);
  const int voices = mixer.voicesInUse();
  Player().Play_("Switch");
  EXPECT_EQ(Source(1).time(), 0.f);
  // An unchanged count shows that the second call reused the voice; layering would have added one.
  EXPECT_EQ(mixer.voicesInUse(), voices);
}

TEST_F(AudioManagerTest, AnUnknownNameLogsTheGermanErrorAndTouchesNothing) {
  LogCapture log;
  Render(0.2f);
  const float themeTime = Source(0).time();
  // "switch" and "theme" differ from table entries in case alone, so the lookup has to be
  // case-sensitive.
  for (const char* name : {"Foo", "switch", "theme", ""}) {
    SCOPED_TRACE(name);
    Player().Play_(name);
    EXPECT_TRUE(
        log.Contains(std::string("Der Sound: ") + name + " wurde nicht gefunden!!! :(:(:("));
  }
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "Der Sound: Foo wurde nicht gefunden!!! :(:(:(");
  EXPECT_EQ(Source(0).time(), themeTime);
  EXPECT_FALSE(Source(1).isPlaying());
}

// With nothing rendering (no device: headless runs and tests), the game's clips are never made,
// though the theme plays as always; the first render makes what it plays.
TEST(GameSounds, NothingIsSynthesizedUntilSomethingIsHeard) {
  Mixer mixer;
  const GameMixerGroups groups = EnsureGameMixer(mixer);
  // Declared before the scene because the builder captures clips and groups by reference.
  const auto clips = GameClips();
  Scene scene;
  scene.SetSceneList({[&](Scene& s) {
    s.CreateObject("Audio_Manager").AddComponent<Audio_Manager>(GameSounds(clips, groups));
  }});
  scene.LoadSceneNow(0);
  for (int i = 0; i < 3; ++i) scene.RunFrame(kDt);
  Audio_Manager::instance->Play_("Switch");
  EXPECT_TRUE(Audio_Manager::instance->sounds[0].source->isPlaying());
  for (const auto& [name, clip] : clips) EXPECT_FALSE(clip->ready()) << name;

  std::vector<float> out(2 * 512);
  // A single block of 512 frames is enough to make the two clips that play. DoorOpen was not
  // played and stays unmade.
  mixer.Render(out.data(), 512);
  EXPECT_TRUE(clips.at("Theme")->ready());
  EXPECT_TRUE(clips.at("Switch")->ready());
  EXPECT_FALSE(clips.at("DoorOpen")->ready());
}

TEST(GameSounds, TheGameTableHasTheSevenNamesWithTheThemeLoopingOnMusic) {
  Mixer mixer;
  const GameMixerGroups groups = EnsureGameMixer(mixer);
  EXPECT_EQ(EnsureGameMixer(mixer).music, groups.music) << "made once per mixer";
  // The value read is not compared; the return values show that the mixer knows both parameter
  // names.
  float db = 1;
  EXPECT_TRUE(groups.mixer->GetFloat("volume", db));
  EXPECT_TRUE(groups.mixer->GetFloat("soundsVolume", db));

  const std::vector<Sound> table = GameSounds(GameClips(), groups);
  std::vector<std::string> names;
  for (const Sound& s : table) {
    names.push_back(s.name);
    EXPECT_TRUE(s.clip) << s.name;
    EXPECT_EQ(s.loop, s.name == "Theme") << s.name;
    EXPECT_EQ(s.group, s.name == "Theme" ? groups.music : groups.effects) << s.name;
  }
  // Comparing whole vectors fixes the order of the table as well as its names.
  EXPECT_EQ(names, (std::vector<std::string>{"Theme", "PlayerDeath", "LaserOn", "LaserOff",
                                             "DoorOpen", "DoorClose", "Switch"}));

  LogCapture log;
  // An entry whose clip is missing is logged and left out, so an empty clip map gives an empty
  // table.
  EXPECT_EQ(GameSounds({}, groups).size(), 0u);
  EXPECT_TRUE(log.Contains("no clip named 'Theme'"));
}

}  // namespace
}  // namespace sky
