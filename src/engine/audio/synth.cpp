/*
 * Synthesises clips from arithmetic instead of recorded samples. Tones, chords and noise are each
 * generated in a track's scratch buffer, shaped by an envelope and then mixed into the track at
 * their start time. That buffer is shared, so one sound has to be mixed before the next is
 * generated. Once everything is in, the track is scaled to a chosen peak and gives up its samples.
 * Compose wraps this work in a deferred clip, so it runs when the clip is made rather than when it
 * is declared.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sky::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

struct PanGains {
  float left = 1, right = 1;
};

// Equal power; -1 left, 0 centre, 1 right.
PanGains Pan(float pan) {
  // Maps pan to an angle from 0 to a quarter turn. Centre gives 45 degrees, where the factor
  // sqrt(2) makes both gains 1; hard right gives 0 and about 1.414.
  const double theta = (std::clamp(pan, -1.f, 1.f) + 1) * kTwoPi / 8;
  return {static_cast<float>(std::cos(theta) * std::sqrt(2.0)),
          static_cast<float>(std::sin(theta) * std::sqrt(2.0))};
}

// Adds a steady tone: 32-bit fixed-point phase, whose top 12 bits index the table.
void AddSteady(const Wavetable& wave, double freq, float* s, int n) {
  // One cycle is 2^32, so unsigned overflow wraps the phase without a test. A frequency of a
  // quarter of kRate steps by 2^30 and repeats every four samples.
  constexpr double kOne = 4294967296.0;
  const uint32_t inc = static_cast<uint32_t>(std::llround(freq / kRate * kOne));
  constexpr float kFrac = 1.f / (1 << 20);
  uint32_t phase = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t k = phase >> 20;
    const float f = static_cast<float>(phase & 0xFFFFF) * kFrac;
    s[i] += wave.v[k] + (wave.v[k + 1] - wave.v[k]) * f;
    phase += inc;
  }
}

// Glides, vibrato and tremolo.
void OscillateMoving(const Wavetable& sine, const Tone& t, float* s, int n) {
  // The n-th root spreads the glide evenly in pitch: from 220 to 440 it passes about 311 halfway.
  // A freqEnd of 0 keeps the pitch fixed.
  const double glide = t.freqEnd > 0 ? std::pow(t.freqEnd / t.freq, 1.0 / n) : 1.0;
  const int vibratoFrom = Frames(t.vibratoDelay);
  const double vibratoInc = t.vibratoHz / kRate;
  const double tremoloInc = t.tremoloHz / kRate;
  double inc = t.freq / kRate;
  double phase = 0, vibrato = 0, tremolo = 0;
  for (int i = 0; i < n; ++i) {
    double step = inc;
    if (t.vibratoDepth > 0 && i >= vibratoFrom) {
      // Only this sample's step is bent; changing inc itself would let the vibrato accumulate into
      // a drift.
      step *= 1 + t.vibratoDepth * sine.At(vibrato);
      vibrato += vibratoInc;
      if (vibrato >= 1) vibrato -= 1;
    }
    float v = t.wave->At(phase);
    if (t.tremoloDepth > 0) {
      // Moves the gain between 1 and 1 - depth, never above 1: depth 0.4 swings between 1 and 0.6.
      v *= 1 - t.tremoloDepth * 0.5f * (1 + sine.At(tremolo));
      tremolo += tremoloInc;
      if (tremolo >= 1) tremolo -= 1;
    }
    s[i] = v;
    phase += step;
    // A single subtraction suffices only while the step stays below one cycle per sample.
    if (phase >= 1) phase -= 1;
    inc *= glide;
  }
}

}  // namespace

int Frames(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

Wavetable Wavetable::Sine() {
  Wavetable w;
  for (int i = 0; i < kTableSize; ++i)
    w.v[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
  // The extra entry repeats the first, so interpolating from the last sample can read k + 1
  // without wrapping.
  w.v[kTableSize] = w.v[0];
  return w;
}

// The k-th amplitude weights the k-th harmonic, so {1, 0.5} is the fundamental plus its octave at
// half strength. The sum is scaled to peak 1; an all-zero table stays silent.
Wavetable Wavetable::Harmonics(const Wavetable& sine, std::initializer_list<float> amplitudes) {
  Wavetable w;
  float peak = 0;
  for (int i = 0; i < kTableSize; ++i) {
    float s = 0;
    int k = 1;
    for (float a : amplitudes) {
      s += a * sine.v[(static_cast<int64_t>(k) * i) % kTableSize];
      ++k;
    }
    w.v[i] = s;
    peak = std::max(peak, std::abs(s));
  }
  if (peak > 0)
    for (int i = 0; i < kTableSize; ++i) w.v[i] /= peak;
  w.v[kTableSize] = w.v[0];
  return w;
}

Track::Track(double seconds, int channels, bool loop)
    : channels_(channels),
      frames_(Frames(seconds)),
      loop_(loop),
      samples_(static_cast<size_t>(frames_) * channels, 0.f) {}

// The buffer only grows and keeps old contents, so callers must overwrite or clear it. A larger
// request may move it and invalidate earlier pointers.
float* Track::Scratch(int n) {
  if (scratch_.size() < static_cast<size_t>(n)) scratch_.resize(n);
  return scratch_.data();
}

// With 1000 frames, a 250-sample sound starting at 900 puts 100 at the end; a looping track adds
// the other 150 from frame 0. A start at or past the end adds nothing, even when looping.
void Track::Mix(int start, const float* s, int n, float pan) {
  const PanGains g = Pan(pan);
  while (n > 0 && start < frames_) {
    const int m = std::min(n, frames_ - start);
    float* out = samples_.data() + static_cast<size_t>(start) * channels_;
    if (channels_ == 1) {
      const float c = 0.5f * (g.left + g.right);
      for (int j = 0; j < m; ++j) out[j] += s[j] * c;
    } else {
      for (int j = 0; j < m; ++j) {
        out[2 * j] += s[j] * g.left;
        out[2 * j + 1] += s[j] * g.right;
      }
    }
    s += m;
    n -= m;
    start = loop_ ? 0 : frames_;  // what is left wraps to the start, or is dropped
  }
}

// Moves the samples out, so the track is spent afterwards. A silent track skips the scaling, which
// would divide by zero.
std::vector<float> Track::Finish(float peak) {
  float max = 0;
  for (float s : samples_) max = std::max(max, std::abs(s));
  if (max > 0)
    for (float& s : samples_) s *= peak / max;
  return std::move(samples_);
}

// The level falls to about 37% after each `decay` seconds; a decay of 0 holds it. The exponential
// is stepped every 64 samples with straight lines between. Attack and release multiply on top, so
// they overlap on short sounds.
void ApplyEnvelope(float* s, int n, float amp, double attack, double decay, double release) {
  constexpr int kStep = 64;
  const float k = decay > 0 ? static_cast<float>(std::exp(-kStep / (decay * kRate))) : 1;
  float level = amp;
  for (int b = 0; b < n; b += kStep) {
    const int m = std::min(kStep, n - b);
    const float next = level * k;
    const float slope = (next - level) / kStep;
    float* block = s + b;
    for (int j = 0; j < m; ++j) block[j] *= level + slope * static_cast<float>(j);
    level = next;
  }
  if (attack > 0) {
    const int attackN = std::max(1, Frames(attack));
    const float rise = 1.f / static_cast<float>(attackN);
    const int end = std::min(attackN, n);
    for (int i = 0; i < end; ++i) s[i] *= static_cast<float>(i) * rise;
  }
  if (release > 0) {
    const int releaseN = std::max(1, Frames(release));
    const float fall = 1.f / static_cast<float>(releaseN);
    for (int i = std::max(0, n - releaseN); i < n; ++i) s[i] *= static_cast<float>(n - i) * fall;
  }
}

void AddTone(Track& track, const Wavetable& sine, const Tone& t) {
  const int n = Frames(t.length);
  if (n <= 0 || !t.wave) return;
  float* s = track.Scratch(n);
  if (t.freqEnd > 0 || t.vibratoDepth > 0 || t.tremoloDepth > 0) {
    OscillateMoving(sine, t, s, n);
  } else {
    std::fill(s, s + n, 0.f);
    AddSteady(*t.wave, t.freq, s, n);
  }
  ApplyEnvelope(s, n, t.amp, t.attack, t.decay, t.release);
  track.Mix(Frames(t.start), s, n, t.pan);
}

// Takes everything but the pitch from `t`; its freq, glide, vibrato and tremolo are ignored. One
// envelope shapes the sum, so more notes make it louder.
void AddChord(Track& track, const Tone& t, std::initializer_list<double> freqs) {
  const int n = Frames(t.length);
  if (n <= 0 || !t.wave) return;
  float* s = track.Scratch(n);
  std::fill(s, s + n, 0.f);
  for (double f : freqs) AddSteady(*t.wave, f, s, n);
  ApplyEnvelope(s, n, t.amp, t.attack, t.decay, t.release);
  track.Mix(Frames(t.start), s, n, t.pan);
}

void AddNoise(Track& track, const Noise& z) {
  constexpr int kRetune = 32;  // the filter moves slowly: new coefficient every 32 samples
  const int n = Frames(z.length);
  if (n <= 0) return;
  float* s = track.Scratch(n);
  const bool gliding = z.cutoffEnd > 0;
  // The exponent matches one multiplication per 32 samples: over 3200 samples, 100 steps bring the
  // cutoff to cutoffEnd.
  const double glide = gliding ? std::pow(z.cutoffEnd / z.cutoff, double{kRetune} / n) : 1.0;
  // Xorshift never leaves zero, so a zero seed is replaced. Equal seeds repeat the same noise.
  uint32_t x = z.seed ? z.seed : 1;
  double cutoff = z.cutoff;
  float a = static_cast<float>(1 - std::exp(-kTwoPi * cutoff / kRate));
  float low = 0;
  for (int i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const float white = static_cast<float>(x >> 8) * (2.f / 16777216.f) - 1.f;
    if (gliding && i % kRetune == 0) {
      a = static_cast<float>(1 - std::exp(-kTwoPi * cutoff / kRate));
      cutoff *= glide;
    }
    low += a * (white - low);
    // The high-pass output is what the low-pass removed.
    s[i] = z.highPass ? white - low : low;
  }
  ApplyEnvelope(s, n, z.amp, z.attack, z.decay, z.release);
  track.Mix(Frames(z.start), s, n, z.pan);
}

double Midi(int note) {
  // Twelve notes double the frequency: 69 gives 440, 81 gives 880.
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The lambda owns copies of def and compose because it can run after this returns; whatever
// compose itself refers to must live as long. The frame count announced here uses the same
// rounding as Track, so both lengths agree.
ClipPtr Compose(std::string name, const TrackDef& def, std::function<void(Track&)> compose) {
  return AudioClip::Deferred(std::move(name), kRate, def.channels, Frames(def.seconds),
                             [def, compose = std::move(compose)] {
                               Track track(def.seconds, def.channels, def.loop);
                               if (compose) compose(track);
                               return track.Finish(def.peak);
                             });
}

}  // namespace sky::synth
