/*
 * Assembles a laser switch from a round solid eye, its art and a beam whose line and collider both
 * start disabled. The LaserSwitch component receives the layer masks, the optional drawn end and
 * the two beam parts, and moves and toggles them from then on.
 */
#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/laser_switch.h"
#include "mechanics/mechanics_classes.h"
#include "presentation/art/pieces.h"
#include "presentation/beam_parts.h"

namespace sky {

namespace {
constexpr float kEyeRadius = 0.35f;
}

ClassSpec LaserSwitchClass() {
  return {"LaserSwitch",
          {LayerMaskField("laserSwitchLayer", "Box, LaserSwitch"),
           LayerMaskField("WhatIsGround", "Ground"),
           {"LaserEnd", TiledPropertyType::Object, TiledObjectRef{}}},
          [](LevelObject& o) {
            GameObject& eye = o.object();
            // Other switches find this one as their partner.
            eye.layer = Layers::LaserSwitch;
            // The collider's radius is 0.35 * 0.8 = 0.28, a little smaller than the radius given
            // to the art.
            eye.AddComponent<CircleCollider2D>(CircleColliderDef{.radius = kEyeRadius * 0.8f});
            AddLaserSwitchArt(eye, kEyeRadius);
            const Vec2 at = eye.transform().position().xy();
            // The one-unit segment is only a starting shape; LaserSwitch rewrites its ends when it
            // shows the beam.
            const BeamParts beam =
                AddBeamParts(eye, BeamKind::LaserSwitch, Layers::Laser, at, at + Vec2{1, 0});
            // Off until a partner lines up.
            beam.line->SetEnabled(false);
            // LaserSwitch turns the collider off only when it finds the line on, so with the line
            // already hidden this one must be disabled here too.
            beam.collider->SetEnabled(false);
            auto& sw = eye.AddComponent<LaserSwitch>();
            sw.laserSwitchLayer = o.Mask("laserSwitchLayer");
            sw.WhatIsGround = o.Mask("WhatIsGround");
            sw.LaserEnd = o.Object("LaserEnd");
            sw.lr = *beam.line;
            sw.edgeCollider = *beam.collider;
          }};
}

}  // namespace sky
