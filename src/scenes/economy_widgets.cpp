/*
 * Builds the coin widgets, and the animations that go with them, out of plain UI objects and
 * components. Each Add function hangs its objects under the parent it is given and returns what a
 * caller needs to go on with; the wallet pill is put together from the coin icon and the label.
 * ShrinkAway and FlashIn only make clips: they do nothing until AddTriggeredTween puts one on an
 * object and its trigger fires.
 */
#include "scenes/economy_widgets.h"

#include <algorithm>

#include "economy/coins_manager.h"
#include "engine/anim/particles.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "presentation/animated_image.h"
#include "presentation/animated_label.h"
#include "presentation/art/backgrounds.h"
#include "presentation/art/palette.h"
#include "presentation/screen_fit.h"
#include "presentation/ui_particles.h"
#include "scenes/level_rig.h"

namespace sky {

// Only the seed and the canvas name vary between screens; the camera and the backdrop's size are
// fixed here. The camera sees 12 units of height, twice its orthographic size, and the backdrop
// covers 16.
GameObject& AddScreenStage(Scene& scene, const std::string& canvasName, uint64_t seed) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6});
  cam.AddComponent<ControllingCameraAspectScript>();
  BuildBackdrop(scene, BackdropDef{.width = 40, .viewHeight = 16, .seed = seed});
  GameObject& canvas = scene.CreateObject(canvasName);
  canvas.AddComponent<Canvas>();
  return canvas;
}

// Returns the object and not its Text, so a caller can put more on it, such as a triggered tween.
// Whoever needs the Text fetches it with GetComponent, as AddWalletPill does.
GameObject& AddLabel(Scene& scene, const std::string& name, Transform* parent, RectDef rect,
                     TextDef def) {
  GameObject& o = CreateUiObject(scene, name, parent, rect);
  o.AddComponent<Text>(std::move(def));
  return o;
}

// Everything scales with the height h. A 300 x 90 pill gets a corner radius of 45, which rounds
// its ends fully, a 63 px coin set in 15 px from the left, and a 190 x 70 label in size 48, set in
// 30 px from the right. The rect must be wider than its height plus 20, or no width is left for
// the number.
WalletPill AddWalletPill(Scene& scene, Transform* parent, RectDef rect) {
  GameObject& pill = CreateUiObject(scene, "CoinsDisplay", parent, rect);
  pill.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = rect.sizeDelta.y / 2,
                                    .outlineWidth = 4,
                                    .outlineColor = UiPalette::kPanelRim,
                                    .raycastTarget = false});
  const float h = rect.sizeDelta.y;
  AddCoinIcon(scene, &pill.transform(),
              RectDef::Place({0, 0.5f}, {h / 6, 0}, {h * 0.7f, h * 0.7f}));
  Text& label =
      *AddLabel(scene, "CoinsText", &pill.transform(),
                RectDef::Place({1, 0.5f}, {-h / 3, 0}, {rect.sizeDelta.x - h - 20, h - 20}),
                {.fontSize = h * 8 / 15, .alignment = TextAnchor::MiddleRight, .bold = true})
           .GetComponent<Text>();
  // The wallet gets its own object next to the pill, not inside it, so switching the pill off does
  // not switch off the wallet.
  CoinsManager& wallet = CreateUiObject(scene, "Wallet", parent).AddComponent<CoinsManager>();
  wallet.allCoinsTextUI = {label};
  return {pill, wallet};
}

// The rim's inset is a fifth of sizeDelta.x, so the rect needs a fixed size and not one stretched
// by its anchors. A 63 px coin has its rim 12.6 px in, which leaves an inner circle of 37.8 px.
GameObject& AddCoinIcon(Scene& scene, Transform* parent, RectDef rect) {
  GameObject& coin = CreateUiObject(scene, "Coin", parent, rect);
  coin.AddComponent<Image>(ImageDef{.color = Palette::kFinishGold,
                                    .look = ImageLook::Circle,
                                    .outlineWidth = 5,
                                    .outlineColor = Palette::kFinishGoldDeep,
                                    .raycastTarget = false});
  GameObject& rim =
      CreateUiObject(scene, "Rim", &coin.transform(), RectDef::Fill(rect.sizeDelta.x * 0.2f));
  rim.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                   .look = ImageLook::Circle,
                                   .outlineWidth = 4,
                                   .outlineColor = Palette::kFinishGoldDeep,
                                   .raycastTarget = false});
  return coin;
}

// The parts are placed by fractions of the rect, so the padlock takes whatever size it is given;
// the corner radii and outlines are fixed widths and do not scale along. The shackle's outline
// runs up the outer edge, across the top and back along the inner edge. Its feet end at 0.5, just
// under the body's top at 0.55, which hides the joint.
GameObject& AddPadlockIcon(Scene& scene, Transform* parent, RectDef rect) {
  GameObject& lock = CreateUiObject(scene, "Padlock", parent, rect);
  // The shackle: an arch over the body.
  lock.AddComponent<Image>(ImageDef{.color = Palette::kCrateMetal,
                                    .look = ImageLook::Polygon,
                                    .polygon = {{0.22f, 0.5f},
                                                {0.22f, 0.72f},
                                                {0.3f, 0.88f},
                                                {0.5f, 0.95f},
                                                {0.7f, 0.88f},
                                                {0.78f, 0.72f},
                                                {0.78f, 0.5f},
                                                {0.66f, 0.5f},
                                                {0.66f, 0.7f},
                                                {0.6f, 0.8f},
                                                {0.5f, 0.83f},
                                                {0.4f, 0.8f},
                                                {0.34f, 0.7f},
                                                {0.34f, 0.5f}},
                                    .raycastTarget = false});
  // Anchors alone set the size, with nothing added: in a 100 px square the body is 80 x 50 px.
  GameObject& body = CreateUiObject(scene, "Body", &lock.transform(),
                                    {{0.1f, 0.05f}, {0.9f, 0.55f}, {0.5f, 0.5f}, {0, 0}, {}});
  body.AddComponent<Image>(ImageDef{.color = Palette::kFinishGold,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 16,
                                    .outlineWidth = 4,
                                    .outlineColor = Palette::kFinishGoldDeep,
                                    .raycastTarget = false});
  // These fractions are of the body, not of the whole lock: in an 80 x 50 px body the keyhole is
  // 12.8 x 20 px.
  GameObject& hole = CreateUiObject(scene, "Keyhole", &body.transform(),
                                    {{0.42f, 0.3f}, {0.58f, 0.7f}, {0.5f, 0.5f}, {0, 0}, {}});
  hole.AddComponent<Image>(ImageDef{.color = Palette::kCrateOutline,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 8,
                                    .raycastTarget = false});
  return lock;
}

// The sparks start upwards in a wide fan and gravity pulls them back. One shot straight up at
// speed 7 climbs for about 0.58 s and 2 units, so even the shortest-lived spark, at 0.6 s, gets
// past its peak. The end colour has no alpha, so they fade out and do not vanish at once.
ParticleSystem& AddCoinBurst(Scene& scene, Transform* parent, RectDef rect) {
  GameObject& burst = CreateUiObject(scene, "CoinBurst", parent, rect);
  burst.AddComponent<UiParticles>();
  return burst.AddComponent<ParticleSystem>(ParticleSystemDef{.burstCount = 36,
                                                              .lifetimeMin = 0.6f,
                                                              .lifetimeMax = 1.1f,
                                                              .speedMin = 3,
                                                              .speedMax = 7,
                                                              .direction = 90,
                                                              .spreadAngle = 150,
                                                              .startSize = 0.22f,
                                                              .endSize = 0.06f,
                                                              .startColor = {1.f, 0.83f, 0.35f, 1},
                                                              .endColor = {1.f, 0.6f, 0.18f, 0},
                                                              .gravity = {0, -12},
                                                              .space = SimulationSpace::Local});
}

// Add the object's Text before calling this: AnimatedLabel is attached only if a Text is already
// there, while AnimatedImage always is. Each call adds an Animator of its own.
Animator& AddTriggeredTween(GameObject& object, std::string_view trigger, AnimClipPtr clip,
                            AfterClip after) {
  Animator& animator =
      object.AddComponent<Animator>(Tweens::TriggerSet(trigger, std::move(clip), after));
  object.AddComponent<AnimatedImage>();
  if (object.GetComponent<Text>()) object.AddComponent<AnimatedLabel>();
  return animator;
}

// Swells a little before it shrinks: with the default 0.35 s the scale reaches 1.15 at 0.105 s and
// 0 at the end. What follows the clip is settled by the AfterClip given to AddTriggeredTween.
AnimClipPtr ShrinkAway(float duration) {
  return MakeClip({.name = "ShrinkAway",
                   .length = duration,
                   .tracks = {AnimationTrack::ToChannel(
                       AnimChannel::kScale, {{0, 1}, {0.3f * duration, 1.15f}, {duration, 0}},
                       Interpolation::Smooth)}});
}

// With the default hold of 1.2 s the scale overshoots to 1.25 at 0.15 s, settles at 1 by 0.25 s,
// stays there until 1.45 s and is back at 0 at 1.75 s. The hold counts only the time at full size,
// not the 0.55 s of popping in and shrinking.
AnimClipPtr FlashIn(float hold) {
  const float in = 0.25f, out = 0.3f;
  return MakeClip({.name = "FlashIn",
                   .length = in + hold + out,
                   .tracks = {AnimationTrack::ToChannel(
                       AnimChannel::kScale,
                       {{0, 0}, {0.6f * in, 1.25f}, {in, 1}, {in + hold, 1}, {in + hold + out, 0}},
                       Interpolation::Smooth)}});
}

}  // namespace sky
