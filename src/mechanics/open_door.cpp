/*
 * Slides a door toward one of two places that Awake samples once, choosing between them each frame
 * by the pad's isDown.
 */
#include "mechanics/open_door.h"

#include <algorithm>

#include "engine/scene.h"
#include "mechanics/pressure_pad.h"

namespace sky {

void OpenDoor::Awake() {
  startPos = transform().position().xy();
  if (const GameObject* hide = HidePos.Get()) openPos = hide->transform().position().xy();
  if (GameObject* pad = myPad.Get()) PadScript = pad->GetComponent<PressurePad>();
}

void OpenDoor::Update() {
  if (!RequireRef(*this, PadScript, "OpenDoor", "PadScript") ||
      !RequireRef(*this, HidePos, "OpenDoor", "HidePos"))
    return;
  closed = !PadScript->isDown;
  newPosition = closed ? startPos : openPos;
  // With OpenTime 2, a 0.1 s frame covers 0.2 of the way left; a 0.6 s frame gives 1.2, cut to 1
  // so the door can't overshoot.
  const float t = std::clamp(scene().time().deltaTime() * OpenTime, 0.f, 1.f);
  const Vec2 at = transform().position().xy();
  transform().SetPosition(
      Vec3{at.x + (newPosition.x - at.x) * t, at.y + (newPosition.y - at.y) * t, 0});
}

}  // namespace sky
