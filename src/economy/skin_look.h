#pragma once
// What a skin looks like, as plain data: its colours, the small extra it wears and how it carries
// itself. The skin catalogue fills these in for the 19 skins; the character rig and the skin
// pictures read them and draw.

#include <string_view>

#include "engine/render/render_types.h"

namespace sky {

// A skin's colours.
struct SkinPalette {
  Color body = Color::Hex(0xF3F1FA);
  Color belly = Color::Hex(0xD9D6EA);
  Color visor = Color::Hex(0x1D2650);
  Color visorShine = Color::Hex(0x8FE6FF);
  Color outline = Color::Hex(0x1A1638);
  Color accent = Color::Hex(0x5FD4FF);  // gloves, boots' soles, the jetpack stripe, accessories
};

// The White skin's colours: the default look.
SkinPalette DefaultSkinPalette();

// The small extra a skin wears.
enum class SkinAccessory {
  None,
  Flame,        // a flame burning on the head
  Bottle,       // a bottle worn like a hat
  FriedEgg,     // a fried egg on the head
  EggShell,     // the top of an eggshell as a helmet (in the accent colour)
  Beak,         // a bird's beak in front of the visor
  Comb,         // a chicken: red comb on top, beak and wattle
  CheeseHoles,  // holes across the body
  Crown,        // a little gold crown
  Horns,        // two small horns
  Bolt,         // a lightning bolt on the belly
  RainCloud,    // a small rain cloud hovering over the head
};

inline constexpr SkinAccessory kSkinAccessories[] = {
    SkinAccessory::None,     SkinAccessory::Flame,       SkinAccessory::Bottle,
    SkinAccessory::FriedEgg, SkinAccessory::EggShell,    SkinAccessory::Beak,
    SkinAccessory::Comb,     SkinAccessory::CheeseHoles, SkinAccessory::Crown,
    SkinAccessory::Horns,    SkinAccessory::Bolt,        SkinAccessory::RainCloud};

std::string_view SkinAccessoryName(SkinAccessory accessory);

// Everything a skin changes on the rig.
struct SkinLook {
  SkinPalette palette;
  SkinAccessory accessory = SkinAccessory::None;
};

// How a skin carries itself: tweaks of the character's idle and run, so skins differ in manner
// as well as in look. The default changes nothing.
struct SkinManner {
  float bounce = 1;  // height of the idle breath and the run's bob, as a factor
  float tempo = 1;   // speed of the idle cycle, as a factor (> 0)
  float lean = 0;    // idle lean in degrees: > 0 droops forward, < 0 stands proud
  float arms = 0;    // idle arms raised by this many degrees more (< 0: hanging lower)
};

}  // namespace sky
