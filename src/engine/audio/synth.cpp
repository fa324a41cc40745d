// A tiny additive synthesizer: wavetable tones with glides, envelopes, vibrato and tremolo, and
// filtered noise bursts, written into tracks that either end or wrap around (loops). Only
// deterministic arithmetic is used: one table of std::sin values made on each call, a fixed-seed
// xorshift for noise and no state shared between calls.

#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sky {

namespace {

constexpr int kRate = 48000;
constexpr int kTableSize = 4096;
constexpr double kTwoPi = 6.283185307179586476925;

// One cycle of a waveform plus a guard sample for interpolation.
struct Wavetable {
  std::array<float, kTableSize + 1> v{};

  float At(double phase) const {  // phase in [0, 1)
    const double x = phase * kTableSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

struct Waves {
  Wavetable sine, soft, pluck, bass, saw, square;
};

// Harmonic k of the table's cycle is the sine table read k times as fast; no further sin calls.
void FillHarmonics(Wavetable& w, const Wavetable& sine, std::initializer_list<float> amplitudes) {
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
  for (int i = 0; i < kTableSize; ++i) w.v[i] /= peak;
  w.v[kTableSize] = w.v[0];
}

std::unique_ptr<Waves> MakeWaves() {
  auto w = std::make_unique<Waves>();
  for (int i = 0; i < kTableSize; ++i)
    w->sine.v[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
  w->sine.v[kTableSize] = w->sine.v[0];
  FillHarmonics(w->soft, w->sine, {1, 0.3f, 0.12f, 0.05f});
  FillHarmonics(w->pluck, w->sine, {1, 0.22f, 0.3f, 0.08f, 0.1f});
  FillHarmonics(w->bass, w->sine, {1, 0.5f, 0.18f, 0.06f});
  FillHarmonics(w->saw, w->sine,
                {1, 1 / 2.f, 1 / 3.f, 1 / 4.f, 1 / 5.f, 1 / 6.f, 1 / 7.f, 1 / 8.f});
  FillHarmonics(w->square, w->sine, {1, 0, 1 / 3.f, 0, 1 / 5.f, 0, 1 / 7.f});
  return w;
}

struct PanGains {
  float left = 1, right = 1;
};

// Equal power; -1 left, 0 centre, 1 right.
PanGains Pan(float pan) {
  const double theta = (std::clamp(pan, -1.f, 1.f) + 1) * kTwoPi / 8;
  return {static_cast<float>(std::cos(theta) * std::sqrt(2.0)),
          static_cast<float>(std::sin(theta) * std::sqrt(2.0))};
}

// A clip being written. A looping track wraps what runs past its end to its start, so a note
// that rings over the loop point is heard continuing on the next pass.
class Track {
 public:
  Track(double seconds, int channels, bool loop)
      : channels_(channels),
        frames_(static_cast<int>(std::lround(seconds * kRate))),
        loop_(loop),
        samples_(static_cast<size_t>(frames_) * channels, 0.f) {}

  // A buffer for one sound's samples before they are mixed in; reused from sound to sound.
  float* Scratch(int n) {
    if (scratch_.size() < static_cast<size_t>(n)) scratch_.resize(n);
    return scratch_.data();
  }

  // Adds `n` mono samples from frame `start`, panned.
  void Mix(int start, const float* s, int n, float pan) {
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

  // Scales to the given peak and hands the samples over.
  ClipPtr Finish(std::string name, float peak) {
    float max = 0;
    for (float s : samples_) max = std::max(max, std::abs(s));
    if (max > 0)
      for (float& s : samples_) s *= peak / max;
    return AudioClip::Create(std::move(name), kRate, channels_, std::move(samples_));
  }

 private:
  int channels_;
  int frames_;
  bool loop_;
  std::vector<float> samples_;
  std::vector<float> scratch_;
};

int Frames(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

// Multiplies by amp, a linear attack, an exponential decay and a linear release. The decay is
// exact at every 64th sample and straight in between: far below audibility for any decay here,
// and it keeps every pass a plain loop the compiler can vectorise.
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

struct Tone {
  const Wavetable* wave = nullptr;
  double start = 0;     // seconds into the track
  double length = 0.5;  // seconds
  double freq = 440;
  double freqEnd = 0;  // > 0: exponential glide from freq to this over the tone
  float amp = 0.5f;
  double attack = 0.005;  // linear rise, seconds; 0: none
  double decay = 0;       // seconds to fall to 1/e; 0 holds
  double release = 0.02;  // linear fall over the tone's last seconds; 0: none
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the frequency
  double vibratoDelay = 0;  // seconds before the vibrato sets in
  double tremoloHz = 0;
  float tremoloDepth = 0;  // 0..1
  float pan = 0;
};

// Adds a steady tone: 32-bit fixed-point phase, whose top 12 bits index the table.
void AddSteady(const Wavetable& wave, double freq, float* s, int n) {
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
void OscillateMoving(const Waves& w, const Tone& t, float* s, int n) {
  const double glide = t.freqEnd > 0 ? std::pow(t.freqEnd / t.freq, 1.0 / n) : 1.0;
  const int vibratoFrom = Frames(t.vibratoDelay);
  const double vibratoInc = t.vibratoHz / kRate;
  const double tremoloInc = t.tremoloHz / kRate;
  double inc = t.freq / kRate;
  double phase = 0, vibrato = 0, tremolo = 0;
  for (int i = 0; i < n; ++i) {
    double step = inc;
    if (t.vibratoDepth > 0 && i >= vibratoFrom) {
      step *= 1 + t.vibratoDepth * w.sine.At(vibrato);
      vibrato += vibratoInc;
      if (vibrato >= 1) vibrato -= 1;
    }
    float v = t.wave->At(phase);
    if (t.tremoloDepth > 0) {
      v *= 1 - t.tremoloDepth * 0.5f * (1 + w.sine.At(tremolo));
      tremolo += tremoloInc;
      if (tremolo >= 1) tremolo -= 1;
    }
    s[i] = v;
    phase += step;
    if (phase >= 1) phase -= 1;
    inc *= glide;
  }
}

void AddTone(Track& track, const Waves& w, const Tone& t) {
  const int n = Frames(t.length);
  if (n <= 0) return;
  float* s = track.Scratch(n);
  if (t.freqEnd > 0 || t.vibratoDepth > 0 || t.tremoloDepth > 0) {
    OscillateMoving(w, t, s, n);
  } else {
    std::fill(s, s + n, 0.f);
    AddSteady(*t.wave, t.freq, s, n);
  }
  ApplyEnvelope(s, n, t.amp, t.attack, t.decay, t.release);
  track.Mix(Frames(t.start), s, n, t.pan);
}

// Steady notes sharing the envelope and pan of `t` (its freq is ignored), mixed as one sound.
void AddChord(Track& track, const Tone& t, std::initializer_list<double> freqs) {
  const int n = Frames(t.length);
  if (n <= 0) return;
  float* s = track.Scratch(n);
  std::fill(s, s + n, 0.f);
  for (double f : freqs) AddSteady(*t.wave, f, s, n);
  ApplyEnvelope(s, n, t.amp, t.attack, t.decay, t.release);
  track.Mix(Frames(t.start), s, n, t.pan);
}

// White noise through a one-pole low-pass (cutoff may glide); `highPass` keeps what the low-pass
// removes instead, for hiss.
struct Noise {
  double start = 0;
  double length = 0.1;
  float amp = 0.3f;
  double attack = 0.002;
  double decay = 0;
  double release = 0.01;
  double cutoff = 2000;
  double cutoffEnd = 0;  // > 0: exponential glide
  bool highPass = false;
  float pan = 0;
  uint32_t seed = 1;
};

void AddNoise(Track& track, const Noise& z) {
  constexpr int kRetune = 32;  // the filter moves slowly: new coefficient every 32 samples
  const int n = Frames(z.length);
  if (n <= 0) return;
  float* s = track.Scratch(n);
  const bool gliding = z.cutoffEnd > 0;
  const double glide = gliding ? std::pow(z.cutoffEnd / z.cutoff, double{kRetune} / n) : 1.0;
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
    s[i] = z.highPass ? white - low : low;
  }
  ApplyEnvelope(s, n, z.amp, z.attack, z.decay, z.release);
  track.Mix(Frames(z.start), s, n, z.pan);
}

double Midi(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// ---- Effects ----

ClipPtr LaserSweep(const Waves& w, bool up) {
  Track t(0.45, 1, false);
  const double low = 85, high = 340;
  const double from = up ? low : high, to = up ? high : low;
  const double decay = up ? 0 : 0.3;
  AddTone(t, w,
          {.wave = &w.saw,
           .length = 0.45,
           .freq = from,
           .freqEnd = to,
           .amp = 0.5f,
           .attack = 0.012,
           .decay = decay,
           .release = 0.09,
           .tremoloHz = 28,
           .tremoloDepth = 0.35f});
  AddTone(t, w,
          {.wave = &w.saw,
           .length = 0.45,
           .freq = from * 1.006,
           .freqEnd = to * 1.006,
           .amp = 0.3f,
           .attack = 0.02,
           .decay = decay,
           .release = 0.09});
  AddTone(t, w,
          {.wave = &w.sine,
           .length = 0.45,
           .freq = from * 3,
           .freqEnd = to * 3,
           .amp = 0.12f,
           .attack = 0.02,
           .decay = decay,
           .release = 0.12});
  return t.Finish(up ? "LaserOn" : "LaserOff", 0.8f);
}

// Whole-hertz partials over exactly one second, so the loop closes on itself.
ClipPtr LaserHum(const Waves& w) {
  Track t(1.0, 1, true);
  const Tone hum{.wave = &w.saw,
                 .length = 1.0,
                 .freq = 100,
                 .amp = 0.4f,
                 .attack = 0,
                 .release = 0,
                 .tremoloHz = 6,
                 .tremoloDepth = 0.25f};
  AddTone(t, w, hum);
  AddTone(t, w,
          {.wave = &w.sine, .length = 1.0, .freq = 201, .amp = 0.18f, .attack = 0, .release = 0});
  AddTone(t, w,
          {.wave = &w.sine, .length = 1.0, .freq = 50, .amp = 0.2f, .attack = 0, .release = 0});
  return t.Finish("LaserHum", 0.5f);
}

ClipPtr PlayerDeath(const Waves& w) {
  Track t(1.25, 1, false);
  AddTone(t, w,
          {.wave = &w.square,
           .length = 1.0,
           .freq = 660,
           .freqEnd = 82,
           .amp = 0.45f,
           .attack = 0.004,
           .decay = 0.9,
           .release = 0.12,
           .vibratoHz = 9,
           .vibratoDepth = 0.035,
           .vibratoDelay = 0.05});
  AddTone(t, w,
          {.wave = &w.square,
           .length = 1.0,
           .freq = 555,
           .freqEnd = 69,
           .amp = 0.2f,
           .attack = 0.01,
           .decay = 0.7,
           .release = 0.12,
           .vibratoHz = 9,
           .vibratoDepth = 0.035,
           .vibratoDelay = 0.05});
  AddTone(t, w,
          {.wave = &w.sine,
           .start = 0.92,
           .length = 0.33,
           .freq = 130,
           .freqEnd = 38,
           .amp = 0.9f,
           .attack = 0.002,
           .decay = 0.09,
           .release = 0.05});
  AddNoise(t, {.start = 0.92,
               .length = 0.2,
               .amp = 0.5f,
               .decay = 0.05,
               .release = 0.05,
               .cutoff = 500,
               .seed = 7});
  return t.Finish("PlayerDeath", 0.85f);
}

// A bell: inharmonic partials, the higher ones dying sooner.
void AddBell(Track& t, const Waves& w, double start, double freq, float amp, float pan) {
  struct Partial {
    double ratio;
    float amp;
    double decay;
  };
  constexpr Partial kPartials[] = {
      {1, 1, 0.45}, {2, 0.4f, 0.28}, {2.76, 0.3f, 0.2}, {5.4, 0.12f, 0.09}};
  for (const Partial& p : kPartials)
    AddTone(t, w,
            {.wave = &w.sine,
             .start = start,
             .length = 0.85,
             .freq = freq * p.ratio,
             .amp = amp * p.amp,
             .attack = 0.0015,
             .decay = p.decay,
             .release = 0.1,
             .pan = pan});
}

ClipPtr SwitchChime(const Waves& w) {
  Track t(1.0, 1, false);
  AddBell(t, w, 0, Midi(88), 0.5f, 0);      // E6
  AddBell(t, w, 0.09, Midi(95), 0.45f, 0);  // B6
  return t.Finish("Switch", 0.8f);
}

// A door sliding on its rail: a motor drone and rumble, pitch and brightness following the
// direction, ending in the latch (open) or the slam (close).
ClipPtr Door(const Waves& w, bool open) {
  Track t(open ? 0.65 : 0.62, 1, false);
  const double slide = open ? 0.5 : 0.42;
  AddTone(t, w,
          {.wave = &w.saw,
           .length = slide,
           .freq = open ? 55.0 : 88.0,
           .freqEnd = open ? 88.0 : 55.0,
           .amp = 0.22f,
           .attack = 0.04,
           .release = 0.08});
  AddNoise(t, {.length = slide,
               .amp = 0.55f,
               .attack = 0.05,
               .release = 0.1,
               .cutoff = open ? 300.0 : 2400.0,
               .cutoffEnd = open ? 2400.0 : 300.0,
               .seed = open ? 11u : 13u});
  if (open) {
    AddTone(t, w,
            {.wave = &w.sine,
             .start = slide,
             .length = 0.12,
             .freq = 950,
             .amp = 0.35f,
             .attack = 0.0005,
             .decay = 0.012,
             .release = 0.02});
    AddTone(t, w,
            {.wave = &w.sine,
             .start = slide,
             .length = 0.15,
             .freq = 170,
             .amp = 0.5f,
             .attack = 0.001,
             .decay = 0.04,
             .release = 0.03});
  } else {
    AddTone(t, w,
            {.wave = &w.sine,
             .start = slide,
             .length = 0.2,
             .freq = 115,
             .freqEnd = 42,
             .amp = 0.9f,
             .attack = 0.001,
             .decay = 0.08,
             .release = 0.04});
    AddNoise(t, {.start = slide,
                 .length = 0.12,
                 .amp = 0.6f,
                 .decay = 0.035,
                 .release = 0.03,
                 .cutoff = 420,
                 .seed = 17});
  }
  return t.Finish(open ? "DoorOpen" : "DoorClose", 0.8f);
}

// ---- Music ----

// Eight bars in A minor at 120 bpm: pad chords, a walking bass, a lead, an arpeggio sparkle and
// a light beat. Bar 8's E major leads back into bar 1's A minor.
ClipPtr Theme(const Waves& w) {
  constexpr double kBeat = 0.5;
  constexpr int kBars = 8;
  Track t(kBars * 4 * kBeat, 2, true);

  struct Bar {
    int root;      // bass note
    int chord[3];  // pad voicing
  };
  constexpr Bar kBarsOf[kBars] = {
      {45, {57, 60, 64}},  // Am
      {41, {57, 60, 65}},  // F
      {48, {55, 60, 64}},  // C
      {43, {55, 59, 62}},  // G
      {45, {57, 60, 64}},  // Am
      {41, {57, 60, 65}},  // F
      {43, {55, 59, 62}},  // G
      {40, {56, 59, 64}},  // E
  };
  struct Note {
    double beat;  // from the start of the piece
    double beats;
    int midi;
  };
  constexpr Note kLead[] = {
      {0, 1, 69},    {1, 0.5, 72},    {1.5, 0.5, 76},  {2, 1, 74},      {3, 1, 72},       // Am
      {4, 1.5, 69},  {5.5, 0.5, 72},  {6, 1, 77},      {7, 1, 76},                        // F
      {8, 1, 76},    {9, 1, 79},      {10, 0.5, 76},   {10.5, 0.5, 74}, {11, 1, 72},      // C
      {12, 2, 74},   {14, 1, 71},     {15, 1, 67},                                        // G
      {16, 0.5, 69}, {16.5, 0.5, 72}, {17, 1, 76},     {18, 1.5, 81},   {19.5, 0.5, 79},  // Am
      {20, 1, 77},   {21, 0.5, 76},   {21.5, 0.5, 74}, {22, 1, 72},     {23, 1, 69},      // F
      {24, 1, 71},   {25, 1, 74},     {26, 1, 79},     {27, 1, 77},                       // G
      {28, 2, 76},   {30, 1, 68},     {31, 1, 71},                                        // E
  };

  for (int bar = 0; bar < kBars; ++bar) {
    const Bar& b = kBarsOf[bar];
    const double at = bar * 4 * kBeat;
    // Pad: each chord swells in and rings into the next bar (the last one into the first).
    AddChord(t,
             {.wave = &w.soft,
              .start = at,
              .length = 4 * kBeat + 0.45,
              .amp = 0.11f,
              .attack = 0.25,
              .release = 0.5},
             {Midi(b.chord[0]), Midi(b.chord[1]), Midi(b.chord[2])});
    // Bass: root, root, fifth, octave.
    constexpr double kBassBeats[] = {0, 1.5, 2, 3};
    constexpr double kBassLengths[] = {1.4, 0.45, 0.95, 0.95};
    constexpr int kBassSteps[] = {0, 0, 7, 12};
    for (int k = 0; k < 4; ++k)
      AddTone(t, w,
              {.wave = &w.bass,
               .start = at + kBassBeats[k] * kBeat,
               .length = kBassLengths[k] * kBeat,
               .freq = Midi(b.root + kBassSteps[k]),
               .amp = 0.32f,
               .attack = 0.004,
               .decay = 0.35,
               .release = 0.04});
    // Arpeggio: eighths over the chord two octaves up, swinging left and right.
    constexpr int kArp[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int k = 0; k < 8; ++k)
      AddTone(t, w,
              {.wave = &w.sine,
               .start = at + k * kBeat / 2,
               .length = 0.22,
               .freq = Midi(b.chord[kArp[k]] + 24),
               .amp = 0.05f,
               .attack = 0.002,
               .decay = 0.09,
               .release = 0.05,
               .pan = (k % 2 ? 0.5f : -0.5f)});
    // Beat: kick on 1 and 3, snare on 2 and 4, hats on the off-beats.
    for (int k = 0; k < 4; ++k) {
      const double beat = at + k * kBeat;
      if (k % 2 == 0)
        AddTone(t, w,
                {.wave = &w.sine,
                 .start = beat,
                 .length = 0.25,
                 .freq = 150,
                 .freqEnd = 45,
                 .amp = 0.45f,
                 .attack = 0.001,
                 .decay = 0.09,
                 .release = 0.03});
      else
        AddNoise(t, {.start = beat,
                     .length = 0.18,
                     .amp = 0.16f,
                     .decay = 0.05,
                     .release = 0.03,
                     .cutoff = 3500,
                     .seed = static_cast<uint32_t>(101 + bar * 4 + k)});
      AddNoise(t, {.start = beat + kBeat / 2,
                   .length = 0.06,
                   .amp = 0.09f,
                   .decay = 0.018,
                   .release = 0.02,
                   .cutoff = 7000,
                   .highPass = true,
                   .pan = 0.25f,
                   .seed = static_cast<uint32_t>(501 + bar * 4 + k)});
    }
  }
  for (const Note& n : kLead)
    AddTone(t, w,
            {.wave = &w.pluck,
             .start = n.beat * kBeat,
             .length = n.beats * kBeat + 0.08,
             .freq = Midi(n.midi),
             .amp = 0.2f,
             .attack = 0.008,
             .decay = 0.6,
             .release = 0.08,
             .vibratoHz = 5.5,
             .vibratoDepth = 0.004,
             .vibratoDelay = 0.18});
  return t.Finish("Theme", 0.8f);
}

}  // namespace

std::map<std::string, ClipPtr> SynthesizeGameClips() {
  const auto waves = MakeWaves();
  const Waves& w = *waves;
  std::map<std::string, ClipPtr> clips;
  for (ClipPtr clip : {Theme(w), PlayerDeath(w), LaserSweep(w, true), LaserSweep(w, false),
                       LaserHum(w), Door(w, true), Door(w, false), SwitchChime(w)})
    if (clip) clips.emplace(clip->name, std::move(clip));
  return clips;
}

}  // namespace sky
