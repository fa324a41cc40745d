/*
 * Describes the sliding door and its marker to the level loader. The build step makes a solid
 * kinematic panel and hands OpenDoor its references and rate; the link step adds the art, whose
 * colour comes from the pad. HidePos has no fields or build step, since only its position is used
 * by the door.
 */
#include "core/layers.h"
#include "engine/physics/physics.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/open_door.h"
#include "presentation/art/pieces.h"

namespace sky {

ClassSpec OpenDoorClass() {
  return {"OpenDoor",
          {{"myPad", TiledPropertyType::Object, TiledObjectRef{}, true, 0, 0, {"PressurePad"}},
           {"HidePos", TiledPropertyType::Object, TiledObjectRef{}, true, 0, 0, {"HidePos"}},
           {"OpenTime", TiledPropertyType::Float, 2.f, false, 0, 1000}},
          [](LevelObject& o) {
            GameObject& panel = o.object();
            panel.layer = Layers::Ground;
            // Kinematic, so the physics knows it moves.
            panel.AddComponent<Rigidbody2D>(BodyDef{.type = BodyType::Kinematic});
            panel.AddComponent<BoxCollider2D>(BoxColliderDef{.size = o.source().size});
            auto& door = panel.AddComponent<OpenDoor>();
            door.myPad = o.Object("myPad");
            door.HidePos = o.Object("HidePos");
            door.OpenTime = o.Float("OpenTime");
          },
          ShapeRule::Rectangle,
          [](LevelObject& o) {
            // A panel that already has a shape keeps it, so door art isn't laid over it.
            if (o.object().GetComponent<ShapeRenderer>()) return;
            AddDoorArt(o.object(), o.source().size, PadStripeOf(o.Object("myPad")));
          }};
}

ClassSpec HidePosClass() {
  return {"HidePos", {}, {}};
}

}  // namespace sky
