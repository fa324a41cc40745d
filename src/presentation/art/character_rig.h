#pragma once
// The character rig: the small round explorer drawn from child objects with ShapeRenderers (round
// body with belly and visor, legs with boots, arms with gloves, a jetpack whose flame shows in
// moon mode, and one accessory), posed every frame from the character's Animator channels.
//
//   GameObject& player = ...;                      // the body, collider, driver, Animator
//   player.AddComponent<Animator>(MakeCharacterAnimationSet());
//   AddCharacterRig(player, DefaultSkinPalette(), SkinAccessory::None);
//
// A skin is a SkinPalette and a SkinAccessory (economy/skin_look.h, the catalogue fills them in)
// over this one rig; CharacterRig::SetSkin swaps them at run time. The character turns by its
// local scale x = +1 (facing right) or -1: the rig is drawn facing +x and mirrors with its parent.
//
// Layout: the rig is about 1 unit tall with its feet at `footY` below the character's origin
// (the body's centre) and fits in x within -0.5..0.5 whatever the pose; raised arms reach about
// 0.2 above the head, the tallest accessories about 0.35. Parts draw on one sorting layer at
// orders from `sortingOrder` up to `sortingOrder + 17`, back arm and back leg first, front arm
// last.
//
// Channels read (degrees, units or factors; 0 when a channel was never written):
//   legSwing  front leg forward by this, back leg backward by it (degrees)
//   armAngle  both arms raised forward by this from hanging (degrees)
//   armSwing  front arm back and back arm forward by this, on top of armAngle (degrees)
//   bodyBob   body and arms up by this (units)
//   jetFlame  jetpack flame length, 0 (off) to 1
//   squash    > 0 squashes the whole rig down from the feet, < 0 stretches it (factor)
//   lean      body tilted forward by this (degrees)

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/skin_look.h"
#include "engine/anim/anim.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/render_types.h"
#include "engine/render/shapes.h"

namespace sky {

// The rig's channels beyond those the engine names in AnimChannel.
namespace RigChannel {
inline constexpr std::string_view kLegSwing = AnimChannel::kLegSwing;
inline constexpr std::string_view kArmAngle = AnimChannel::kArmAngle;
inline constexpr std::string_view kBodyBob = AnimChannel::kBodyBob;
inline constexpr std::string_view kJetFlame = AnimChannel::kJetFlame;
inline constexpr std::string_view kArmSwing = "armSwing";
inline constexpr std::string_view kSquash = "squash";
inline constexpr std::string_view kLean = "lean";
}  // namespace RigChannel

struct CharacterRigDef {
  float footY = -0.5f;  // where the feet stand, below the character's origin
  float scale = 1;      // the whole rig's size (1: about 1 unit tall)
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 50;
};

// Poses the rig's child objects from the character's Animator channels in LateUpdate, after the
// Animator has advanced. Lives on the character object; without an Animator it holds the rest
// pose.
class CharacterRig : public Behaviour {
 public:
  // The parts, by the names of their child objects (under "Rig" on the character).
  static constexpr std::string_view kRoot = "Rig";
  static constexpr std::string_view kBody = "Body";
  static constexpr std::string_view kLegFront = "LegFront";
  static constexpr std::string_view kLegBack = "LegBack";
  static constexpr std::string_view kArmFront = "ArmFront";
  static constexpr std::string_view kArmBack = "ArmBack";
  static constexpr std::string_view kJetpack = "Jetpack";
  static constexpr std::string_view kFlame = "Flame";
  static constexpr std::string_view kAccessory = "Accessory";

  // Recolours every part and replaces the accessory.
  void SetSkin(const SkinPalette& palette, SkinAccessory accessory);
  void SetSkin(const SkinLook& look) { SetSkin(look.palette, look.accessory); }
  const SkinPalette& palette() const { return palette_; }
  SkinAccessory accessory() const { return accessory_; }

  // The part's object, or null once it was destroyed (or for an unknown name).
  GameObject* Part(std::string_view name) const;

  // Poses from the Animator's channels now (LateUpdate does this every frame). When the
  // Animator's set is a skin's set (MakeSkinAnimationSet) the rig first puts on that skin's look,
  // once per set installed; a set that carries no look leaves the look as it is.
  void Pose();

  void LateUpdate() override;

 private:
  friend CharacterRig& AddCharacterRig(GameObject&, const SkinPalette&, SkinAccessory,
                                       const CharacterRigDef&);
  // Which of the palette's colours a shape takes; `shade` mixes in that much of the outline
  // colour (back limbs, the dark end of a gradient).
  enum class Paint { Body, Belly, Visor, VisorShine, Outline, Accent, Fixed };
  struct PartPaint {
    Paint fill = Paint::Fixed;
    float shade = 0;
    Paint fill2 = Paint::Fixed;  // the gradient's second colour
    float shade2 = 0;
    Paint outline = Paint::Outline;
  };
  struct Painted {
    Ref<ShapeRenderer> shape;
    PartPaint paint;
    Color fixed, fixed2, fixedOutline;  // for Paint::Fixed, and the alphas to keep
  };
  struct Accessory;  // one accessory's builder (character_rig.cpp)
  ShapeRenderer& AddPart(GameObject& part, ShapeDef def, int order, PartPaint paint);
  GameObject& AddChild(GameObject& parent, std::string_view name, Vec2 position);
  void Recolour();
  void BuildAccessory();
  void WearLookOf(const AnimationSetPtr& set);
  Color ColorOf(Paint paint, Color fixed) const;

  CharacterRigDef def_;
  SkinPalette palette_;
  SkinAccessory accessory_ = SkinAccessory::None;
  std::vector<std::pair<std::string, Ref<GameObject>>> parts_;
  std::vector<Painted> painted_;
  std::vector<Ref<ShapeRenderer>> flame_;
  std::weak_ptr<const AnimationSet> wornSet_;  // the set whose look was last put on
};

// Builds the rig's child objects under the character and adds the CharacterRig behaviour.
CharacterRig& AddCharacterRig(GameObject& character, const SkinPalette& palette = {},
                              SkinAccessory accessory = SkinAccessory::None,
                              const CharacterRigDef& def = {});

// ---- The character's animation set ----------------------------------------------------------

// The parameters the player driver keeps on the character's Animator.
namespace CharacterParam {
inline constexpr std::string_view kIsJumping = "isJumping";    // bool
inline constexpr std::string_view kIsFalling = "isFalling";    // bool
inline constexpr std::string_view kIsGrounded = "isGrounded";  // bool
inline constexpr std::string_view kYVelocity = "Y_Velovity";   // float (the driver's spelling)
inline constexpr std::string_view kRunning = "running";        // bool
inline constexpr std::string_view kIsGrabbing = "isGrabbing";  // bool
inline constexpr std::string_view kJetpack = "jetpack";        // bool, true in moon mode
}  // namespace CharacterParam

// The states of the set, by name.
namespace CharacterState {
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kRun = "run";
inline constexpr std::string_view kJump = "jump";
inline constexpr std::string_view kFall = "fall";
inline constexpr std::string_view kGrab = "grab";        // holding a box, standing
inline constexpr std::string_view kGrabRun = "grabRun";  // holding a box, running
inline constexpr std::string_view kJetpack = "jetpack";  // moon mode
}  // namespace CharacterState

// Vertical speed beyond which an airborne character shows the jump (up) or fall (down) pose;
// in between, at the top of a jump, the pose it has is kept.
inline constexpr float kAirborneSpeed = 0.5f;

// The clips of the character's states, by state name; every clip writes every rig channel, so
// no pose lingers from the state before. With a manner, the idle and run clips follow it; clip
// names start with `prefix` (a skin's name) when one is given.
std::vector<std::pair<std::string, AnimClipPtr>> MakeCharacterClips(const SkinManner& manner = {},
                                                                    std::string_view prefix = {});

// The character's set: states idle, run, jump, fall, grab, grabRun and jetpack, chosen from the
// driver's parameters (CharacterParam), all of which it declares:
//   jetpack                          -> jetpack       (moon mode wins over everything)
//   isGrabbing, running / not        -> grabRun / grab
//   isGrounded, running / not        -> run / idle
//   not grounded, Y_Velovity > +0.5  -> jump
//   not grounded, Y_Velovity < -0.5  -> fall
// Each rule excludes the ones above it, so the state follows the parameters whatever state the
// character is in; switches cross-fade over a tenth of a second.
AnimationSetPtr MakeCharacterAnimationSet(std::string name = "character");

// A skin's set: the character's set overridden with the skin's clips (same states, transitions
// and parameters, so installing it on the character's Animator keeps every parameter value and
// the current state), carrying the skin's look: a CharacterRig whose Animator plays it wears
// `look`.
AnimationSetPtr MakeSkinAnimationSet(std::string name, const SkinLook& look,
                                     const SkinManner& manner = {});

// The look a skin's set carries; nullopt for any other set (or null). Like the Animator, for the
// main thread only.
std::optional<SkinLook> SkinLookOf(const AnimationSetPtr& set);

}  // namespace sky
