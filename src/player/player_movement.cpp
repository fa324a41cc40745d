/*
 * Turns player input into movement requests and passes them to the motor for the current gravity.
 * Update reads the stick, touches or buttons, as the scheme flags say, into horizontalMove,
 * verticalMove and jump; FixedUpdate hands these to the ground or moon motor. A jump request waits
 * in the flag until a ground step takes it. Awake must have found the joystick scripts and the
 * game manager before Update uses them. Update also checks for a fall out of the level and feeds
 * the animator.
 */
#include "player/player_movement.h"

#include <cmath>

#include "core/pref_keys.h"
#include "economy/skins_controller.h"
#include "engine/anim/anim.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"
#include "player/character_controller.h"
#include "player/grab_controller.h"
#include "player/level_failure.h"
#include "player/moon_controller.h"
#include "player/pause_control.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

// Half of the whole-pixel screen size, rounded down.
Vec2 HalfScreen(const Input& input) {
  const Vec2 s = input.screenSize();
  return {std::floor(static_cast<float>(static_cast<int>(s.x) / 2)),
          std::floor(static_cast<float>(static_cast<int>(s.y) / 2))};
}

}  // namespace

// ---- Controls shown ----

void PlayerMovement::SwitchToEarthJoystick() {
  // The first flag set decides, so with several set only that scheme's objects change.
  if (isJoyStick) {
    Show(moonJoystickObject, false);
    Show(earthJoystickObject, true);
  } else if (isButtons) {
    Show(moonButtons, false);
    Show(earthButtons, true);
    Show(earthJoystickObject, false);
  } else if (isSides) {
    // Screen halves steer on the ground, so nothing is shown in their place.
    Show(earthButtons, false);
    Show(moonJoystickObject, false);
  }
}

void PlayerMovement::SwitchToMoonJoyStick() {
  if (isJoyStick) {
    Show(earthJoystickObject, false);
    Show(moonJoystickObject, true);
  } else if (isButtons) {
    Show(earthButtons, false);
    Show(moonButtons, true);
  } else if (isSides) {
    Show(moonButtons, false);
    // Screen halves give no up or down, so flight in this scheme uses the moon joystick.
    Show(moonJoystickObject, true);
  }
}

void PlayerMovement::DisableAllControlsUI() {
  Show(earthJoystickObject, false);
  Show(moonJoystickObject, false);
  Show(earthButtons, false);
  Show(moonButtons, false);
}

void PlayerMovement::OnLanding() {
  if (Animator* a = animator.Get()) a->SetBool("isFalling", false);
}

// ---- Screen positions of UI rectangles ----

Vec2 PlayerMovement::GetScreenCoordinatesMin(const RectTransform& uiElement) {
  return uiElement.ScreenCorners()[0];
}
float PlayerMovement::GetUiPosx(const RectTransform& uiElement) {
  return GetScreenCoordinatesMin(uiElement).x;
}
float PlayerMovement::GetUiPosy(const RectTransform& uiElement) {
  return GetScreenCoordinatesMin(uiElement).y;
}

bool PlayerMovement::CheckForTouchPosition(Vec2 p) const {
  const RectTransform* magnet = magnetRect.Get();
  const RectTransform* pause = pauseRect.Get();
  // Without both rectangles every touch is refused, which also stops steering by screen halves.
  if (!magnet || !pause) return false;
  const float mx = GetUiPosx(*magnet), my = GetUiPosy(*magnet);
  const float px = GetUiPosx(*pause), py = GetUiPosy(*pause);
  // Three overlapping areas keep touches off the magnet and pause corners. With the magnet's
  // corner at (1500, 200) and the pause's at (1700, 900), (300, 500) passes the first test, (1550,
  // 100) the second and (1650, 500) the third, while (1650, 100) and (1800, 950) fail all three.
  return (p.x < mx && p.y > my) || (p.x < px - 100 && p.y < py) || (my < p.y && p.y < py);
}

// ---- Calling points ----

void PlayerMovement::Awake() {
  if (GameObject* g = gameManagerObject.Get()) gameManagerScript = g->GetComponent<LevelFailure>();
  if (GameObject* g = earthJoystickObject.Get()) earthJoystickScript = g->GetComponent<Joystick>();
  if (GameObject* g = moonJoystickObject.Get()) moonJoystickScript = g->GetComponent<Joystick>();
}

void PlayerMovement::Start() {
  if (Animator* a = animator.Get())
    if (SkinsController* skins = skinController.Get())
      a->SetAnimationSet(skins->GetCurrentAnimator());
  if (MoonGravityOn)
    SwitchToMoonJoyStick();
  else
    SwitchToEarthJoystick();
}

bool PlayerMovement::Grabbing() const {
  const GrabController* g = grabController.Get();
  return g && g->isGrabbing;
}

void PlayerMovement::SetGravityScale() {
  // The flag is read anew on each call, so a change of gravity mode reaches the body on the next
  // Update with a scheme set.
  if (Rigidbody2D* body = rb.Get()) body->SetGravityScale(MoonGravityOn ? 0.f : kEarthGravityScale);
}

void PlayerMovement::RequestJump() {
  jump = true;
  if (Animator* a = animator.Get()) a->SetBool("isJumping", true);
}

bool PlayerMovement::OnControl(Vec2 position) {
  // The hit may be a picture or label inside a button, so the search climbs the parents until one
  // handles the pointer and is interactable.
  for (GameObject* o = UiSystem::Raycast(scene(), position); o;) {
    for (const UiComponent* c : o->GetComponents<UiComponent>())
      if (c->HandlesPointer() && c->IsInteractable()) return true;
    Transform* up = o->transform().parent();
    o = up ? &up->gameObject() : nullptr;
  }
  return false;
}

void PlayerMovement::JumpTouchCheck() {
  const Input& input = scene().input();
  const Vec2 half = HalfScreen(input);
  if (input.touchCount() >= 1) {
    const Touch& t = input.GetTouch(0);
    // The first finger cannot jump from the lower left quarter: on a 1920 by 1080 screen (400,
    // 300) is refused and (400, 700) goes on. The Began test gives one jump per tap, however long
    // the finger stays.
    if ((t.position.x > half.x || t.position.y > half.y) && CheckForTouchPosition(t.position) &&
        !PauseControl::GameIsPaused && !Grabbing() && t.phase == TouchPhase::Began &&
        !OnControl(t.position))
      RequestJump();
  }
  if (input.touchCount() >= 2) {
    const Touch& t = input.GetTouch(1);
    if (CheckForTouchPosition(t.position) && !Grabbing() && t.phase == TouchPhase::Began &&
        !OnControl(t.position))
      RequestJump();
  }
}

void PlayerMovement::MoonJoystickRule() {
  const Joystick* stick = moonJoystickScript.Get();
  if (!stick) {
    ReportMissingReference(*this, "PlayerMovement", "moonJoystickScript");
    return;
  }
  const float h = stick->Horizontal(), v = stick->Vertical();
  // The stick gives only a direction: past the threshold it counts as full, so flight speed comes
  // from moonSpeed.
  horizontalMove = h >= kAxisThreshold ? 1.f : h <= -kAxisThreshold ? -1.f : 0.f;
  verticalMove = v >= kAxisThreshold ? 1.f : v <= -kAxisThreshold ? -1.f : 0.f;
}

void PlayerMovement::FallCheck() {
  const Rigidbody2D* body = rb.Get();
  // A body exactly at the limit is still in play. Below it this runs every frame, so EndLevel must
  // bear repeated calls.
  if (!body || body->position().y >= kFallLimit) return;
  prefkeys::kLastLevel.Set(scene().prefs(), scene().buildIndex());
  if (LevelFailure* gm = gameManagerScript.Get()) gm->EndLevel();
}

void PlayerMovement::Update() {
  // UpdateAnimation uses rb unchecked and relies on this early return.
  if (!rb) {
    ReportMissingReference(*this, "PlayerMovement", "rb");
    return;
  }
  const Input& input = scene().input();

  if (isJoyStick) {
    SetGravityScale();
    if (!MoonGravityOn) {
      const Joystick* stick = earthJoystickScript.Get();
      if (stick) {
        const float h = stick->Horizontal();
        horizontalMove = h >= kAxisThreshold ? runSpeed : h <= -kAxisThreshold ? -runSpeed : 0.f;
      } else {
        ReportMissingReference(*this, "PlayerMovement", "earthJoystickScript");
      }
      JumpTouchCheck();
    } else {
      MoonJoystickRule();
    }
    FallCheck();
  }

  if (isSides) {
    SetGravityScale();
    if (GameObject* stick = earthJoystickObject.Get(); stick && stick->activeSelf())
      stick->SetActive(false);
    if (!MoonGravityOn) {
      const int touches = input.touchCount();
      if (touches == 0) {
        horizontalMove = 0;
      } else if (touches == 1) {
        const Vec2 p = input.GetTouch(0).position;
        const float half = HalfScreen(input).x;
        // A touch exactly on the middle line, or outside the allowed areas, keeps the last
        // direction.
        if (CheckForTouchPosition(p) && p.x > half) horizontalMove = 1;
        if (CheckForTouchPosition(p) && p.x < half) horizontalMove = -1;
      } else if (CheckForTouchPosition(input.GetTouch(0).position) &&
                 CheckForTouchPosition(input.GetTouch(1).position)) {
        // horizontalMove is left alone, so the run goes on during the jump.
        RequestJump();
      }
    } else {
      MoonJoystickRule();
    }
    FallCheck();
  }

  if (isButtons) {
    SetGravityScale();
    if (MoonGravityOn) {
      horizontalMove = LeftButton::leftButtonPressed     ? 1.f
                       : RightButton::rightButtonPressed ? -1.f
                                                         : 0.f;
      verticalMove = UpButton::upButtonPressed ? 1.f : downButton::downButtonPressed ? -1.f : 0.f;
    } else {
      horizontalMove = LeftButton::leftButtonPressed     ? runSpeed
                       : RightButton::rightButtonPressed ? -runSpeed
                                                         : 0.f;
      JumpTouchCheck();
    }
    FallCheck();
  }

  UpdateAnimation();
}

void PlayerMovement::UpdateAnimation() {
  if (PauseControl::GameIsPaused) return;
  Animator* a = animator.Get();
  if (!a) return;
  a->SetBool("isGrabbing", Grabbing());
  if (MoonGravityOn) {
    if (!a->GetBool("jetpack")) a->SetBool("jetpack", true);
    return;
  }
  if (const CharacterController* c = controller.Get()) a->SetBool("isGrounded", c->isGrounded);
  a->SetBool("jetpack", false);
  const float vy = rb->velocity().y;
  a->SetFloat("Y_Velovity", vy);
  // The jump pose ends when the body starts to move down, not at landing; a speed of exactly 0 is
  // not a fall.
  if (vy < 0) {
    a->SetBool("isFalling", true);
    a->SetBool("isJumping", false);
  }
  if (vy >= 0) a->SetBool("isFalling", false);
  a->SetBool("running", std::fabs(horizontalMove) > 0.1f);
}

void PlayerMovement::FixedUpdate() {
  const float dt = scene().time().deltaTime();
  if (MoonGravityOn) {
    // MoonMove multiplies by 10: a full push with a step of 0.02 s and a moonSpeed of 40 gives
    // 0.8, so 8 units per second.
    if (MoonController* moon = moonControlelr.Get())
      moon->MoonMove(horizontalMove * dt * moonSpeed, verticalMove * dt * moonSpeed);
    else
      ReportMissingReference(*this, "PlayerMovement", "moonControlelr");
    return;
  }
  CharacterController* ground = controller.Get();
  if (isJoyStick || isButtons) {
    if (!ground) return ReportMissingReference(*this, "PlayerMovement", "controller");
    ground->Move(horizontalMove * dt, jump);
    // Cleared once handed over, so further steps before the next frame do not repeat the jump.
    jump = false;
  }
  if (isSides) {
    if (!ground) return ReportMissingReference(*this, "PlayerMovement", "controller");
    // In this scheme Update stores only 1, -1 or 0, so runSpeed is applied here; the other two
    // schemes already include it.
    ground->Move(horizontalMove * dt * runSpeed, jump);
    jump = false;
  }
}

}  // namespace sky
