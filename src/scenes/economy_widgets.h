#pragma once
// Pieces the coin screens share (the level-complete screen and the shop): the coin icon, the
// balance pill, the padlock, and the little animations their triggers play.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/ui/ui.h"

namespace sky {

class Scene;

// The stage of a coin screen: the sound player, the camera over the night backdrop (drawn from
// `seed`) and a top-level canvas object named `canvasName`, which is returned.
GameObject& AddScreenStage(Scene& scene, const std::string& canvasName, uint64_t seed);

// A text label on a new UI object.
GameObject& AddLabel(Scene& scene, const std::string& name, Transform* parent, RectDef rect,
                     TextDef def);

// A gold coin filling `rect` under `parent`.
GameObject& AddCoinIcon(Scene& scene, Transform* parent, RectDef rect);

// The balance pill (a coin and the number) in `rect` under `parent`, with the scene's wallet
// showing on it. Every screen that shows coins carries one; the wallet stores the starting purse
// the first time any of them opens.
class CoinsManager;
struct WalletPill {
  GameObject& pill;
  CoinsManager& wallet;
};
WalletPill AddWalletPill(Scene& scene, Transform* parent, RectDef rect);

// A padlock filling `rect` under `parent`.
GameObject& AddPadlockIcon(Scene& scene, Transform* parent, RectDef rect);

// A burst of gold sparks springing from the centre of `rect`, drawn over the UI; Play() fires it.
class ParticleSystem;
ParticleSystem& AddCoinBurst(Scene& scene, Transform* parent, RectDef rect);

// An Animator on `object` in which `trigger` plays `clip` (channels shown by AnimatedImage).
Animator& AddTriggeredTween(GameObject& object, std::string_view trigger, AnimClipPtr clip,
                            AfterClip after = AfterClip::ReturnToIdle);

// A clip that shrinks its object away and keeps it gone (a lock opening, a price fading).
AnimClipPtr ShrinkAway(float duration = 0.35f);
// A clip that pops its object in from nothing, shows it for `hold` seconds and shrinks it away
// again: a hint or a "+50" that is hidden until its trigger fires.
AnimClipPtr FlashIn(float hold = 1.2f);

}  // namespace sky
