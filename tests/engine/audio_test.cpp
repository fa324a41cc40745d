// The audio module on plain buffers: the mixer's levels, pitch, loops and restarts; groups and
// their decibels; the listener; AudioSource on live and dead objects; the synthesizer; and
// the SDL device, opened for real only under the dummy driver.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr int kRate = Mixer::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

ClipPtr Constant(float value, int frames, int rate = kRate) {
  return AudioClip::Create("constant", rate, 1, std::vector<float>(frames, value));
}

ClipPtr StereoConstant(float left, float right, int frames = 48000) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) s.insert(s.end(), {left, right});
  return AudioClip::Create("stereo", kRate, 2, std::move(s));
}

ClipPtr Sine(double hz, int frames, float amp = 1, double phase = 0) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i)
    s[i] = amp * static_cast<float>(std::sin(2 * kPi * hz * i / kRate + phase));
  return AudioClip::Create("sine", kRate, 1, std::move(s));
}

// x[i] = i / frames: every sample says where it came from.
ClipPtr Ramp(int frames) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / frames;
  return AudioClip::Create("ramp", kRate, 1, std::move(s));
}

std::vector<float> Render(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, -9.f);  // Render must overwrite
  mixer.Render(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& b, int channel = -1) {
  float p = 0;
  for (size_t i = 0; i < b.size(); ++i)
    if (channel < 0 || static_cast<int>(i % 2) == channel) p = std::max(p, std::abs(b[i]));
  return p;
}

// Frames with any sound, counted up to the last one.
int SoundingFrames(const std::vector<float>& b) {
  int last = -1;
  for (size_t f = 0; f < b.size() / 2; ++f)
    if (b[2 * f] != 0 || b[2 * f + 1] != 0) last = static_cast<int>(f);
  return last + 1;
}

class QuietLog {
 public:
  QuietLog() { Log::SetConsoleEcho(false); }
  ~QuietLog() { Log::SetConsoleEcho(true); }
};

// ---- The mixer on its own ----

class MixerTest : public ::testing::Test {
 protected:
  QuietLog quiet_;
  LogCapture log_;
  Mixer mixer_;

  VoiceId Start(ClipPtr clip, float volume = 1, float pitch = 1, bool loop = false,
                const AudioMixerGroup* output = nullptr) {
    VoiceId v = mixer_.CreateVoice({std::move(clip), volume, pitch, loop, output});
    mixer_.Play(v);
    return v;
  }
};

TEST_F(MixerTest, UnitSineAtHalfVolumePeaksAtHalfOnBothChannels) {
  Start(Sine(1000, 4800), 0.5f);
  const auto out = Render(mixer_, 4800);
  EXPECT_NEAR(Peak(out, 0), 0.5f, 1e-3);
  EXPECT_NEAR(Peak(out, 1), 0.5f, 1e-3);
  for (size_t f = 0; f < out.size() / 2; ++f) ASSERT_EQ(out[2 * f], out[2 * f + 1]) << f;
}

TEST_F(MixerTest, NothingPlayingRendersSilence) {
  mixer_.CreateVoice({Sine(440, 1000)});  // made but never played
  EXPECT_EQ(Peak(Render(mixer_, 512)), 0.f);
}

// Duration follows pitch and the clip's own rate: a clip of 4800 frames.
TEST_F(MixerTest, PitchAndSampleRateSetHowLongAClipLasts) {
  struct Case {
    int clipRate;
    float pitch;
    int frames;  // output frames until the end
  };
  const Case cases[] = {{48000, 1, 4800}, {48000, 2, 2400}, {48000, 0.5f, 9600}, {24000, 1, 9600},
                        {96000, 1, 2400}, {24000, 2, 4800}, {48000, 4, 1200},    {44100, 1, 5225}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.clipRate) + " pitch " + std::to_string(c.pitch));
    Mixer mixer;
    VoiceId v = mixer.CreateVoice({Constant(0.5f, 4800, c.clipRate), 1, c.pitch});
    mixer.Play(v);
    const auto out = Render(mixer, 12000);
    EXPECT_NEAR(SoundingFrames(out), c.frames, 1);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Time(v), 0);
  }
}

TEST_F(MixerTest, SlowPitchInterpolatesLinearlyBetweenSamples) {
  const int n = 1000;
  Start(Ramp(n), 1, 0.5f);
  const auto out = Render(mixer_, 1000);
  for (int k = 0; k < 499; ++k) {
    ASSERT_NEAR(out[2 * (2 * k)], static_cast<float>(k) / n, 1e-6) << k;
    ASSERT_NEAR(out[2 * (2 * k + 1)], (k + 0.5f) / n, 1e-6) << k;
  }
}

TEST_F(MixerTest, LoopWrapsWithoutASeam) {
  // Ten whole periods of 1 kHz, starting off zero so the last sample must lead into the first.
  // Read at pitch 1 (exact samples) and at a pitch that lands between the last sample and the
  // loop point, for far longer than the clip.
  for (float pitch : {1.f, 1.37f}) {
    SCOPED_TRACE(pitch);
    Mixer mixer;
    VoiceId v = mixer.CreateVoice({Sine(1000, 480, 1, 1.0), 1, pitch, true});
    mixer.Play(v);
    const auto out = Render(mixer, 5000);
    double worst = 0;
    for (int f = 0; f < 5000; ++f)
      worst = std::max(worst,
                       std::abs(out[2 * f] - std::sin(2 * kPi * 1000 * pitch * f / kRate + 1.0)));
    EXPECT_LT(worst, pitch == 1 ? 1e-5 : 0.01);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Time(v), std::fmod(5000 * static_cast<double>(pitch) / 480, 1.0) * 0.01,
                1e-6);
  }
}

TEST_F(MixerTest, PlayWhilePlayingRestartsFromTheStart) {
  ClipPtr ramp = Ramp(10000);
  VoiceId v = Start(ramp);
  Render(mixer_, 3000);
  EXPECT_NEAR(mixer_.Time(v), 3000.0 / kRate, 1e-9);
  mixer_.Play(v);
  EXPECT_TRUE(mixer_.IsPlaying(v));
  EXPECT_EQ(mixer_.Time(v), 0);  // before the audio thread has seen it
  const auto out = Render(mixer_, 1000);
  // The old sound fades out over the first frames; the new one is exact from its first sample.
  for (int k = 0; k < Mixer::kFadeFrames; ++k) {
    const float fresh = ramp->samples()[k];
    ASSERT_GE(out[2 * k], fresh - 1e-6f) << k;
    ASSERT_LT(out[2 * k], fresh + ramp->samples()[3000 + k] + 1e-6f) << k;
  }
  for (int k = Mixer::kFadeFrames; k < 1000; ++k) ASSERT_FLOAT_EQ(out[2 * k], ramp->samples()[k]);
  EXPECT_NEAR(mixer_.Time(v), 1000.0 / kRate, 1e-9);
}

TEST_F(MixerTest, StopFadesOutQuicklyAndPauseKeepsThePlace) {
  VoiceId v = Start(Constant(0.5f, 48000), 1, 1, true);
  Render(mixer_, 1000);
  mixer_.SetPaused(v, true);
  EXPECT_FALSE(mixer_.IsPlaying(v));
  EXPECT_TRUE(mixer_.IsPaused(v));
  auto out = Render(mixer_, 1000);
  EXPECT_GT(out[0], 0.4f);  // no click: it fades...
  EXPECT_EQ(Peak(std::vector<float>(out.begin() + 2 * Mixer::kFadeFrames, out.end())), 0.f);
  const double pausedAt = mixer_.Time(v);
  EXPECT_NEAR(pausedAt, 1000.0 / kRate, 1e-9);
  Render(mixer_, 1000);
  EXPECT_EQ(mixer_.Time(v), pausedAt);

  mixer_.SetPaused(v, false);
  out = Render(mixer_, 1000);
  EXPECT_LT(out[0], 0.05f);  // un-pausing ramps in rather than jumping
  EXPECT_FLOAT_EQ(out[2 * 999], 0.5f);
  EXPECT_NEAR(mixer_.Time(v), 2000.0 / kRate, 1e-9);

  mixer_.Stop(v);
  EXPECT_FALSE(mixer_.IsPlaying(v));
  out = Render(mixer_, 1000);
  EXPECT_GT(out[0], 0.4f);
  EXPECT_EQ(Peak(std::vector<float>(out.begin() + 2 * Mixer::kFadeFrames, out.end())), 0.f);
  EXPECT_EQ(mixer_.Time(v), 0);
}

TEST_F(MixerTest, ChangingTheClipStopsAndStaleIdsAreIgnored) {
  VoiceId v = Start(Constant(0.5f, 48000));
  Render(mixer_, 256);
  mixer_.Configure(v, {Constant(0.25f, 48000)});
  EXPECT_FALSE(mixer_.IsPlaying(v));
  EXPECT_EQ(Peak(Render(mixer_, 256)), 0.f);  // cut, not faded: the old clip may be gone
  mixer_.Play(v);
  EXPECT_FLOAT_EQ(Peak(Render(mixer_, 256)), 0.25f);

  mixer_.ReleaseVoice(v);
  EXPECT_EQ(mixer_.voicesInUse(), 0);
  VoiceId w = Start(Constant(0.1f, 48000));
  EXPECT_EQ(w.slot, v.slot);  // the slot is reused under a new generation
  mixer_.Stop(v);             // stale: must not touch the new voice
  EXPECT_FALSE(mixer_.IsPlaying(v));
  EXPECT_TRUE(mixer_.IsPlaying(w));
  EXPECT_FLOAT_EQ(Peak(Render(mixer_, 256)), 0.1f);
}

TEST_F(MixerTest, OneShotsOverlapAndFreeTheirVoices) {
  ClipPtr blip = Constant(0.25f, 480);
  mixer_.PlayOneShot({blip});
  mixer_.PlayOneShot({blip, 0.5f});
  EXPECT_EQ(mixer_.voicesInUse(), 2);
  auto out = Render(mixer_, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.375f);
  EXPECT_EQ(SoundingFrames(out), 480);
  EXPECT_EQ(mixer_.voicesInUse(), 0);

  // More one-shots than voices: the oldest are taken over, nothing fails.
  for (int i = 0; i < Mixer::kMaxVoices + 10; ++i)
    EXPECT_TRUE(mixer_.PlayOneShot({blip}).IsValid());
  EXPECT_EQ(mixer_.voicesInUse(), Mixer::kMaxVoices);
  EXPECT_FALSE(log_.Contains("dropped"));
}

TEST_F(MixerTest, BadClipsAreRefusedWithAReason) {
  EXPECT_EQ(AudioClip::Create("wide", kRate, 6, std::vector<float>(12)), nullptr);
  EXPECT_TRUE(log_.Contains("clip 'wide' refused: channels must be 1 or 2"));
  EXPECT_EQ(AudioClip::Create("odd", kRate, 2, std::vector<float>(3)), nullptr);
  EXPECT_TRUE(log_.Contains("clip 'odd' refused: sample count"));
  EXPECT_EQ(AudioClip::Create("slow", 0, 1, std::vector<float>(3)), nullptr);
  EXPECT_TRUE(log_.Contains("clip 'slow' refused: sample rate"));

  // An empty clip, or none, plays as an immediate end.
  VoiceId v = Start(AudioClip::Create("empty", kRate, 1, {}));
  Render(mixer_, 64);
  EXPECT_FALSE(mixer_.IsPlaying(v));
  VoiceId none = Start(nullptr);
  EXPECT_FALSE(mixer_.IsPlaying(none));
  EXPECT_EQ(Peak(Render(mixer_, 64)), 0.f);
}

TEST_F(MixerTest, OutputIsClippedToFullScale) {
  for (int i = 0; i < 4; ++i) Start(Constant(0.5f, 1000));
  EXPECT_FLOAT_EQ(Peak(Render(mixer_, 500)), 1.f);
}

// ---- Groups, exposed parameters and the listener ----

// The game's layout: music and effects under one master, each with its exposed level.
class GroupTest : public MixerTest {
 protected:
  AudioMixer& main_ = mixer_.CreateMixer("Main");
  AudioMixerGroup& music_ = main_.AddGroup("Music");
  AudioMixerGroup& effects_ = main_.AddGroup("Effects");

  GroupTest() {
    main_.ExposeAttenuation("volume", music_);
    main_.ExposeAttenuation("soundsVolume", effects_);
    main_.ExposeAttenuation("master", main_.master());
  }
  // Music on the left, effects on the right (0.25), looping.
  void StartBoth(float musicLevel = 0.25f) {
    Start(StereoConstant(musicLevel, 0), 1, 1, true, &music_);
    Start(StereoConstant(0, 0.25f), 1, 1, true, &effects_);
  }
  // Renders past any glide and returns one settled frame.
  std::pair<float, float> Settled() {
    Render(mixer_, 2 * Mixer::kGlideFrames);
    const auto out = Render(mixer_, 64);
    for (int f = 1; f < 64; ++f) {
      EXPECT_EQ(out[2 * f], out[0]);
      EXPECT_EQ(out[2 * f + 1], out[1]);
    }
    return {out[0], out[1]};
  }
};

TEST_F(GroupTest, DecibelsSetTheGroupGain) {
  struct Case {
    float decibels;
    float gain;
    float reported;  // what GetFloat gives back
  };
  const Case cases[] = {{0, 1, 0},         {-6.02f, 0.5f, -6.02f}, {-20, 0.1f, -20},
                        {6.02f, 2, 6.02f}, {-80, 0, -80},          {-200, 0, -80},
                        {40, 10, 20},      {-INFINITY, 0, -80}};
  StartBoth(0.05f);  // room for +20 dB below full scale
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decibels);
    ASSERT_TRUE(main_.SetFloat("volume", c.decibels));
    float reported = 1234;
    ASSERT_TRUE(main_.GetFloat("volume", reported));
    EXPECT_FLOAT_EQ(reported, c.reported);
    auto [left, right] = Settled();
    EXPECT_NEAR(left, 0.05f * c.gain, 1e-4);
    EXPECT_FLOAT_EQ(right, 0.25f);  // effects untouched
  }
}

TEST_F(GroupTest, LevelChangesGlideAndLandExactly) {
  StartBoth();
  Settled();
  main_.SetFloat("volume", -80);
  auto out = Render(mixer_, 2 * Mixer::kGlideFrames);
  EXPECT_GT(out[0], 0.24f);  // the first frame is still near where it was
  for (int f = 1; f < Mixer::kGlideFrames; ++f) ASSERT_LE(out[2 * f], out[2 * (f - 1)] + 1e-7f);
  for (int f = Mixer::kGlideFrames; f < 2 * Mixer::kGlideFrames; ++f) ASSERT_EQ(out[2 * f], 0.f);
  main_.SetFloat("volume", 0);
  EXPECT_FLOAT_EQ(Settled().first, 0.25f);
}

TEST_F(GroupTest, MusicAndEffectsAreIndependentAndTheMasterScalesBoth) {
  StartBoth();
  main_.SetFloat("soundsVolume", -80);
  EXPECT_EQ(Settled(), std::make_pair(0.25f, 0.f));
  main_.SetFloat("volume", -6.02f);
  main_.SetFloat("soundsVolume", 0);
  auto [left, right] = Settled();
  EXPECT_NEAR(left, 0.125f, 1e-4);
  EXPECT_FLOAT_EQ(right, 0.25f);
  main_.SetFloat("master", -6.02f);
  std::tie(left, right) = Settled();
  EXPECT_NEAR(left, 0.0625f, 1e-4);
  EXPECT_NEAR(right, 0.125f, 1e-4);
}

TEST_F(GroupTest, UnknownOrBadParametersAreRefusedAndChangeNothing) {
  StartBoth();
  main_.SetFloat("volume", -6.02f);
  EXPECT_FALSE(main_.SetFloat("Volume", -80));  // names are exact
  EXPECT_TRUE(log_.Contains("mixer 'Main' has no exposed parameter 'Volume'"));
  EXPECT_FALSE(main_.SetFloat("", -80));
  EXPECT_FALSE(main_.SetFloat("volume", NAN));
  float db = 99;
  EXPECT_FALSE(main_.GetFloat("Volume", db));
  EXPECT_EQ(db, 99);
  EXPECT_TRUE(main_.GetFloat("volume", db));
  EXPECT_FLOAT_EQ(db, -6.02f);
  auto [left, right] = Settled();
  EXPECT_NEAR(left, 0.125f, 1e-4);
  EXPECT_FLOAT_EQ(right, 0.25f);

  EXPECT_FALSE(main_.ExposeAttenuation("volume", effects_));  // taken
  AudioMixer& other = mixer_.CreateMixer("Other");
  EXPECT_FALSE(other.ExposeAttenuation("x", music_));  // foreign group
  EXPECT_TRUE(main_.SetFloat("volume", -6.02f));       // still the music group's
  EXPECT_FLOAT_EQ(Settled().second, 0.25f);
}

TEST_F(GroupTest, AMixerCanFeedAnotherMixersGroup) {
  AudioMixer& ui = mixer_.CreateMixer("UI", &effects_);
  AudioMixerGroup& clicks = ui.AddGroup("Clicks");
  EXPECT_EQ(ui.master().parent(), &effects_);
  Start(StereoConstant(0, 0.5f), 1, 1, true, &clicks);
  main_.SetFloat("soundsVolume", -6.02f);
  EXPECT_NEAR(Settled().second, 0.25f, 1e-4);
  EXPECT_EQ(mixer_.FindMixer("UI"), &ui);
  EXPECT_EQ(ui.FindGroup("Clicks"), &clicks);
}

TEST_F(GroupTest, ListenerVolumeScalesAndSilencesEverything) {
  StartBoth();
  Start(StereoConstant(0.25f, 0.25f), 1, 1, true);  // straight to the listener
  mixer_.SetListenerVolume(0);
  EXPECT_EQ(Settled(), std::make_pair(0.f, 0.f));
  mixer_.SetListenerVolume(0.5f);
  EXPECT_EQ(Settled(), std::make_pair(0.25f, 0.25f));
  mixer_.SetListenerVolume(7);
  EXPECT_EQ(mixer_.listenerVolume(), 1.f);
  EXPECT_EQ(Settled(), std::make_pair(0.5f, 0.5f));
}

TEST(AudioListenerTest, SetsTheDefaultMixersVolume) {
  AudioListener::SetVolume(0);
  EXPECT_EQ(Mixer::Default().listenerVolume(), 0.f);
  EXPECT_EQ(AudioListener::volume(), 0.f);
  AudioListener::SetVolume(1);
  EXPECT_EQ(AudioListener::volume(), 1.f);
}

// ---- AudioSource on scene objects ----

class AudioSourceTest : public MixerTest {
 protected:
  Scene scene_;  // after the mixer: sources go first
  GameObject& speaker_ = scene_.CreateObject("Speaker");
  ClipPtr tone_ = Constant(0.5f, 48000);

  AudioSource& Add(AudioSourceDef def) { return speaker_.AddComponent<AudioSource>(mixer_, def); }
  float Level() { return Render(mixer_, 256)[2 * 255]; }
};

TEST_F(AudioSourceTest, PlaysWithItsSettingsAndRestarts) {
  AudioSource& s = Add({.clip = tone_, .volume = 0.5f, .loop = true});
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(Level(), 0.25f);
  s.SetVolume(1);  // applies to the sound in progress
  Render(mixer_, 2 * Mixer::kGlideFrames);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  EXPECT_GT(s.time(), 0.f);
  s.Play();
  Render(mixer_, 480);
  EXPECT_NEAR(s.time(), 0.01f, 1e-6);

  s.SetPitch(2);
  s.SetLoop(false);
  s.SetVolume(7);
  EXPECT_EQ(s.volume(), 1.f);
  Render(mixer_, 24000);
  EXPECT_FALSE(s.isPlaying());  // 1 s clip at pitch 2, half a second in
}

TEST_F(AudioSourceTest, GoingDeadStopsAndPlayOnAwakeReplays) {
  AudioSource& plain = Add({.clip = tone_, .loop = true});
  AudioSource& awake =
      Add({.clip = StereoConstant(0, 0.25f, 48000), .loop = true, .playOnAwake = true});
  EXPECT_TRUE(awake.isPlaying());
  plain.Play();
  EXPECT_TRUE(plain.isPlaying());

  speaker_.SetActive(false);
  EXPECT_FALSE(plain.isPlaying());
  EXPECT_FALSE(awake.isPlaying());
  Render(mixer_, 256);
  EXPECT_EQ(Peak(Render(mixer_, 256)), 0.f);

  speaker_.SetActive(true);
  EXPECT_FALSE(plain.isPlaying());  // stays stopped
  EXPECT_TRUE(awake.isPlaying());   // plays again on coming live

  awake.SetEnabled(false);
  EXPECT_FALSE(awake.isPlaying());
  Render(mixer_, 256);
  EXPECT_EQ(Peak(Render(mixer_, 256)), 0.f);
}

TEST_F(AudioSourceTest, ADeadSourceIgnoresPlayAndSaysSo) {
  AudioSource& s = Add({.clip = tone_});
  s.SetEnabled(false);
  s.Play();
  s.PlayOneShot(tone_);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log_.Contains("AudioSource on 'Speaker': Play ignored"));
  EXPECT_TRUE(log_.Contains("AudioSource on 'Speaker': PlayOneShot ignored"));
  EXPECT_EQ(Peak(Render(mixer_, 256)), 0.f);
  s.SetEnabled(true);
  EXPECT_FALSE(s.isPlaying());  // an ignored Play is not remembered
}

TEST_F(AudioSourceTest, PlayBeforeWakingWaitsForTheWake) {
  scene_.BeginBuild();
  GameObject& o = scene_.CreateObject("Built");
  AudioSource& s = o.AddComponent<AudioSource>(mixer_, AudioSourceDef{.clip = tone_});
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  scene_.EndBuild();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerAndFollowTheSource) {
  AudioSource& s = Add({.clip = nullptr, .volume = 0.5f});
  ClipPtr blip = Constant(0.5f, 4800);
  s.PlayOneShot(blip);
  s.PlayOneShot(blip, 0.5f);
  EXPECT_FALSE(s.isPlaying());  // the channel itself is idle
  EXPECT_FLOAT_EQ(Level(), 0.25f + 0.125f);
  s.Pause();
  Render(mixer_, 256);
  EXPECT_EQ(Level(), 0.f);
  s.UnPause();
  Render(mixer_, 64);
  EXPECT_FLOAT_EQ(Level(), 0.375f);
  s.Stop();
  Render(mixer_, 256);
  EXPECT_EQ(Level(), 0.f);
  EXPECT_EQ(mixer_.voicesInUse(), 0);
}

TEST_F(AudioSourceTest, RoutesThroughItsGroup) {
  AudioMixer& m = mixer_.CreateMixer("Main");
  AudioMixerGroup& music = m.AddGroup("Music");
  m.ExposeAttenuation("volume", music);
  AudioSource& s = Add({.clip = tone_, .loop = true, .output = &music});
  EXPECT_EQ(s.outputAudioMixerGroup(), &music);
  s.Play();
  m.SetFloat("volume", -6.02f);
  Render(mixer_, 1024);
  EXPECT_NEAR(Level(), 0.25f, 1e-4);

  Mixer elsewhere;
  AudioMixerGroup& foreign = elsewhere.CreateMixer("Elsewhere").master();
  s.SetOutputAudioMixerGroup(&foreign);
  EXPECT_EQ(s.outputAudioMixerGroup(), &music);
  EXPECT_TRUE(log_.Contains("belongs to another output"));
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsVoices) {
  AudioSource& s = Add({.clip = tone_, .loop = true});
  s.Play();
  s.PlayOneShot(tone_);
  EXPECT_EQ(mixer_.voicesInUse(), 2);
  scene_.Destroy(speaker_);
  scene_.RunFrame(1.f / 60);
  EXPECT_EQ(mixer_.voicesInUse(), 0);
  Render(mixer_, 256);
  EXPECT_EQ(Peak(Render(mixer_, 256)), 0.f);
}

// ---- Two threads ----

// The audio thread renders flat out while the game replaces clips, restarts, releases and fires
// one-shots; the sanitizers see any clip freed under the renderer.
TEST(MixerThreadsTest, RenderingWhileTheGameChangesEverythingIsSafe) {
  QuietLog quiet;
  Mixer mixer;
  AudioMixerGroup& g = mixer.CreateMixer("Main").AddGroup("Music");
  std::atomic<bool> done{false};
  std::atomic<int> renders{0};
  std::thread audio([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      mixer.Render(out.data(), 256);
      ++renders;
    }
  });
  std::vector<VoiceId> voices;
  for (int i = 0; i < 8; ++i) voices.push_back(mixer.CreateVoice({Constant(0.1f, 2000)}));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  for (int round = 0; std::chrono::steady_clock::now() < until || renders < 50; ++round) {
    VoiceId v = voices[round % voices.size()];
    // Each clip here dies as soon as the mixer lets go of it.
    mixer.Configure(v, {Constant(0.1f, 100 + round % 500), 0.5f, 1 + (round % 3) * 0.5f,
                        round % 2 == 0, round % 4 == 0 ? &g : nullptr});
    mixer.Play(v);
    if (round % 5 == 0) mixer.SetPaused(v, true);
    if (round % 7 == 0) mixer.Stop(v);
    mixer.PlayOneShot({Constant(0.05f, 50 + round % 300)});
    if (round % 97 == 0) {
      mixer.ReleaseVoice(v);
      voices[round % voices.size()] = mixer.CreateVoice({});
    }
    g.SetAttenuation(static_cast<float>(-(round % 80)));
    (void)mixer.IsPlaying(v);
    (void)mixer.Time(v);
  }
  done = true;
  audio.join();
  EXPECT_GE(renders.load(), 50);
}

// ---- The synthesizer ----

// A tone that rings past the end of a looping track comes back at its start; an ending track
// drops it. Composed clips are scaled to their peak, and a silent recipe stays silent.
TEST(Synth, TracksWrapOrEndAndClipsAreScaledToTheirPeak) {
  const synth::Wavetable sine = synth::Wavetable::Sine();
  const synth::Tone late{.wave = &sine, .start = 0.5, .length = 0.75, .freq = 1000, .amp = 0.2f};
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    ClipPtr c = synth::Compose("late", {.seconds = 1, .loop = loop, .peak = 0.5f},
                               [&](synth::Track& t) { synth::AddTone(t, sine, late); });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frames(), kRate);
    float head = 0, peak = 0;
    for (int i = 0; i < kRate; ++i) {
      if (i < kRate / 4 - 1000) head = std::max(head, std::abs(c->samples()[i]));
      peak = std::max(peak, std::abs(c->samples()[i]));
    }
    EXPECT_FLOAT_EQ(peak, 0.5f);
    if (loop)
      EXPECT_GT(head, 0.4f) << "the last quarter second sounds at the start";
    else
      EXPECT_EQ(head, 0.f);
  }
  ClipPtr quiet = synth::Compose("quiet", {.seconds = 0.1, .channels = 2}, nullptr);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->channels, 2);
  EXPECT_EQ(quiet->frames(), synth::Frames(0.1));
  EXPECT_TRUE(std::all_of(quiet->samples().begin(), quiet->samples().end(),
                          [](float v) { return v == 0; }));
  // Harmonic tables are normalised: one at their peak.
  const synth::Wavetable square = synth::Wavetable::Harmonics(sine, {1, 0, 1 / 3.f});
  float top = 0;
  for (float v : square.v) top = std::max(top, std::abs(v));
  EXPECT_FLOAT_EQ(top, 1.f);
}

// ---- Deferred clips ----

std::vector<float> Teeth(int n) {
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) s[i] = static_cast<float>(i % 480) / 480.f - 0.5f;
  return s;
}

TEST(DeferredClip, MadeOnceOnFirstNeedOrOnAWorkerThatReadersWaitFor) {
  std::atomic<int> made{0};
  auto recipe = [&made] {
    ++made;
    return Teeth(4800);
  };
  ClipPtr lazy = AudioClip::Deferred("lazy", kRate, 1, 4800, recipe);
  ASSERT_TRUE(lazy);
  EXPECT_EQ(lazy->frames(), 4800);
  EXPECT_FLOAT_EQ(lazy->length(), 0.1f);
  EXPECT_FALSE(lazy->ready());
  EXPECT_EQ(made, 0) << "nothing is made before it is needed";
  EXPECT_EQ(lazy->samples(), Teeth(4800));
  EXPECT_TRUE(lazy->ready());
  lazy->Prepare();
  EXPECT_EQ(made, 1);

  ClipPtr early = AudioClip::Deferred("early", kRate, 1, 4800, recipe);
  early->Prepare();
  early->Prepare();
  std::atomic<int> right{0};
  std::vector<std::thread> readers;
  for (int k = 0; k < 4; ++k)
    readers.emplace_back([&] { right += early->samples() == Teeth(4800) ? 1 : 0; });
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(right, 4);
  EXPECT_EQ(made, 2);

  {  // dropped while its worker is busy: the clip waits for it, no thread outlives it
    ClipPtr dropped = AudioClip::Deferred("dropped", kRate, 1, 4800, recipe);
    dropped->Prepare();
  }
  EXPECT_EQ(made, 3);

  ClipPtr wrong =
      AudioClip::Deferred("wrong", kRate, 2, 100, [] { return std::vector<float>(7, 1.f); });
  EXPECT_EQ(wrong->samples(), std::vector<float>(200, 0.f)) << "silence, never a short read";
  LogCapture log;
  EXPECT_FALSE(AudioClip::Deferred("three", kRate, 3, 10, recipe));
  EXPECT_FALSE(AudioClip::Deferred("negative", kRate, 1, -1, recipe));
  EXPECT_TRUE(log.Contains("clip 'three' refused: channels must be 1 or 2"));
  EXPECT_TRUE(log.Contains("clip 'negative' refused"));
}

// Made before it plays, by a worker while it plays (the render waits for it), or by the first
// render itself: the mixed output is the same, sample for sample.
TEST(DeferredClip, MixesExactlyAsAClipMadeBeforehand) {
  auto tone = [] { return Sine(330, 24000, 0.4f)->samples(); };
  auto render = [](ClipPtr looped, ClipPtr once) {
    Mixer mixer;
    VoiceId v = mixer.CreateVoice({looped, 0.7f, 1.3f, true});
    mixer.Play(v);
    mixer.PlayOneShot({once, 0.5f, 0.8f});
    std::vector<float> out(2 * 1024 * 40);
    for (int k = 0; k < 40; ++k) mixer.Render(out.data() + 2 * 1024 * k, 1024);
    return out;
  };
  const std::vector<float> made = render(AudioClip::Create("a", kRate, 1, tone()),
                                         AudioClip::Create("b", kRate, 1, Teeth(9000)));
  for (bool prepare : {false, true}) {
    SCOPED_TRACE(prepare ? "made by a worker" : "made by the render");
    ClipPtr a = AudioClip::Deferred("a", kRate, 1, 24000, tone);
    ClipPtr b = AudioClip::Deferred("b", kRate, 1, 9000, [] { return Teeth(9000); });
    if (prepare) {
      a->Prepare();
      b->Prepare();
    }
    EXPECT_EQ(render(a, b), made);
  }
}

// ---- The device ----

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AudioDeviceTest, DummyDriverOpensAndPlaysTheMixer) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already started in this process";
  QuietLog quiet;
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  Mixer mixer;
  LogCapture log;
  AudioDevice device(mixer);
  ASSERT_TRUE(device.isOpen()) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_EQ(device.driver(), "dummy");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Audio: output open on driver 'dummy'"));

  // The dummy driver calls back in real time: the voice advances by itself.
  VoiceId v = mixer.CreateVoice({Constant(0.5f, 480000), 1, 1, true});
  mixer.Play(v);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.Time(v) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(mixer.Time(v), 0);
  EXPECT_TRUE(mixer.playedByDevice());

  // A deferred clip that starts on a played mixer is made at once on a worker, and then heard.
  std::atomic<bool> madeOnMain{false};
  const std::thread::id mainThread = std::this_thread::get_id();
  ClipPtr later = AudioClip::Deferred("later", kRate, 1, 48000, [&] {
    madeOnMain = std::this_thread::get_id() == mainThread;
    return std::vector<float>(48000, 0.25f);
  });
  VoiceId w = mixer.CreateVoice({later, 1, 1, true});
  mixer.Play(w);
  while (mixer.Time(w) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(later->ready());
  EXPECT_FALSE(madeOnMain);
  EXPECT_GT(mixer.Time(w), 0);

  // Paused, the callbacks stop and the voice keeps its place.
  device.SetPaused(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // let a callback in flight end
  const double pausedAt = mixer.Time(v);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(mixer.Time(v), pausedAt);
  device.SetPaused(false);
  device.Close();
  EXPECT_FALSE(device.isOpen());
  EXPECT_FALSE(mixer.playedByDevice());
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));  // it started the subsystem, it stopped it
}

TEST(AudioDeviceTest, NoDeviceMeansOneLineAndASilentGameThatStillWorks) {
  if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already started in this process";
  QuietLog quiet;
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  Mixer mixer;
  LogCapture log;
  AudioDevice device(mixer);
  EXPECT_FALSE(device.isOpen());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("Audio: no sound"));
  EXPECT_TRUE(log.Contains("no-such-driver"));

  // Game code needs no checks: sources take every call, and stay "playing" with nobody rendering.
  Scene scene;
  AudioSource& s = scene.CreateObject("Speaker").AddComponent<AudioSource>(
      mixer, AudioSourceDef{.clip = Constant(0.5f, 480)});
  s.Play();
  s.PlayOneShot(s.clip());
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  device.Close();  // closing a closed device is fine
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace sky
