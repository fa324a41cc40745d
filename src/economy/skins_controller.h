#pragma once
// Which animation set the character wears. Until the skin catalogue exists, every level wears the
// default (white) skin.

#include "engine/anim/anim.h"
#include "engine/object.h"

namespace sky {

class SkinsController : public Behaviour {
 public:
  // The animation set of the chosen skin, for the driver to install at level start.
  AnimationSetPtr GetCurrentAnimator();

 private:
  AnimationSetPtr set_;
};

}  // namespace sky
