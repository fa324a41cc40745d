#pragma once
// The gravity switch station: within one unit of it the character sees a hint and the switch
// button; a press toggles the driver between earth and moon mode, plays "Switch" and swaps the
// on-screen controls. A 0.2 s cool-down keeps one press from toggling twice.

#include "engine/object.h"

namespace sky {

class Animator;
class CharacterController;
class PlayerMovement;

class Switch : public Behaviour {
 public:
  Ref<PlayerMovement> movement;
  Ref<Animator> aniamtor;
  Ref<GameObject> Player;
  Ref<GameObject> interactText;
  Ref<GameObject> switchButton;
  Ref<CharacterController> controller;  // looked up on Player at creation
  Ref<GameObject> myPos;
  bool readyToSwitch = false;
  bool isSwitched = false;
  float countdown = 0.2f;
  float startCountdown = 0.2f;

  // Bound to the switch button's press.
  void Switchi();

  void Awake() override;
  void Update() override;
};

}  // namespace sky
