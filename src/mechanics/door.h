#pragma once
// An animated door: it sets its Animator's bool "isOpening" to its pad's door state every frame
// and leaves the moving to whatever reads that parameter.

#include "engine/object.h"

namespace sky {

class Animator;
class PressurePad;

class Door : public Behaviour {
 public:
  Ref<GameObject> myPad;
  Ref<PressurePad> PadScript;  // taken from myPad when created
  Ref<Animator> animator;

  void Awake() override;
  void Update() override;
};

}  // namespace sky
