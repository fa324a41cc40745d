#pragma once
// The night-sky palette: every colour the game's vector art uses, in one place, so a level, a
// screen and a skin never drift apart. Pieces (pieces.h), backgrounds (backgrounds.h) and the
// character rig (character_rig.h) draw only with these.
//
// The world is a floating island under a deep indigo-to-violet night. Ground is dark slate that
// fades into darkness below, lit only along its walkable top edges; level objects are warm wood,
// cool steel and a few saturated signal colours (beams, pad stripes, the finish) that glow.

#include <array>
#include <cstddef>

#include "engine/render/render_types.h"

namespace sky {
namespace Palette {

// ---- Sky and backgrounds (top of the sky to the horizon) ----
inline constexpr Color kSkyTop = Color::Hex(0x0A0922);
inline constexpr Color kSkyMid = Color::Hex(0x1D1655);
inline constexpr Color kSkyHorizon = Color::Hex(0x51307F);
inline constexpr Color kSkyHorizonGlow = Color::Hex(0x8A4C96);
inline constexpr Color kNebula = Color::Hex(0x7A5CC8, 0.16f);
inline constexpr Color kStar = Color::Hex(0xF4F1FF);
inline constexpr Color kStarWarm = Color::Hex(0xFFE4B0);
inline constexpr Color kStarCool = Color::Hex(0xAFCBFF);
inline constexpr Color kHillFarTop = Color::Hex(0x2C2266);
inline constexpr Color kHillFarBottom = Color::Hex(0x1A1546);
inline constexpr Color kHillNearTop = Color::Hex(0x1F1852);
inline constexpr Color kHillNearBottom = Color::Hex(0x110D33);
inline constexpr Color kSilhouette = Color::Hex(0x0D0A25);
inline constexpr Color kSilhouetteRim = Color::Hex(0x3C3078);
// Clouds are opaque, so their overlapping puffs read as one shape.
inline constexpr Color kCloud = Color::Hex(0x2E2566);
inline constexpr Color kCloudLit = Color::Hex(0x4E4190);
inline constexpr Color kMoon = Color::Hex(0xF4EFDC);
inline constexpr Color kMoonShade = Color::Hex(0xD9D2BC);
inline constexpr Color kMoonGlow = Color::Hex(0xE8E0FF, 0.22f);
inline constexpr Color kMist = Color::Hex(0x9C86D8, 0.08f);

// ---- Ground ----
inline constexpr Color kGroundTop = Color::Hex(0x3A3F62);     // slate just under the rim
inline constexpr Color kGroundBottom = Color::Hex(0x0B0B1C);  // fades into the pit's darkness
inline constexpr Color kGroundEdge = Color::Hex(0x4C5480);    // thin edge on the sides
inline constexpr Color kGroundStone = Color::Hex(0x5A6290, 0.28f);
inline constexpr Color kGroundRim = Color::Hex(0xB3C3F2);       // the walkable top edge
inline constexpr Color kGroundRimShine = Color::Hex(0xEEF2FF);  // its lit lip
inline constexpr Color kGroundRimShadow = Color::Hex(0x090818, 0.38f);

// ---- Crates ----
inline constexpr Color kCrateWood = Color::Hex(0xA4693A);
inline constexpr Color kCrateWoodLight = Color::Hex(0xCB8F52);
inline constexpr Color kCrateWoodDark = Color::Hex(0x714427);
inline constexpr Color kCrateOutline = Color::Hex(0x3B2214);
inline constexpr Color kCrateMetal = Color::Hex(0x98A2B8);
inline constexpr Color kCrateMetalDark = Color::Hex(0x4E566C);

// ---- The magnet plate on a crate (steel with a red and a blue pole) ----
inline constexpr Color kMagnetPlate = Color::Hex(0xC3CCDD);
inline constexpr Color kMagnetPlateDark = Color::Hex(0x626C84);
inline constexpr Color kMagnetNorth = Color::Hex(0xE5485B);
inline constexpr Color kMagnetSouth = Color::Hex(0x4C8EEA);

// ---- Beams, one colour per kind (each kind also has its own line pattern) ----
inline constexpr Color kBeamEmitter = Color::Hex(0xFF5A2A);  // laser emitters: warm red-orange
inline constexpr Color kBeamEmitterHot = Color::Hex(0xFFB347);
inline constexpr Color kBeamSwitch = Color::Hex(0x2FE0F2);  // laser switches: cyan
inline constexpr Color kBeamSwitchHot = Color::Hex(0xB8FAFF);
inline constexpr Color kBeamTether = Color::Hex(0xFFE2A0);  // box tethers: white-gold
inline constexpr Color kBeamTetherHot = Color::Hex(0xFFFBEF);
inline constexpr Color kBeamRed = Color::Hex(0xFF2E4F);
inline constexpr Color kBeamRedHot = Color::Hex(0xFF8A9C);
inline constexpr Color kBeamGreen = Color::Hex(0x35E07A);
inline constexpr Color kBeamGreenHot = Color::Hex(0xB2FFC9);
inline constexpr Color kBeamAlien = Color::Hex(0xE253FF);  // aliens' side beams: magenta
inline constexpr Color kBeamAlienHot = Color::Hex(0xF5C2FF);

// ---- Pads and doors ----
inline constexpr Color kPadBase = Color::Hex(0x343A58);
inline constexpr Color kPadBaseDark = Color::Hex(0x1C1F33);
inline constexpr Color kPadPlate = Color::Hex(0x9AA5C0);
inline constexpr Color kPadPlateDark = Color::Hex(0x5B6582);
inline constexpr Color kDoorPanel = Color::Hex(0x4E5678);
inline constexpr Color kDoorPanelDark = Color::Hex(0x2A2F4A);
inline constexpr Color kDoorFrame = Color::Hex(0x1E2236);
inline constexpr Color kDoorRivet = Color::Hex(0xA3ADC8);
// Stripe colours that tie a door to its pad. Neighbours differ in hue and in brightness.
inline constexpr std::array<Color, 6> kPadStripes = {
    Color::Hex(0xFFC23A),  // amber
    Color::Hex(0x3AC8FF),  // sky blue
    Color::Hex(0xFF5FA8),  // pink
    Color::Hex(0x9BEA4A),  // lime
    Color::Hex(0xB48CFF),  // lilac
    Color::Hex(0xFF8A3A),  // orange
};
// The stripe colour of pad number `index` (wraps around; negative numbers count from the end).
constexpr Color PadStripe(int index) {
  const int n = static_cast<int>(kPadStripes.size());
  return kPadStripes[static_cast<size_t>(((index % n) + n) % n)];
}

// ---- The gravity switch station ----
inline constexpr Color kStationBody = Color::Hex(0x3A4266);
inline constexpr Color kStationBodyDark = Color::Hex(0x1F2440);
inline constexpr Color kStationTrim = Color::Hex(0x8E9BC4);
inline constexpr Color kStationEarth = Color::Hex(0x3FA8E8);  // the orb in earth mode
inline constexpr Color kStationEarthLand = Color::Hex(0x5BD88F);
inline constexpr Color kStationMoon = Color::Hex(0xDCE4F6);  // the orb in moon mode
inline constexpr Color kStationMoonCrater = Color::Hex(0x9AA6C6);
inline constexpr Color kStationGlow = Color::Hex(0x8FE8FF, 0.55f);

// ---- Enemies ----
inline constexpr Color kAlienBody = Color::Hex(0x8FE05C);
inline constexpr Color kAlienBodyDark = Color::Hex(0x4E9A38);
inline constexpr Color kAlienBelly = Color::Hex(0xCCF5A0);
inline constexpr Color kAlienOutline = Color::Hex(0x1C3414);
inline constexpr Color kAlienEye = Color::Hex(0xFDFDF6);
inline constexpr Color kAlienPupil = Color::Hex(0x1A1030);
inline constexpr Color kAlienAntenna = Color::Hex(0xFF5FD8);
inline constexpr Color kTurretBody = Color::Hex(0x596284);
inline constexpr Color kTurretBodyDark = Color::Hex(0x30364F);
inline constexpr Color kTurretBarrel = Color::Hex(0x8290B4);
inline constexpr Color kTurretOutline = Color::Hex(0x14172A);
inline constexpr Color kTurretEye = Color::Hex(0xFF5A3A);
inline constexpr Color kBullet = Color::Hex(0xFFE98A);
inline constexpr Color kBulletCore = Color::Hex(0xFFFFF4);
inline constexpr Color kBulletGlow = Color::Hex(0xFF8A3A, 0.6f);

// ---- The finish ----
inline constexpr Color kFinishGold = Color::Hex(0xFFD35A);
inline constexpr Color kFinishGoldDeep = Color::Hex(0xF29A2E);
inline constexpr Color kFinishCyan = Color::Hex(0x5FF0FF);
inline constexpr Color kFinishCore = Color::Hex(0xFFFBE8);
inline constexpr Color kFinishGlow = Color::Hex(0xFFD35A, 0.5f);

// ---- The character (shared by every skin) ----
inline constexpr Color kJetpack = Color::Hex(0x7A86A8);
inline constexpr Color kJetpackDark = Color::Hex(0x434B66);
inline constexpr Color kJetFlame = Color::Hex(0xFF7A2A);
inline constexpr Color kJetFlameCore = Color::Hex(0xFFE680);

// ---- UI ----
inline constexpr Color kUiAccent = Color::Hex(0x5FD4FF);  // the one accent colour
inline constexpr Color kUiPanel = Color::Hex(0x1B1744, 0.92f);
inline constexpr Color kUiPanelEdge = Color::Hex(0x4B4390);
inline constexpr Color kUiText = Color::Hex(0xF2F0FF);
inline constexpr Color kUiTextDim = Color::Hex(0xA59FD0);

}  // namespace Palette
}  // namespace sky
