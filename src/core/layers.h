#pragma once
// The game's physics layers. Their numbers are fixed here (levels, masks and the collision matrix
// use them); the engine learns their names from RegisterGameLayers at start-up. Default (0) and
// IgnoreRaycast (1) are the engine's own.

#include "engine/physics/physics.h"

namespace sky {

namespace Layers {
inline constexpr int Ground = 2;
inline constexpr int Player = 3;
inline constexpr int Box = 4;
inline constexpr int Laser = 5;
inline constexpr int LaserSwitch = 6;
inline constexpr int Enemy = 7;
inline constexpr int Bullet = 8;
inline constexpr int Trigger = 9;
inline constexpr int UI = 10;
// Laser emitters' beams: boxes pass through them (a box cuts such a beam instead of resting on it).
inline constexpr int EmitterBeam = 11;
}  // namespace Layers

// Names the game's layers in the engine's layer table. Calling it again changes nothing.
void RegisterGameLayers();

}  // namespace sky
