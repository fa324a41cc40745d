/*
 * Assembles a door in two steps. The build step adds a solid box, an animator, the Door script and
 * a DoorLook, with both scripts given the same animator so that they work on one set of
 * parameters. The link step adds the art, whose stripe depends on the pad.
 */
#include "core/layers.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "mechanics/door.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/pad_door_looks.h"
#include "presentation/art/pieces.h"

namespace sky {

ClassSpec DoorClass() {
  return {"Door",
          {{"myPad", TiledPropertyType::Object, TiledObjectRef{}, true, 0, 0, {"PressurePad"}}},
          [](LevelObject& o) {
            GameObject& panel = o.object();
            panel.layer = Layers::Ground;
            auto& solid =
                panel.AddComponent<BoxCollider2D>(BoxColliderDef{.size = o.source().size});
            auto& animator = panel.AddComponent<Animator>();
            auto& door = panel.AddComponent<Door>();
            // Has to be set before Door::Awake runs, because the pad's script is looked up only
            // there.
            door.myPad = o.Object("myPad");
            door.animator = animator;
            auto& look = panel.AddComponent<DoorLook>();
            look.animator = animator;
            look.solid = solid;
          },
          ShapeRule::Rectangle,
          // The art waits for the link step: by then the pad has been built and has its colour.
          [](LevelObject& o) {
            // A panel that already has a shape keeps it and gets no second set of art.
            if (o.object().GetComponent<ShapeRenderer>()) return;
            AddDoorArt(o.object(), o.source().size, PadStripeOf(o.Object("myPad")));
          }};
}

}  // namespace sky
