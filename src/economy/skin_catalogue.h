#pragma once
// The skin catalogue: the one table of the 19 skins every user of skins reads (the skin
// controller, the shop, the profile panel, the level-complete screen, the title menus, the skin
// lookup export). Nothing else lists the skins.
//
//   for (const SkinEntry& skin : SkinCatalogue()) {
//     bool owned = prefkeys::kSkin.IsSet(store, skin.index);
//     ... skin.name, skin.selectionKey, skin.palette, skin.accessory ...
//   }
//
// The catalogue index (0 to 18) is the skin's place in the shop's item list and in the complete
// screen's offer list; the skin number (1 to 19) is the index plus one and is what the profile
// panel uses. The stems of the selection keys (White, Blue, ...) are the skins' names.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/pref_keys.h"
#include "economy/skin_look.h"
#include "engine/prefs/prefs.h"

namespace sky {

struct SkinEntry {
  int index = 0;                  // catalogue index, 0 to 18
  std::string_view name;          // "White", "Blue", ...
  std::string_view selectionKey;  // "isWhite": 1 when the player wears this skin
  std::string_view setField;      // the skin controller's animation-set field, "white_controller"
  SkinPalette palette;            // the look over the character rig
  SkinAccessory accessory = SkinAccessory::None;
  SkinManner manner{};  // how its animation set carries itself

  int number() const { return index + 1; }
  // "Skin0" ... "Skin18": 1 when the player owns this skin.
  std::string OwnershipKey() const { return prefkeys::kSkin.Name(index); }
};

inline constexpr int kSkinCount = prefkeys::kSkinCount;
inline constexpr int kDefaultSkin = 0;  // White: owned from the first start, the fallback choice

// The 19 skins in catalogue order.
const std::array<SkinEntry, kSkinCount>& SkinCatalogue();

// The skin with catalogue index `index`; the default skin for an index out of range.
const SkinEntry& SkinAt(int index);

// The name of the skin's preview picture (catalogue index `catalogueIndex`): "skin/" and its
// name; the default skin's for an index out of range. The shop keeps it as the item's image, and
// the interface's painter draws the preview under it.
std::string SkinPictureName(int catalogueIndex);

// The skin whose name (selection-key stem) is `name`, or null.
const SkinEntry* FindSkin(std::string_view name);

// The 19 selection keys in catalogue order (for the key registry).
std::span<const std::string_view> SkinSelectionKeys();

// The skin number (1 to 19) of the player's current choice, as the profile panel shows it: the
// selection keys are read in catalogue order and every key equal to 1 overwrites the number, so
// with several keys set the last one in the catalogue wins; 0 when none is set (a key holding
// anything but 1 counts as not set). This is not always the skin worn in a level: the skin
// controller reads the keys in its own order and stops at the first.
int CurrentSkinNumber(const PreferenceStore& store);

}  // namespace sky
