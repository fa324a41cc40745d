#pragma once
// The game's sounds, made in code instead of shipped as files. Every call gives the same samples
// (no clock, no global random state), so a run's sound is as repeatable as its frames.
//
// Clips, all at 48 kHz:
//   "Theme"        music, stereo, 8 bars at 120 bpm (16 s); loop it: its end runs into its start
//                  without a seam (notes ringing past the end continue at the beginning).
//   "PlayerDeath"  a falling, wobbling tone ending in a thud.
//   "LaserOn"      a humming beam sweeping up; "LaserOff" the same sweeping down.
//   "LaserHum"     a one-second seamless loop of the beam's hum, for a beam's own source.
//   "DoorOpen"     a sliding rumble rising, ending in a latch click; "DoorClose" falling into a
//                  thud.
//   "Switch"       a two-note chime (the gravity switch, a solved puzzle).
// Effects are mono. Peaks stay below full scale.

#include <map>
#include <string>

#include "engine/audio/audio.h"

namespace sky {

std::map<std::string, ClipPtr> GameClips();
// "LaserHum" alone, made on first use and shared by every beam that hums.
const ClipPtr& BeamHumClip();

}  // namespace sky
