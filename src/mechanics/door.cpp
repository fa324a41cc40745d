/*
 * Looks up the pad's script once in Awake, then passes its isDown to the animator in Update.
 */
#include "mechanics/door.h"

#include "engine/anim/anim.h"
#include "mechanics/pressure_pad.h"

namespace sky {

void Door::Awake() {
  // An unset pad leaves PadScript null, which Update checks for.
  if (GameObject* pad = myPad.Get()) PadScript = pad->GetComponent<PressurePad>();
}

void Door::Update() {
  if (!RequireRef(*this, PadScript, "Door", "PadScript") ||
      !RequireRef(*this, animator, "Door", "animator"))
    return;
  animator->SetBool("isOpening", PadScript->isDown);
}

}  // namespace sky
