/*
 * Tests the pads and the player's distance each frame until they first pass, then plays one sound
 * and sets a flag that ends the polling.
 */
#include "mechanics/solve_sound.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "mechanics/pressure_pad.h"
#include "presentation/audio_manager.h"

namespace sky {

bool SolveSound::IsAllMissionComplete() const {
  const GameObject* p = player.Get();
  if (!p) return false;
  const Vec2 at = p->transform().position().xy();
  for (const Ref<PressurePad>& ref : padScripts) {
    const PressurePad* pad = ref.Get();
    if (!pad || !pad->isDown) return false;
    // Exactly 3 units is far enough; 2.9 from a single pad fails the whole test.
    if (Vec2::Distance(pad->transform().position().xy(), at) < 3) return false;
  }
  return true;
}

void SolveSound::Update() {
  if (soundPlayed) return;
  if (!RequireRef(*this, player, "SolveSound", "player")) return;
  if (!IsAllMissionComplete()) return;
  Log::Info("Pads are down");
  if (Audio_Manager* sound = scene().FindObjectOfType<Audio_Manager>()) sound->Play_("Switch");
  // Set even when no Audio_Manager was found, so the sound is not tried again.
  soundPlayed = true;
}

}  // namespace sky
