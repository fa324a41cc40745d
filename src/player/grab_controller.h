#pragma once
// The character's magnet. While its toggle is on, the first movable box that comes within reach of
// the box holder is picked up: parented to the holder, glued to it every frame, made kinematic,
// and its collision shape handed to the holder's own box collider. Turning the toggle off drops
// the box where it is, at rest.
//
// Scene wiring: bind MagnetToggleValueHasChanged to the toggle's value change; the holder is a
// child of the character on its facing side, with a BoxCollider2D that starts disabled.

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ui/controls.h"

namespace sky {

class GrabController : public Behaviour {
 public:
  Ref<Toggle> magnetToggle;
  Ref<GameObject> Player;
  LayerMask WhatIsGround;  // walls between the character and the holder
  Ref<GameObject> boxHolder;
  float grabDist = 0;  // reach around the holder
  Ref<GameObject> myBox;
  bool isGrabbing = false;
  bool canGrab = false;  // a pick-up search runs this frame

  // Bound to the toggle's value change. Picks up at once, without the per-frame wall test.
  void MagnetToggleValueHasChanged();
  GameObject* WhatDoIGrab() const { return myBox.Get(); }

  void Update() override;

 private:
  void StartGrab();
  void StopGrab();
  bool HolderBlocked() const;
  void LoseVanishedBox();
  bool MissingReferences();
};

}  // namespace sky
