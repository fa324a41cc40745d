/*
 * Holds the skin table and answers lookups by index, by name and by stored choice. The table is
 * built on first use and stays constant afterwards, so the references and pointers handed out
 * remain valid while the program runs. Ownership keys, shop items and the profile's selection
 * order all identify skins by index, so reordering rows would change which skin a saved purchase
 * refers to.
 */
#include "economy/skin_catalogue.h"

namespace sky {
namespace {

// The outline comes last, unlike in the palette itself, so that it can have a default; Anti is the
// only row that passes its own.
SkinPalette Look(uint32_t body, uint32_t belly, uint32_t visor, uint32_t shine, uint32_t accent,
                 uint32_t outline = 0x1A1638) {
  return SkinPalette{.body = Color::Hex(body),
                     .belly = Color::Hex(belly),
                     .visor = Color::Hex(visor),
                     .visorShine = Color::Hex(shine),
                     .outline = Color::Hex(outline),
                     .accent = Color::Hex(accent)};
}

// The first number in a row must equal the row's position: SkinAt goes by position, while number()
// and OwnershipKey() use the stored index. If GG and Flasche swapped places, SkinAt(3) would
// return Flasche with the ownership key of skin 4. Manner fields a row leaves out keep their
// defaults.
std::array<SkinEntry, kSkinCount> MakeCatalogue() {
  using A = SkinAccessory;
  // Each skin differs from its neighbours in body colour and, where it can, in accessory, so the
  // shop reads at a glance on a small screen; the manner gives some a temper of their own in
  // the level (a cheerful bounce, a slump, a restless pace).
  // clang-format off
  return {{
      {0, "White", "isWhite", "white_controller", DefaultSkinPalette(), A::None},
      {1, "Blue", "isBlue", "blueController", Look(0x3F7BF0, 0x8DB4FF, 0x14183A, 0x9FF3FF, 0xFFD34E), A::None},
      {2, "Anti", "isAnti", "antiController", Look(0x26233A, 0x3B3756, 0xF2F0FF, 0xFF6AD5, 0xFF4F8B, 0x07060F), A::Horns, {.tempo = 0.8f, .lean = -4}},
      {3, "GG", "isGG", "ggController", Look(0x39C46A, 0xA6EDB8, 0x123626, 0xB4FFD8, 0xFFC83D), A::Crown, {.lean = -5, .arms = 8}},
      {4, "Flasche", "isFlasche", "flascheController", Look(0x5FAE7E, 0xB7E3C4, 0x143127, 0xE3FFF0, 0x2F7D52), A::Bottle},
      {5, "BB", "isBB", "BB_Controller", Look(0xFF8CC8, 0xFFC9E4, 0x3A1436, 0xFFF0FA, 0x8A4BFF), A::None, {.bounce = 1.5f, .tempo = 1.3f}},
      {6, "Energy", "isEnergy", "energyController", Look(0xFFE14D, 0xFFF3A6, 0x2C2A12, 0xFFFFFF, 0x2FB8FF), A::Bolt, {.bounce = 1.6f, .tempo = 2.2f}},
      {7, "Happy", "isHappy", "happyController", Look(0xFFB347, 0xFFE0A8, 0x40210B, 0xFFF6C9, 0xFF5E7E), A::Crown, {.bounce = 2.2f, .tempo = 1.6f, .arms = 30}},
      {8, "Depri", "isDepri", "depriController", Look(0x7C8498, 0xA9AFBF, 0x1E2230, 0x9BB4D6, 0x5B7FB8), A::RainCloud, {.bounce = 0.5f, .tempo = 0.6f, .lean = 14, .arms = -10}},
      {9, "Flame", "isFlame", "flameController", Look(0xE8452C, 0xFF9A5C, 0x2A0E0A, 0xFFE08A, 0xFFB12E), A::Flame, {.bounce = 1.2f, .tempo = 1.4f}},
      {10, "BF", "isBF", "BF_Controller", Look(0x2C3E8F, 0x5A73D6, 0x0B1030, 0x9FE8FF, 0x46C8FF), A::Flame, {.bounce = 1.2f, .tempo = 1.4f}},
      {11, "RF", "isRF", "RF_Controller", Look(0x8F2C3A, 0xD65A6A, 0x2A0B12, 0xFFC3A0, 0xFF4A2E), A::Flame, {.bounce = 1.2f, .tempo = 1.4f}},
      {12, "GF", "isGF", "GF_Controller", Look(0x2C8F4A, 0x6AD68A, 0x0B2A14, 0xD4FFB0, 0x7CFF4A), A::Flame, {.bounce = 1.2f, .tempo = 1.4f}},
      {13, "Spiegelei", "isSpiegelei", "SpiegeleiController", Look(0xFFFDF2, 0xFFE9A0, 0x3A2A10, 0xFFF7C2, 0xFFC21F), A::FriedEgg, {.bounce = 1.3f}},
      {14, "EggBlue", "isEggBlue", "EggBlueController", Look(0xBFE6F2, 0xE6F7FC, 0x173040, 0xFFFFFF, 0x7FC8E8), A::EggShell, {.bounce = 1.3f}},
      {15, "Vogel", "isVogel", "VogelController", Look(0x3FB6E8, 0xF4E9C9, 0x102838, 0xD9F6FF, 0xFF9F1C), A::Beak, {.tempo = 1.5f, .lean = 4, .arms = 10}},
      {16, "Chicken", "isChicken", "ChickenController", Look(0xFFFFFF, 0xF2EEE4, 0x2A2420, 0xFFF3D0, 0xFFB000), A::Comb, {.tempo = 1.8f, .lean = 6}},
      {17, "Cheese", "isCheese", "cheeseController", Look(0xFFD23F, 0xFFE68A, 0x3A2C08, 0xFFF8D0, 0xE0A800), A::CheeseHoles, {.bounce = 0.8f, .tempo = 0.8f}},
      {18, "Red", "isRed", "redController", Look(0xE63946, 0xFF8F98, 0x2A0A10, 0xFFD6DA, 0xFFFFFF), A::None},
  }};
  // clang-format on
}

std::array<std::string_view, kSkinCount> MakeSelectionKeys(
    const std::array<SkinEntry, kSkinCount>& c) {
  std::array<std::string_view, kSkinCount> keys;
  // Copies views, not characters; the text they point to is the string literals in the table,
  // which last as long as the program.
  for (int i = 0; i < kSkinCount; ++i) keys[i] = c[i].selectionKey;
  return keys;
}

}  // namespace

const std::array<SkinEntry, kSkinCount>& SkinCatalogue() {
  // A local static is initialised once, on the first call, so code that runs during static
  // initialisation can use the catalogue too.
  static const std::array<SkinEntry, kSkinCount> catalogue = MakeCatalogue();
  return catalogue;
}

const SkinEntry& SkinAt(int index) {
  // Both -1 and 19 become White, so a caller that must detect a bad index has to test it
  // beforehand.
  if (index < 0 || index >= kSkinCount) index = kDefaultSkin;
  return SkinCatalogue()[index];
}

// Index 1 gives "skin/Blue". The profile panel finds a skin again by comparing this text, so two
// skins must not share a name.
std::string SkinPictureName(int catalogueIndex) {
  return "skin/" + std::string(SkinAt(catalogueIndex).name);
}

// The comparison is exact, including case: "Blue" is found, "blue" gives null.
const SkinEntry* FindSkin(std::string_view name) {
  for (const SkinEntry& skin : SkinCatalogue())
    if (skin.name == name) return &skin;
  return nullptr;
}

int CurrentSkinNumber(const PreferenceStore& store) {
  int number = 0;
  // The loop runs to the end without stopping at a match. With isBlue and isGG both 1, the number
  // becomes 2 and then 4, and 4 is returned.
  for (const SkinEntry& skin : SkinCatalogue())
    if (store.GetInt(skin.selectionKey) == 1) number = skin.number();
  return number;
}

std::span<const std::string_view> SkinSelectionKeys() {
  // The returned span does not own its elements, so the array is static; a plain local would be
  // gone when the caller reads it.
  static const std::array<std::string_view, kSkinCount> keys = MakeSelectionKeys(SkinCatalogue());
  return keys;
}

}  // namespace sky
