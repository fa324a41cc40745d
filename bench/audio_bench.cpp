// The audio thread's cost per callback, and the cost of synthesizing all the game's clips (made on
// first need, off the start-up path). At 48 kHz a 1024-frame buffer is due every 21.3 ms; the mixer
// should take a small part of it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "presentation/game_clips.h"

namespace sky {
namespace {

ClipPtr Tone(int rate, int channels, double seconds) {
  const int frames = static_cast<int>(rate * seconds);
  std::vector<float> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<size_t>(i) * channels + c] = 0.1f * static_cast<float>(std::sin(0.05 * i + c));
  return AudioClip::Create("tone", rate, channels, std::move(s));
}

// 32 looping voices through two groups under a master, half stereo, mixed pitches and clip rates
// (so every voice interpolates), one 1024-frame buffer per iteration.
void BM_Mix32VoicesPer1024Frames(benchmark::State& state) {
  Mixer mixer;
  AudioMixer& m = mixer.CreateMixer("Main");
  AudioMixerGroup* groups[] = {&m.AddGroup("Music"), &m.AddGroup("Effects")};
  const ClipPtr clips[] = {Tone(48000, 1, 2), Tone(44100, 2, 2), Tone(22050, 1, 1)};
  for (int i = 0; i < 32; ++i) {
    VoiceId v =
        mixer.CreateVoice({clips[i % 3], 0.8f, 0.75f + 0.05f * (i % 10), true, groups[i % 2]});
    mixer.Play(v);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Mix32VoicesPer1024Frames);

// The same while a group level glides all the time (a slider being dragged).
void BM_Mix32VoicesWhileGliding(benchmark::State& state) {
  Mixer mixer;
  AudioMixer& m = mixer.CreateMixer("Main");
  AudioMixerGroup& music = m.AddGroup("Music");
  const ClipPtr clip = Tone(48000, 2, 2);
  for (int i = 0; i < 32; ++i) {
    VoiceId v = mixer.CreateVoice({clip, 0.8f, 1.f + 0.01f * i, true, &music});
    mixer.Play(v);
  }
  std::vector<float> out(2 * 1024);
  float db = 0;
  for (auto _ : state) {
    db = db < -30 ? 0 : db - 1;
    music.SetAttenuation(db);
    mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix32VoicesWhileGliding);

void BM_MakeGameClips(benchmark::State& state) {
  for (auto _ : state) {
    auto clips = GameClips();  // deferred: made here, one after another
    for (const auto& [name, clip] : clips) benchmark::DoNotOptimize(clip->samples().data());
  }
}
BENCHMARK(BM_MakeGameClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky
