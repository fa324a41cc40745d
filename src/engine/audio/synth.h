#pragma once
// A tiny additive synthesizer for making clips in code instead of shipping sound files:
// wavetable tones with glides, envelopes, vibrato and tremolo, and filtered noise bursts, written
// into a Track that either ends or wraps around (a loop). Only deterministic arithmetic is used
// (tables of std::sin values, a fixed-seed xorshift for noise, no shared state), so the same
// recipe always gives the same samples, bit for bit.
//
//   const synth::Wavetable sine = synth::Wavetable::Sine();
//   ClipPtr beep = synth::Compose("Beep", {.seconds = 0.3, .peak = 0.8f}, [&](synth::Track& t) {
//     synth::AddTone(t, sine, {.wave = &sine, .length = 0.3, .freq = 880, .decay = 0.1});
//   });
//
// Everything runs at synth::kRate (48 kHz). Times are in seconds from the start of the track.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace sky::synth {

inline constexpr int kRate = 48000;
inline constexpr int kTableSize = 4096;

// Whole frames in `seconds` at kRate, rounded to the nearest.
int Frames(double seconds);

// One cycle of a waveform plus a guard sample for interpolation.
struct Wavetable {
  std::array<float, kTableSize + 1> v{};

  float At(double phase) const {  // phase in [0, 1)
    const double x = phase * kTableSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return v[i] + (v[i + 1] - v[i]) * f;
  }

  static Wavetable Sine();
  // Harmonic k (1-based) with the k-th amplitude, normalised to a peak of 1. Harmonic k is the
  // sine table read k times as fast, so no further sin calls are made.
  static Wavetable Harmonics(const Wavetable& sine, std::initializer_list<float> amplitudes);
};

// A clip being written. A looping track wraps what runs past its end to its start, so a note that
// rings over the loop point is heard continuing on the next pass.
class Track {
 public:
  Track(double seconds, int channels, bool loop);

  int frames() const { return frames_; }
  int channels() const { return channels_; }

  // A buffer for one sound's samples before they are mixed in; reused from sound to sound.
  float* Scratch(int n);
  // Adds `n` mono samples from frame `start`, panned (-1 left, 0 centre, 1 right, equal power).
  void Mix(int start, const float* s, int n, float pan);
  // Scales to the given peak (a silent track stays silent) and hands the samples over.
  std::vector<float> Finish(float peak);

 private:
  int channels_;
  int frames_;
  bool loop_;
  std::vector<float> samples_;
  std::vector<float> scratch_;
};

// Multiplies by amp, a linear attack, an exponential decay (to 1/e in `decay` seconds; 0 holds)
// and a linear release over the last `release` seconds. The decay is exact at every 64th sample
// and straight in between: far below audibility, and every pass stays a plain loop.
void ApplyEnvelope(float* s, int n, float amp, double attack, double decay, double release);

struct Tone {
  const Wavetable* wave = nullptr;  // required
  double start = 0;                 // seconds into the track
  double length = 0.5;              // seconds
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

// A tone into the track. `sine` shapes the vibrato and tremolo. A tone without glide, vibrato or
// tremolo runs on a fixed-point phase (a cheaper and slightly different rounding than the moving
// one), so both paths are part of a recipe's sound.
void AddTone(Track& track, const Wavetable& sine, const Tone& t);
// Steady notes sharing the envelope and pan of `t` (its freq is ignored), mixed as one sound.
void AddChord(Track& track, const Tone& t, std::initializer_list<double> freqs);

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
void AddNoise(Track& track, const Noise& z);

// The frequency of a MIDI note number (69 is A4, 440 Hz).
double Midi(int note);

// The shape of a composed clip.
struct TrackDef {
  double seconds = 1;
  int channels = 1;  // 1 mono, 2 stereo
  bool loop = false;
  float peak = 0.8f;  // the finished clip is scaled to this peak
};

// A clip written by `compose` into a Track of the given shape and scaled to its peak. It is a
// deferred clip (AudioClip::Deferred): nothing is computed until its samples are first needed, and
// `compose` may then run on a worker thread, so it must only read what never changes.
ClipPtr Compose(std::string name, const TrackDef& def, std::function<void(Track&)> compose);

}  // namespace sky::synth
