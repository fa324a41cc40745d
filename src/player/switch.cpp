/*
 * Update measures how far the character is from the station and keeps readyToSwitch up to date;
 * Switchi refuses to act without it. A successful press sets isSwitched, which blocks further
 * presses until Update's countdown clears it. Awake fetches the ground motor, which Switchi needs
 * when it returns to earth mode.
 */
#include "player/switch.h"

#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "player/character_controller.h"
#include "player/player_movement.h"
#include "presentation/audio_manager.h"

namespace sky {

void Switch::Awake() {
  if (GameObject* p = Player.Get()) controller = p->GetComponent<CharacterController>();
}

void Switch::Update() {
  const GameObject* point = myPos.Get();
  const GameObject* player = Player.Get();
  if (!point || !player) return ReportMissingReference(*this, "Switch", point ? "Player" : "myPos");
  const float d =
      Vec2::Distance(point->transform().position().xy(), player->transform().position().xy());
  auto show = [](const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.Get()) g->SetActive(on);
  };
  // At exactly one unit neither branch runs, so the prompt and readyToSwitch keep their last
  // state.
  if (d < 1 && !isSwitched) {
    show(interactText, true);
    show(switchButton, true);
    readyToSwitch = true;
  } else if (d > 1) {
    show(interactText, false);
    show(switchButton, false);
    readyToSwitch = false;
  }
  if (isSwitched) {
    countdown -= scene().time().deltaTime();
    if (countdown < 0) {
      isSwitched = false;
      countdown = startCountdown;
    }
  }
}

void Switch::Switchi() {
  if (!readyToSwitch || isSwitched) return;
  PlayerMovement* driver = movement.Get();
  if (!driver) return ReportMissingReference(*this, "Switch", "movement");
  isSwitched = true;
  if (Audio_Manager* sound = scene().FindObjectOfType<Audio_Manager>()) sound->Play_("Switch");
  if (!driver->MoonGravityOn) {
    driver->MoonGravityOn = true;
    if (Animator* a = aniamtor.Get()) a->SetBool("AnimatorMoonOn", true);
    driver->SwitchToMoonJoyStick();
  } else {
    driver->MoonGravityOn = false;
    if (Animator* a = aniamtor.Get()) a->SetBool("AnimatorMoonOn", false);
    // The motor's facing flag is taken afresh from the sign of the character's x scale: a scale of
    // -1 gives false, so flag and picture agree when earth mode resumes.
    if (CharacterController* c = controller.Get())
      if (const GameObject* p = Player.Get()) c->facingRight = p->transform().localScale().x >= 0;
    driver->SwitchToEarthJoystick();
  }
}

}  // namespace sky
