#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/laser.h"
#include "mechanics/mechanics_classes.h"
#include "presentation/art/pieces.h"
#include "presentation/beam_parts.h"

namespace sky {

namespace {
constexpr Vec2 kHousing{1, 0.5f};  // a point's emitter
// The shoot point sits this far inside the housing's top, so the ray leaves from within it (a
// ray does not see the collider it starts in) and a box resting on the housing cuts the beam.
constexpr float kLensDepth = 0.05f;
}  // namespace

ClassSpec LaserClass() {
  return {"Laser",
          {LayerMaskField("GRoundLayer", "Ground, Box")},
          [](LevelObject& o) {
            GameObject& emitter = o.object();
            emitter.layer = Layers::Ground;  // the housing is ground to stand on
            const Vec2 size = o.source().size.x > 0 ? o.source().size : kHousing;
            emitter.AddComponent<BoxCollider2D>(BoxColliderDef{.size = size});
            AddEmitterArt(emitter, size);
            GameObject& shoot = o.scene().CreateObject("shootPoint", &emitter.transform());
            shoot.transform().SetLocalPosition({0, size.y * 0.5f - kLensDepth, 0});
            const Vec2 from = shoot.transform().position().xy();
            const BeamParts beam = AddBeamParts(emitter, BeamKind::Emitter, Layers::EmitterBeam,
                                                from, from + Vec2{0, Laser::kReach});
            o.scene().physics().SetLayerCollision(Layers::EmitterBeam, Layers::Box, false);
            auto& laser = emitter.AddComponent<Laser>();
            laser.lr = *beam.line;
            laser.shootPoint = shoot;
            laser.EdgeCollider = *beam.collider;
            laser.GRoundLayer = o.Mask("GRoundLayer");
          },
          ShapeRule::RectangleOrPoint};
}

}  // namespace sky
