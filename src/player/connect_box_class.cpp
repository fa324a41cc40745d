/*
 * Describes the tethered box to the level: its fields, a build step and a link step. Both steps
 * run BoxClass's own step first, so the object is a complete box, with gravity and art, before the
 * beam is dealt with. The build makes the beam parts and the hum, leaves collider and hum switched
 * off, and hands them to a ConnectBox, which switches them from then on. The link step adds the
 * character, the ignore list and the collision exemptions.
 */
#include <string>

#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "player/connect_box.h"
#include "player/player_classes.h"
#include "presentation/audio_manager.h"
#include "presentation/beam_parts.h"
#include "presentation/game_clips.h"

namespace sky {

ClassSpec ConnectBoxClass() {
  std::vector<FieldSpec> fields = {
      {"collideWithPlayer", TiledPropertyType::Bool, true},
      {"collideWithObjects", TiledPropertyType::Bool, true},
      {"target", TiledPropertyType::Object, TiledObjectRef{}, true, 0, 0, {"Box", "ConnectBox"}},
      LayerMaskField("WhatIsGround", "Ground"),
      LayerMaskField("WhatisBox", "Box"),
  };
  for (FieldSpec& f : BeamIgnoreListFields()) fields.push_back(std::move(f));
  return {"ConnectBox", std::move(fields),
          [](LevelObject& o) {
            BoxClass().build(o);
            GameObject& box = o.object();
            GameObject* far = o.Object("target");
            const Vec2 at = box.transform().position().xy();
            Vec2 to = far ? far->transform().position().xy() : at;
            if (Vec2::Distance(at, to) < kMinShapeSize) to = at + Vec2{1, 0};
            const BeamParts beam = AddBeamParts(box, BeamKind::Tether, Layers::Laser, at, to);
            // The first frame that finds the segment clear switches the collider on with
            // "LaserOn" and starts the hum; until then the beam is neither solid nor heard.
            beam.collider->SetEnabled(false);
            auto& hum = box.AddComponent<AudioSource>(
                AudioSourceDef{.clip = BeamHumClip(),
                               .volume = 0.12f,
                               .loop = true,
                               .output = EnsureGameMixer(Mixer::Default()).effects,
                               .playOnAwake = true});
            hum.SetEnabled(false);
            auto& tether = box.AddComponent<ConnectBox>();
            tether.collideWithPlayer = o.Bool("collideWithPlayer");
            tether.collideWithObjects = o.Bool("collideWithObjects");
            // May be null when the level names no target; ConnectBox then reports it each time
            // Update runs and leaves the beam alone.
            tether.target = far;
            tether.WhatIsGround = o.Mask("WhatIsGround");
            tether.WhatisBox = o.Mask("WhatisBox");
            tether.edgeCollider = *beam.collider;
            tether.lr = *beam.line;
            tether.myAudioSource = hum;
          },
          ShapeRule::RectangleOrPoint,
          [](LevelObject& o) {
            // Comes before the early return, so the box follows the character's gravity mode even
            // if no tether is found.
            BoxClass().link(o);
            ConnectBox* tether = o.object().GetComponent<ConnectBox>();
            if (!tether) return;
            tether->IgnoreObjectLaserCollision = BeamIgnoreList(o);
            if (const LevelRigContext* rig = o.context<LevelRigContext>())
              tether->Player = rig->character;
            // The beam runs from centre to centre: its own two boxes never meet it.
            EdgeCollider2D* edge = tether->edgeCollider.Get();
            // An absent target, a missing edge collider or an end without a BoxCollider2D is
            // passed over, and the other end is still handled.
            for (GameObject* end : {&o.object(), tether->target.Get()})
              if (BoxCollider2D* box = end && edge ? end->GetComponent<BoxCollider2D>() : nullptr)
                o.scene().physics().IgnoreCollision(*edge, *box);
          }};
}

}  // namespace sky
