#pragma once
// A floor plate that opens doors while something rests on it. `isDown` is the pad's door state
// (true: its doors are open); every door linked to the pad follows it. Any body the physics layers
// let touch the pad's solid collider presses it: contact start presses, contact end releases, and
// a body still resting there presses it again silently on the next step (no count of bodies is
// kept). An inverted pad turns all of that round: its doors are open while nothing presses it.
// Pads may also react to the character's gravity mode: entering a mode can shut or open the doors.
//
// The pad shows itself through its Animator's bool "PadIsUp", which is false while a body holds
// the plate down in either kind.

#include "engine/object.h"

namespace sky {

class Animator;
class PlayerMovement;

class PressurePad : public Behaviour {
 public:
  bool inverseDoor = false;
  bool closeInMoonMode = false;   // entering moon mode shuts the doors
  bool closeInEarthMode = false;  // entering earth mode shuts the doors
  bool openInMoonMode = false;    // entering moon mode opens the doors (wins over closing)
  bool openInEarthMode = false;   // entering earth mode opens the doors (wins over closing)
  bool startOpen = false;         // doors open at the start (inverted pads always start open)
  bool OldIsMoonGravity = false;  // the mode seen last frame
  Ref<Animator> animator;
  bool isDown = false;  // doors open
  Ref<GameObject> Player;
  Ref<PlayerMovement> movementScript;  // taken from Player when created

  // Doors open.
  void Close();
  // Doors shut.
  void Open();
  void AnimUp();
  void AnimDown();
  // The rules of the mode just entered (true: moon).
  void GravityHasChanged(bool newGravity);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision2D&) override;
  void OnCollisionStay(const Collision2D&) override;
  void OnCollisionExit(const Collision2D&) override;

 private:
  void Play(const char* sound);
};

}  // namespace sky
