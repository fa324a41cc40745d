/*
 * Pins the skin catalogue to a written-out list of names in order, then checks that positions,
 * keys and lookups agree with it. A second check rejects two skins with the same body colour and
 * accessory. The last builds the preference key registry from the selection keys and finds every
 * skin's keys there.
 */
#include "economy/skin_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace sky {
namespace {

TEST(SkinCatalogue, OrderAndKeysAreTheSavedOnes) {
  // Saves name these keys: a reordering would hand players skins they never bought.
  const char* names[] = {"White",   "Blue",  "Anti",    "GG",     "Flasche", "BB", "Energy",
                         "Happy",   "Depri", "Flame",   "BF",     "RF",      "GF", "Spiegelei",
                         "EggBlue", "Vogel", "Chicken", "Cheese", "Red"};
  ASSERT_EQ(SkinCatalogue().size(), 19u);
  for (int i = 0; i < kSkinCount; ++i) {
    const SkinEntry& skin = SkinCatalogue()[i];
    SCOPED_TRACE(names[i]);
    // For "White" this means index 0, number 1, selection key "isWhite" and ownership key "Skin0".
    EXPECT_EQ(skin.index, i);
    EXPECT_EQ(skin.number(), i + 1);
    EXPECT_EQ(skin.name, names[i]);
    EXPECT_EQ(skin.selectionKey, std::string("is") + names[i]);
    EXPECT_EQ(skin.OwnershipKey(), "Skin" + std::to_string(i));
    EXPECT_EQ(SkinSelectionKeys()[i], skin.selectionKey);
    EXPECT_EQ(FindSkin(names[i]), &skin);
  }
  EXPECT_EQ(SkinCatalogue()[5].setField, "BB_Controller");
  EXPECT_EQ(SkinCatalogue()[17].setField, "cheeseController");
  EXPECT_EQ(FindSkin("Purple"), nullptr);
  // Valid indices run from 0 to 18; one step outside at either end gives the default skin.
  EXPECT_EQ(&SkinAt(-1), &SkinAt(kDefaultSkin));
  EXPECT_EQ(&SkinAt(19), &SkinAt(kDefaultSkin));
}

TEST(SkinCatalogue, EverySkinLooksDifferent) {
  std::set<std::tuple<uint32_t, int>> looks;
  for (const SkinEntry& skin : SkinCatalogue()) {
    const Color& c = skin.palette.body;
    // Packs the colour into 24 bits, cutting each channel to a whole step: 0.5 * 255 becomes 127.
    // Colours less than a step apart can therefore count as equal.
    const uint32_t body =
        (uint32_t(c.r * 255) << 16) | (uint32_t(c.g * 255) << 8) | uint32_t(c.b * 255);
    EXPECT_TRUE(looks.insert({body, int(skin.accessory)}).second) << skin.name << " repeats a look";
  }
}

TEST(SkinCatalogue, TheKeyRegistryListsEverySkinKeyOnceAsAnIntFlag) {
  const std::vector<PrefKeyInfo> registry = PrefRegistry(SkinSelectionKeys());
  std::set<std::string> seen;
  for (const PrefKeyInfo& k : registry) EXPECT_TRUE(seen.insert(k.key).second) << k.key << " twice";
  for (const SkinEntry& skin : SkinCatalogue()) {
    SCOPED_TRACE(skin.name);
    for (const std::string& key : {std::string(skin.selectionKey), skin.OwnershipKey()}) {
      const PrefKeyInfo* info = FindPrefKey(registry, key);
      ASSERT_NE(info, nullptr) << key;
      EXPECT_EQ(info->type, PrefType::Int);
      EXPECT_EQ(info->def, 0.f);
    }
  }
}

}  // namespace
}  // namespace sky
