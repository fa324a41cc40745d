#pragma once
// Which skin the character wears. SkinsController sits on the character in every level: before
// the level's first frame it reads the saved choice (CheckSavedSkin), and the player driver asks
// it for the chosen skin's animation set (GetCurrentAnimator) and installs it on the character's
// Animator. The rig then wears the skin's look, because a skin's set carries it (the sets come
// from SkinAnimationSet in presentation/skin_animations.h).
//
//   auto& skins = player.AddComponent<SkinsController>();
//   for (const SkinEntry& skin : SkinCatalogue())
//     *skins.SetField(skin.setField) = SkinAnimationSet(skin.index);
//
// The choice is the one selection key ("isWhite", ...) holding exactly 1. The controller reads
// the keys in its own order and takes the first; when none holds 1 it stores "isWhite" = 1 and
// answers with the white set. The flags are set once per level load; a new choice shows at the
// next load.

#include <string_view>

#include "economy/skin_catalogue.h"
#include "engine/anim/anim.h"
#include "engine/object.h"

namespace sky {

class SkinsController : public Behaviour {
 public:
  // The skins' animation sets, set in the scene. A set left empty is installed empty.
  AnimationSetPtr white_controller;
  AnimationSetPtr redController;
  AnimationSetPtr blueController;
  AnimationSetPtr antiController;
  AnimationSetPtr happyController;
  AnimationSetPtr depriController;
  AnimationSetPtr ggController;
  AnimationSetPtr flameController;
  AnimationSetPtr cheeseController;
  AnimationSetPtr flascheController;
  AnimationSetPtr BB_Controller;
  AnimationSetPtr energyController;
  AnimationSetPtr BF_Controller;
  AnimationSetPtr RF_Controller;
  AnimationSetPtr GF_Controller;
  AnimationSetPtr VogelController;
  AnimationSetPtr ChickenController;
  AnimationSetPtr SpiegeleiController;
  AnimationSetPtr EggBlueController;

  // Which skin was found chosen; at most one is raised.
  bool isWhite = false;
  bool isRed = false;
  bool isBlue = false;
  bool isAnti = false;
  bool isHappy = false;
  bool isDepri = false;
  bool isGG = false;
  bool isFlame = false;
  bool isCheese = false;
  bool isFlasche = false;
  bool isBB = false;
  bool isEnergy = false;
  bool isBF = false;
  bool isRF = false;
  bool isGF = false;
  bool isVogel = false;
  bool isChicken = false;
  bool isSpiegelei = false;
  bool isEggBlue = false;

  // Reads the selection keys and raises the chosen skin's flag; stores "isWhite" = 1 when none
  // holds 1. Runs once, in Start, or at the first GetCurrentAnimator if that comes first.
  void CheckSavedSkin();
  // The set of the raised flag; white_controller when none is raised.
  AnimationSetPtr GetCurrentAnimator();

  // The animation-set field named `setField` (a catalogue entry's setField), or null for an
  // unknown name.
  AnimationSetPtr* SetField(std::string_view setField);
  // The flag of the skin whose set field is `setField`, or null for an unknown name.
  const bool* Flag(std::string_view setField) const;

  void Start() override;

 private:
  bool checked_ = false;
};

}  // namespace sky
