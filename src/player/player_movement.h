#pragma once
// The character's driver: turns touches, the on-screen joysticks and the arrow buttons into
// movement requests for the ground motor (earth mode) or the moon motor (moon mode), owns the mode
// flag, keeps the character's animation parameters, shows the controls that fit the scheme and
// mode, and fails the level when the character falls out of the world.
//
// Three schemes (exactly one flag set by the control-scheme chooser):
//   joystick  run with the earth joystick, jump with a tap in the play area; moon: moon joystick
//   sides     hold a finger on the left or right half to run, two fingers to jump; moon: joystick
//   buttons   run with the arrow buttons, jump with a tap; moon: the four arrow buttons

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Animator;
class CharacterController;
class GrabController;
class LevelFailure;
class Joystick;
class MoonController;
class RectTransform;
class Rigidbody2D;
class SkinsController;

class PlayerMovement : public Behaviour {
 public:
  static constexpr float kFallLimit = -50;       // below this y the level is lost
  static constexpr float kAxisThreshold = 0.2f;  // joystick axis needed to move at all
  static constexpr float kEarthGravityScale = 3;

  bool isJoyStick = false;
  bool isSides = false;
  bool isButtons = false;
  bool MoonGravityOn = false;
  Ref<CharacterController> controller;
  Ref<MoonController> moonControlelr;
  Ref<GrabController> grabController;
  Ref<SkinsController> skinController;
  Ref<Rigidbody2D> rb;
  Ref<Animator> animator;
  Ref<GameObject> gameManagerObject;
  Ref<LevelFailure> gameManagerScript;  // the game manager, looked up on gameManagerObject
  Ref<GameObject> earthJoystickObject;
  Ref<GameObject> moonJoystickObject;
  Ref<GameObject> moonButtons;
  Ref<GameObject> earthButtons;
  Ref<Joystick> earthJoystickScript;  // looked up on earthJoystickObject at creation
  Ref<Joystick> moonJoystickScript;   // looked up on moonJoystickObject at creation
  float runSpeed = 40;
  float moonSpeed = 40;
  float horizontalMove = 0;
  float verticalMove = 0;
  bool jump = false;
  Ref<RectTransform> magnetRect;
  Ref<RectTransform> pauseRect;

  void SwitchToEarthJoystick();
  void SwitchToMoonJoyStick();
  void DisableAllControlsUI();
  // Listener for the ground motor's landing event.
  void OnLanding();

  // Screen rectangle (lower-left corner and size, pixels) of a UI rectangle, and its corner.
  static Vec2 GetScreenCoordinatesMin(const RectTransform& uiElement);
  static float GetUiPosx(const RectTransform& uiElement);
  static float GetUiPosy(const RectTransform& uiElement);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The play-area test, public for tests and the desktop controls.
  bool CheckForTouchPosition(Vec2 position) const;
  // A touch there lands on an on-screen control (an arrow button, a joystick): it is the
  // control's, never a jump tap. Without this a thumb rolling from one arrow to the other jumped.
  bool OnControl(Vec2 position);

 private:
  void SetGravityScale();
  void JumpTouchCheck();
  void RequestJump();
  void MoonJoystickRule();
  void FallCheck();
  void UpdateAnimation();
  bool Grabbing() const;
};

}  // namespace sky
