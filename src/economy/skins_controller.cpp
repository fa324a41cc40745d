/*
 * Turns the saved selection keys into a raised flag, and that flag into an animation set. One slot
 * table ties each set-field name to its two members, so reading, answering and lookups by name
 * share the same rows. Start and GetCurrentAnimator both go through CheckSavedSkin, so whichever
 * runs first does the reading.
 */
#include "economy/skins_controller.h"

#include <array>

#include "engine/scene.h"

namespace sky {
namespace {

using S = SkinsController;

// One skin's two fields on the controller, named by the catalogue's set field.
struct Slot {
  // Joins a row to its catalogue entry by exact, case-sensitive text.
  std::string_view setField;
  AnimationSetPtr S::*set;
  bool S::*flag;
};

// In the controller's declaration order.
constexpr Slot kSlots[] = {
    {"white_controller", &S::white_controller, &S::isWhite},
    {"redController", &S::redController, &S::isRed},
    {"blueController", &S::blueController, &S::isBlue},
    {"antiController", &S::antiController, &S::isAnti},
    {"happyController", &S::happyController, &S::isHappy},
    {"depriController", &S::depriController, &S::isDepri},
    {"ggController", &S::ggController, &S::isGG},
    {"flameController", &S::flameController, &S::isFlame},
    {"cheeseController", &S::cheeseController, &S::isCheese},
    {"flascheController", &S::flascheController, &S::isFlasche},
    {"BB_Controller", &S::BB_Controller, &S::isBB},
    {"energyController", &S::energyController, &S::isEnergy},
    {"BF_Controller", &S::BF_Controller, &S::isBF},
    {"RF_Controller", &S::RF_Controller, &S::isRF},
    {"GF_Controller", &S::GF_Controller, &S::isGF},
    {"VogelController", &S::VogelController, &S::isVogel},
    {"ChickenController", &S::ChickenController, &S::isChicken},
    {"SpiegeleiController", &S::SpiegeleiController, &S::isSpiegelei},
    {"EggBlueController", &S::EggBlueController, &S::isEggBlue},
};
// A changed skin count stops the build until this table has as many rows.
static_assert(std::size(kSlots) == kSkinCount);

// The order CheckSavedSkin reads the selection keys in (red comes early).
constexpr bool S::*kReadOrder[] = {
    &S::isWhite, &S::isBlue,   &S::isAnti,    &S::isRed,       &S::isHappy,  &S::isDepri, &S::isGG,
    &S::isFlame, &S::isCheese, &S::isFlasche, &S::isBB,        &S::isEnergy, &S::isBF,    &S::isRF,
    &S::isGF,    &S::isVogel,  &S::isChicken, &S::isSpiegelei, &S::isEggBlue};

// The order GetCurrentAnimator tests the flags in: as above, but green fire before red fire.
constexpr bool S::*kAnswerOrder[] = {
    &S::isWhite, &S::isBlue,   &S::isAnti,    &S::isRed,       &S::isHappy,  &S::isDepri, &S::isGG,
    &S::isFlame, &S::isCheese, &S::isFlasche, &S::isBB,        &S::isEnergy, &S::isBF,    &S::isGF,
    &S::isRF,    &S::isVogel,  &S::isChicken, &S::isSpiegelei, &S::isEggBlue};
static_assert(std::size(kReadOrder) == kSkinCount && std::size(kAnswerOrder) == kSkinCount);

const Slot& SlotOfFlag(bool S::*flag) {
  for (const Slot& slot : kSlots)
    if (slot.flag == flag) return slot;
  // The flags in both order tables have a row, so this only satisfies the reference return.
  return kSlots[0];
}

const Slot* SlotOfField(std::string_view setField) {
  for (const Slot& slot : kSlots)
    if (slot.setField == setField) return &slot;
  return nullptr;
}

// The catalogue entry whose set field the slot is.
const SkinEntry& SkinOf(const Slot& slot) {
  for (const SkinEntry& skin : SkinCatalogue())
    if (skin.setField == slot.setField) return skin;
  return SkinAt(kDefaultSkin);
}

}  // namespace

void SkinsController::Start() {
  CheckSavedSkin();
}

void SkinsController::CheckSavedSkin() {
  if (checked_) return;
  // Set before the reading, so later calls return at once even when no key held 1.
  checked_ = true;
  PreferenceStore& prefs = scene().prefs();
  for (bool S::*flag : kReadOrder) {
    // Only exactly 1 counts, and a missing key reads as 0. The first match ends the search: with
    // both the blue and red keys at 1, blue wins because kReadOrder lists it earlier.
    if (prefs.GetInt(SkinOf(SlotOfFlag(flag)).selectionKey, 0) == 1) {
      this->*flag = true;
      return;
    }
  }
  // Stores the default without raising its flag, so GetCurrentAnimator reaches its white fallback.
  prefs.SetInt(SkinAt(kDefaultSkin).selectionKey, 1);
}

// CheckSavedSkin raises one flag at most, so kAnswerOrder matters only if other code raises more
// of these public fields; isGF then beats isRF.
AnimationSetPtr SkinsController::GetCurrentAnimator() {
  CheckSavedSkin();
  for (bool S::*flag : kAnswerOrder)
    if (this->*flag) return this->*SlotOfFlag(flag).set;
  return white_controller;
}

// The pointer leads into this component, so assigning through it replaces the set, and it must not
// outlive the component.
AnimationSetPtr* SkinsController::SetField(std::string_view setField) {
  const Slot* slot = SlotOfField(setField);
  return slot ? &(this->*slot->set) : nullptr;
}

// The flag behind the pointer stays at its initial false until CheckSavedSkin has run.
const bool* SkinsController::Flag(std::string_view setField) const {
  const Slot* slot = SlotOfField(setField);
  return slot ? &(this->*slot->flag) : nullptr;
}

}  // namespace sky
