/*
 * Supplies the default colours and a fixed text for each accessory value, keeping no state.
 */
#include "economy/skin_look.h"

namespace sky {

SkinPalette DefaultSkinPalette() {
  return SkinPalette{};
}

std::string_view SkinAccessoryName(SkinAccessory accessory) {
  switch (accessory) {
    case SkinAccessory::None:
      return "None";
    case SkinAccessory::Flame:
      return "Flame";
    case SkinAccessory::Bottle:
      return "Bottle";
    case SkinAccessory::FriedEgg:
      return "FriedEgg";
    case SkinAccessory::EggShell:
      return "EggShell";
    case SkinAccessory::Beak:
      return "Beak";
    case SkinAccessory::Comb:
      return "Comb";
    case SkinAccessory::CheeseHoles:
      return "CheeseHoles";
    case SkinAccessory::Crown:
      return "Crown";
    case SkinAccessory::Horns:
      return "Horns";
    case SkinAccessory::Bolt:
      return "Bolt";
    case SkinAccessory::RainCloud:
      return "RainCloud";
  }
  // The switch has no default case, so compilers can warn about an unhandled enumerator; a value
  // cast from outside the enum ends up here.
  return "None";
}

}  // namespace sky
