/*
 * Keeps a pad's door state and its plate animation together. Contacts and gravity changes all go
 * through Close and Open, which set isDown and then pick the animation, swapped for an inverted
 * pad. Contact start and end also play a sound; the start state, gravity rules and resting
 * contacts change the state silently.
 */
#include "mechanics/pressure_pad.h"

#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "player/player_movement.h"
#include "presentation/audio_manager.h"

namespace sky {

void PressurePad::Awake() {
  if (GameObject* p = Player.Get()) movementScript = p->GetComponent<PlayerMovement>();
}

void PressurePad::Start() {
  if (inverseDoor || startOpen)
    Close();
  else
    Open();
}

void PressurePad::Update() {
  const PlayerMovement* driver = movementScript.Get();
  if (!driver) return ReportMissingReference(*this, "PressurePad", "movementScript");
  // OldIsMoonGravity begins false, so a character already in moon mode on the first frame counts
  // as having just entered it.
  if (driver->MoonGravityOn != OldIsMoonGravity) {
    GravityHasChanged(driver->MoonGravityOn);
    OldIsMoonGravity = driver->MoonGravityOn;
  }
}

void PressurePad::Close() {
  isDown = true;
  // On an inverted pad the doors are open while the plate is up, so isDown and the plate's
  // position are opposites there.
  if (inverseDoor)
    AnimUp();
  else
    AnimDown();
}

void PressurePad::Open() {
  isDown = false;
  if (inverseDoor)
    AnimDown();
  else
    AnimUp();
}

void PressurePad::AnimUp() {
  if (RequireRef(*this, animator, "PressurePad", "animator")) animator->SetBool("PadIsUp", true);
}

void PressurePad::AnimDown() {
  if (RequireRef(*this, animator, "PressurePad", "animator")) animator->SetBool("PadIsUp", false);
}

void PressurePad::GravityHasChanged(bool newGravity) {
  // The opening rule runs last, so with both flags of a mode set the doors end up open.
  if (newGravity) {
    if (closeInMoonMode) Open();
    if (openInMoonMode) Close();
  } else {
    if (closeInEarthMode) Open();
    if (openInEarthMode) Close();
  }
}

void PressurePad::OnCollisionEnter(const Collision2D&) {
  if (inverseDoor) {
    Open();
    Play("DoorClose");
  } else {
    Close();
    Play("DoorOpen");
  }
}

// Acts only when the state differs, so a resting body doesn't set the animation again on every
// step. It also undoes a gravity rule that went against the pressed state.
void PressurePad::OnCollisionStay(const Collision2D&) {
  // What keeps the pad held while another body still rests on it after the first one left.
  if (inverseDoor) {
    if (isDown) Open();
  } else if (!isDown) {
    Close();
  }
}

void PressurePad::OnCollisionExit(const Collision2D&) {
  if (inverseDoor) {
    Close();
    Play("DoorOpen");
  } else {
    Open();
    Play("DoorClose");
  }
}

void PressurePad::Play(const char* sound) {
  if (Audio_Manager* player = scene().FindObjectOfType<Audio_Manager>()) player->Play_(sound);
}

}  // namespace sky
