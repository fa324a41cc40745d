#pragma once
// The skins' animation sets, made from the catalogue: what the level rig puts in the skin
// controller's fields, so the character moves in the chosen skin's manner and wears its look.
//
//   for (const SkinEntry& skin : SkinCatalogue())
//     *skins.SetField(skin.setField) = SkinAnimationSet(skin.index);

#include "engine/anim/anim.h"

namespace sky {

// The animation set of the skin with catalogue index `catalogueIndex` (the default skin's for an
// index out of range): the character's set overridden with the skin's manner, carrying its look.
// Made once per process and shared.
AnimationSetPtr SkinAnimationSet(int catalogueIndex);

}  // namespace sky
