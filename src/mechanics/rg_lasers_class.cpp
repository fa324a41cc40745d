#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "mechanics/mechanics_classes.h"
#include "mechanics/rg_lasers.h"
#include "player/player_classes.h"
#include "presentation/art/pieces.h"
#include "presentation/audio_manager.h"
#include "presentation/beam_parts.h"
#include "presentation/game_clips.h"

namespace sky {

namespace {

constexpr Vec2 kPostSize{0.34f, 0.8f};

// A post stands fixed, or is a crate the magnet can carry. Either way its collider is on no
// layer a beam's line of sight looks at, so a post never blocks its own beam.
void BuildPost(LevelObject& o) {
  if (o.Bool("movable")) {
    BoxClass().build(o);
    return;
  }
  o.object().AddComponent<BoxCollider2D>(BoxColliderDef{.size = kPostSize});
}

void LinkPost(LevelObject& o) {
  if (o.Bool("movable")) BoxClass().link(o);
}

// Red stops the character (and lets listed boxes through); green lets the character through.
BeamKind KindOf(bool collideWithPlayer) {
  return collideWithPlayer ? BeamKind::RedLaser : BeamKind::GreenLaser;
}

}  // namespace

ClassSpec RgLasersClass() {
  std::vector<FieldSpec> fields{
      {"collideWithPlayer", TiledPropertyType::Bool, true},
      {"collideWithObjects", TiledPropertyType::Bool, true},
      {"target", TiledPropertyType::Object, TiledObjectRef{}, true},
      LayerMaskField("WhatIsGround", "Ground"),
      {"movable", TiledPropertyType::Bool, false},
  };
  for (FieldSpec& f : BeamIgnoreListFields()) fields.push_back(std::move(f));
  return {"RgLasers", std::move(fields),
          [](LevelObject& o) {
            BuildPost(o);
            GameObject& post = o.object();
            const BeamKind kind = KindOf(o.Bool("collideWithPlayer"));
            AddBeamPostArt(post, kind);
            GameObject* target = o.Object("target");
            const Vec2 from = post.transform().position().xy();
            const Vec2 to = target ? target->transform().position().xy() : from + Vec2{1, 0};
            const BeamParts beam = AddBeamParts(post, kind, Layers::Laser, from, to);
            auto& rg = post.AddComponent<RgLasers>();
            rg.collideWithPlayer = o.Bool("collideWithPlayer");
            rg.collideWithObjects = o.Bool("collideWithObjects");
            rg.target = target;
            rg.WhatIsGround = o.Mask("WhatIsGround");
            rg.IgnoreObjectLaserCollision = BeamIgnoreList(o);
            rg.edgeCollider = *beam.collider;
            rg.lr = *beam.line;
            rg.myAudioSource = post.AddComponent<AudioSource>(
                AudioSourceDef{.clip = BeamHumClip(),
                               .volume = 0.12f,
                               .loop = true,
                               .output = EnsureGameMixer(Mixer::Default()).effects,
                               .playOnAwake = true});
          },
          ShapeRule::Anchor,
          [](LevelObject& o) {
            LinkPost(o);
            RgLasers* rg = o.object().GetComponent<RgLasers>();
            if (const LevelRigContext* rig = o.context<LevelRigContext>(); rig && rg)
              rg->Player = rig->character;
            // The beam runs from centre to centre, through both posts: a crate post would be
            // shoved out of its own beam.
            EdgeCollider2D* edge = rg ? rg->edgeCollider.Get() : nullptr;
            for (GameObject* end : {&o.object(), rg ? rg->target.Get() : nullptr})
              if (BoxCollider2D* box = end && edge ? end->GetComponent<BoxCollider2D>() : nullptr)
                o.scene().physics().IgnoreCollision(*edge, *box);
          }};
}

ClassSpec LaserPostClass() {
  return {"LaserPost",
          {{"movable", TiledPropertyType::Bool, false}},
          [](LevelObject& o) { BuildPost(o); },
          ShapeRule::Anchor,
          // Lit like the beam that ends here, once every beam is built.
          [](LevelObject& o) {
            LinkPost(o);
            BeamKind kind = BeamKind::RedLaser;
            for (const RgLasers* rg : o.scene().FindObjectsOfType<RgLasers>(true))
              if (rg->target == &o.object()) kind = KindOf(rg->collideWithPlayer);
            AddBeamPostArt(o.object(), kind);
          }};
}

}  // namespace sky
