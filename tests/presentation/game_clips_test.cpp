// The game's synthesized clips: every named sound is there, loud enough and never clipping,
// sweeps go the way their names say, loops join their end to their start, and the samples never
// change from build to build.

#include "presentation/game_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace sky {
namespace {

constexpr int kRate = Mixer::kSampleRate;

uint64_t Hash(const AudioClip& c) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(c.samples().data(), c.samples().size() * sizeof(float));
  mix(&c.sampleRate, sizeof c.sampleRate);
  mix(&c.channels, sizeof c.channels);
  return h;
}

// Continues `history` by `ahead` samples with a linear predictor of the given order fitted to it
// (autocorrelation method, Levinson-Durbin). Sustained tones are predicted closely.
std::vector<double> Predict(const std::vector<double>& history, int order, int ahead) {
  std::vector<double> r(order + 1, 0);
  for (int k = 0; k <= order; ++k)
    for (size_t i = k; i < history.size(); ++i) r[k] += history[i] * history[i - k];
  std::vector<double> a(order + 1, 0);
  a[0] = 1;
  double err = r[0] * (1 + 1e-9);
  for (int i = 1; i <= order; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / err;
    const std::vector<double> prev = a;
    for (int j = 1; j < i; ++j) a[j] = prev[j] + k * prev[i - j];
    a[i] = k;
    err *= 1 - k * k;
  }
  std::vector<double> h = history, out;
  for (int s = 0; s < ahead; ++s) {
    double p = 0;
    for (int j = 1; j <= order; ++j) p -= a[j] * h[h.size() - j];
    h.push_back(p);
    out.push_back(p);
  }
  return out;
}

class GameClipsTest : public ::testing::Test {
 protected:
  static const std::map<std::string, ClipPtr>& Clips() {
    static const auto clips = GameClips();  // made once for the suite
    return clips;
  }
  static const AudioClip& Clip(const std::string& name) { return *Clips().at(name); }
  const std::map<std::string, ClipPtr>* clips_ = &Clips();
};

TEST_F(GameClipsTest, MakesEveryNamedSoundTheGamePlays) {
  for (const char* name :
       {"Theme", "PlayerDeath", "LaserOn", "LaserOff", "DoorOpen", "DoorClose", "Switch"}) {
    ASSERT_TRUE(clips_->count(name)) << name;
    EXPECT_EQ(Clip(name).name, name);
    EXPECT_EQ(Clip(name).sampleRate, kRate);
  }
  EXPECT_TRUE(clips_->count("LaserHum"));
  EXPECT_EQ(Clip("Theme").channels, 2);
  EXPECT_NEAR(Clip("Theme").length(), 16.f, 1e-4);
  for (const char* effect :
       {"PlayerDeath", "LaserOn", "LaserOff", "DoorOpen", "DoorClose", "Switch"})
    EXPECT_LT(Clip(effect).length(), 1.5f) << effect;
}

TEST_F(GameClipsTest, SameSamplesOnEveryCall) {
  const auto again = GameClips();
  ASSERT_EQ(again.size(), clips_->size());
  for (const auto& [name, clip] : *clips_) EXPECT_EQ(Hash(*again.at(name)), Hash(*clip)) << name;
}

// The recipes are plain arithmetic without fast-math, so every build gives these samples; a
// change here is a change of the game's sound.
TEST_F(GameClipsTest, SamplesMatchTheRecordedSound) {
  const std::map<std::string, uint64_t> recorded = {
      {"DoorClose", 0xa5186feb1723e485ull}, {"DoorOpen", 0x5a2c543887b6136cull},
      {"LaserHum", 0x931d45fc3a996559ull},  {"LaserOff", 0xc4ee5c3bba271d72ull},
      {"LaserOn", 0xa2205401f1400ac4ull},   {"PlayerDeath", 0x4b1bf618e181913cull},
      {"Switch", 0x253617efc7339a93ull},    {"Theme", 0x3618294a45cffbfcull},
  };
  ASSERT_EQ(clips_->size(), recorded.size());
  for (const auto& [name, hash] : recorded) EXPECT_EQ(Hash(Clip(name)), hash) << name;
}

// The theme under an effect, mixed from clips made on demand (by a worker while the render waits,
// or by the render itself) and from copies made beforehand: the same output, byte for byte.
TEST_F(GameClipsTest, MadeOnDemandTheyMixExactlyAsMadeBeforehand) {
  auto render = [](ClipPtr theme, ClipPtr effect) {
    Mixer mixer;
    VoiceId music = mixer.CreateVoice({theme, 0.7f, 1, true});
    mixer.Play(music);
    std::vector<float> out(2 * 1024 * 24);
    for (int k = 0; k < 24; ++k) {
      if (k == 3) mixer.PlayOneShot({effect, 0.9f});
      mixer.Render(out.data() + 2 * 1024 * k, 1024);
    }
    return out;
  };
  auto copy = [](const AudioClip& c) {
    return AudioClip::Create(c.name, c.sampleRate, c.channels, c.samples());
  };
  const std::vector<float> before = render(copy(Clip("Theme")), copy(Clip("DoorOpen")));
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "made by a worker" : "made by the render");
    const auto fresh = GameClips();
    ASSERT_FALSE(fresh.at("Theme")->ready());
    if (worker)
      for (const char* name : {"Theme", "DoorOpen"}) fresh.at(name)->Prepare();
    const std::vector<float> after = render(fresh.at("Theme"), fresh.at("DoorOpen"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(float)), 0);
  }
}

TEST_F(GameClipsTest, AudibleNeverClippingAndEffectsEndInSilence) {
  for (const auto& [name, clip] : *clips_) {
    SCOPED_TRACE(name);
    double energy = 0;
    float peak = 0;
    for (float s : clip->samples()) {
      ASSERT_TRUE(std::isfinite(s));
      energy += s * s;
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(std::sqrt(energy / clip->samples().size()), 0.02);
    if (name != "Theme" && name != "LaserHum") {
      EXPECT_LT(std::abs(clip->samples().back()), 1e-3f);
      EXPECT_LT(std::abs(clip->samples().front()), 1e-3f);
    }
  }
}

// Fundamental frequency around a moment of a mono clip, by autocorrelation over 40 ms: the
// shortest lag that correlates nearly as well as the best one (so octave errors go down).
double PitchAt(const AudioClip& c, double seconds) {
  const int from = static_cast<int>(seconds * kRate), window = kRate / 25;
  const int minLag = kRate / 1500, maxLag = kRate / 40;
  std::vector<double> r(maxLag + 1, 0);
  double best = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int i = from; i < from + window; ++i) {
      const double x = c.samples()[i], y = c.samples()[i + lag];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    r[lag] = xy / std::sqrt(xx * yy + 1e-12);
    best = std::max(best, r[lag]);
  }
  for (int lag = minLag + 1; lag < maxLag; ++lag)
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
      return static_cast<double>(kRate) / lag;
  return 0;
}

TEST_F(GameClipsTest, SweepsGoTheWayTheirNamesSay) {
  struct Case {
    const char* clip;
    double early, late;  // seconds
    double ratio;        // late pitch over early pitch, at least (< 1: at most)
  };
  const Case cases[] = {{"LaserOn", 0.05, 0.33, 1.8},
                        {"LaserOff", 0.05, 0.33, 0.55},
                        {"PlayerDeath", 0.05, 0.75, 0.35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const double early = PitchAt(Clip(c.clip), c.early), late = PitchAt(Clip(c.clip), c.late);
    ASSERT_GT(early, 0);
    ASSERT_GT(late, 0);
    if (c.ratio > 1)
      EXPECT_GT(late / early, c.ratio) << early << " Hz -> " << late << " Hz";
    else
      EXPECT_LT(late / early, c.ratio) << early << " Hz -> " << late << " Hz";
  }
}

// Looped clips: what rings at the end goes on at the start. Every new note starts from silence,
// so the first samples after the loop point are only those tails, and a predictor fitted to the
// end must foresee them; a loop that dropped its tails (or jumped) would start elsewhere.
TEST_F(GameClipsTest, LoopsJoinTheirEndToTheirStart) {
  for (const char* name : {"Theme", "LaserHum"}) {
    SCOPED_TRACE(name);
    const AudioClip& c = Clip(name);
    const int n = c.frames();
    for (int ch = 0; ch < c.channels; ++ch) {
      std::vector<double> end;
      for (int f = n - 4096; f < n; ++f) end.push_back(c.samples()[f * c.channels + ch]);
      const auto predicted = Predict(end, 32, 8);
      double error = 0, signal = 0;
      for (int k = 0; k < 8; ++k) {
        const double actual = c.samples()[k * c.channels + ch];
        error += (actual - predicted[k]) * (actual - predicted[k]);
        signal += predicted[k] * predicted[k];
      }
      EXPECT_GT(signal, 1e-4) << "channel " << ch;  // something does ring over the loop point
      EXPECT_LT(std::sqrt(error / signal), 0.4) << "channel " << ch;
    }
  }
  // Played as a loop, the mixer hands the clip over its loop point sample for sample.
  const AudioClip& theme = Clip("Theme");
  const int n = theme.frames();
  Mixer mixer;
  VoiceId v = mixer.CreateVoice({Clips().at("Theme"), 1, 1, true});
  mixer.Play(v);
  std::vector<float> out(2 * 4096);
  for (int done = 0; done < n - 2048;) {
    const int chunk = std::min(4096, n - 2048 - done);
    mixer.Render(out.data(), chunk);
    done += chunk;
  }
  mixer.Render(out.data(), 4096);
  for (int f = 0; f < 4096; ++f) {
    const int from = (n - 2048 + f) % n;
    ASSERT_EQ(out[2 * f], theme.samples()[2 * from]) << f;
    ASSERT_EQ(out[2 * f + 1], theme.samples()[2 * from + 1]) << f;
  }
  EXPECT_TRUE(mixer.IsPlaying(v));
}

}  // namespace
}  // namespace sky
