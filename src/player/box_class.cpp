/*
 * Turns a level's box object into a physical box in two steps: the build callback adds the body,
 * collider, gravity switch and art, and the link callback hands the gravity switch the character's
 * movement script, from which it reads the mode.
 */
#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/physics/physics.h"
#include "player/box_gravity.h"
#include "player/player_classes.h"
#include "player/player_movement.h"
#include "presentation/art/pieces.h"

namespace sky {

ClassSpec BoxClass() {
  return {"Box",
          {},
          [](LevelObject& o) {
            GameObject& box = o.object();
            box.tag = "Box";
            box.layer = Layers::Box;
            // Only the width is tested: a point object has none and becomes a 1 by 1 box, while a
            // 3 by 2 rectangle keeps its size.
            const Vec2 size = o.source().size.x > 0 ? o.source().size : Vec2{1, 1};
            auto& rb = box.AddComponent<Rigidbody2D>(BodyDef{});
            box.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size, .friction = 0.6f});
            box.AddComponent<BoxGravity>().rb = rb;
            AddBoxArt(box, size);
          },
          ShapeRule::RectangleOrPoint,
          // It falls or floats with the character's gravity mode.
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            BoxGravity* gravity = o.object().GetComponent<BoxGravity>();
            if (!rig || !gravity) return;
            gravity->movementScript = rig->character->GetComponent<PlayerMovement>();
          }};
}

}  // namespace sky
