/*
 * Assembles a pressure pad and connects it to the character. The build step puts the body,
 * Animator, pad logic and look on one object, with the level's fields copied into the pad; the
 * link step then supplies the character, whose gravity mode the pad reads each frame. PadStripeOf
 * lets doors ask for the colour chosen here.
 */
#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/pad_door_looks.h"
#include "mechanics/pressure_pad.h"
#include "player/player_movement.h"
#include "presentation/art/palette.h"
#include "presentation/art/pieces.h"

namespace sky {

ClassSpec PressurePadClass() {
  // The upper limit of stripe is the last index of the palette table, so it follows the table's
  // size: five stripes would allow 0 to 4.
  return {"PressurePad",
          {{"inverseDoor", TiledPropertyType::Bool, false},
           {"closeInMoonMode", TiledPropertyType::Bool, false},
           {"closeInEarthMode", TiledPropertyType::Bool, false},
           {"openInMoonMode", TiledPropertyType::Bool, false},
           {"openInEarthMode", TiledPropertyType::Bool, false},
           {"startOpen", TiledPropertyType::Bool, false},
           {"stripe", TiledPropertyType::Int, 0, false, 0,
            static_cast<double>(Palette::kPadStripes.size() - 1)}},
          [](LevelObject& o) {
            GameObject& plate = o.object();
            plate.layer = Layers::Ground;  // the character stands and jumps on it
            // A kinematic body that never sleeps: a box left resting on the pad falls asleep, and
            // its contact must still keep the pad held after another body steps off.
            plate.AddComponent<Rigidbody2D>(
                BodyDef{.type = BodyType::Kinematic, .sleepingAllowed = false});
            plate.AddComponent<BoxCollider2D>(BoxColliderDef{.size = o.source().size});
            auto& animator = plate.AddComponent<Animator>();
            auto& pad = plate.AddComponent<PressurePad>();
            pad.inverseDoor = o.Bool("inverseDoor");
            pad.closeInMoonMode = o.Bool("closeInMoonMode");
            pad.closeInEarthMode = o.Bool("closeInEarthMode");
            pad.openInMoonMode = o.Bool("openInMoonMode");
            pad.openInEarthMode = o.Bool("openInEarthMode");
            pad.startOpen = o.Bool("startOpen");
            // Pad and look must share this one Animator: PressurePad writes PadIsUp to it and
            // PadLook reads it to sink the plate.
            pad.animator = animator;
            auto& look = plate.AddComponent<PadLook>();
            look.animator = animator;
            look.art = AddPadArt(
                plate, {.size = o.source().size, .stripe = Palette::PadStripe(o.Int("stripe"))});
          },
          ShapeRule::Rectangle,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            PressurePad* pad = o.object().GetComponent<PressurePad>();
            // Without a character the pad keeps no movementScript, and its Update then reports the
            // missing reference instead of applying gravity rules.
            if (!rig || !pad || !rig->character) return;
            pad->Player = rig->character;
            // Set directly as well as Player, because the pad's Awake is the only other place that
            // derives it, and the build step leaves Player unset.
            pad->movementScript = rig->character->GetComponent<PlayerMovement>();
          }};
}

// A null pad or one without PadArt gives stripe 0, so a door can always be coloured. Call it once
// the pad's art is built.
Color PadStripeOf(const GameObject* pad) {
  const PadArt* art = pad ? pad->GetComponent<PadArt>() : nullptr;
  return art ? art->stripe() : Palette::PadStripe(0);
}

}  // namespace sky
