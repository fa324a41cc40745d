// The game's sounds, composed from the engine's synthesizer: the theme and the effects that the
// sound player's table names. Every clip is made from fixed recipes, so a run's sound is as
// repeatable as its frames.

#include "presentation/game_clips.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/audio/synth.h"

namespace sky {

namespace {

using synth::AddChord;
using synth::AddNoise;
using synth::AddTone;
using synth::Compose;
using synth::Midi;
using synth::Noise;
using synth::Tone;
using synth::Track;
using synth::Wavetable;

// The game's timbres.
struct Waves {
  // Recipes hand these to the synthesizer as pointers such as &w.saw, so the tables must stay at
  // one address for as long as a tone can read them.
  Wavetable sine, soft, pluck, bass, saw, square;
};

// Made once, on the first clip that needs them; the tables never change afterwards.
const Waves& GameWaves() {
  // A function-local static is initialised once even when threads race to it, and it lives until
  // the program ends, so both the returned reference and pointers into it stay valid.
  static const Waves waves = [] {
    Waves w;
    // The sine comes first because the tables below are built from it.
    w.sine = Wavetable::Sine();
    w.soft = Wavetable::Harmonics(w.sine, {1, 0.3f, 0.12f, 0.05f});
    w.pluck = Wavetable::Harmonics(w.sine, {1, 0.22f, 0.3f, 0.08f, 0.1f});
    w.bass = Wavetable::Harmonics(w.sine, {1, 0.5f, 0.18f, 0.06f});
    // Each weight is one over its harmonic number, the sawtooth series cut off after the eighth
    // harmonic.
    w.saw = Wavetable::Harmonics(
        w.sine, {1, 1 / 2.f, 1 / 3.f, 1 / 4.f, 1 / 5.f, 1 / 6.f, 1 / 7.f, 1 / 8.f});
    // The zeros drop the even harmonics; odd ones at 1/n give the square-wave series, here up to
    // the seventh.
    w.square = Wavetable::Harmonics(w.sine, {1, 0, 1 / 3.f, 0, 1 / 5.f, 0, 1 / 7.f});
    return w;
  }();
  return waves;
}

// ---- Effects ----

ClipPtr LaserSweep(bool up) {
  // Three layers share one pitch path, and the two directions swap its ends. The name chosen here
  // is also the key the clip gets in GameClips, so renaming it changes what a lookup must ask for.
  return Compose(up ? "LaserOn" : "LaserOff", {.seconds = 0.45, .peak = 0.8f}, [up](Track& t) {
    const Waves& w = GameWaves();
    const double low = 85, high = 340;
    // Rising goes 85 to 340 Hz, two octaves up; falling runs the same range backwards. Only the
    // falling sweep passes a nonzero decay.
    const double from = up ? low : high, to = up ? high : low;
    const double decay = up ? 0 : 0.3;
    AddTone(t, w.sine,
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
    // A second saw 0.6% sharp beats slowly against the first: at 340 Hz it runs at 342.04, about
    // two beats a second, and at 85 Hz about one every two seconds. Both ends need the same factor
    // to keep the detune constant along the sweep.
    AddTone(t, w.sine,
            {.wave = &w.saw,
             .length = 0.45,
             .freq = from * 1.006,
             .freqEnd = to * 1.006,
             .amp = 0.3f,
             .attack = 0.02,
             .decay = decay,
             .release = 0.09});
    // A quiet sine at three times the pitch, 255 to 1020 Hz when rising, adds an edge that follows
    // the sweep.
    AddTone(t, w.sine,
            {.wave = &w.sine,
             .length = 0.45,
             .freq = from * 3,
             .freqEnd = to * 3,
             .amp = 0.12f,
             .attack = 0.02,
             .decay = decay,
             .release = 0.12});
  });
}

// Whole-hertz partials over exactly one second, so the loop closes on itself.
ClipPtr LaserHum() {
  return Compose("LaserHum", {.seconds = 1.0, .loop = true, .peak = 0.5f}, [](Track& t) {
    const Waves& w = GameWaves();
    // Attack and release are zero because a fade at either end would be heard as a dip on each
    // pass of the loop. The tremolo also has to fit: 6 Hz completes six whole swings in the
    // second.
    const Tone hum{.wave = &w.saw,
                   .length = 1.0,
                   .freq = 100,
                   .amp = 0.4f,
                   .attack = 0,
                   .release = 0,
                   .tremoloHz = 6,
                   .tremoloDepth = 0.25f};
    AddTone(t, w.sine, hum);
    // 201 Hz lies 1 Hz above the saw's second harmonic at 200 Hz, so the two beat once a second,
    // which is exactly one loop.
    AddTone(t, w.sine,
            {.wave = &w.sine, .length = 1.0, .freq = 201, .amp = 0.18f, .attack = 0, .release = 0});
    AddTone(t, w.sine,
            {.wave = &w.sine, .length = 1.0, .freq = 50, .amp = 0.2f, .attack = 0, .release = 0});
  });
}

ClipPtr PlayerDeath() {
  return Compose("PlayerDeath", {.seconds = 1.25, .peak = 0.85f}, [](Track& t) {
    const Waves& w = GameWaves();
    AddTone(t, w.sine,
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
    // The second voice keeps about 0.84 of the first one's pitch at both ends (555/660 and 69/82),
    // roughly a minor third below. Its vibrato settings match the first voice's so that the pair
    // wobbles as one.
    AddTone(t, w.sine,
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
    AddTone(t, w.sine,
            {.wave = &w.sine,
             .start = 0.92,
             .length = 0.33,
             .freq = 130,
             .freqEnd = 38,
             .amp = 0.9f,
             .attack = 0.002,
             .decay = 0.09,
             .release = 0.05});
    // Starts with the thump to give it an impact. The fixed seed is what keeps the noise the same
    // from one call to the next.
    AddNoise(t, {.start = 0.92,
                 .length = 0.2,
                 .amp = 0.5f,
                 .decay = 0.05,
                 .release = 0.05,
                 .cutoff = 500,
                 .seed = 7});
  });
}

// A bell: inharmonic partials, the higher ones dying sooner.
void AddBell(Track& t, const Waves& w, double start, double freq, float amp, float pan) {
  // The ratio multiplies the bell's base frequency and amp scales its overall level; decay is in
  // seconds and independent of pitch.
  struct Partial {
    double ratio;
    float amp;
    double decay;
  };
  // For E6, about 1319 Hz, the top partial lands near 7120 Hz at 0.12 of the bell's level. At 48
  // kHz a partial must stay below 24 kHz, which bounds how high a bell can be pitched.
  constexpr Partial kPartials[] = {
      {1, 1, 0.45}, {2, 0.4f, 0.28}, {2.76, 0.3f, 0.2}, {5.4, 0.12f, 0.09}};
  for (const Partial& p : kPartials)
    AddTone(t, w.sine,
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

// The second note is a fifth above the first (7 semitones) and enters while the first still rings.
// Its 0.85 s tones end at 0.09 + 0.85 = 0.94 s, inside the one-second clip.
ClipPtr SwitchChime() {
  return Compose("Switch", {.seconds = 1.0, .peak = 0.8f}, [](Track& t) {
    const Waves& w = GameWaves();
    AddBell(t, w, 0, Midi(88), 0.5f, 0);      // E6
    AddBell(t, w, 0.09, Midi(95), 0.45f, 0);  // B6
  });
}

// A door sliding on its rail: a motor drone and rumble, pitch and brightness following the
// direction, ending in the latch (open) or the slam (close).
ClipPtr Door(bool open) {
  // The clip length is the slide plus the longest closing sound: 0.5 + 0.15 = 0.65 s when opening,
  // 0.42 + 0.2 = 0.62 s when closing. Change one and the other has to follow.
  return Compose(open ? "DoorOpen" : "DoorClose", {.seconds = open ? 0.65 : 0.62, .peak = 0.8f},
                 [open](Track& t) {
                   const Waves& w = GameWaves();
                   // Doubles as the start time of the latch or slam below, so the ending falls
                   // exactly where the slide stops.
                   const double slide = open ? 0.5 : 0.42;
                   AddTone(t, w.sine,
                           {.wave = &w.saw,
                            .length = slide,
                            .freq = open ? 55.0 : 88.0,
                            .freqEnd = open ? 88.0 : 55.0,
                            .amp = 0.22f,
                            .attack = 0.04,
                            .release = 0.08});
                   // The cutoff moves with the drone's pitch, opening up eightfold from 300 to
                   // 2400 Hz or closing by the same amount.
                   AddNoise(t, {.length = slide,
                                .amp = 0.55f,
                                .attack = 0.05,
                                .release = 0.1,
                                .cutoff = open ? 300.0 : 2400.0,
                                .cutoffEnd = open ? 2400.0 : 300.0,
                                .seed = open ? 11u : 13u});
                   if (open) {
                     // A 950 Hz blip with a 12 ms decay makes the click; the 170 Hz tone after it
                     // gives the latch some body.
                     AddTone(t, w.sine,
                             {.wave = &w.sine,
                              .start = slide,
                              .length = 0.12,
                              .freq = 950,
                              .amp = 0.35f,
                              .attack = 0.0005,
                              .decay = 0.012,
                              .release = 0.02});
                     AddTone(t, w.sine,
                             {.wave = &w.sine,
                              .start = slide,
                              .length = 0.15,
                              .freq = 170,
                              .amp = 0.5f,
                              .attack = 0.001,
                              .decay = 0.04,
                              .release = 0.03});
                   } else {
                     // The quick drop from 115 to 42 Hz reads as weight, and the low-cutoff noise
                     // beside it supplies the contact.
                     AddTone(t, w.sine,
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
                 });
}

// ---- Music ----

// Eight bars in A minor at 120 bpm: pad chords, a walking bass, a lead, an arpeggio sparkle and
// a light beat. Bar 8's E major leads back into bar 1's A minor.
constexpr double kBeat = 0.5;
// Sizes the chord table and the clip, 8 * 4 * 0.5 = 16 s. The lead is timed in absolute beats and
// does not follow it, so a different bar count needs new chords and new lead notes together.
constexpr int kBars = 8;

// Pad, bass, arpeggio and drums are added bar by bar from the chord table, and the lead is laid
// over the whole piece afterwards. The loop flag matters beyond playback: notes that run past 16 s
// continue at the start, which the last pad and last lead note rely on.
ClipPtr Theme() {
  return Compose("Theme", {.seconds = kBars * 4 * kBeat, .channels = 2, .loop = true, .peak = 0.8f},
                 [](Track& t) {
                   const Waves& w = GameWaves();

                   struct Bar {
                     // A MIDI note number, as are the chord's: 45 is A2, 110 Hz.
                     int root;      // bass note
                     int chord[3];  // pad voicing
                   };
                   // Chords are voiced so that the pad moves in small steps: from Am to F only the
                   // top note changes, 64 to 65. In the last bar 56 and 59 sit a semitone below
                   // and a whole tone above 57 and 57's neighbours resolve on the loop's return to
                   // Am.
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
                     // Counted in quarter notes from 0 up to 32, four to a bar, so beat 19.5 falls
                     // in the fifth bar and starts at 9.75 s.
                     double beat;  // from the start of the piece
                     double beats;
                     int midi;
                   };
                   // The lengths in each bar add up to four beats, so the line has no rests. An
                   // edited bar should still total four, or a gap or overlap appears.
                   constexpr Note kLead[] = {
                       {0, 1, 69},      {1, 0.5, 72},    {1.5, 0.5, 76},  {2, 1, 74},
                       {3, 1, 72},                                                     // Am
                       {4, 1.5, 69},    {5.5, 0.5, 72},  {6, 1, 77},      {7, 1, 76},  // F
                       {8, 1, 76},      {9, 1, 79},      {10, 0.5, 76},   {10.5, 0.5, 74},
                       {11, 1, 72},                                    // C
                       {12, 2, 74},     {14, 1, 71},     {15, 1, 67},  // G
                       {16, 0.5, 69},   {16.5, 0.5, 72}, {17, 1, 76},     {18, 1.5, 81},
                       {19.5, 0.5, 79},  // Am
                       {20, 1, 77},     {21, 0.5, 76},   {21.5, 0.5, 74}, {22, 1, 72},
                       {23, 1, 69},                                                     // F
                       {24, 1, 71},     {25, 1, 74},     {26, 1, 79},     {27, 1, 77},  // G
                       {28, 2, 76},     {30, 1, 68},     {31, 1, 71},                   // E
                   };

                   for (int bar = 0; bar < kBars; ++bar) {
                     const Bar& b = kBarsOf[bar];
                     // Start of the bar in seconds: bar index 3 begins at 3 * 4 * 0.5 = 6 s.
                     const double at = bar * 4 * kBeat;
                     // Pad: each chord swells in and rings into the next bar (the last one into the
                     // first).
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
                     // In beats, each a little short of the gap to the next note: the first stops
                     // at 1.4 and the second starts at 1.5, which keeps repeated roots distinct.
                     constexpr double kBassLengths[] = {1.4, 0.45, 0.95, 0.95};
                     // Semitones above the root; over A (45) the bar plays 45, 45, 52, 57.
                     constexpr int kBassSteps[] = {0, 0, 7, 12};
                     for (int k = 0; k < 4; ++k)
                       AddTone(t, w.sine,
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
                     // Steps are 0.25 s apart and each note lasts 0.22 s, so neighbours do not
                     // overlap. In bar 1 the pattern plays 81, 84, 88, 84 twice.
                     for (int k = 0; k < 8; ++k)
                       AddTone(t, w.sine,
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
                       // k counts from zero, so even k means the musical beats 1 and 3.
                       const double beat = at + k * kBeat;
                       if (k % 2 == 0)
                         AddTone(t, w.sine,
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
                       // Hats land 0.25 s after the beat. Their seeds run from 501 to 532 and the
                       // snares' from 102 to 132, so no two hits in the piece share a seed.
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
                   // The extra 0.08 s equals the release, letting a note fade under the start of
                   // the next. The last one starts at 15.5 s and ends at 16.08 s, past the loop
                   // point. Vibrato waits 0.18 s, so it colours mainly the longer notes.
                   for (const Note& n : kLead)
                     AddTone(t, w.sine,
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
                 });
}

}  // namespace

// Composes the whole set anew on each call, with only the wavetables shared, so a caller should
// keep the map rather than ask again.
std::map<std::string, ClipPtr> GameClips() {
  std::map<std::string, ClipPtr> clips;
  // A null clip is left out, so a lookup can miss. The key is built from the name before the
  // pointer is moved into the map, and emplace would keep the first of two clips with equal names.
  for (ClipPtr clip : {Theme(), PlayerDeath(), LaserSweep(true), LaserSweep(false), LaserHum(),
                       Door(true), Door(false), SwitchChime()})
    if (clip) clips.emplace(clip->name, std::move(clip));
  return clips;
}

// Holds its own clip, separate from the "LaserHum" entry in a GameClips map. The reference stays
// valid until the program ends.
const ClipPtr& BeamHumClip() {
  static const ClipPtr hum = LaserHum();
  return hum;
}

}  // namespace sky
