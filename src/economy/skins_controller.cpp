#include "economy/skins_controller.h"

#include "presentation/art/character_rig.h"

namespace sky {

AnimationSetPtr SkinsController::GetCurrentAnimator() {
  if (!set_) set_ = MakeCharacterAnimationSet("white_controller");
  return set_;
}

}  // namespace sky
