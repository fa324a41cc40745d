/*
 * Builds every skin's animation set together on the first call and returns the stored pointers
 * from then on.
 */
#include "presentation/skin_animations.h"

#include <array>
#include <string>

#include "economy/skin_catalogue.h"
#include "presentation/art/character_rig.h"

namespace sky {

AnimationSetPtr SkinAnimationSet(int catalogueIndex) {
  static const std::array<AnimationSetPtr, kSkinCount> sets = [] {
    std::array<AnimationSetPtr, kSkinCount> made;
    for (const SkinEntry& skin : SkinCatalogue())
      made[skin.index] = MakeSkinAnimationSet(std::string(skin.setField),
                                              {skin.palette, skin.accessory}, skin.manner);
    return made;
  }();
  // Indexes with the entry SkinAt returns, as the argument itself may be out of range.
  return sets[SkinAt(catalogueIndex).index];
}

}  // namespace sky
